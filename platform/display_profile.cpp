/*
 * Fetches a colour profile as raw bytes from a property of the X root window. An installed test
 * driver answers in place of the server; otherwise the window's screen picks the property name,
 * and two blocking round trips get first the atom, then its value. Each failure on the way gives
 * an empty vector, the same as no profile.
 */
#include "platform/display_profile.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/test_driver.h"
#include "platform/wnd.h"

namespace {

// xcb hands out replies allocated with malloc and leaves them to the caller, so they are released
// with free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyHandle = std::unique_ptr<Reply, FreeReply>;

// The property's name for the screen the window is on: screens after the first carry their
// number.
std::string PropertyName(CWnd* window) {
    const QWidget* widget = window ? window->GetWidget() : nullptr;
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    // A screen not in the list gives -1 and takes the unnumbered name, as index 0 does; index 1
    // gives _ICC_PROFILE_1.
    const qsizetype index = QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen));
    return index > 0 ? "_ICC_PROFILE_" + std::to_string(index) : "_ICC_PROFILE";
}

std::vector<uint8_t> RootProperty(xcb_connection_t* connection, const std::string& name) {
    // The argument 1 asks only for an existing atom, so looking up an unpublished name does not
    // create it on the server.
    ReplyHandle<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.c_str()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return {};
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!root) return {};
    // The length is counted in 32-bit units.
    const auto units = uint32_t(kMaxDisplayProfileBytes / 4);
    ReplyHandle<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root->root, atom->atom,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, units),
                               nullptr));
    // A profile longer than the limit would arrive cut short: none is taken rather than a part.
    if (!reply || reply->format != 8 || reply->bytes_after != 0) return {};
    // These bytes lie inside the reply and go with it, hence the copy returned below.
    const auto* bytes = static_cast<const uint8_t*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    if (!bytes || length <= 0) return {};
    return std::vector<uint8_t>(bytes, bytes + length);
}

}  // namespace

std::vector<uint8_t> DisplayProfileBytes(CWnd* window) {
    if (const TestDriver* driver = TestDriver::Installed()) return driver->DisplayProfile();
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return {};
    return RootProperty(x11->connection(), PropertyName(window));
}
