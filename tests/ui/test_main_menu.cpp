/*
 * Drives the main window's menu bar, shortcut keys and recent files list the way a user would, and
 * checks the help text against the same command table. Each window test gives RunMainWindow a
 * profile path, or an empty one to start without a profile, and a callback that acts on the
 * running window. Answers to dialogs and message boxes are queued on the driver before the key or
 * menu choice that raises them, and its logs are read afterwards. The recent files test depends on
 * settings and logs that outlast a single window. The help test needs no window.
 */
#include <filesystem>

#include "app/evaluation_commands.h"
#include "app/findings_text.h"
#include "app/help_text.h"
#include "app/main_menu.h"
#include "app/recent_files.h"
#include "app/repair_text.h"
#include "platform/bytes_key.h"
#include "platform/test_keys.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"

namespace {

// Compared as a whole, so order and separators ("-") count: a command added to the File menu must
// be entered here at its place. The ampersands mark the mnemonic letters and are part of the
// compared text.
const std::vector<std::string> kFileMenu = {"&Open...",
                                            "&Recent Files",
                                            "-",
                                            "Save &As...",
                                            kSaveAsVersion2Item,
                                            kSaveAsVersion4Item,
                                            "Save &into Image...",
                                            "Re&move Profile from Image...",
                                            "-",
                                            "&Quit"};

// One tag is enough, since the tests using this profile open, save and list it or edit its header,
// and none looks at the tag. The values are the D50 white point.
std::vector<uint8_t> WhitePointProfile() {
    return BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x02100000);
}

}  // namespace

TEST_F(AppTest, MenuBarSitsAboveTheControlsWithoutMovingThemApart) {
    const DialogTemplate* t = FindDialogTemplate(IDD_PRISOLT_DIALOG);
    ASSERT_NE(t, nullptr);
    RunMainWindow("/usr/share/color/icc/colord/sRGB.icc", [&](CPrisoltDlg& w) {
        const int bar = MenuBarHeight(w);
        ASSERT_GT(bar, 0);
        CRect client;
        w.GetClientRect(&client);
        CRect templateRect(0, 0, t->cx, t->cy);
        // The template is in dialog units; mapping it to pixels makes it comparable with the
        // client area and the control rectangles.
        w.MapDialogRect(&templateRect);
        EXPECT_EQ(client.Width(), templateRect.Width());
        // The window grows by exactly the bar's height, so the controls move down without losing
        // room at the bottom.
        EXPECT_EQ(client.Height(), templateRect.Height() + bar);
        int checked = 0;
        for (const ControlTemplate& c : t->controls) {
            // GetDlgItem finds a control by id alone, so a control without an id of its own can't
            // be checked: the shared static id is skipped, and so is a template entry that
            // FindControl doesn't return for its id.
            if (c.id == kIdStatic || t->FindControl(c.id) != &c) continue;
            CWnd* control = w.GetDlgItem(c.id);
            ASSERT_NE(control, nullptr) << c.id;
            CRect expected(c.x, c.y, c.x + c.cx, c.y + c.cy);
            w.MapDialogRect(&expected);
            CRect actual;
            control->GetWindowRect(&actual);
            EXPECT_EQ(actual.left, expected.left) << c.id;
            EXPECT_EQ(actual.top, expected.top + bar) << c.id;
            ++checked;
        }
        // Guards against a loop that skipped nearly everything and so proved nothing.
        EXPECT_GT(checked, 10);
        EXPECT_EQ(MenuTexts(w),
                  (std::vector<std::string>{"&File", "&Edit", "&View", "&Tools", "&Help"}));
        EXPECT_EQ(MenuTexts(w, {"&File"}), kFileMenu);
        EXPECT_EQ(MenuTexts(w, {"&Tools"}),
                  (std::vector<std::string>{kValidateItem, kRepairItem, "-", kGamutViewItem,
                                            kGamut3dItem, kColourCalculatorItem, kRoundTripItem}));
        EXPECT_EQ(MenuTexts(w, {"&Help"}),
                  (std::vector<std::string>{"&Help", "&About Prisolt..."}));
        GrabWindow(w, Screenshot("main_window_menu"));
    });
}

