// A damaged profile opens as far as it reads: the header, the entries that lie in the file
// (the others marked and refused when opened), Validate available and Save not; a file that
// does not open at all leaves the profile shown before, path included.
#include "app/error_text.h"
#include "model/encoding.h"
#include "resources/ids_findings.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"

namespace {

// Three tags of 20 bytes each, one after the other behind the tag table.
std::vector<uint8_t> ThreeTagProfile() {
    return BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1.0, 0.8249)},
                         {"zzzz", UndecodedTag("private", 20)},
                         {"yyyy", UndecodedTag("private", 20)}});
}

uint32_t OffsetOf(const std::vector<uint8_t>& bytes, int entry) {
    return LoadBE32(bytes.data() + 132 + 12 * entry + 4);
}

}  // namespace

TEST_F(AppTest, ACutShortProfileOpensAsFarAsItReads) {
    std::vector<uint8_t> bytes = ThreeTagProfile();
    // The file ends inside the second tag: the third lies past its end.
    bytes.resize(OffsetOf(bytes, 1) + 8);
    const std::string path = WriteProfile("cut.icc", bytes);
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        EXPECT_TRUE(w.IsDamaged());
        EXPECT_TRUE(w.CanValidate());
        EXPECT_FALSE(w.CanSaveAs());
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), path);
        ASSERT_EQ(w.tagList.GetItemCount(), 3);
        EXPECT_EQ(w.tagList.GetItemText(0, 1), "wtpt");
        EXPECT_EQ(w.tagList.GetItemText(1, 1), "zzzz (cut short)");
        EXPECT_EQ(w.tagList.GetItemText(2, 1), "yyyy (past end)");
        // The header as read, its size that of the bytes the file holds.
        EXPECT_NE(w.GetDlgItemText(kIdcSize).find(std::to_string(bytes.size())), std::string::npos)
            << w.GetDlgItemText(kIdcSize);
        EXPECT_TRUE(GrabWindow(w, Screenshot("main_window_damaged")));
        ASSERT_EQ(driver->MessageBoxes().size(), 1u);
        const MessageBoxRecord opened = driver->MessageBoxes()[0];
        EXPECT_NE(opened.text.find("2 of 3 tags lie outside the file"), std::string::npos)
            << opened.text;
        EXPECT_EQ(opened.icon, UINT(MB_ICONEXCLAMATION));
        driver->ClearLog();
        // The entries without bytes say so; the one inside opens its viewer.
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 1));
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 2));
        EXPECT_EQ(BoxTexts(),
                  (std::vector<std::string>{
                      std::string("Prisolt|") + MissingTagText(iccEntryState::CutShort),
                      std::string("Prisolt|") + MissingTagText(iccEntryState::Outside)}));
        driver->ClearLog();
        // Validate checks the file's bytes and lists what is wrong with them.
        size_t findings = 0;
        driver->AnswerDialog(IDD_FINDINGS).Run([&](CWnd& window) {
            findings = size_t(static_cast<CDialog&>(window).GetDlgItem(kIdcFindingsList) ? 1 : 0);
        });
        w.OnValidate();
        EXPECT_EQ(findings, 1u);
    });
}

// Bytes that do not call themselves a profile are refused, and a refused file leaves the
// profile shown before, with its path.
TEST_F(AppTest, AFileThatDoesNotOpenKeepsThePreviousProfile) {
    const std::string good = WriteProfile("good.icc", ThreeTagProfile());
    std::vector<uint8_t> noise(500, 0x5A);
    const std::string bad = WriteProfile("noise.icc", noise);
    RunMainWindow(good, [&](CPrisoltDlg& w) {
        ASSERT_TRUE(w.CanSaveAs());
        w.OpenProfile(bad);
        ASSERT_EQ(driver->MessageBoxes().size(), 1u);
        EXPECT_NE(driver->MessageBoxes()[0].text.find("noise.icc"), std::string::npos);
        EXPECT_FALSE(w.IsDamaged());
        EXPECT_TRUE(w.CanSaveAs());
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), good);
        EXPECT_EQ(w.tagList.GetItemCount(), 3);
        EXPECT_EQ(w.tagList.GetItemText(2, 1), "yyyy");
    });
}

TEST(DamagedProfileText, SaysWhatIsShownAndWhatIsMissing) {
    iccSalvage salvage;
    salvage.refusal = kStatusInvalidData;
    salvage.entries = {iccEntryState::Intact, iccEntryState::CutShort, iccEntryState::Outside};
    salvage.declaredTagCount = 3;
    EXPECT_EQ(DamagedProfileText(salvage, 3),
              "The file is damaged: the profile is shown as far as it can be read. 2 of 3 tags "
              "lie outside the file and cannot be opened. Tools > Validate lists every fault; "
              "a damaged profile cannot be saved.");
    salvage.headerCutShort = true;
    salvage.entries = {};
    salvage.declaredTagCount = 40;
    EXPECT_EQ(DamagedProfileText(salvage, 0),
              "The file is damaged: the profile is shown as far as it can be read. The header "
              "is cut short; its missing bytes read as 0. The tag table names 40 tags; the "
              "file holds 0 of its entries. Tools > Validate lists every fault; a damaged "
              "profile cannot be saved.");
    EXPECT_EQ(EntryStateMark(iccEntryState::Intact), "");
}
