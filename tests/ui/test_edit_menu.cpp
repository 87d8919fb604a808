// The main window's Edit menu as a user meets it: texts edited, tags added, removed, renamed,
// shared, copied and pasted between two windows, each undone and redone from the menu and the
// keys, the unsaved-changes state following the steps, and what is saved read by Little CMS.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/edit_texts.h"
#include "app/main_menu.h"
#include "model/description_text.h"
#include "model/multi_localized_type.h"
#include "model/profile_edit.h"
#include "platform/test_keys.h"
#include "reports/dict_dlg.h"
#include "reports/simple_reports.h"
#include "resources/ids_edit.h"
#include "resources/ids_text_windows.h"
#include "resources/ids_viewers.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"

namespace {

// The array type accepts only literals of four characters plus the terminator, so a signature of
// the wrong length does not compile.
constexpr uint32_t S(const char (&t)[5]) {
    return MakeSignature(t);
}

// Goes into screenshot names so that runs at different scales keep separate pictures:
// QT_SCALE_FACTOR=2 gives "2x", and an unset or empty variable gives "1x".
std::string ScaleName() {
    const char* scale = std::getenv("QT_SCALE_FACTOR");
    return scale && *scale ? std::string(scale) + "x" : std::string("1x");
}

// Encodes the description through the model's own type rather than by hand, and returns the raw
// bytes for BuildProfile.
std::vector<uint8_t> DescTagBytes(const std::string& text) {
    iccTextDescriptionType tag;
    EXPECT_EQ(tag.SetText(text.c_str()), kStatusOk);
    return RawOf(tag);
}

// A version 2 display profile whose black point shares the white point's bytes.
std::vector<uint8_t> EditableProfile() {
    // The 2 on bkpt is the position of wtpt in this list (desc 0, cprt 1, wtpt 2), whose bytes it
    // borrows. The two curves differ in their middle value, 30000 against 31000, so tests can tell
    // shared data from separate data.
    return BuildProfile({{"desc", DescTagBytes("Editable")},
                         {"cprt", TextTag("free")},
                         {"wtpt", XyzTagBytes(0.9642, 1, 0.8249)},
                         {"bkpt", {}, 2},
                         {"rTRC", CurvTag({0, 30000, 65535})},
                         {"gTRC", CurvTag({0, 31000, 65535})}},
                        0x02100000);
}

// Uses the tag's index in the profile as its row in the list. A missing tag is a fatal failure,
// but it returns only from this helper, so the calling test goes on.
void SelectTag(CPrisoltDlg& w, uint32_t signature) {
    const int32_t row = w.profile.FindTag(signature);
    ASSERT_GE(row, 0) << Sig(signature);
    ASSERT_TRUE(DriveSelectRow(w, kIdcTagList, row));
}

std::string LcmsText(cmsHPROFILE h, uint32_t signature) {
    // The object belongs to the open profile and must not be freed here. The cast holds only for
    // tags that Little CMS reads as text.
    const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(h, cmsTagSignature(signature)));
    if (!mlu) return "<none>";
    char text[1024] = {};
    // Characters outside ASCII come out as '?', so an accented text does not compare equal to what
    // was typed. Text beyond the 1024-byte buffer is cut.
    cmsMLUgetASCII(mlu, "en", "US", text, sizeof text);
    return text;
}

// The part of the menu that stays the same whatever is selected or undone. A "-" is a separator
// and "&" marks the access key; DriveMenu paths use the same full texts.
const std::vector<std::string> kEditMenuTail = {"-",
                                                "&Add Tag...",
                                                "Re&move Tag",
                                                "Re&name Tag...",
                                                "&Share Data With...",
                                                "Edit &Text...",
                                                "-",
                                                "&Copy Tag",
                                                "&Paste Tag...",
                                                "-",
                                                "Set &Metadata...",
                                                "Remove Metadata..."};

// Only the first two entries change, as they name the step to be undone or redone.
std::vector<std::string> EditMenu(const std::string& undo, const std::string& redo) {
    std::vector<std::string> items = {undo, redo};
    items.insert(items.end(), kEditMenuTail.begin(), kEditMenuTail.end());
    return items;
}

}  // namespace