TEST_F(AppTest, EveryTableCommandIsOnTheBar) {
    RunMainWindow("", [&](CPrisoltDlg& w) {
        for (const MainMenuCommand& row : MainMenuCommands()) {
            // Rows with id 0 carry no command to look for.
            if (row.id == 0) continue;
            const std::vector<std::string> items = MenuTexts(w, {row.menu});
            EXPECT_NE(std::find(items.begin(), items.end(), row.text), items.end()) << row.text;
            // Every command but the submenu does something when chosen.
            EXPECT_EQ(row.handler == nullptr, row.id == kIdmRecentFiles) << row.text;
        }
    });
}

// Each key does what a person expects of it in the main window.
TEST_F(AppTest, ShortcutsDoTheirCommands) {
    // Two files with the same content but different paths, so that the path shown in the window
    // tells which one is open.
    const std::string source = WriteProfile("source.icc", WhitePointProfile());
    const std::string other = WriteProfile("other.icc", WhitePointProfile());
    const std::string saved = folder + "/saved.icc";

    RunMainWindow(source, [&](CPrisoltDlg& w) {
        driver->AnswerFileDialog(other);
        ASSERT_TRUE(DriveKeys(w, "Ctrl+O"));
        // The log keeps growing within the test: the open dialog is entry 0 and the save dialog
        // below is entry 1. The size is asserted first because the next line indexes into it.
        ASSERT_EQ(driver->FileDialogs().size(), 1u);
        EXPECT_TRUE(driver->FileDialogs()[0].open);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), other);

        driver->AnswerFileDialog(saved);
        ASSERT_TRUE(DriveKeys(w, "Ctrl+S"));
        ASSERT_EQ(driver->FileDialogs().size(), 2u);
        EXPECT_FALSE(driver->FileDialogs()[1].open);
        EXPECT_TRUE(std::filesystem::exists(saved));

        driver->AnswerDialog(IDD_LARGE_TEXT).Ok();
        ASSERT_TRUE(DriveKeys(w, "F1"));
        // File dialogs are logged apart, so the help window is the first entry here although two
        // file dialogs came before it.
        ASSERT_EQ(driver->Dialogs().size(), 1u);
        EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_LARGE_TEXT);
        EXPECT_TRUE(w.IsModalRunning());
    });

    // Quit closes the window; Escape does not, for it would close every window at once.
    for (const auto& [keys, closes] : {std::pair{"Ctrl+Q", true}, std::pair{"Esc", false}}) {
        // Each key gets a window of its own, because Ctrl+Q ends the one it is pressed in. The
        // profile is unchanged, so quitting raises no question.
        RunMainWindow(source, [&](CPrisoltDlg& w) {
            ASSERT_TRUE(DriveKeys(w, keys));
            EXPECT_EQ(w.IsModalRunning(), !closes) << keys;
        });
    }
}

TEST_F(AppTest, SaveAsWaitsForAProfileOnTheMenuAndItsKey) {
    RunMainWindow("", [&](CPrisoltDlg& w) {
        // The key press itself succeeds; that no file dialog was logged shows the command did
        // nothing.
        ASSERT_TRUE(DriveKeys(w, "Ctrl+S"));
        EXPECT_TRUE(driver->FileDialogs().empty());
        EXPECT_FALSE(DriveMenu(w, {"&File", "Save &As..."}));
        ASSERT_EQ(driver->Problems().size(), 1u);
        EXPECT_NE(driver->Problems()[0].find("disabled"), std::string::npos);
        // The refused menu choice was expected, so its entry is removed from the log once checked.
        driver->ClearLog();
    });
}

