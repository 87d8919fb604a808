/*
 * Tests the header editor as the main window opens it: a profile with known header words is
 * written, the editor is driven by a script, and then the header in memory and the texts of the
 * main window are compared. The script has to be queued before the click on Modify, because that
 * click returns only when the editor has closed. Message boxes gather in the driver's log for the
 * whole test, so loops over several cases clear it first. Edits stay in memory, which is why the
 * question about discarding them turns up among the boxes whenever a header was changed.
 */
#include <cstring>
#include <filesystem>

#include "app/edit_header_dlg.h"
#include "app/header_text.h"
#include "model/md5.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"

namespace {

constexpr uint32_t kV2 = 0x02100000;
constexpr uint32_t kV4 = 0x04200000;

// A profile with a description and the header words of the test set.
std::string WriteHeaderProfile(AppTest* test, const std::string& name, uint32_t version,
                               uint32_t flags, uint32_t attributes, uint32_t intent) {
    // The profile is built first and its header words are then overwritten at their fixed ICC
    // offsets, big-endian as in the file.
    std::vector<uint8_t> bytes = BuildProfile(
        {{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}, {"cprt", TextTag("No copyright")}}, version);
    PutBE32(bytes, 4, MakeSignature("ADBE"));
    PutBE32(bytes, 40, MakeSignature("APPL"));
    PutBE32(bytes, 44, flags);
    // The manufacturer at offset 48 is not written, so the editor shows that field empty.
    PutBE32(bytes, 52, 0x1234);
    // The attributes take eight bytes. Only the first four are set, the word that the tests read
    // back as attributes[0].
    PutBE32(bytes, 56, attributes);
    PutBE32(bytes, 64, intent);
    PutBE32(bytes, 80, MakeSignature("ADBE"));
    // Sixteen different bytes, a0 to af, so that a swapped or dropped byte would show in the
    // identifier's text.
    for (int i = 0; i < 16; ++i) bytes[84 + i] = uint8_t(0xA0 + i);
    WriteFileBytes(test->folder + "/" + name, bytes);
    return test->folder + "/" + name;
}

// A missing combo box gives -100, which cannot be mistaken for the -1 of a combo box with nothing
// selected.
int Selection(CWnd& editor, int id) {
    CComboBox* combo = static_cast<CDialog&>(editor).GetComboBox(id);
    return combo ? combo->GetCurSel() : -100;
}

}  // namespace

// Opens the editor from the main window on a profile, runs editorSteps in it, and checks
// the header the main window holds and shows afterwards.
class HeaderEditorTest : public AppTest {
protected:
    void Edit(const std::string& path, std::function<void(DialogAnswer&)> editorSteps,
              std::function<void(CPrisoltDlg&)> check) {
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            // Only fills the queue; the steps themselves run during the click on the next line.
            editorSteps(driver->AnswerDialog(IDD_EDIT_HEADER));
            // A failed assertion leaves just this lambda, so check does not run on a window whose
            // editor was never opened.
            ASSERT_TRUE(DriveClick(w, kIdcModify));
            check(w);
            // The edit is in memory only; discard it on the way out.
            if (w.HasUnsavedChanges()) driver->AnswerMessageBox(IDYES);
        });
    }
};