TEST_F(AppTest, EditTextUndoRedoAndSave) {
    const std::string path = WriteProfile("v2.icc", EditableProfile());
    const std::string saved = folder + "/saved.icc";
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        EXPECT_EQ(MenuTexts(w, {"&Edit"}), EditMenu("&Undo", "&Redo"));
        SelectTag(w, S("desc"));
        // The dialog is modal, so its script is queued before the menu command that opens it.
        // DriveMenu returns once the dialog has closed.
        driver->AnswerDialog(IDD_TAG_EDIT)
            .Run([&](CWnd& window) {
                EXPECT_EQ(window.GetDlgItemText(kIdcTagEditText), "Editable");
                EXPECT_EQ(window.GetWindowText(), "Edit Text");
            })
            .SetText(kIdcTagEditText, "Caf\xC3\xA9 description")
            .Grab(Screenshot("tag_edit_text_" + ScaleName()))
            .Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "Edit &Text..."}));
        EXPECT_EQ(MenuTexts(w, {"&Edit"}), EditMenu("&Undo Set Description", "&Redo"));
        EXPECT_TRUE(w.HasUnsavedChanges());
        // Read back from the profile in memory: the accent is still two UTF-8 bytes here.
        EXPECT_EQ(TagTextForEdit(w.profile, w.profile.FindTag(S("desc"))),
                  "Caf\xC3\xA9 description");

        ASSERT_TRUE(DriveKeys(w, "Ctrl+Z"));
        // Undoing back to the state that was read clears the unsaved mark, so the mark follows the
        // position in the history and not merely the fact that something was edited.
        EXPECT_FALSE(w.HasUnsavedChanges());
        EXPECT_EQ(MenuTexts(w, {"&Edit"}), EditMenu("&Undo", "&Redo Set Description"));
        ASSERT_TRUE(DriveKeys(w, "Ctrl+Y"));
        EXPECT_TRUE(w.HasUnsavedChanges());
        // Undone again so that the second redo shortcut, Ctrl+Shift+Z, has a step to bring back.
        ASSERT_TRUE(DriveKeys(w, "Ctrl+Z"));
        EXPECT_FALSE(w.HasUnsavedChanges());
        ASSERT_TRUE(DriveKeys(w, "Ctrl+Shift+Z"));
        EXPECT_TRUE(w.HasUnsavedChanges());
        GrabWindow(w, Screenshot("main_window_edited_" + ScaleName()));

        // Saving under another name makes the edited state the saved one and leaves the source
        // file as it was, which the comparison below relies on.
        driver->AnswerFileDialog(saved);
        ASSERT_TRUE(DriveMenu(w, {"&File", "Save &As..."}));
        EXPECT_FALSE(w.HasUnsavedChanges());
    });
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
    LcmsProfile edited(saved), original(path);
    ASSERT_NE(edited.handle, nullptr);
    // The two bytes of the accented letter are one character, which the ASCII reading turns into a
    // single question mark.
    EXPECT_EQ(LcmsText(edited.handle, S("desc")), "Caf? description");
    // An edit of one tag must leave the bytes of the others as they were; desc is skipped because
    // it was changed on purpose.
    for (uint32_t s : LcmsSignatures(original.handle)) {
        if (s == S("desc")) continue;
        EXPECT_EQ(LcmsRawTag(edited.handle, s), LcmsRawTag(original.handle, s)) << Sig(s);
    }
}

TEST_F(AppTest, RemovingARequiredTagAsksFirstAndUndoPutsItBack) {
    const std::string path = WriteProfile("v2.icc", EditableProfile());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // Taken before the first command, so the comparison after the undo covers the captured
        // state as a whole and not just the tag's presence.
        const iccProfileState read = CaptureState(w.profile);
        SelectTag(w, S("rTRC"));
        driver->AnswerMessageBox(IDNO);
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "Re&move Tag"}));
        ASSERT_EQ(driver->MessageBoxes().size(), 1u);
        // Only the start of the question is matched; the whole text is printed if it is missing.
        EXPECT_NE(driver->MessageBoxes()[0].text.find("Removing 'rTRC' leaves the profile"),
                  std::string::npos)
            << driver->MessageBoxes()[0].text;
        EXPECT_GE(w.profile.FindTag(S("rTRC")), 0);
        // A declined removal must not leave an empty step behind, or the next undo would appear to
        // do nothing.
        EXPECT_FALSE(w.History().CanUndo());

        driver->AnswerMessageBox(IDYES);
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "Re&move Tag"}));
        EXPECT_LT(w.profile.FindTag(S("rTRC")), 0);
        EXPECT_EQ(w.tagList.GetItemCount(), w.profile.tagCount);
        // The entry names the step and the tag, and the next line needs this exact text to find it
        // in the menu.
        EXPECT_EQ(MenuTexts(w, {"&Edit"})[0], "&Undo Remove Tag 'rTRC'");
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "&Undo Remove Tag 'rTRC'"}));
        EXPECT_TRUE(SameState(read, CaptureState(w.profile)));
        EXPECT_EQ(w.tagList.GetItemCount(), w.profile.tagCount);
    });
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
}

