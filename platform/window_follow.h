// Inside the layer: how the controls of a resizable window follow its size. Lists, multi-line
// edits and a painted plot take the new room, and so do the group boxes around them; what
// stands beside or below them is pushed along (keeping its place to the nearer edge on the
// other axis); the rest keeps its place. A value field on a row of its own above or below what
// grows widens with the window, and what stands right of it on its row keeps to the right
// edge. In a window where nothing grows, the buttons keep their corner, except those in a group
// box, which stay in it.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

class QWidget;

struct FollowItem {
    QRect place;  // at the template's size
    bool grows = false;
    bool groupBox = false;
    bool button = false;
    bool field = false;  // a sunken value field
};

struct WindowFollow {
    bool growX = false, growY = false;
    bool moveX = false, moveY = false;
};

std::vector<WindowFollow> LayOutFollowers(const std::vector<FollowItem>& items, QRect growingArea,
                                          QSize base);
// The place of a control at the window's size now, from its place at the template's size.
QRect FollowedPlace(const QRect& base, const WindowFollow& follow, int dx, int dy);

// Calls onResize whenever the watched widget's size changes (install it as an event filter).
class ResizeWatch : public QObject {
public:
    ResizeWatch(std::function<void()> onResize, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onResize_;
};

// Where the settings keep the sizes windows were left at.
inline constexpr const char* kWindowSizeSection = "Window Sizes";
// Each kind of resizable window opens at the size the user left it at (never below its least
// size); kind names the window in the settings.
// The size is kept within the screen the window opens on, in device-independent pixels, so a
// size left on a larger screen or at a smaller scale never puts a button off the screen.
void RestoreRememberedSize(QWidget* window, const std::string& kind);
// The room the window manager's frame takes around a window: its title bar and borders.
inline constexpr int kFrameRoomWidth = 16;
inline constexpr int kFrameRoomHeight = 40;
// A window whose template is larger than its screen is built in a smaller font, a point at a
// time and down to kLeastFontShare of the template's, below which text would no longer be
// read; kMenuBarPadding is what a menu bar takes beyond one line of its font.
inline constexpr double kLeastFontShare = 0.75;
inline constexpr int kMenuBarPadding = 8;
// A wanted size within the available part of a screen (the frame's room kept), never below the
// window's least size.
QSize SizeOnScreen(QSize wanted, QSize least, QSize available);
void RememberSize(QWidget* window, const std::string& kind);
