#include "platform/test_keys.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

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