TEST_F(AppTest, AddRenameAndShareThroughTheTagEditor) {
    const std::string path = WriteProfile("v2.icc", EditableProfile());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // A signature of five characters is refused in the window, which stays open.
        driver->AnswerDialog(IDD_TAG_EDIT)
            .SetText(kIdcTagEditSignature, "toolong")
            .Ok()
            .Run([&](CWnd&) { EXPECT_EQ(driver->MessageBoxes().size(), 1u); })
            .SetText(kIdcTagEditSignature, "lumi")
            .SelectCombo(kIdcTagEditChoice, 2)
            .Grab(Screenshot("tag_edit_add_" + ScaleName()))
            .Ok();
        // Plays the script above in one go: the first Ok is refused with a message box, then the
        // same open window takes the corrected signature and is accepted.
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "&Add Tag..."}));
        const int32_t lumi = w.profile.FindTag(S("lumi"));
        ASSERT_GE(lumi, 0);
        // Choice 2 in the window made an XYZ tag. The type's signature is padded with a space to
        // four characters.
        EXPECT_EQ(w.profile.GetTagTypeSignature(lumi), MakeSignature("XYZ "));

        SelectTag(w, S("lumi"));
        driver->AnswerDialog(IDD_TAG_EDIT).SetText(kIdcTagEditSignature, "zlum").Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "Re&name Tag..."}));
        // A rename must move the tag, not copy it: the old signature is gone and the new one is
        // found.
        EXPECT_LT(w.profile.FindTag(S("lumi")), 0);
        EXPECT_GE(w.profile.FindTag(S("zlum")), 0);

        // gTRC reads rTRC's curve: the choice lists every other tag in table order.
        SelectTag(w, S("gTRC"));
        // The list leaves out gTRC itself, so row and choice agree only for tags placed before it.
        // rTRC comes first in EditableProfile, so its row needs no correction; a tag after gTRC
        // would need one less.
        const int rTrcChoice = w.profile.FindTag(S("rTRC"));
        driver->AnswerDialog(IDD_TAG_EDIT)
            .Run([&](CWnd& window) { EXPECT_EQ(window.GetWindowText(), "Share Data"); })
            .SelectCombo(kIdcTagEditChoice, rTrcChoice)
            .Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "&Share Data With..."}));
        // The result names the tags that share with gTRC and leaves out gTRC itself.
        EXPECT_EQ(SharingEntries(w.profile, S("gTRC")), (std::vector<uint32_t>{S("rTRC")}));
        EXPECT_EQ(MenuTexts(w, {"&Edit"})[0], "&Undo Share Data 'gTRC' With 'rTRC'");

        // Add, rename and share are one step each, so three undos must reach the profile as read.
        // A fourth step, for instance from the refused signature, would leave CanUndo true.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(DriveKeys(w, "Ctrl+Z"));
        EXPECT_FALSE(w.HasUnsavedChanges());
        EXPECT_FALSE(w.History().CanUndo());
    });
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
}

TEST_F(AppTest, CopyTagInOneWindowAndPasteItInAnother) {
    const std::string from = WriteProfile("from.icc", EditableProfile());
    // The target has no rTRC, so the paste adds a tag and replaces nothing.
    const std::string to = WriteProfile(
        "to.icc",
        BuildProfile({{"desc", DescTagBytes("Target")}, {"wtpt", XyzTagBytes(0.9505, 1, 1.089)}},
                     0x02100000));
    // Filled while the first window is open and compared after both have closed, so it holds its
    // own copy of the bytes.
    std::vector<uint8_t> copied;
    RunMainWindow(from, [&](CPrisoltDlg& w) {
        SelectTag(w, S("rTRC"));
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "&Copy Tag"}));
        const int32_t row = w.profile.FindTag(S("rTRC"));
        copied.assign(w.profile.GetTagData(row),
                      w.profile.GetTagData(row) + w.profile.GetTagDataSize(row));
    });
    const std::string saved = folder + "/pasted.icc";
    // The first window has closed by now, so the copied tag has to outlive the window it came
    // from.
    RunMainWindow(to, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_TAG_EDIT)
            .Run([&](CWnd& window) {
                // The window proposes the signature that the tag had when it was copied, and the
                // test accepts it unchanged.
                EXPECT_EQ(window.GetDlgItemText(kIdcTagEditSignature), "rTRC");
            })
            .Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "&Paste Tag..."}));
        EXPECT_EQ(MenuTexts(w, {"&Edit"})[0], "&Undo Paste Tag 'rTRC'");
        driver->AnswerFileDialog(saved);
        ASSERT_TRUE(DriveMenu(w, {"&File", "Save &As..."}));
    });
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
    LcmsProfile pasted(saved), target(to);
    ASSERT_NE(pasted.handle, nullptr);
    // The pasted curve must arrive byte for byte, and the target's own white point must not be
    // disturbed by it.
    EXPECT_EQ(LcmsRawTag(pasted.handle, S("rTRC")), copied);
    EXPECT_EQ(LcmsRawTag(pasted.handle, S("wtpt")), LcmsRawTag(target.handle, S("wtpt")));
}

