// Tools > Repair... and File > Save As Version 2 / 4... from the main window: the findings
// with their mends as a check list, the preview of the changes, the mends applied, and the
// versions converted with the list of changes or refused with the reasons.
#include <QWidget>
#include <filesystem>
#include <set>

#include "app/main_menu.h"
#include "app/repair_dlg.h"
#include "app/repair_text.h"
#include "model/validate.h"
#include "platform/test_keys.h"
#include "resources/ids_repair.h"
#include "tests/common/fault_fixtures.h"
#include "tests/common/lcms.h"
#include "tests/ui/app_fixture.h"

namespace {

const std::string kVersion2 = "/usr/share/color/icc/CineonLog_M.icc";

// The corpus profile with a reserved header byte set and its copyright without its NUL.
std::vector<uint8_t> FaultyProfile() {
    using namespace fault;
    std::vector<uint8_t> b = ReadFileBytes(kVersion2);
    // Byte 110 is the eleventh of the reserved bytes 100-127, so it comes back as
    // header.reserved[10] once the profile is loaded.
    b[110] = 1;
    const auto cprt = uint32_t(Find(b, "cprt"));
    Entry e = Get(b, cprt);
    const auto begin = b.begin() + e.offset + 8;
    // The characters start 8 bytes into the tag, and the new size ends just before the first NUL.
    // Only the tag table entry changes: "abc" with its NUL takes 12 bytes and becomes 11, while
    // the NUL itself stays in the file. Were there no NUL, the size would stay as it was.
    e.size = uint32_t(std::find(begin, begin + e.size - 8, uint8_t(0)) - begin) + 8;
    Set(b, cprt, e);
    return b;
}

// Column 2 holds the finding's code. The first row with that code wins, and -1 means there is
// none, so callers check the result before they read the row's other columns.
int RowOf(CListCtrl& list, const std::string& code) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 2) == code) return i;
    return -1;
}

// A set, so count() gives 0 or 1 however many findings share a code.
std::set<std::string> Codes(iccProfileRW& profile, const std::vector<uint8_t>& bytes = {}) {
    std::set<std::string> codes;
    for (const iccFinding& f : Validate(profile, bytes)) codes.insert(f.code);
    return codes;
}

}  // namespace

TEST_F(AppTest, RepairListsTheMendsPreviewsThemAndAppliesTheChosenOnes) {
    const std::string path = WriteProfile("faulty.icc", FaultyProfile());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The answer is prepared before the menu item is driven: the body given to Run works on
        // the open window during the DriveMenu call further down, and the checks of the main
        // window follow that call.
        driver->AnswerDialog(IDD_REPAIR)
            .Run([&](CWnd& window) {
                auto& repair = static_cast<CRepairDlg&>(window);
                const int reserved = RowOf(repair.list, "header-reserved-nonzero");
                const int text = RowOf(repair.list, "text-unterminated");
                const int platform = RowOf(repair.list, "platform-unknown");
                // A failed ASSERT returns from this lambda only, not from the test. It is needed
                // here because the rows index the list in every check that follows.
                ASSERT_TRUE(reserved >= 0 && text >= 0 && platform >= 0);
                EXPECT_EQ(repair.list.GetItemText(reserved, 0), kMendChosen);
                EXPECT_EQ(repair.list.GetItemText(reserved, 4), "clear the reserved bytes 100-127");
                EXPECT_EQ(repair.list.GetItemText(text, 3), "cprt");
                EXPECT_EQ(repair.list.GetItemText(platform, 0), kMendNone);
                EXPECT_EQ(repair.list.GetItemText(platform, 4), "the right value is not known");
                // Forty characters reach just past "chosen. " to the first letter of the next
                // sentence, so the three counts are compared and the wording after them is not.
                EXPECT_EQ(window.GetDlgItemText(kIdcRepairSummary).substr(0, 40),
                          "3 findings: 2 can be mended, 2 chosen. S");
                const std::string preview = window.GetDlgItemText(kIdcRepairPreview);
                // Two hex digits stand for each byte: ten zero bytes, then 01 for reserved[10],
                // then one more zero byte.
                EXPECT_NE(preview.find("header reserved: 000000000000000000000100"),
                          std::string::npos)
                    << preview;
                EXPECT_NE(preview.find("tag 'cprt' changed"), std::string::npos) << preview;
                // Space on a row leaves its mend out; the preview follows.
                ASSERT_TRUE(DriveSelectRow(window, kIdcRepairList, reserved));
                ASSERT_TRUE(DriveKeyDown(window, kIdcRepairList, VK_SPACE));
                // A mend left out by the user has a different mark from a finding that has no mend
                // (kMendNone).
                EXPECT_EQ(repair.list.GetItemText(reserved, 0), kMendLeft);
                EXPECT_EQ(window.GetDlgItemText(kIdcRepairPreview).find("header reserved"),
                          std::string::npos);
                // A finding that needs a person cannot be chosen.
                ASSERT_TRUE(DriveSelectRow(window, kIdcRepairList, platform));
                ASSERT_TRUE(DriveClick(window, kIdcRepairToggle));
                EXPECT_EQ(repair.list.GetItemText(platform, 0), kMendNone);
            })
            .Grab(Screenshot("repair_window"))
            .Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Tools", kRepairItem}));
        EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
        // The chosen mend is in the profile in memory; the one left out is not.
        EXPECT_TRUE(w.HasUnsavedChanges());
        // The byte set in FaultyProfile is still there, because its mend was switched off in the
        // window.
        EXPECT_EQ(w.profile.header.reserved[10], 1);
        const std::set<std::string> left = Codes(w.profile);
        EXPECT_EQ(left.count("text-unterminated"), 0u);
        EXPECT_EQ(left.count("header-reserved-nonzero"), 1u);
        // The mend is one step of the Edit menu's history.
        EXPECT_EQ(MenuTexts(w, {"&Edit"}).front(), "&Undo Mend text-unterminated");
        // Undoing the single step returns to the state of the file, so the unsaved mark must go as
        // well as the mend.
        ASSERT_TRUE(DriveKeys(w, "Ctrl+Z"));
        EXPECT_FALSE(w.HasUnsavedChanges());
        EXPECT_EQ(Codes(w.profile).count("text-unterminated"), 1u);
        ASSERT_TRUE(DriveKeys(w, "Ctrl+Y"));
        EXPECT_EQ(Codes(w.profile).count("text-unterminated"), 0u);
    });
}

