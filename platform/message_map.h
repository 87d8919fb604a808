// Routing of control notifications to handler members. A window class returns a table of
// (notification, control id, member) from GetMessageMap(); one dispatcher turns the Qt signals
// of every control into lookups in that table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CWnd;
class CScrollBar;

enum class Notify {
    Clicked,      // button pressed (also radio buttons and check boxes)
    EditChange,   // edit text changed, by the user or by SetWindowText
    SelChange,    // combo box or list box selection changed
    DoubleClick,  // list view or list box row double-clicked
    Click,        // list view clicked
    KeyDown,      // key pressed in a list view (info.key holds the virtual key)
    SetFocus,     // list view got the keyboard focus
    KillFocus,    // list view lost the keyboard focus
    Return,       // Enter pressed in a list view
    HScroll,      // horizontal scroll bar action (info.scrollCode, info.scrollPos)
    VScroll,      // vertical scroll bar action
    Paint,        // the window's client area is being painted
    Command,      // a command id without a control (system menu, default buttons)
    DropFiles,    // files dropped onto a window that accepts them (info.files)
    // The window's own area, outside its controls (info.x, info.y in client pixels):
    MouseDown,   // the left button pressed
    MouseMove,   // the mouse moved with the left button held
    MouseUp,     // the left button released
    MouseHover,  // the mouse moved with no button held; only a window that takes it follows
                 // the pointer between clicks
    MouseWheel,  // the wheel turned by info.wheel notches (positive: away from the user)
    WindowKey,   // a key no control took (info.key holds the virtual key); Escape, Enter and
                 // Tab keep their meaning for the dialog
};

// An entry with this id matches every control (for instance twelve scroll bars).
inline constexpr int kAnyControl = -2;

// What a handler learns about the notification.
struct NotifyInfo {
    Notify code = Notify::Clicked;
    int id = 0;               // control id
    CWnd* control = nullptr;  // the control that sent it, when there is one
    int key = 0;              // KeyDown: virtual key code
    UINT scrollCode = 0;      // HScroll/VScroll: SB_* code
    UINT scrollPos = 0;       // HScroll/VScroll: thumb position for SB_THUMB*
    CScrollBar* scrollBar = nullptr;
    std::vector<std::string> files{};  // DropFiles: the local paths, in the order dropped
    int x = 0, y = 0;                  // Mouse*: the pointer in client pixels
    int wheel = 0;                     // MouseWheel: whole notches
    bool withControl = false;          // WindowKey: Ctrl was held (Ctrl+0 and the like)
};

struct MessageEntry {
    Notify code;
    int id;
    std::function<void(CWnd& self, const NotifyInfo& info)> call;
};
using MessageMap = std::vector<MessageEntry>;

// Entries for handlers without arguments or taking the NotifyInfo.
template <class T>
MessageEntry MapNotify(Notify code, int id, void (T::*handler)()) {
    return {code, id,
            [handler](CWnd& self, const NotifyInfo&) { (static_cast<T&>(self).*handler)(); }};
}
template <class T>
MessageEntry MapNotify(Notify code, int id, void (T::*handler)(const NotifyInfo&)) {
    return {code, id, [handler](CWnd& self, const NotifyInfo& info) {
                (static_cast<T&>(self).*handler)(info);
            }};
}

template <class T, class H>
MessageEntry MapClicked(int id, H T::*handler) {
    return MapNotify<T>(Notify::Clicked, id, handler);
}
template <class T, class H>
MessageEntry MapEditChange(int id, H T::*handler) {
    return MapNotify<T>(Notify::EditChange, id, handler);
}
template <class T, class H>
MessageEntry MapSelChange(int id, H T::*handler) {
    return MapNotify<T>(Notify::SelChange, id, handler);
}
template <class T, class H>
MessageEntry MapDoubleClick(int id, H T::*handler) {
    return MapNotify<T>(Notify::DoubleClick, id, handler);
}
template <class T, class H>
MessageEntry MapClick(int id, H T::*handler) {
    return MapNotify<T>(Notify::Click, id, handler);
}
template <class T, class H>
MessageEntry MapKeyDown(int id, H T::*handler) {
    return MapNotify<T>(Notify::KeyDown, id, handler);
}
template <class T, class H>
MessageEntry MapSetFocus(int id, H T::*handler) {
    return MapNotify<T>(Notify::SetFocus, id, handler);
}
template <class T, class H>
MessageEntry MapReturn(int id, H T::*handler) {
    return MapNotify<T>(Notify::Return, id, handler);
}
template <class T, class H>
MessageEntry MapCommand(int id, H T::*handler) {
    return MapNotify<T>(Notify::Command, id, handler);
}
template <class T, class H>
MessageEntry MapDropFiles(H T::*handler) {
    return MapNotify<T>(Notify::DropFiles, kAnyControl, handler);
}
// The mouse and the keys on the window's own area: handlers taking the NotifyInfo.
template <class T>
MessageEntry MapMouse(Notify code, void (T::*handler)(const NotifyInfo&)) {
    return MapNotify<T>(code, kAnyControl, handler);
}
template <class T>
MessageEntry MapWindowKey(void (T::*handler)(const NotifyInfo&)) {
    return MapNotify<T>(Notify::WindowKey, kAnyControl, handler);
}
template <class T, class H>
MessageEntry MapPaint(H T::*handler) {
    return MapNotify<T>(Notify::Paint, kAnyControl, handler);
}

// Scroll handlers take (SB_* code, thumb position, scroll bar), the way OnHScroll does.
template <class T>
MessageEntry MapScroll(Notify code, int id, void (T::*handler)(UINT, UINT, CScrollBar*)) {
    return {code, id, [handler](CWnd& self, const NotifyInfo& info) {
                (static_cast<T&>(self).*handler)(info.scrollCode, info.scrollPos, info.scrollBar);
            }};
}
template <class T>
MessageEntry MapHScroll(void (T::*handler)(UINT, UINT, CScrollBar*), int id = kAnyControl) {
    return MapScroll<T>(Notify::HScroll, id, handler);
}
template <class T>
MessageEntry MapVScroll(void (T::*handler)(UINT, UINT, CScrollBar*), int id = kAnyControl) {
    return MapScroll<T>(Notify::VScroll, id, handler);
}