// The XYZ window edits a white point whose bytes the black point shares: the window asks, and
// No gives the white point a copy of its own; Yes changes both. Undo puts back the sharing.
TEST_F(AppTest, AnEditOfSharedDataAsksWhetherToChangeAll) {
    const std::string path = WriteProfile("shared.icc", EditableProfile());
    // The edit is not saved, so the second pass starts from the same file as the first.
    for (int answer : {IDNO, IDYES}) {
        // The driver's log would otherwise carry over, and the check for exactly one message box
        // would fail on the second pass.
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            const iccProfileState read = CaptureState(w.profile);
            const int32_t wtpt = w.profile.FindTag(S("wtpt"));
            driver->AnswerDialog(IDD_CIE_XYZ).SetText(kIdcXyzX, "0.5").Ok();
            // Queued after the dialog's script because the question follows its Ok. Both are used
            // up by the double click below.
            driver->AnswerMessageBox(answer);
            ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, wtpt));
            ASSERT_EQ(driver->MessageBoxes().size(), 1u);
            EXPECT_EQ(driver->MessageBoxes()[0].text, SharedEditQuestion(S("wtpt"), {S("bkpt")}));
            const int32_t bkpt = w.profile.FindTag(S("bkpt"));
            // An XYZ tag with one triple is 20 bytes: 4 for the type, 4 reserved and three numbers
            // of 4 bytes.
            const std::vector<uint8_t> white(w.profile.GetTagData(wtpt),
                                             w.profile.GetTagData(wtpt) + 20);
            const std::vector<uint8_t> black(w.profile.GetTagData(bkpt),
                                             w.profile.GetTagData(bkpt) + 20);
            // Makes sure that the edit happened at all. Without it, the equality expected for Yes
            // would also hold for untouched data.
            EXPECT_NE(white, XyzTagBytes(0.9642, 1, 0.8249));
            EXPECT_EQ(black == white, answer == IDYES);
            // After Yes the black point is still listed as sharing; after No the white point
            // stands alone.
            EXPECT_EQ(SharingEntries(w.profile, S("wtpt")).size(), answer == IDYES ? 1u : 0u);
            EXPECT_TRUE(w.History().CanUndo());
            ASSERT_TRUE(DriveKeys(w, "Ctrl+Z"));
            // One undo covers both answers. After No it must also join the two tags to the same
            // data again.
            EXPECT_TRUE(SameState(read, CaptureState(w.profile)));
        });
        EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
    }
}

