/*
 * Turns one static table of commands into both the menu bar the window shows and the message map
 * entries that route a chosen item to its handler. The bar is a snapshot: availability and
 * changing labels are asked of the window while it is built, so the window has to build it again
 * after a change, as its RefreshMenuBar does. The map entries hold no such state and are collected
 * once, into the window's static map. The two sides meet in the command ids.
 */
#include "app/main_menu.h"

#include "app/evaluation_commands.h"
#include "app/findings_text.h"
#include "app/prisolt_dlg.h"
#include "app/recent_files.h"
#include "app/repair_text.h"

const std::vector<MainMenuCommand>& MainMenuCommands() {
    using D = CPrisoltDlg;
    // A null handler keeps a row out of the message map: the separators, and the recent files'
    // submenu, whose items have ids of their own.
    static const std::vector<MainMenuCommand> table = {
        {"&File", kIdmOpen, "&Open...", "Ctrl+O", &D::OnBrowse, nullptr},
        {"&File", kIdmRecentFiles, "&Recent Files", "", nullptr, nullptr},
        {"&File", 0, "", "", nullptr, nullptr},
        {"&File", kIdmSaveAs, "Save &As...", "Ctrl+S", &D::OnSaveAs, &D::CanSaveAs},
        {"&File", kIdmSaveAsVersion2, kSaveAsVersion2Item, "", &D::OnSaveAsVersion2, &D::CanSaveAs},
        {"&File", kIdmSaveAsVersion4, kSaveAsVersion4Item, "", &D::OnSaveAsVersion4, &D::CanSaveAs},
        {"&File", kIdmSaveIntoImage, "Save &into Image...", "", &D::OnSaveIntoImage,
         &D::CanSaveIntoImage},
        {"&File", kIdmRemoveFromImage, "Re&move Profile from Image...", "",
         &D::OnRemoveProfileFromImage, &D::CanSaveIntoImage},
        {"&File", 0, "", "", nullptr, nullptr},
        {"&File", kIdmQuit, "&Quit", "Ctrl+Q", &D::OnCancel, nullptr},
        {"&Edit", kIdmUndo, "&Undo", "Ctrl+Z", &D::OnUndo, &D::CanUndo, &D::UndoText},
        {"&Edit", kIdmRedo, "&Redo", "Ctrl+Shift+Z; Ctrl+Y", &D::OnRedo, &D::CanRedo, &D::RedoText},
        {"&Edit", 0, "", "", nullptr, nullptr},
        {"&Edit", kIdmAddTag, "&Add Tag...", "", &D::OnAddTag, &D::CanSaveAs},
        {"&Edit", kIdmRemoveTag, "Re&move Tag", "", &D::OnRemoveTag, &D::CanSaveAs},
        {"&Edit", kIdmRenameTag, "Re&name Tag...", "", &D::OnRenameTag, &D::CanSaveAs},
        {"&Edit", kIdmShareData, "&Share Data With...", "", &D::OnShareData, &D::CanSaveAs},
        {"&Edit", kIdmEditText, "Edit &Text...", "", &D::OnEditText, &D::CanSaveAs},
        {"&Edit", 0, "", "", nullptr, nullptr},
        {"&Edit", kIdmCopyTag, "&Copy Tag", "", &D::OnCopyTag, &D::CanSaveAs},
        {"&Edit", kIdmPasteTag, "&Paste Tag...", "", &D::OnPasteTag, &D::CanSaveAs},
        {"&Edit", 0, "", "", nullptr, nullptr},
        {"&Edit", kIdmSetMetadata, "Set &Metadata...", "", &D::OnSetMetadata, &D::CanSaveAs},
        {"&Edit", kIdmRemoveMetadata, "Remove Metadata...", "", &D::OnRemoveMetadata,
         &D::CanSaveAs},
        {"&View", kIdmImageView, kImageViewItem, "", &D::OnImageView, nullptr},
        {"&Tools", kIdmValidate, kValidateItem, "Ctrl+K", &D::OnValidate, &D::CanValidate},
        {"&Tools", kIdmRepair, kRepairItem, "", &D::OnRepair, &D::CanSaveAs},
        {"&Tools", 0, "", "", nullptr, nullptr},
        {"&Tools", kIdmGamutView, kGamutViewItem, "", &D::OnGamutView, &D::CanSaveAs},
        {"&Tools", kIdmGamut3d, kGamut3dItem, "", &D::OnGamut3d, &D::CanSaveAs},
        {"&Tools", kIdmColourCalculator, kColourCalculatorItem, "", &D::OnColourCalculator,
         &D::CanSaveAs},
        {"&Tools", kIdmRoundTrip, kRoundTripItem, "", &D::OnRoundTrip, &D::CanSaveAs},
        {"&Help", kIdmHelp, "&Help", "F1", &D::OnHelp, nullptr},
        {"&Help", kIdmAbout, "&About Prisolt...", "", &D::OnAbout, nullptr},
    };
    return table;
}

namespace {

MenuItem RecentFilesItem(const MainMenuCommand& row, const std::vector<std::string>& files) {
    MenuItem item = Submenu(row.text);
    // The id carries the position, and OnRecentFile subtracts kIdmRecentFirst to get it back: the
    // third file has i = 2 and id 0xE112. The cap keeps the ids within those MainMenuEntries maps.
    for (size_t i = 0; i < files.size() && i < kMaxRecentFiles; ++i)
        item.submenu.push_back(
            MenuCommand(kIdmRecentFirst + UINT(i), RecentFileMenuText(i, files[i])));
    return item;
}

MenuItem CommandItem(const CPrisoltDlg& window, const MainMenuCommand& row) {
    // Tested first, as a separator's null available would otherwise make it an enabled command
    // without text.
    if (row.id == 0) return MenuSeparator();
    const bool enabled = !row.available || (window.*row.available)();
    return MenuCommand(row.id, row.label ? (window.*row.label)() : row.text, row.shortcut, enabled);
}

}  // namespace

std::vector<MenuItem> MainMenuBar(const CPrisoltDlg& window,
                                  const std::vector<std::string>& recentFiles) {
    std::vector<MenuItem> bar;
    for (const MainMenuCommand& row : MainMenuCommands()) {
        // Only the last menu is compared, so rows of one menu must be adjacent in the table: an
        // "&Edit" row placed after "&View" would start a second Edit menu.
        if (bar.empty() || bar.back().text != row.menu) bar.push_back(Submenu(row.menu));
        bar.back().submenu.push_back(row.id == kIdmRecentFiles ? RecentFilesItem(row, recentFiles)
                                                               : CommandItem(window, row));
    }
    return bar;
}

MessageMap MainMenuEntries() {
    MessageMap entries;
    for (const MainMenuCommand& row : MainMenuCommands()) {
        if (row.handler) entries.push_back(MapCommand(int(row.id), row.handler));
    }
    // Each possible position is mapped, however short the list is now, because the map is built
    // once while the list changes; OnRecentFile ignores an index beyond the list. The ids must
    // stay below kIdmAbout, 0xE140, which leaves room for 48.
    for (size_t i = 0; i < kMaxRecentFiles; ++i)
        entries.push_back(MapCommand(int(kIdmRecentFirst + i), &CPrisoltDlg::OnRecentFile));
    return entries;
}