// The script types a new CMM but never presses OK, so the editor closes without storing anything.
TEST_F(HeaderEditorTest, ShowsTheHeaderAndKeepsItOnCancel) {
    const std::string path = WriteHeaderProfile(this, "show.icc", kV2, 0x00010003, 0x0A, 1);
    const auto showEditor = [&](CWnd& e) {
        EXPECT_EQ(e.GetWindowText(), "Header");
        // Numbers are shown as they are stored, in steps of 1/65536: 0.8249 becomes 54061/65536,
        // or 0.824905, which prints as 0.82491. The date and time are zero because nothing sets
        // them.
        const std::pair<int, std::string> texts[] = {
            {kIdcEditCmm, "ADBE"},
            {kIdcEditVersion, "0x2100000"},
            {kIdcEditPlatform, "APPL"},
            {kIdcEditManufacturer, ""},
            {kIdcEditModel, "0x1234"},
            {kIdcEditCreator, "ADBE"},
            {kIdcDeviceClass, "mntr"},
            {kIdcColorSpace, "RGB "},
            {kIdcPcs, "XYZ "},
            {kIdcMagic, "acsp"},
            {kIdcProfileId, "a0a1a2a3-a4a5a6a7-a8a9aaab-acadaeaf"},
            {kIdcSize, std::to_string(ReadFileBytes(path).size()) + " bytes"},
            {kIdcIlluminant, "X=0.96420, Y=1.00000, Z=0.82491\n"},
            {kIdcEditDate, "0/0/0"},
            {kIdcEditTime, "0:0:0"}};
        for (const auto& [id, text] : texts) EXPECT_EQ(e.GetDlgItemText(id), text) << id;
        // Flags 0x00010003: embedded, not independent; attributes 0x0A: reflective, matte,
        // positive, black & white.
        const std::pair<int, int> selections[] = {
            {kIdcComboEmbedded, 1},       {kIdcComboDependence, 1},
            {kIdcComboAttribute0, 0},     {kIdcComboAttribute0 + 1, 1},
            {kIdcComboAttribute0 + 2, 0}, {kIdcComboAttribute0 + 3, 1},
            {kIdcComboIntent, 1}};
        for (const auto& [id, index] : selections) EXPECT_EQ(Selection(e, id), index) << id;
        EXPECT_EQ(static_cast<CDialog&>(e).GetComboBox(kIdcComboEmbedded)->GetLBText(1),
                  "Embedded in file");
        EXPECT_EQ(static_cast<CDialog&>(e).GetComboBox(kIdcComboDependence)->GetLBText(1),
                  "Not independent");
        EXPECT_EQ(static_cast<CDialog&>(e).GetComboBox(kIdcComboAttribute0 + 3)->GetLBText(1),
                  "Black & White");
        // A signature is four bytes, so a longer text could not be stored.
        for (int id : {kIdcEditCmm, kIdcEditPlatform, kIdcEditManufacturer, kIdcEditCreator})
            EXPECT_EQ(static_cast<CDialog&>(e).GetEdit(id)->GetLimitText(), 4) << id;
        EXPECT_TRUE(static_cast<CDialog&>(e).GetEdit(kIdcEditDate)->IsReadOnly());
        EXPECT_TRUE(GrabWindow(e, Screenshot("header_editor")));
        // Gives Cancel something to throw away; without it the comparison below would prove
        // little.
        DriveSetText(e, kIdcEditCmm, "XXXX");
    };
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_EDIT_HEADER).Run(showEditor);
        // Copied before the click, since the editor works on this very profile. Comparing the
        // whole structure also catches a change in a field that nobody typed into.
        iccHeader before = w.profile.header;
        DriveClick(w, kIdcModify);
        EXPECT_EQ(std::memcmp(&before, &w.profile.header, sizeof before), 0);
        EXPECT_FALSE(w.HasUnsavedChanges());
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

TEST_F(HeaderEditorTest, OkWithoutChangesCleansFlagsAndKeepsAttributes) {
    const std::string path = WriteHeaderProfile(this, "flags.icc", kV2, 0x00010003, 0x0A, 1);
    Edit(
        path, [](DialogAnswer& a) { a.Ok(); },
        [&](CPrisoltDlg& w) {
            // OK builds the flags from the two combo boxes, so 0x00010003 becomes 3 and the bit
            // above them is lost. The attributes have no such extra bits and come back as 0x0A.
            EXPECT_EQ(w.profile.header.flags, 3u);
            EXPECT_EQ(w.profile.header.attributes[0], 0x0Au);
            EXPECT_EQ(w.profile.header.renderingIntent, 1u);
            EXPECT_EQ(w.GetDlgItemText(kIdcFlags), "embedded, not independently");
            // The cleaned flags differ from those in the file, so the profile counts as changed
            // although the user chose nothing.
            EXPECT_TRUE(w.HasUnsavedChanges());
        });
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "Prisolt|The profile holds changes that have not been saved. "
                              "Discard them?"}));
}