TEST_F(AppTest, MetadataEntriesAreSetAndRemovedFromTheEditMenu) {
    // Version 4.3 in the header (0x04300000) and no meta tag yet, so the first Set Metadata has to
    // create it.
    const std::string path = WriteProfile(
        "v4.icc",
        BuildProfile({{"desc", DescTagBytes("v4")}, {"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}},
                     0x04300000));
    const std::string saved = folder + "/meta.icc";
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_TAG_EDIT).SetText(kIdcTagEditText, "KEY=first").Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "Set &Metadata..."}));
        driver->AnswerDialog(IDD_TAG_EDIT).SetText(kIdcTagEditText, "OTHER=second").Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "Set &Metadata..."}));
        // Without an equals sign there is no key to set. One message box is expected, and the
        // entry counts below show that nothing was stored.
        driver->AnswerDialog(IDD_TAG_EDIT).SetText(kIdcTagEditText, "no key").Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "Set &Metadata..."}));
        ASSERT_EQ(driver->MessageBoxes().size(), 1u);
        // Two entries exist by now, and choice 0 is KEY, the one set first. OTHER must remain.
        driver->AnswerDialog(IDD_TAG_EDIT)
            .Run([&](CWnd& window) { EXPECT_EQ(window.GetWindowText(), "Remove Metadata"); })
            .Grab(Screenshot("tag_edit_remove_metadata_" + ScaleName()))
            .SelectCombo(kIdcTagEditChoice, 0)
            .Ok();
        // The window has the same resource ID as the text editor; its title, checked in the
        // script, shows that the right command opened it.
        ASSERT_TRUE(DriveMenu(w, {"&Edit", "Remove Metadata..."}));
        const auto entries = MetaEntries(w.profile);
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), 1u);
        EXPECT_EQ((*entries)[0].key, "OTHER");
        EXPECT_EQ(MenuTexts(w, {"&Edit"})[0], "&Undo Remove Metadata");
        driver->AnswerFileDialog(saved);
        ASSERT_TRUE(DriveMenu(w, {"&File", "Save &As..."}));
    });
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
    LcmsProfile lcms(saved);
    // For this tag Little CMS returns a dictionary handle that belongs to the profile, so it is
    // not freed here.
    auto* dict = static_cast<cmsHANDLE>(cmsReadTag(lcms.handle, cmsSigMetaTag));
    ASSERT_NE(dict, nullptr);
    const cmsDICTentry* e = cmsDictGetEntryList(dict);
    ASSERT_NE(e, nullptr);
    // The library keeps names and values as wide strings, hence the L literals.
    EXPECT_EQ(std::wstring(e->Name), L"OTHER");
    EXPECT_EQ(std::wstring(e->Value), L"second");
    // No second entry: the removed KEY and the refused text both stayed out of the file.
    EXPECT_EQ(cmsDictNextEntry(e), nullptr);
}

// The multi-localized viewer's Edit button edits the record it shows, as one undo step.
TEST_F(AppTest, TheMultiLocalizedViewerEditsTheRecordShown) {
    // The starting file is prepared with the model's edit functions, outside a window, so the main
    // window opens it with an empty history.
    iccProfileRW built;
    const std::vector<uint8_t> start = BuildProfile(
        {{"desc", TextTag("x")}, {"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x04300000);
    ASSERT_EQ(built.LoadFromMemory(start.data(), start.size()), kStatusOk);
    ASSERT_EQ(EditSetText(built, S("desc"), "English"), kStatusOk);
    // Language and country are pairs of ASCII codes: 0x6465 is "de" and 0x4445 is "DE". This adds
    // a second record after the English one.
    ASSERT_EQ(EditSetLocalized(built, S("desc"), 0x6465, 0x4445, "Deutsch"), kStatusOk);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(built.SaveToMemory(bytes), kStatusOk);
    const std::string path = WriteProfile("mluc.icc", bytes);
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        const iccProfileState read = CaptureState(w.profile);
        // The viewer opens on the first record. One scroll step to the right brings up the German
        // one, and Edit must act on that.
        driver->AnswerDialog(IDD_MULTI_LOCALIZED)
            .Scroll(kIdcRecordScroll, SB_LINERIGHT)
            .Grab(Screenshot("multi_localized_editable_" + ScaleName()))
            .Click(kIdcRecordEdit);
        // Queued second, as this window opens from the viewer's Edit button. Its text and prompt
        // prove which record was handed over.
        driver->AnswerDialog(IDD_TAG_EDIT)
            .Run([&](CWnd& window) {
                EXPECT_EQ(window.GetDlgItemText(kIdcTagEditText), "Deutsch");
                EXPECT_EQ(window.GetDlgItemText(kIdcTagEditPrompt), "The text of 'desc' in de_DE.");
            })
            .SetText(kIdcTagEditText, "Deutsch, neu")
            .Ok();
        // Opens the viewer and, through it, the editor; both scripts have run when this returns.
        ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, w.profile.FindTag(S("desc"))));
        iccMultiLocalizedUnicodeType tag;
        ASSERT_EQ(tag.LoadFromProfileBySignature(S("desc"), w.profile), kStatusOk);
        // Still two records, so the edit replaced one in place. English keeps its text and its
        // position.
        ASSERT_EQ(tag.strings.size(), 2u);
        EXPECT_EQ(Utf16ToUtf8(tag.strings[0]), "English");
        EXPECT_EQ(Utf16ToUtf8(tag.strings[1]), "Deutsch, neu");
        EXPECT_EQ(MenuTexts(w, {"&Edit"})[0], "&Undo Set Description");
        ASSERT_TRUE(DriveKeys(w, "Ctrl+Z"));
        EXPECT_TRUE(SameState(read, CaptureState(w.profile)));
        // A single Ctrl+Z empties the history, so the edit made through the viewer counted as one
        // step.
        EXPECT_FALSE(w.History().CanUndo());
    });
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
}

