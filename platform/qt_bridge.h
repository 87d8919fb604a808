// Inside the layer only: text conversion, control ids on widgets, and the icon object.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <memory>
#include <string>

#include "platform/win_types.h"

class QWidget;
class CWnd;

// 8-bit text to Qt: UTF-8 when the bytes are valid UTF-8, Latin-1 otherwise.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

// The control id a widget was created with (0 when none).
inline constexpr const char* kIdProperty = "prisoltId";
int WidgetId(const QWidget* widget);
void SetWidgetId(QWidget* widget, int id);

// The text a window shows, for every kind of widget the layer creates.
void SetWidgetText(QWidget* widget, const std::string& text);
std::string WidgetText(const QWidget* widget);

struct PlatformIcon {
    QIcon icon;
    QPixmap pixmap;
};

QColor ToQColor(COLORREF colour);

// Tracks which keys are down, for GetKeyState.
void InstallKeyTracker();
int VirtualKeyFromQt(int qtKey);

class CFont;
class QFont;
// The Qt font of a CFont; base supplies the family and size where the CFont leaves them open.
QFont ToQFont(const CFont& font, const QFont& base);
class QFontMetrics;
// Whether every printable ASCII character of the font advances by the same width. Decided from
// the metrics, since a font may be monospaced without declaring so (and fontconfig then has Qt
// report it as proportional).
bool HasFixedPitch(const QFontMetrics& metrics);

class QMessageBox;
class QFontMetrics;
// How many average characters a message's line may hold before it is broken.
inline constexpr int kMessageLineChars = 64;
// A message as a box shows it: its lines broken at spaces to at most a width in a font's
// metrics, each word wider than that (a long path) elided in the middle.
struct MessageLines {
    QString text;
    int widest = 0;  // the widest line, in pixels
    bool elided = false;
};
MessageLines BreakMessageLines(const QString& text, const QFontMetrics& metrics, int width);
// The Qt box of a message box: its text is shown as it stands, never read as rich text (tag
// texts from a profile may look like markup). A detail that is not empty is shown under it.
// Both are broken into lines that fit the box and the screen; when a word had to be elided,
// the whole text stands in the box's details, selectable.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, UINT type, const std::string& title,
                                            const std::string& text,
                                            const std::string& detail = {});

// An icon of the resources, made once and kept for the whole process; null when missing.
HICON LoadIconResource(int id);
