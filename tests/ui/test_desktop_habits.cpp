/*
 * Drives the main window through habits users bring from other desktop programs: dropping files,
 * finding the window where it was left, naming a file on the command line and browsing from the
 * last folder. Each RunMainWindow call acts as one session, running its lambda while the window is
 * open. Sessions in one test share the fixture's settings, so their order matters: an earlier one
 * leaves the state that a later one must find. Answers to message boxes and file dialogs are
 * queued on the driver before the action that raises them, and its log is checked afterwards.
 */
#include <sys/stat.h>

#include <filesystem>

#include "app/recent_files.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"

namespace {

// The settings files under the fixture's settings folder.
std::vector<std::filesystem::path> SettingsFilesIn(const std::string& folder) {
    // The order of directory iteration is unspecified, so a caller may use files[0] only after
    // checking that there is exactly one file.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

// A one-tag profile whose header says version 2.1 (0x02100000), enough for tests that care only
// which file is open.
std::vector<uint8_t> WhitePointProfile() {
    return BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x02100000);
}

}  // namespace

TEST_F(AppTest, DroppedProfileOpensWhereverItLands) {
    const std::string first = WriteProfile("first.icc", WhitePointProfile());
    // Comes from the system's colord profiles, which must be installed for this test.
    const std::string second = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    RunMainWindow("", [&](CPrisoltDlg& w) {
        // Onto the tag list, a child that takes no drops of its own: the window takes them.
        ASSERT_TRUE(DriveDropFiles(w, {first}, kIdcTagList));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), first);
        EXPECT_TRUE(w.CanSaveAs());
        // Several at once: the first opens.
        ASSERT_TRUE(DriveDropFiles(w, {second, first}));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), second);
        // Little CMS counts the tags independently of the program's own reader.
        LcmsProfile lcms(second);
        EXPECT_EQ(w.tagList.GetItemCount(), int(cmsGetTagCount(lcms.handle)));
        // Newest first. Had the second drop gone on to open its other file too, first would stand
        // at the front.
        EXPECT_EQ(w.RecentFiles(), (std::vector<std::string>{second, first}));
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

TEST_F(AppTest, DropKeepsUnsavedChangesWhenTheUserSaysNo) {
    const std::string first = WriteProfile("first.icc", WhitePointProfile());
    const std::string second = WriteProfile("second.icc", WhitePointProfile());
    RunMainWindow(first, [&](CPrisoltDlg& w) {
        // Written straight into the model without an edit command; a differing header field is
        // enough to count as an unsaved change.
        w.profile.header.renderingIntent = 2;
        driver->AnswerMessageBox(IDNO);
        ASSERT_TRUE(DriveDropFiles(w, {second}));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), first);
        EXPECT_TRUE(w.HasUnsavedChanges());
        // Puts the header back so that closing the window has nothing to ask about. The check
        // below expects exactly one message box.
        w.profile.header.renderingIntent = 0;
    });
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{std::string("Prisolt|") + kDiscardChangesText}));
}

TEST_F(AppTest, DroppedFileThatIsNoProfileGivesTheReadErrorAndKeepsTheProfileShown) {
    const std::string text = folder + "/notes.txt";
    // Five bytes, far short of the 128-byte header that an ICC profile starts with.
    WriteFileBytes(text, {'h', 'e', 'l', 'l', 'o'});
    const std::string srgb = "/usr/share/color/icc/colord/sRGB.icc";
    RunMainWindow(srgb, [&](CPrisoltDlg& w) {
        const int rows = w.tagList.GetItemCount();
        // With no rows to begin with, the comparison after the drop could not show that the list
        // was kept.
        ASSERT_GT(rows, 0);
        ASSERT_TRUE(DriveDropFiles(w, {text}));
        EXPECT_EQ(w.tagList.GetItemCount(), rows);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), srgb);
        EXPECT_TRUE(w.CanSaveAs());
    });
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Prisolt|Error in reading ICC profile: " + text + ".\n"}));
}

