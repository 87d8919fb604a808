// The menu bar of a window, described as data: menus of commands, each command an id that
// reaches the window's message map as Notify::Command.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

struct MenuItem {
    // The command sent when the item is chosen; 0 for a separator or a submenu.
    UINT id = 0;
    // The text, & before the mnemonic letter; empty (with id 0 and no submenu) for a separator.
    std::string text;
    // A key sequence in its portable form ("Ctrl+O", "F1"), or several separated by "; "
    // ("Ctrl+Shift+Z; Ctrl+Y"); empty for none.
    std::string shortcut;
    // The items of a submenu (or of a menu of the bar).
    std::vector<MenuItem> submenu;
    bool enabled = true;
};

inline MenuItem MenuSeparator() {
    return {};
}
inline MenuItem MenuCommand(UINT id, std::string text, std::string shortcut = {},
                            bool enabled = true) {
    MenuItem item;
    item.id = id;
    item.text = std::move(text);
    item.shortcut = std::move(shortcut);
    item.enabled = enabled;
    return item;
}
inline MenuItem Submenu(std::string text, std::vector<MenuItem> items = {}) {
    MenuItem item;
    item.text = std::move(text);
    item.submenu = std::move(items);
    return item;
}