TEST_F(HeaderEditorTest, VersionChangesWarnAndVersion2DropsTheIdentifier) {
    struct Case {
        uint32_t before;
        const char* text;
        uint32_t after;
        std::vector<std::string> warnings;
        bool idKept;
    };
    const std::string v2to4 =
        "Prisolt|Warning: Changed version number from V2 to V4, tags should be updated "
        "accordingly!";
    const std::string v4to2 =
        "Prisolt|Warning: Changed version number from V4 to V2, tags should be updated "
        "accordingly!";
    // A text that gives 0 leaves the version alone, and so does "abc". The identifier depends on
    // the version after OK, not on whether it changed: version 2 clears it, even in the last case
    // where the version stays, and version 4 keeps it.
    const Case cases[] = {
        {kV2, "0x4200000", 0x04200000, {v2to4}, true},
        {kV4, "0x2400000", 0x02400000, {v4to2}, false},
        {kV4, "0", kV4, {}, true},
        {kV4, "abc", kV4, {}, true},
        {kV2, "0", kV2, {}, false},
    };
    for (const Case& c : cases) {
        // The boxes of the case before would otherwise be counted again.
        driver->ClearLog();
        const std::string path = WriteHeaderProfile(this, "version.icc", c.before, 0, 0, 0);
        Edit(
            path, [&](DialogAnswer& a) { a.SetText(kIdcEditVersion, c.text).Ok(); },
            [&](CPrisoltDlg& w) {
                EXPECT_EQ(w.profile.header.version, c.after) << c.text;
                const std::string id = c.idKept ? "a0a1a2a3-a4a5a6a7-a8a9aaab-acadaeaf"
                                                : "00000000-00000000-00000000-00000000";
                EXPECT_EQ(w.GetDlgItemText(kIdcProfileId), id) << c.text;
                EXPECT_EQ(w.GetDlgItemText(kIdcVersion), VersionText(c.after));
            });
        std::vector<std::string> boxes = BoxTexts();
        // The question about discarding comes only when a case changed the header, so it is taken
        // out and the warnings alone are compared.
        std::erase_if(boxes, [](const std::string& b) { return b.find("Discard") != b.npos; });
        EXPECT_EQ(boxes, c.warnings) << c.text;
    }
}

TEST_F(HeaderEditorTest, SignatureTextsModelAndIntent) {
    const std::string path = WriteHeaderProfile(this, "texts.icc", kV2, 0, 0, 7);
    Edit(
        path,
        [](DialogAnswer& a) {
            // Intent 7 is outside the list of four, so no item is selected. The script leaves it
            // that way to see what OK makes of it.
            a.Run([](CWnd& e) { EXPECT_EQ(Selection(e, kIdcComboIntent), -1); })
                .SetText(kIdcEditCmm, "LINO")
                .SetText(kIdcEditPlatform, "")
                .SetText(kIdcEditManufacturer, "ab")
                .SetText(kIdcEditModel, "")
                .SetText(kIdcEditCreator, "Prst")
                .Ok();
        },
        [&](CPrisoltDlg& w) {
            const iccHeader& h = w.profile.header;
            // The letters L, I, N and O are 4C, 49, 4E and 4F, with the first letter in the
            // highest byte.
            EXPECT_EQ(h.cmmType, 0x4C494E4Fu);
            EXPECT_EQ(h.platform, 0u);
            // A short text is filled up with zero bytes, not with spaces: "ab" gives 61 62 00 00.
            EXPECT_EQ(h.manufacturer, 0x61620000u);
            // An empty model keeps the old number, unlike an empty signature, which becomes 0 as
            // the platform does above.
            EXPECT_EQ(h.model, 0x1234u);
            EXPECT_EQ(h.creator, MakeSignature("Prst"));
            // No intent chosen: the intent stays as it was.
            EXPECT_EQ(h.renderingIntent, 7u);
            EXPECT_EQ(w.GetDlgItemText(kIdcCmmType), "LINO");
            EXPECT_EQ(w.GetDlgItemText(kIdcPlatform), "");
            // The main window has a text for an intent it does not know and leaves the stored
            // number alone.
            EXPECT_EQ(w.GetDlgItemText(kIdcIntent), "Unknown");
        });
}

TEST_F(HeaderEditorTest, ComboChoicesSetTheirBits) {
    const std::string path = WriteHeaderProfile(this, "combos.icc", kV2, 0, 0, 0);
    Edit(
        path,
        [](DialogAnswer& a) {
            a.SelectCombo(kIdcComboEmbedded, 1)
                .SelectCombo(kIdcComboAttribute0, 1)
                .SelectCombo(kIdcComboAttribute0 + 2, 1)
                .SelectCombo(kIdcComboIntent, 3)
                .Ok();
        },
        [&](CPrisoltDlg& w) {
            EXPECT_EQ(w.profile.header.flags, 1u);
            // Boxes 0 and 2 are set to their second item, so bits 0 and 2 are on: 1 + 4 = 5.
            EXPECT_EQ(w.profile.header.attributes[0], 5u);
            EXPECT_EQ(w.profile.header.renderingIntent, 3u);
            // The untouched fourth attribute bit is 0, which reads as "color" behind "negative".
            EXPECT_EQ(w.GetDlgItemText(kIdcAttributes), "transparency, glossy, negative color");
            EXPECT_EQ(w.GetDlgItemText(kIdcIntent), "Absolute Colorimetric");
        });
}