TEST_F(AppTest, QuitAsksBeforeDroppingChanges) {
    const std::string source = WriteProfile("source.icc", WhitePointProfile());
    RunMainWindow(source, [&](CPrisoltDlg& w) {
        // Editing the header in memory is enough to make the profile count as changed.
        w.profile.header.renderingIntent = 3;
        // Answering No keeps both the window and the change, so the second Quit asks again and
        // needs its own answer.
        driver->AnswerMessageBox(IDNO);
        ASSERT_TRUE(DriveMenu(w, {"&File", "&Quit"}));
        EXPECT_TRUE(w.IsModalRunning());
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(BoxTexts()[0], std::string("Prisolt|") + kDiscardChangesText);
        driver->AnswerMessageBox(IDYES);
        ASSERT_TRUE(DriveMenu(w, {"&File", "&Quit"}));
        EXPECT_FALSE(w.IsModalRunning());
    });
}

TEST_F(AppTest, RecentFilesSurviveARestartAndOpenFromTheMenu) {
    const std::string first = WriteProfile("first.icc", WhitePointProfile());
    // The ampersand in the name tests the escaping: a menu would take a single one as a mnemonic
    // mark, so "R&D.icc" has to appear as "R&&D.icc".
    const std::string second = WriteProfile("R&D.icc", WhitePointProfile());
    RunMainWindow(first, [&](CPrisoltDlg& w) {
        driver->AnswerFileDialog(second);
        ASSERT_TRUE(DriveMenu(w, {"&File", "&Open..."}));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), second);
    });

    // A new window, as after the program started again, reads the list from the settings.
    RunMainWindow("", [&](CPrisoltDlg& w) {
        // The file opened last comes first. Index 0 is shown as number 1, itself the mnemonic.
        EXPECT_EQ(MenuTexts(w, {"&File", "&Recent Files"}),
                  (std::vector<std::string>{RecentFileMenuText(0, second),
                                            RecentFileMenuText(1, first)}));
        EXPECT_EQ(RecentFileMenuText(0, second), "&1 " + folder + "/R&&D.icc");
        ASSERT_TRUE(DriveMenu(w, {"&File", "&Recent Files", RecentFileMenuText(1, first)}));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), first);
        EXPECT_TRUE(w.CanSaveAs());
        // Opening it again put it first.
        EXPECT_EQ(MenuTexts(w, {"&File", "&Recent Files"}),
                  (std::vector<std::string>{RecentFileMenuText(0, first),
                                            RecentFileMenuText(1, second)}));
    });

    // A file gone since is reported once and leaves the list.
    std::filesystem::remove(second);
    // The last window left the order first, second, so the deleted file is still listed at index 1
    // until it is chosen.
    RunMainWindow("", [&](CPrisoltDlg& w) {
        ASSERT_TRUE(DriveMenu(w, {"&File", "&Recent Files", RecentFileMenuText(1, second)}));
        EXPECT_EQ(MenuTexts(w, {"&File", "&Recent Files"}),
                  (std::vector<std::string>{RecentFileMenuText(0, first)}));
    });
    // Covers the boxes of all three windows, so the earlier openings must have raised none.
    EXPECT_EQ(
        BoxTexts(),
        (std::vector<std::string>{"Prisolt|Error in reading ICC profile: " + second + ".\n"}));
}

// Help names every command of the menu bar with its key, and the keys that work in every
// window.
TEST(HelpText, NamesEveryMenuCommandAndKey) {
    const std::string help = kHelpText;
    for (const MainMenuCommand& c : MainMenuCommands()) {
        if (c.id == 0) continue;
        std::string text;
        // Help is plain text, so the mnemonic marks are dropped: "&Open..." is looked up as
        // "Open...".
        for (const char* p = c.text; *p; ++p)
            if (*p != '&') text += *p;
        EXPECT_NE(help.find(text), std::string::npos) << text;
        std::string keys = c.shortcut;
        // A command may have several keys separated by "; ", and each must be in the help. For "A;
        // B" the first pass takes "A" and moves to position 3; the second finds no separator,
        // takes "B" and stops. A command without a key skips the loop.
        for (size_t at = 0; !keys.empty();) {
            const size_t end = keys.find("; ", at);
            const std::string key = keys.substr(at, end == std::string::npos ? end : end - at);
            EXPECT_NE(help.find(key), std::string::npos) << key << " of " << text;
            if (end == std::string::npos) break;
            at = end + 2;
        }
    }
    for (const char* key : {kBytesKey, "Ctrl+Tab", "Enter", "Escape"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
}
