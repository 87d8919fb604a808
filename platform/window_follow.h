// Inside the layer: how the controls of a resizable window follow its size. Lists, multi-line
// edits and a painted plot take the new room, and so do the group boxes around them; what
// stands beside or below them is pushed along (keeping its place to the nearer edge on the
// other axis); the rest keeps its place. A value field on a row of its own above or below what
// grows widens with the window, and what stands right of it on its row keeps to the right
// edge. In a window where nothing grows, the buttons keep their corner.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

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
