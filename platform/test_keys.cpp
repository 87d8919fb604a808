/*
 * Turns key, drag and wheel requests into Qt input events that are sent synchronously, so their
 * handlers have run when a call returns. Each entry point needs the window's widget; without one
 * it records a problem and returns false. True means the events were sent, not that a widget
 * accepted them.
 */
#include "platform/test_keys.h"

#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "platform/qt_bridge.h"
#include "platform/test_driver.h"
#include "platform/wnd.h"

namespace {

void Problem(const std::string& what) {
    if (TestDriver* driver = TestDriver::Installed()) driver->Problem(what);
}

}  // namespace

bool DriveKeys(CWnd& window, const std::string& keys) {
    QWidget* w = window.GetWidget();
    // Empty text gives a count of 0 and "Ctrl+K, Ctrl+C" gives 2; both are refused before
    // sequence[0] is used.
    const QKeySequence sequence = QKeySequence::fromString(ToQt(keys), QKeySequence::PortableText);
    // A name Qt does not know ("PageDown" for "PgDown") parses to an unknown key.
    if (!w || sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        Problem("cannot type \"" + keys + "\" at \"" + window.GetWindowText() + "\"");
        return false;
    }
    // Window shortcuts only reach the active window.
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    const QKeyCombination key = sequence[0];
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
    return true;
}

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    // button is what changed, held the state after it: a release therefore passes the left button
    // and NoButton.
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

}  // namespace

bool DriveDrag(CWnd& window, int x0, int y0, int x1, int y1, int steps) {
    QWidget* w = window.GetWidget();
    if (!w) {
        Problem("cannot drag on a window that is not open");
        return false;
    }
    // Keeps the division below from meeting zero; one step moves straight to the end.
    steps = std::max(steps, 1);
    SendMouse(w, QEvent::MouseButtonPress, QPointF(x0, y0), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i) {
        // From x0 = 10 to x1 = 20 in 4 steps, x is 12.5, 15, 17.5 and 20.
        const QPointF at(x0 + double(x1 - x0) * i / steps, y0 + double(y1 - y0) * i / steps);
        SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    SendMouse(w, QEvent::MouseButtonRelease, QPointF(x1, y1), Qt::LeftButton, Qt::NoButton);
    return true;
}

bool DriveWheel(CWnd& window, int x, int y, int notches) {
    QWidget* w = window.GetWidget();
    if (!w) {
        Problem("cannot turn the wheel on a window that is not open");
        return false;
    }
    const QPointF at(x, y);
    // Angles count in eighths of a degree, 120 to a notch, so -2 notches send -240.
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
    return true;
}
