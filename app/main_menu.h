// The main window's menu bar, made from one table of commands (main_menu.cpp): a command is
// one row there, with its menu, id, text, shortcut, handler and when it can be chosen.
#pragma once

#include <string>
#include <vector>

#include "platform/menu_bar.h"
#include "platform/message_map.h"

class CPrisoltDlg;

// Command ids of the menu bar; apart from every control id of the main window.
inline constexpr UINT kIdmOpen = 0xE101;
inline constexpr UINT kIdmSaveAs = 0xE104;
inline constexpr UINT kIdmSaveIntoImage = 0xE106;
inline constexpr UINT kIdmRemoveFromImage = 0xE107;
inline constexpr UINT kIdmSaveAsVersion2 = 0xE108;
inline constexpr UINT kIdmSaveAsVersion4 = 0xE109;
inline constexpr UINT kIdmRecentFiles = 0xE10F;
// The recent files' commands: kIdmRecentFirst + position in the list.
inline constexpr UINT kIdmRecentFirst = 0xE110;
inline constexpr UINT kIdmQuit = 0xE141;
inline constexpr UINT kIdmHelp = 0xE143;
inline constexpr UINT kIdmAbout = 0xE140;
inline constexpr UINT kIdmValidate = 0xE150;
inline constexpr UINT kIdmRepair = 0xE151;
inline constexpr UINT kIdmUndo = 0xE160;
inline constexpr UINT kIdmRedo = 0xE161;
inline constexpr UINT kIdmAddTag = 0xE162;
inline constexpr UINT kIdmRemoveTag = 0xE163;
inline constexpr UINT kIdmRenameTag = 0xE164;
inline constexpr UINT kIdmShareData = 0xE165;
inline constexpr UINT kIdmEditText = 0xE166;
inline constexpr UINT kIdmCopyTag = 0xE167;
inline constexpr UINT kIdmPasteTag = 0xE168;
inline constexpr UINT kIdmSetMetadata = 0xE169;
inline constexpr UINT kIdmRemoveMetadata = 0xE16A;

struct MainMenuCommand {
    const char* menu;  // the menu of the bar the command is in, with its mnemonic
    UINT id;           // 0: a separator
    const char* text;
    const char* shortcut;  // portable key sequence, or ""
    void (CPrisoltDlg::*handler)();
    // Null: always available.
    bool (CPrisoltDlg::*available)() const;
    // Null: the text above; else the item's text for the window's state.
    std::string (CPrisoltDlg::*label)() const = nullptr;
};

// The table, in the order the items appear.
const std::vector<MainMenuCommand>& MainMenuCommands();

// The bar for the window's state: the recent files fill their submenu.
std::vector<MenuItem> MainMenuBar(const CPrisoltDlg& window,
                                  const std::vector<std::string>& recentFiles);

// The message map entries of the table's commands and of the recent files.
MessageMap MainMenuEntries();