// The metadata window of a version 4 profile adds, edits and removes entries, showing them
// again after each edit.
TEST_F(AppTest, TheMetadataWindowAddsEditsAndRemovesEntries) {
    // Two entries are set before the file is written, so the window starts with something to edit
    // and remove and with nothing to undo.
    iccProfileRW built;
    const std::vector<uint8_t> start = BuildProfile(
        {{"desc", TextTag("x")}, {"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x04300000);
    ASSERT_EQ(built.LoadFromMemory(start.data(), start.size()), kStatusOk);
    ASSERT_EQ(EditSetText(built, S("desc"), "Metadata"), kStatusOk);
    ASSERT_EQ(EditSetMeta(built, "FIRST", "one"), kStatusOk);
    ASSERT_EQ(EditSetMeta(built, "SECOND", "two"), kStatusOk);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(built.SaveToMemory(bytes), kStatusOk);
    const std::string path = WriteProfile("meta.icc", bytes);
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        const iccProfileState read = CaptureState(w.profile);
        // The metadata window is answered four times in this script because it is shown again
        // after each edit. The answers are used in the order in which they are queued, so they
        // must follow the course of the edits.
        driver->AnswerDialog(IDD_DICT)
            .Grab(Screenshot("metadata_window_" + ScaleName()))
            .SelectRow(kIdcDictList, 1)
            .Click(kIdcDictEdit);
        // Editing row 1, SECOND, offers only the value. Adding an entry further down takes
        // KEY=value instead.
        driver->AnswerDialog(IDD_TAG_EDIT)
            .Run([&](CWnd& window) { EXPECT_EQ(window.GetDlgItemText(kIdcTagEditText), "two"); })
            .SetText(kIdcTagEditText, "zwei")
            .Ok();
        // Row 0 is FIRST. Removal needs no further input, so no editor script comes between this
        // and the next metadata window.
        driver->AnswerDialog(IDD_DICT).SelectRow(kIdcDictList, 0).Click(kIdcDictRemove);
        driver->AnswerDialog(IDD_DICT).Click(kIdcDictAdd);
        driver->AnswerDialog(IDD_TAG_EDIT).SetText(kIdcTagEditText, "THIRD=drei").Ok();
        driver->AnswerDialog(IDD_DICT)
            .Run([&](CWnd& window) {
                // The cast is valid because this script runs only on the window opened for
                // IDD_DICT. Two rows are left: one of the original two was removed and one added.
                auto& list = static_cast<CDictDlg&>(window).list;
                ASSERT_EQ(list.GetItemCount(), 2);
            })
            .Ok();
        // This one double click plays the whole chain of windows queued above.
        ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, w.profile.FindTag(S("meta"))));
        const auto entries = MetaEntries(w.profile);
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), 2u);
        // The edited entry keeps its place and the new one goes to the end.
        EXPECT_EQ((*entries)[0].key, "SECOND");
        EXPECT_EQ((*entries)[0].value, "zwei");
        EXPECT_EQ((*entries)[1].key, "THIRD");
        EXPECT_EQ((*entries)[1].value, "drei");
        // Edit, removal and addition are separate steps, so three undos lead back to the profile
        // as read and leave the history empty.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(DriveKeys(w, "Ctrl+Z"));
        EXPECT_TRUE(SameState(read, CaptureState(w.profile)));
        EXPECT_FALSE(w.History().CanUndo());
    });
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
}

