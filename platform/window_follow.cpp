#include "platform/window_follow.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "platform/win_app.h"

namespace {

bool Overlap(int a0, int a1, int b0, int b1) {
    return a0 < b1 && b0 < a1;
}

// A value field whose row nothing growing shares (a path above a list) takes the new width;
// what stands right of it on its row is pushed along to keep to the right edge.
void WidenFieldRows(const std::vector<FollowItem>& items, const std::vector<QRect>& growers,
                    std::vector<WindowFollow>& follows) {
    for (size_t i = 0; i < items.size(); ++i) {
        const QRect field = items[i].place;
        if (!items[i].field) continue;
        const bool besideGrower = std::any_of(growers.begin(), growers.end(), [&](const QRect& g) {
            return Overlap(field.top(), field.bottom() + 1, g.top(), g.bottom() + 1);
        });
        if (besideGrower) continue;
        follows[i].growX = true;
        follows[i].moveX = false;
        for (size_t j = 0; j < items.size(); ++j) {
            const QRect r = items[j].place;
            if (j != i && r.left() > field.right() &&
                Overlap(r.top(), r.bottom() + 1, field.top(), field.bottom() + 1))
                follows[j].moveX = true;
        }
    }
}

// Whether a grower other than place (or one inside it) stands wholly left of it, on rows it
// shares.
bool StandsRightOfAnother(const std::vector<QRect>& growers, const QRect& place) {
    return std::any_of(growers.begin(), growers.end(), [&](const QRect& g) {
        return !place.contains(g) && g.right() < place.left() &&
               Overlap(g.top(), g.bottom() + 1, place.top(), place.bottom() + 1);
    });
}

// A group box standing beside one that grows, with the same top and bottom (the panels of a
// window side by side), grows in height with it, so that the panels keep one bottom edge and
// what stands below the contents of either keeps to it.
void GrowPanelsBesideGrowingPanels(const std::vector<FollowItem>& items,
                                   std::vector<WindowFollow>& follows) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].groupBox || follows[i].growY) continue;
        const QRect panel = items[i].place;
        for (size_t j = 0; j < items.size(); ++j) {
            const QRect other = items[j].place;
            if (j == i || !items[j].groupBox || !follows[j].growY) continue;
            if (std::abs(other.top() - panel.top()) > 1 ||
                std::abs(other.bottom() - panel.bottom()) > 1)
                continue;
            follows[i].growY = true;
            follows[i].moveY = false;
            break;
        }
    }
}

bool InGroupBox(const std::vector<FollowItem>& items, const QRect& place) {
    return std::any_of(items.begin(), items.end(), [&](const FollowItem& item) {
        return item.groupBox && item.place.contains(place);
    });
}

}  // namespace

std::vector<WindowFollow> LayOutFollowers(const std::vector<FollowItem>& items, QRect growingArea,
                                          QSize base) {
    // Lists, multi-line edits and the plot take the new room, and the group boxes around them.
    std::vector<QRect> growers;
    if (!growingArea.isEmpty()) growers.push_back(growingArea);
    for (const FollowItem& item : items)
        if (item.grows) growers.push_back(item.place);
    std::vector<WindowFollow> follows(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const QRect r = items[i].place;
        WindowFollow& f = follows[i];
        bool around = false;
        for (const QRect& g : growers)
            if (items[i].groupBox && r.contains(g)) around = true;
        if (items[i].grows || around) {
            f.growX = f.growY = true;
            // Of growers side by side, the leftmost takes the new width and the others are
            // pushed along beside it: widening both would lay one over the other.
            if (StandsRightOfAnother(growers, r)) {
                f.growX = false;
                f.moveX = true;
            }
            continue;
        }
        int rightmost = 0, lowest = 0;
        bool beside = false, below = false;
        for (const QRect& g : growers) {
            rightmost = std::max(rightmost, g.right());
            lowest = std::max(lowest, g.bottom());
            if (r.left() >= g.right() && Overlap(r.top(), r.bottom(), g.top(), g.bottom()))
                beside = true;
            if (r.top() >= g.bottom() && Overlap(r.left(), r.right(), g.left(), g.right()))
                below = true;
        }
        if (!growers.empty()) {
            beside = beside || r.left() >= rightmost;
            below = below || r.top() >= lowest;
        }
        const bool nearRight = base.width() - r.right() < r.left();
        const bool nearBottom = base.height() - r.bottom() < r.top();
        // Beside or below what grows: pushed along, and on the other axis with the nearer edge.
        f.moveX = beside || (below && nearRight);
        f.moveY = below || (beside && nearBottom);
        // A window with nothing that grows keeps its buttons at their corner; a button in a
        // group box stays in its box, which keeps its place.
        if (growers.empty() && items[i].button && !InGroupBox(items, r)) {
            f.moveX = nearRight;
            f.moveY = nearBottom;
        }
    }
    if (!growers.empty()) WidenFieldRows(items, growers, follows);
    GrowPanelsBesideGrowingPanels(items, follows);
    return follows;
}

ResizeWatch::ResizeWatch(std::function<void()> onResize, QObject* parent)
    : QObject(parent), onResize_(std::move(onResize)) {}

bool ResizeWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) onResize_();
    return QObject::eventFilter(watched, event);
}

QRect FollowedPlace(const QRect& base, const WindowFollow& follow, int dx, int dy) {
    QRect r = base;
    if (follow.moveX) r.translate(dx, 0);
    if (follow.moveY) r.translate(0, dy);
    if (follow.growX) r.setWidth(std::max(1, r.width() + dx));
    if (follow.growY) r.setHeight(std::max(1, r.height() + dy));
    return r;
}

void RestoreRememberedSize(QWidget* window, const std::string& kind) {
    CWinApp* app = AfxGetApp();
    if (!app || !window || !window->isWindow()) return;
    const int width = app->GetProfileInt(kWindowSizeSection, kind + ".width", 0);
    const int height = app->GetProfileInt(kWindowSizeSection, kind + ".height", 0);
    if (width <= 0 || height <= 0) return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(width, height);
    window->resize(SizeOnScreen(QSize(width, height), window->minimumSize(), available));
}

QSize SizeOnScreen(QSize wanted, QSize least, QSize available) {
    const int width = std::min(wanted.width(), available.width() - kFrameRoomWidth);
    const int height = std::min(wanted.height(), available.height() - kFrameRoomHeight);
    return {std::max(width, least.width()), std::max(height, least.height())};
}

void RememberSize(QWidget* window, const std::string& kind) {
    CWinApp* app = AfxGetApp();
    if (!app || !window || !window->isWindow()) return;
    const QSize size = window->size();
    // Each reading opens the settings file: read what is stored once.
    const int storedWidth = app->GetProfileInt(kWindowSizeSection, kind + ".width", 0);
    const int storedHeight = app->GetProfileInt(kWindowSizeSection, kind + ".height", 0);
    if (storedWidth == size.width() && storedHeight == size.height()) return;
    if (size == window->minimumSize() && storedWidth == 0) return;
    app->WriteProfileInts(kWindowSizeSection,
                          {{kind + ".width", size.width()}, {kind + ".height", size.height()}});
}
