// The application's settings under its registry key, and the file dialogs.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "resources/control_ids.h"
#include "tests/platform/platform_test.h"

namespace {

// Gives each test a new temporary folder as the place for its settings, so tests neither see each
// other's entries nor touch the user's own. The folder is a member, so it lasts as long as the
// test and is then removed with its files. The file dialog tests use the same fixture for files on
// disk.
class SettingsTest : public PlatformTest {
protected:
    void SetUp() override {
        // The folder must exist before the settings are pointed at it, so a failure here ends the
        // test at once.
        ASSERT_TRUE(folder.isValid());
        UseSettingsFolder(folder.path().toStdString());
    }
    QTemporaryDir folder;
};

TEST_F(SettingsTest, DataFolderRoundTripsAcrossApplicationObjects) {
    {
        // The inner block destroys the first application object before the second reads, so the
        // value can come only from what was stored.
        CWinApp app("Prisolt");
        app.SetRegistryKey("Tervane");
        // A missing entry gives the caller's default, or an empty string when none is passed.
        EXPECT_EQ(app.GetProfileString("File", "Data_Dir"), "");
        EXPECT_EQ(app.GetProfileString("File", "Data_Dir", "none"), "none");
        EXPECT_TRUE(app.WriteProfileString("File", "Data_Dir", "/home/me/icclut"));
    }
    CWinApp again("Prisolt");
    again.SetRegistryKey("Tervane");
    EXPECT_EQ(again.GetProfileString("File", "Data_Dir", "none"), "/home/me/icclut");
    // The registry key becomes a folder and the application name the file inside it. The section
    // and entry are then looked for as plain text, which fixes the stored format as well as the
    // round trip.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("Tervane/Prisolt.ini")));
    QFile file(folder.filePath("Tervane/Prisolt.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains("[File]"));
    EXPECT_TRUE(content.contains("Data_Dir=/home/me/icclut"));
}

// Writing a group changes only the entries it names. After the second call File1 still has its
// first value, File2 has gone from empty to a path with a space, and File3 is new. The entry in
// another section is untouched.
TEST_F(SettingsTest, SeveralEntriesWrittenAtOnceReadBackEachAndKeepTheOthers) {
    {
        CWinApp app("Prisolt");
        app.SetRegistryKey("Tervane");
        ASSERT_TRUE(app.WriteProfileString("File", "Data_Dir", "/kept"));
        ASSERT_TRUE(app.WriteProfileStrings("Recent", {{"File1", "/a.icc"}, {"File2", ""}}));
        // Written again: values are replaced, entries not named keep theirs.
        ASSERT_TRUE(app.WriteProfileStrings("Recent", {{"File2", "/b b.icc"}, {"File3", "/c"}}));
    }
    CWinApp again("Prisolt");
    again.SetRegistryKey("Tervane");
    EXPECT_EQ(again.GetProfileString("Recent", "File1", "none"), "/a.icc");
    EXPECT_EQ(again.GetProfileString("Recent", "File2", "none"), "/b b.icc");
    EXPECT_EQ(again.GetProfileString("Recent", "File3", "none"), "/c");
    EXPECT_EQ(again.GetProfileString("File", "Data_Dir", "none"), "/kept");
}

// The same rule holds for numbers: Top goes from 30 to 31, Left keeps its negative value, and
// Kept, written alone beforehand, stays at 5.
TEST_F(SettingsTest, SeveralNumbersWrittenAtOnceReadBackEachAndKeepTheOthers) {
    {
        CWinApp app("Prisolt");
        app.SetRegistryKey("Tervane");
        ASSERT_TRUE(app.WriteProfileInt("Window", "Kept", 5));
        ASSERT_TRUE(app.WriteProfileInts("Window", {{"Left", -40}, {"Top", 30}}));
        ASSERT_TRUE(app.WriteProfileInts("Window", {{"Top", 31}, {"Placed", 1}}));
    }
    CWinApp again("Prisolt");
    again.SetRegistryKey("Tervane");
    EXPECT_EQ(again.GetProfileInt("Window", "Left", 0), -40);
    EXPECT_EQ(again.GetProfileInt("Window", "Top", 0), 31);
    EXPECT_EQ(again.GetProfileInt("Window", "Placed", 0), 1);
    EXPECT_EQ(again.GetProfileInt("Window", "Kept", 0), 5);
}

TEST_F(SettingsTest, RegistryKeySeparatesSettings) {
    CWinApp app("Prisolt");
    app.SetRegistryKey("Tervane");
    app.WriteProfileString("File", "Data_Dir", "a");
    app.WriteProfileInt("File", "Count", 12);
    // Both objects have the same name and exist together; only the registry key differs, and that
    // is enough to keep their entries apart.
    CWinApp other("Prisolt");
    other.SetRegistryKey("Elsewhere");
    EXPECT_EQ(other.GetProfileString("File", "Data_Dir", "unset"), "unset");
    // The first object still reads its own key after the second has set another, so the key
    // belongs to the object and is not shared.
    EXPECT_EQ(app.GetProfileInt("File", "Count", 0), 12);
    EXPECT_EQ(app.GetProfileInt("File", "Missing", -4), -4);
    // With two objects alive, the one created last is the current application.
    EXPECT_EQ(AfxGetApp(), &other);
}

TEST_F(SettingsTest, CommandLineAndIcon) {
    CWinApp app;
    // The program's own name is kept as the first item, so a file to open is at index 1.
    app.SetCommandLine({"prisolt", "/tmp/x.icc"});
    ASSERT_EQ(app.GetCommandLine().size(), 2u);
    EXPECT_EQ(app.GetCommandLine()[1], "/tmp/x.icc");
    HICON icon = app.LoadIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    // Loading the same icon again gives the same handle, not a second copy.
    EXPECT_EQ(app.LoadIcon(IDR_MAINFRAME), icon);
    // Ids that have no resource are not errors here: an icon gives null and a string comes back
    // empty.
    EXPECT_EQ(app.LoadIcon(77), nullptr);
    EXPECT_EQ(LoadResourceString(IDS_LUT_SHEET), "ICC LUT");
    EXPECT_EQ(LoadResourceString(5), "");
}

// The filter is a row of label and pattern pairs split by bars, with semicolons between the
// patterns of one pair, and two bars mark the end. The label is kept whole, with the patterns it
// shows in brackets.
TEST(FileFilter, ParsesTheOldForm) {
    std::vector<FileFilter> f =
        ParseFileFilter("ICC Files (*.icm;*.icc)|*.icm;*.icc|All Files (*.*)|*.*||");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].label, "ICC Files (*.icm;*.icc)");
    EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.icm", "*.icc"}));
    EXPECT_EQ(f[1].label, "All Files (*.*)");
    EXPECT_EQ(f[1].patterns, (std::vector<std::string>{"*.*"}));
    EXPECT_TRUE(ParseFileFilter("").empty());
    EXPECT_EQ(ParseFileFilter("Text (*.txt)|*.txt").size(), 1u);  // without the end marks
    // An empty label at the start ends the reading, so the pair after it is not taken.
    EXPECT_TRUE(ParseFileFilter("||Text|*.txt||").empty());
}

// Only a dot in the file name itself counts as an extension. The dot in the folder v1.2 does not,
// so that path still gets .icc, while .icm is kept even though it is not the default.
TEST(FileDialog, DefaultExtensionOnlyForNamesWithout) {
    CFileDialog save(false, "icc");
    EXPECT_EQ(save.WithDefaultExtension("/tmp/out"), "/tmp/out.icc");
    EXPECT_EQ(save.WithDefaultExtension("/tmp/out.icm"), "/tmp/out.icm");
    EXPECT_EQ(save.WithDefaultExtension("/tmp/v1.2/out"), "/tmp/v1.2/out.icc");
    // With no default extension the name is left as it is.
    CFileDialog open(true);
    EXPECT_EQ(open.WithDefaultExtension("/tmp/out"), "/tmp/out");
}

using FileDialogTest = SettingsTest;

TEST_F(FileDialogTest, ScriptedOpenIsLogged) {
    CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "ICC Files (*.icm;*.icc)|*.icm;*.icc|All Files (*.*)|*.*||");
    dialog.GetOFN().lpstrTitle = "Open an ICC Profile";
    dialog.GetOFN().lpstrInitialDir = "/usr/share/color/icc";
    // The driver supplies the path in place of a user; the test itself creates no file there.
    driver.AnswerFileDialog("/usr/share/color/icc/sRGB.icc");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), "/usr/share/color/icc/sRGB.icc");
    // The name includes its extension, while the extension alone comes without the dot.
    EXPECT_EQ(dialog.GetFileName(), "sRGB.icc");
    EXPECT_EQ(dialog.GetFileExt(), "icc");
    ASSERT_EQ(driver.FileDialogs().size(), 1u);
    const FileDialogRecord& r = driver.FileDialogs()[0];
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.title, "Open an ICC Profile");
    EXPECT_EQ(r.initialDir, "/usr/share/color/icc");
    EXPECT_EQ(r.filter, "ICC Files (*.icm;*.icc)|*.icm;*.icc|All Files (*.*)|*.*||");
    EXPECT_EQ(r.chosenPath, "/usr/share/color/icc/sRGB.icc");
}