// Importing a curve into colord's sRGB, whose three TRC tags share one curve: the curve window
// asks whether to change all three. No gives rTRC a curve of its own and leaves the other two
// as they were, still sharing; Yes changes all three, which stay one curve. Little CMS reads
// the saved profile so.
TEST_F(AppTest, CurveImportIntoSharedDataAsksWhetherToChangeAll) {
    // An installed system profile that serves only as input; the results go to files in the
    // fixture's folder.
    const std::string source = "/usr/share/color/icc/colord/sRGB.icc";
    const std::string curveFile = folder + "/gamma.txt";
    // Describes a parametric curve of type 0, a plain power function, with exponent 1.8. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // import reads it.
    std::ofstream(curveFile) << "Data_Type: para\nType: 0\nCount: 1\n0 1.8\n";
    for (int answer : {IDNO, IDYES}) {
        // Adds the current answer to failure messages, as both passes run through the same checks.
        SCOPED_TRACE(answer == IDYES ? "all" : "only this one");
        driver->ClearLog();
        // The answer's number is part of the name, so the two passes write separate files.
        const std::string saved = folder + "/imported_" + std::to_string(answer) + ".icc";
        RunMainWindow(source, [&](CPrisoltDlg& w) {
            // The test makes sense only if the installed profile really shares its curves, so this
            // is checked before anything is edited.
            ASSERT_EQ(SharingEntries(w.profile, S("rTRC")),
                      (std::vector<uint32_t>{S("gTRC"), S("bTRC")}));
            const int32_t green = w.profile.FindTag(S("gTRC"));
            // A copy of the bytes, as the profile's own data may change with the import.
            const std::vector<uint8_t> greenBefore(
                w.profile.GetTagData(green),
                w.profile.GetTagData(green) + w.profile.GetTagDataSize(green));
            // Import opens the file dialog answered next, and Ok accepts the new curve. The
            // sharing question is then answered with the pass's choice.
            driver->AnswerDialog(IDD_CURVE).Click(kIdcCurveImport).Ok();
            driver->AnswerFileDialog(curveFile);
            driver->AnswerMessageBox(answer);
            ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, w.profile.FindTag(S("rTRC"))));
            ASSERT_EQ(driver->MessageBoxes().size(), 1u);
            EXPECT_EQ(driver->MessageBoxes()[0].text,
                      SharedEditQuestion(S("rTRC"), {S("gTRC"), S("bTRC")}));
            const int32_t red = w.profile.FindTag(S("rTRC"));
            const std::vector<uint8_t> redAfter(
                w.profile.GetTagData(red),
                w.profile.GetTagData(red) + w.profile.GetTagDataSize(red));
            // Looked up afresh after the edit instead of trusting the earlier row, since giving a
            // tag its own data may alter the table.
            const int32_t greenNow = w.profile.FindTag(S("gTRC"));
            const std::vector<uint8_t> greenAfter(
                w.profile.GetTagData(greenNow),
                w.profile.GetTagData(greenNow) + w.profile.GetTagDataSize(greenNow));
            // The first four bytes of tag data name its type; "para" shows that the parametric
            // curve was stored.
            EXPECT_EQ(std::string(redAfter.begin(), redAfter.begin() + 4), "para");
            // The two comparisons are opposites: green either follows red and loses its old bytes,
            // or keeps them and differs from red.
            EXPECT_EQ(greenAfter == redAfter, answer == IDYES);
            EXPECT_EQ(greenAfter == greenBefore, answer == IDNO);
            // Green and blue stay together in both cases, so blue is listed either way and red
            // only after Yes.
            EXPECT_EQ(SharingEntries(w.profile, S("gTRC")),
                      answer == IDYES ? (std::vector<uint32_t>{S("rTRC"), S("bTRC")})
                                      : (std::vector<uint32_t>{S("bTRC")}));
            driver->AnswerFileDialog(saved);
            ASSERT_TRUE(DriveClick(w, kIdcSaveAs));
        });
        EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
        LcmsProfile lcms(saved);
        ASSERT_NE(lcms.handle, nullptr);
        // Both curves belong to the open profile and remain valid only while it is open, so they
        // are not freed here.
        const auto* redCurve =
            static_cast<const cmsToneCurve*>(cmsReadTag(lcms.handle, cmsSigRedTRCTag));
        const auto* greenCurve =
            static_cast<const cmsToneCurve*>(cmsReadTag(lcms.handle, cmsSigGreenTRCTag));
        ASSERT_NE(redCurve, nullptr);
        ASSERT_NE(greenCurve, nullptr);
        // Middle grey through gamma 1.8 is 0.287; through sRGB's own curve 0.214.
        EXPECT_NEAR(cmsEvalToneCurveFloat(redCurve, 0.5f), std::pow(0.5, 1.8), 0.001);
        EXPECT_NEAR(cmsEvalToneCurveFloat(greenCurve, 0.5f),
                    answer == IDYES ? std::pow(0.5, 1.8) : 0.2140, 0.002);
        // Green and blue still share one curve; red shares theirs only when all changed.
        const auto linked = [&](cmsTagSignature a, cmsTagSignature b) {
            // Little CMS names the tag that another one is linked to, or 0 for none, and which tag
            // counts as the original depends on the file. If green and blue both link to red, only
            // the last clause finds them joined. Its test against 0 keeps two unlinked tags from
            // passing as a pair.
            return cmsTagLinkedTo(lcms.handle, a) == b || cmsTagLinkedTo(lcms.handle, b) == a ||
                   (cmsTagLinkedTo(lcms.handle, a) != 0 &&
                    cmsTagLinkedTo(lcms.handle, a) == cmsTagLinkedTo(lcms.handle, b));
        };
        EXPECT_TRUE(linked(cmsSigGreenTRCTag, cmsSigBlueTRCTag));
        EXPECT_EQ(linked(cmsSigRedTRCTag, cmsSigGreenTRCTag), answer == IDYES);
    }
}