TEST_F(AppTest, RepairAddsACopyrightOnlyWithTheTextTyped) {
    std::vector<uint8_t> bytes = ReadFileBytes(kVersion2);
    // The entry is removed rather than damaged, so the finding is a missing tag and there is no
    // old text to mend from.
    fault::RemoveEntry(bytes, uint32_t(fault::Find(bytes, "cprt")));
    fault::SetSizeField(bytes);
    const std::string path = WriteProfile("no-copyright.icc", bytes);
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_REPAIR)
            .Run([&](CWnd& window) {
                auto& repair = static_cast<CRepairDlg&>(window);
                const int row = RowOf(repair.list, "required-tag-missing");
                ASSERT_GE(row, 0);
                EXPECT_EQ(repair.list.GetItemText(row, 0), kMendNone);
                ASSERT_TRUE(DriveSetText(window, kIdcRepairCopyright, "Copyright 2027 Owner"));
                // The row number was looked up before the text was typed, so the list must keep
                // the finding in its place when it is refreshed.
                EXPECT_EQ(repair.list.GetItemText(row, 0), kMendChosen);
                EXPECT_EQ(repair.list.GetItemText(row, 4),
                          "add 'cprt' holding \"Copyright 2027 Owner\"");
                EXPECT_NE(window.GetDlgItemText(kIdcRepairPreview).find("tag 'cprt' added"),
                          std::string::npos)
                    << window.GetDlgItemText(kIdcRepairPreview);
            })
            .Grab(Screenshot("repair_window_copyright"))
            .Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Tools", kRepairItem}));
        EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
        uint32_t n = 0;
        const uint8_t* cprt = w.profile.GetTagDataBySignature(MakeSignature("cprt"), n);
        ASSERT_NE(cprt, nullptr);
        // The text starts after the 8 bytes of type signature and reserved field. Building the
        // string from a bare pointer also relies on the mend having written a closing NUL.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(cprt) + 8), "Copyright 2027 Owner");
    });
}

TEST_F(AppTest, RepairCancelledChangesNothing) {
    const std::string path = WriteProfile("faulty.icc", FaultyProfile());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The same file opens with its two mends already chosen, as the first test shows, so
        // Cancel has something to discard.
        driver->AnswerDialog(IDD_REPAIR).Cancel();
        ASSERT_TRUE(DriveMenu(w, {"&Tools", kRepairItem}));
        EXPECT_FALSE(w.HasUnsavedChanges());
    });
}

TEST_F(AppTest, SaveAsVersionListsTheChangesAndWritesAConvertedCopy) {
    const std::string source = "/usr/share/color/icc/ghostscript/srgb.icc";
    const std::string target = folder + "/srgb-v4.icc";
    RunMainWindow(source, [&](CPrisoltDlg& w) {
        // Both answers are prepared ahead: OK accepts the list of changes, and the file dialog
        // then receives the target path.
        driver->AnswerMessageBox(IDOK);
        driver->AnswerFileDialog(target);
        ASSERT_TRUE(DriveMenu(w, {"&File", kSaveAsVersion4Item}));
        EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
        ASSERT_EQ(driver->MessageBoxes().size(), 1u);
        const std::string& text = driver->MessageBoxes().front().text;
        EXPECT_NE(text.find("Saving as version 4 changes:"), std::string::npos) << text;
        EXPECT_NE(text.find("- 'chad' added: the Bradford adaptation"), std::string::npos);
        // The copy is opened with Little CMS, so the check does not depend on the program's own
        // reader.
        LcmsProfile written(target);
        ASSERT_NE(written.handle, nullptr);
        // The version is packed as major byte, then minor and bug-fix digits: 0x04400000 is 4.4.0.
        EXPECT_EQ(cmsGetEncodedICCversion(written.handle), 0x04400000u);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), target);
    });
}

TEST_F(AppTest, SaveAsVersionRefusedSaysWhyAndWritesNothing) {
    const std::string target = folder + "/srgb-v2.icc";
    RunMainWindow("/usr/share/color/icc/colord/sRGB.icc", [&](CPrisoltDlg& w) {
        // No file dialog answer is prepared, since the refusal must end the command after this one
        // box.
        driver->AnswerMessageBox(IDOK);
        ASSERT_TRUE(DriveMenu(w, {"&File", kSaveAsVersion2Item}));
        EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
        ASSERT_EQ(driver->MessageBoxes().size(), 1u);
        const std::string& text = driver->MessageBoxes().front().text;
        EXPECT_NE(text.find("cannot be saved as version 2:"), std::string::npos) << text;
        // Parametric curves came with version 4 of the format, so a version 2 file cannot hold
        // this one.
        EXPECT_NE(text.find("- 'rTRC' of type 'para'"), std::string::npos) << text;
        EXPECT_TRUE(driver->FileDialogs().empty());
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_FALSE(w.HasUnsavedChanges());
    });
}