TEST_F(AppTest, WindowComesBackWhereItWasClosed) {
    RunMainWindow("", [&](CPrisoltDlg& w) { ASSERT_TRUE(w.MoveWindowOnScreen(CPoint(40, 30))); });
    RunMainWindow("", [&](CPrisoltDlg& w) {
        EXPECT_EQ(w.GetWindowPosition(), CPoint(40, 30));
        // A place on no screen (a monitor since unplugged) is not taken: the window stays put.
        const CPoint before = w.GetWindowPosition();
        EXPECT_FALSE(w.MoveWindowOnScreen(CPoint(-20000, -20000)));
        EXPECT_EQ(w.GetWindowPosition(), before);
    });
    // Plants an off-screen place in the settings, as if saved on a monitor that is gone. The
    // bounds below are loose because the place chosen instead depends on the desktop.
    app.WriteProfileInt(kWindowSection, kWindowLeftEntry, -20000);
    app.WriteProfileInt(kWindowSection, kWindowTopEntry, -20000);
    RunMainWindow("", [&](CPrisoltDlg& w) {
        const CPoint place = w.GetWindowPosition();
        EXPECT_GT(place.x, -1000);
        EXPECT_GT(place.y, -1000);
    });
}

// Each write of the settings file is synced to the disk, so closing the window where it was
// opened leaves the file as it is.
TEST_F(AppTest, ClosingTheWindowInItsPlaceWritesNoSettings) {
    RunMainWindow("", [&](CPrisoltDlg& w) { ASSERT_TRUE(w.MoveWindowOnScreen(CPoint(40, 30))); });
    const std::vector<std::filesystem::path> files = SettingsFilesIn(folder + "/settings");
    ASSERT_EQ(files.size(), 1u);
    // Time and inode are both compared: a rewrite in place would keep the inode, and a quick
    // replacement could fall within the clock's resolution.
    const auto written = std::filesystem::last_write_time(files[0]);
    struct stat before {};
    ASSERT_EQ(::stat(files[0].c_str(), &before), 0);
    RunMainWindow("", [&](CPrisoltDlg& w) { EXPECT_EQ(w.GetWindowPosition(), CPoint(40, 30)); });
    struct stat after {};
    ASSERT_EQ(::stat(files[0].c_str(), &after), 0);
    // The settings are replaced through a new file, so an unwritten file keeps its inode.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::filesystem::last_write_time(files[0]), written);
    // Moved, it is written again.
    RunMainWindow("", [&](CPrisoltDlg& w) { ASSERT_TRUE(w.MoveWindowOnScreen(CPoint(60, 50))); });
    // Opening at the new place shows that the move reached the settings file, so the unchanged
    // file above was not a save that had stopped working.
    RunMainWindow("", [&](CPrisoltDlg& w) { EXPECT_EQ(w.GetWindowPosition(), CPoint(60, 50)); });
}

TEST_F(AppTest, CommandLineOpensTheFirstFilePastQtsOptions) {
    const std::string first = WriteProfile("first.icc", WhitePointProfile());
    const std::string second = WriteProfile("second.icc", WhitePointProfile());
    // The option's value "fusion" stands where a file name could, and must not be taken for one.
    // Of the two real files the first wins.
    app.SetCommandLine({"prisolt", "-style", "fusion", first, second});
    driver->AnswerDialog(IDD_PRISOLT_DIALOG).Run([&](CWnd& window) {
        EXPECT_EQ(window.GetDlgItemText(kIdcFilePath), first);
    });
    // The main dialog opens and closes inside InitInstance, so its script had to be queued before
    // this call. False is the expected result after a completed run.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.commandLineFile, first);
}

// The Open dialog starts in the folder of the file opened last, in a later session too.
TEST_F(AppTest, OpenDialogStartsInTheFolderOfTheLastFile) {
    // A subfolder of its own, so the expected start folder cannot be confused with the fixture's
    // folder.
    std::filesystem::create_directories(folder + "/profiles");
    const std::string path = folder + "/profiles/last.icc";
    WriteFileBytes(path, SmallProfile({"wtpt"}, 0x02100000));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->CancelFileDialog();
        ASSERT_TRUE(DriveClick(w, kIdcBrowse));
    });
    // No file is opened in this session, so the folder can come only from what the first one
    // stored.
    RunMainWindow("", [&](CPrisoltDlg& w) {
        driver->CancelFileDialog();
        ASSERT_TRUE(DriveClick(w, kIdcBrowse));
    });
    ASSERT_EQ(driver->FileDialogs().size(), 2u);
    for (const FileDialogRecord& dialog : driver->FileDialogs())
        EXPECT_EQ(dialog.initialDir, folder + "/profiles");
}