// What the header cannot hold exactly is refused with the layer's prompt, the dialog stays
// open and the header keeps its value: a version typed as "4.3", a model beyond 32 bits, a
// combo box whose text was typed over. The full text of an item counts as choosing it.
TEST_F(HeaderEditorTest, TextsTheHeaderCannotHoldAreRefusedAndTheValueKept) {
    struct Case {
        const char* what;
        int id;
        const char* text;
        const char* prompt;
    };
    const Case cases[] = {
        {"version 4.3", kIdcEditVersion, "4.3", kPromptInteger},
        {"version with trailing text", kIdcEditVersion, "0x4300000 beta", kPromptInteger},
        {"negative version", kIdcEditVersion, "-1", kPromptInteger},
        {"model past 32 bits", kIdcEditModel, "0x123456789", kPromptInteger},
        {"flag typed over", kIdcComboEmbedded, "Embedded", kPromptListItem},
        {"attribute typed over", kIdcComboAttribute0 + 1, "Shiny", kPromptListItem},
        {"intent typed over", kIdcComboIntent, "Absolute", kPromptListItem},
    };
    // The flags carry a bit that a successful OK would remove, as another test here shows. If it
    // is still there afterwards, the refused OK stored nothing, not even the fields that were
    // valid.
    const std::string path = WriteHeaderProfile(this, "refused.icc", kV4, 0x00010002, 0x5, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver->ClearLog();
        Edit(
            path,
            [&](DialogAnswer& a) {
                // Further steps can follow OK because a refused text keeps the dialog open.
                a.SetText(c.id, c.text).Ok().Run([&](CWnd& e) {
                    // Still open, the text as typed for the user to mend.
                    EXPECT_TRUE(e.IsWindowVisible());
                    EXPECT_EQ(e.GetDlgItemText(c.id), c.text);
                });
                // Closes the editor that the refusal left open; otherwise the click on Modify
                // would not return.
                a.Cancel();
            },
            [&](CPrisoltDlg& w) {
                const iccHeader& h = w.profile.header;
                EXPECT_EQ(h.version, kV4);
                EXPECT_EQ(h.model, 0x1234u);
                EXPECT_EQ(h.flags, 0x00010002u);
                EXPECT_EQ(h.attributes[0], 0x5u);
                EXPECT_EQ(h.renderingIntent, 2u);
            });
        // Exactly one box: the prompt. The question about discarding is missing because the header
        // has not changed.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string("Prisolt|") + c.prompt});
    }

    // A mended text is then stored; a typed item text is that item.
    driver->ClearLog();
    // Both presses of OK go to the same editor window: the first is refused for "4.3", the second
    // is accepted once the text is mended.
    Edit(
        path,
        [&](DialogAnswer& a) {
            a.SetText(kIdcEditVersion, "4.3")
                .Ok()
                .SetText(kIdcEditVersion, "0x4300000")
                .SetText(kIdcComboEmbedded, "Embedded in file")
                .SetText(kIdcComboIntent, "Saturation")
                .Ok();
        },
        [&](CPrisoltDlg& w) {
            const iccHeader& h = w.profile.header;
            EXPECT_EQ(h.version, 0x04300000u);
            // "Embedded in file" turns on bit 0 and the dependence box keeps bit 1, giving 3. The
            // higher bit goes, as with any OK that is accepted.
            EXPECT_EQ(h.flags, 3u);
            EXPECT_EQ(h.renderingIntent, 2u);
        });
    std::vector<std::string> boxes = BoxTexts();
    std::erase_if(boxes, [](const std::string& b) { return b.find("Discard") != b.npos; });
    // One prompt, from the first OK. Going from 4.2 to 4.3 raises no version warning, since the
    // major version is the same.
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("Prisolt|") + kPromptInteger});
}