TEST_F(FileDialogTest, CancelledDialogChoosesNothing) {
    CFileDialog dialog(true);
    driver.CancelFileDialog();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // After a cancel the path and the name are both empty, so a caller that misses the result
    // still has no file to use.
    EXPECT_EQ(dialog.GetPathName(), "");
    EXPECT_EQ(dialog.GetFileName(), "");
}

TEST_F(FileDialogTest, SaveOverAnExistingFileAsksFirst) {
    QString existing = folder.filePath("old.icc");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    // Closed before the dialogs run, so the file is complete on disk when they look for it.
    file.close();
    // The name is given without its extension, yet the question must be about old.icc. This shows
    // that the default extension is added before the check for an existing file; otherwise "old"
    // would not be found and nothing would be asked.
    std::string base = folder.filePath("old").toStdString();
    struct Case {
        int reply;
        int result;
    } cases[] = {{IDYES, IDOK}, {IDNO, IDCANCEL}};
    for (const Case& c : cases) {
        // Clears the boxes of the row before, so the count below is 1 for each reply.
        driver.ClearLog();
        CFileDialog dialog(false, "icc", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "ICC Files (*.icc;*.icm)|*.icc;*.icm|All Files (*.*)|*.*||");
        dialog.GetOFN().lpstrTitle = "Save ICC Profile";
        driver.AnswerFileDialog(base);  // the extension comes from the default
        driver.AnswerMessageBox(c.reply);
        EXPECT_EQ(dialog.DoModal(), c.result);
        ASSERT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_EQ(driver.MessageBoxes()[0].text,
                  "old.icc already exists.\nDo you want to replace it?");
        EXPECT_EQ(driver.MessageBoxes()[0].buttons, MB_YESNO);
        // A No turns the whole dialog into a cancel and leaves the path empty, so the caller
        // cannot write over the file by mistake.
        EXPECT_EQ(dialog.GetPathName(), c.result == IDOK ? base + ".icc" : "");
    }
    // The same existing file is chosen, but without OFN_OVERWRITEPROMPT the dialog accepts it
    // straight away.
    CFileDialog quiet(false, "icc", nullptr, OFN_HIDEREADONLY);
    driver.ClearLog();
    driver.AnswerFileDialog(base + ".icc");
    EXPECT_EQ(quiet.DoModal(), IDOK);
    EXPECT_TRUE(driver.MessageBoxes().empty()) << "no prompt without the flag";
    // Here the chosen name is not on disk even with .icc added, so there is nothing to ask about.
    CFileDialog fresh(false, "icc");
    driver.AnswerFileDialog(folder.filePath("new").toStdString());
    EXPECT_EQ(fresh.DoModal(), IDOK);
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

}  // namespace