// The text and description viewers offer Edit where the profile can be edited: it asks for the
// new text as Edit > Edit Text does, and Little CMS reads the saved text; a long text's window
// has the same button.
TEST_F(AppTest, TextViewersEditTheirText) {
    // Longer than kLargeTextLength, so this text opens in a window of its own instead of a message
    // box.
    const std::string longText(kLargeTextLength + 20, 'x');
    const std::string path =
        WriteProfile("texts.icc", BuildProfile({{"desc", DescTagBytes("Editable")},
                                                {"cprt", TextTag("free")},
                                                {"targ", TextTag(longText)},
                                                {"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}},
                                               0x02100000));
    const std::string saved = folder + "/edited.icc";
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The two short texts, which are shown in message boxes with an Edit button.
        const struct {
            const char* signature;
            const char* before;
            const char* after;
        } cases[] = {{"desc", "Editable", "A new description"}, {"cprt", "free", "Free to use"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.signature);
            // Each pass expects exactly one message box, so the log of the previous one is
            // dropped.
            driver->ClearLog();
            // Answers the viewer's message box with Edit, which then leads to the text editor
            // scripted below.
            driver->AnswerMessageBox(IDEDIT);
            driver->AnswerDialog(IDD_TAG_EDIT)
                .Run([&](CWnd& window) {
                    EXPECT_EQ(window.GetDlgItemText(kIdcTagEditText), c.before);
                })
                .SetText(kIdcTagEditText, c.after)
                .Ok();
            // The signature is a run-time string here, so it goes through TextToSignature; S takes
            // only literals.
            ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList,
                                            w.profile.FindTag(TextToSignature(c.signature))));
            ASSERT_EQ(driver->MessageBoxes().size(), 1u);
            // The box showed the text from before the edit, since it was displayed before the
            // editor opened.
            EXPECT_EQ(driver->MessageBoxes()[0].text, c.before);
            EXPECT_TRUE(driver->MessageBoxes()[0].editButton);
            EXPECT_EQ(driver->MessageBoxes()[0].result, IDEDIT);
        }
        // The long text opens its window, whose Edit button leads to the same question.
        driver->AnswerDialog(IDD_LARGE_TEXT)
            .Run([&](CWnd& window) {
                CWnd* edit = window.GetDlgItem(kIdcLargeTextEdit);
                // A fatal check, as the next line uses the pointer. It leaves only this lambda.
                ASSERT_NE(edit, nullptr);
                EXPECT_TRUE(edit->IsWindowVisible());
            })
            .Grab(Screenshot("large_text_edit_button"))
            .Click(kIdcLargeTextEdit);
        // The editor must receive the long text in full, not a shortened form.
        driver->AnswerDialog(IDD_TAG_EDIT)
            .Run([&](CWnd& window) { EXPECT_EQ(window.GetDlgItemText(kIdcTagEditText), longText); })
            .SetText(kIdcTagEditText, "short now")
            .Ok();
        // Opens the large text window and, through its Edit button, the editor.
        ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, w.profile.FindTag(S("targ"))));
        // OK leaves the text as it is: no edit.
        driver->ClearLog();
        ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, w.profile.FindTag(S("cprt"))));
        ASSERT_EQ(driver->MessageBoxes().size(), 1u);
        // The viewer shows the text set in the loop above, so it reads the edited profile and not
        // the file on disk.
        EXPECT_EQ(driver->MessageBoxes()[0].text, "Free to use");
        driver->AnswerFileDialog(saved);
        ASSERT_TRUE(DriveClick(w, kIdcSaveAs));
    });
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
    LcmsProfile lcms(saved);
    ASSERT_NE(lcms.handle, nullptr);
    // All three edits must reach the file, including the long text that became a short one.
    EXPECT_EQ(LcmsText(lcms.handle, S("desc")), "A new description");
    EXPECT_EQ(LcmsText(lcms.handle, S("cprt")), "Free to use");
    EXPECT_EQ(LcmsText(lcms.handle, S("targ")), "short now");
}
