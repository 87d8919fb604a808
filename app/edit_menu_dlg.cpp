// The main window's Edit menu: every edit of the profile as a step of the window's history,
// undone and redone from the menu and the keys.
#include <algorithm>
#include <new>

#include "app/edit_texts.h"
#include "app/header_text.h"
#include "app/prisolt_dlg.h"
#include "app/tag_edit_dlg.h"
#include "model/description_text.h"
#include "model/multi_localized_type.h"
#include "model/text_type.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "resources/ids_text_windows.h"

namespace {

constexpr const char* kRefusedEditText = "The edit cannot be made.";
constexpr const char* kNoTagSelectedText = "Select a tag in the tag table first.";

std::string Quoted(uint32_t signature) {
    return "'" + SignatureToText(signature) + "'";
}

// These are the three types TagTextForEdit can decode. It reads whatever is neither 'text' nor
// textDescription as multiLocalizedUnicode, so EditTagText asks here before calling it.
bool IsTextType(uint32_t type) {
    return type == kTypeText || type == kTypeTextDescription || type == kTypeMultiLocalizedUnicode;
}

}  // namespace

// A step in the history is not enough: CanSaveAs() must hold too, the same condition the menu's
// edit commands test before they start. OnUndo and UndoText both ask here, so the command and its
// menu text agree.
bool CPrisoltDlg::CanUndo() const {
    return CanSaveAs() && history_.CanUndo();
}

bool CPrisoltDlg::CanRedo() const {
    return CanSaveAs() && history_.CanRedo();
}

// When nothing can be undone, UndoItemText gets an empty name and gives the bare "&Undo"; the
// history is not asked for a name it may not have.
std::string CPrisoltDlg::UndoText() const {
    return UndoItemText(CanUndo() ? history_.UndoName() : std::string());
}

std::string CPrisoltDlg::RedoText() const {
    return RedoItemText(CanRedo() ? history_.RedoName() : std::string());
}

const iccEditHistory& CPrisoltDlg::History() const {
    return history_;
}

// A row number doubles as an index into profile.tags, because ShowEditedProfile inserts row i for
// tag i. Without a usable selection the user is told here and -1 comes back, so callers return
// without a message of their own.
int32_t CPrisoltDlg::SelectedTag() {
    const int row = tagList.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0 && row < profile.tagCount) return row;
    AfxMessageBox(kNoTagSelectedText, MB_ICONINFORMATION);
    return -1;
}

// The rows are rebuilt from scratch because an edit can add, remove or rename entries. The
// selection is therefore passed as a signature and looked up again once the rows exist: a tag that
// moved from row 3 to row 2 is still found. A signature that has no entry leaves nothing selected.
void CPrisoltDlg::ShowEditedProfile(uint32_t selected) {
    // The header and the table as they stand now; what the file read showed its warnings for
    // is not shown again on every edit.
    for (const HeaderFieldText& field : HeaderFieldTexts(profile.header))
        SetDlgItemText(field.controlId, field.text);
    tagList.DeleteAllItems();
    SetDlgItemText(kIdcTagTableGroup, TagTableCaption(profile.tagCount));
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        tagList.InsertItem(i, std::to_string(i));
        tagList.SetItemText(i, 1, SignatureToText(profile.tags[size_t(i)].signature));
    }
    UpdateTagNumbers();
    const int32_t row = profile.FindTag(selected);
    if (row >= 0)
        tagList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    RefreshMenuBar();
}

// Runs an edit through the history and tells whether it was made. Success raises editsApplied_,
// which RecordWindowEdit and EditMetadataEntry compare with an earlier value to learn whether an
// edit took place. A refused edit shows the error box, leaves the counter alone and returns false.
bool CPrisoltDlg::ApplyEdit(iccEdit edit, uint32_t selected) {
    iccStatus status = kStatusNoMemory;
    try {
        status = history_.Apply(profile, std::move(edit));
    } catch (const std::bad_alloc&) {
        status = kStatusNoMemory;
    }
    // A thrown bad_alloc and a returned kStatusNoMemory meet here and leave as the memory
    // exception, so running out of memory is not reported as a refused edit.
    if (status == kStatusNoMemory) AfxThrowMemoryException();
    if (status.failed()) {
        static_cast<void>(ShowError(status, kErrorCaption, kRefusedEditText));
        return false;
    }
    ++editsApplied_;
    ShowEditedProfile(selected);
    return true;
}

// Turns a change a window has already made to the profile into a history step; before is the state
// from ahead of that change. The question about sharers therefore comes after the fact: Yes keeps
// the change as it stands, Cancel puts before back, and No puts it back and repeats the change on
// this entry alone.
void CPrisoltDlg::RecordWindowEdit(const std::string& name, const iccProfileState& before,
                                   uint32_t signature, const std::vector<uint32_t>& sharers,
                                   uint64_t editsBefore) {
    // Edits the viewer asked for through the history are steps already.
    if (editsApplied_ != editsBefore || SameState(before, CaptureState(profile))) return;
    const int32_t index = profile.FindTag(signature);
    if (index >= 0 && !sharers.empty()) {
        const int answer =
            AfxMessageBox(SharedEditQuestion(signature, sharers), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) {
            RestoreState(profile, before);
            ShowEditedProfile(signature);
            return;
        }
        if (answer == IDNO) {
            // The new bytes are copied before RestoreState, because data was obtained from the
            // profile which that call changes. If data is null the end pointer is data + 0 and the
            // vector is empty.
            const uint8_t* data = profile.GetTagData(index);
            const std::vector<uint8_t> bytes(data,
                                             data + (data ? profile.GetTagDataSize(index) : 0));
            RestoreState(profile, before);
            ApplyEdit(SetTagBytesEdit(signature, bytes, iccSharedEdit::OnlyThis), signature);
            return;
        }
    }
    // The profile already holds the change, so the step is pushed with its two states instead of
    // being applied a second time.
    history_.Push(iccEdit::Recorded(name, before, profile));
    ShowEditedProfile(signature);
}

// Unlike SelectedTag this shows no box: undo and redo work without a selection, and 0 stands for
// none.
uint32_t CPrisoltDlg::SelectedSignature() const {
    const int row = tagList.GetNextItem(-1, LVNI_SELECTED);
    return row >= 0 && row < profile.tagCount ? profile.tags[size_t(row)].signature : 0;
}

void CPrisoltDlg::OnUndo() {
    if (!CanUndo()) return;
    // Read before the history changes the profile, since the same row may hold a different tag
    // afterwards.
    const uint32_t selected = SelectedSignature();
    history_.Undo(profile);
    ShowEditedProfile(selected);
}

void CPrisoltDlg::OnRedo() {
    if (!CanRedo()) return;
    const uint32_t selected = SelectedSignature();
    history_.Redo(profile);
    ShowEditedProfile(selected);
}

void CPrisoltDlg::OnAddTag() {
    if (!CanSaveAs()) return;
    TagEditRequest request;
    request.caption = "Add Tag";
    request.prompt = "A new tag of the chosen type, holding its neutral value.";
    request.asksSignature = true;
    request.choiceLabel = "Type:";
    request.choices = NewTagTypeNames();
    CTagEditDlg dialog(std::move(request), this);
    if (dialog.DoModal() != IDOK) return;
    // The dereference relies on the dialog ending with IDOK only when its signature text parses.
    // The answers are read from dialog.request, as request itself was moved into the dialog.
    const uint32_t signature = *SignatureFromText(dialog.request.signature);
    // The choice can index NewTagTypes() directly because NewTagTypeNames lists its names in that
    // order.
    const uint32_t type = NewTagTypes()[size_t(dialog.request.choice)];
    ApplyEdit(AddNewTagEdit(signature, type), signature);
}

void CPrisoltDlg::OnRemoveTag() {
    if (!CanSaveAs()) return;
    const int32_t row = SelectedTag();
    if (row < 0) return;
    const uint32_t signature = profile.tags[size_t(row)].signature;
    // The user is asked only if RemovalWarning returns a text. No is the default button, so
    // pressing Enter at once keeps the tag.
    if (const auto warning = RemovalWarning(profile, signature)) {
        if (AfxMessageBox(*warning + "\n\nRemove it all the same?",
                          MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return;
    }
    // The tag will be gone after this edit, so 0 is passed in place of a signature to select.
    ApplyEdit(RemoveTagEdit(signature), 0);
}

void CPrisoltDlg::OnRenameTag() {
    if (!CanSaveAs()) return;
    const int32_t row = SelectedTag();
    if (row < 0) return;
    const uint32_t signature = profile.tags[size_t(row)].signature;
    TagEditRequest request;
    request.caption = "Rename Tag";
    request.prompt = "The new signature of " + Quoted(signature) + ".";
    request.asksSignature = true;
    request.signature = SignatureToText(signature);
    CTagEditDlg dialog(std::move(request), this);
    if (dialog.DoModal() != IDOK) return;
    const uint32_t renamed = *SignatureFromText(dialog.request.signature);
    // The entry is selected by its new signature, as the old one no longer names it.
    ApplyEdit(RenameEdit(signature, renamed), renamed);
}

void CPrisoltDlg::OnShareData() {
    if (!CanSaveAs()) return;
    const int32_t row = SelectedTag();
    if (row < 0) return;
    const uint32_t signature = profile.tags[size_t(row)].signature;
    TagEditRequest request;
    request.caption = "Share Data";
    request.prompt = Quoted(signature) + " reads the data of the tag chosen.";
    request.choiceLabel = "Data of:";
    // Filled in step with request.choices, so that the choice indexes this list and not the tag
    // table. With tags A, B and C and B selected, it holds A and C: choice 1 is C, although C is
    // row 2 of the table.
    std::vector<uint32_t> others;
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const uint32_t other = profile.tags[size_t(i)].signature;
        if (other == signature) continue;
        others.push_back(other);
        request.choices.push_back(Quoted(other));
    }
    if (others.empty()) return;
    CTagEditDlg dialog(std::move(request), this);
    if (dialog.DoModal() != IDOK) return;
    ApplyEdit(ShareEdit(signature, others[size_t(dialog.request.choice)]), signature);
}

void CPrisoltDlg::OnEditText() {
    if (!CanSaveAs()) return;
    const int32_t row = SelectedTag();
    if (row < 0) return;
    EditTagText(row);
}

void CPrisoltDlg::EditTagText(int32_t row) {
    // The row comes from the caller and need not be the list's selection, so it is checked here
    // against the tags themselves.
    if (!CanSaveAs() || row < 0 || size_t(row) >= profile.tags.size()) return;
    const uint32_t signature = profile.tags[size_t(row)].signature;
    if (!IsTextType(profile.GetTagTypeSignature(row))) {
        AfxMessageBox(Quoted(signature) + " holds no text.", MB_ICONINFORMATION);
        return;
    }
    TagEditRequest request;
    request.caption = "Edit Text";
    request.prompt = profile.IsVersion4()
                         ? "The text of " + Quoted(signature) + ", as its one record en_US."
                         : "The text of " + Quoted(signature) + ".";
    request.asksText = true;
    request.text = TagTextForEdit(profile, row);
    CTagEditDlg dialog(std::move(request), this);
    if (dialog.DoModal() != IDOK) return;
    // The edit is built in a callback because its reach is known only after the question about
    // sharers. The references it captures stay valid, as EditSharedTag calls it before returning.
    EditSharedTag(signature, [&](iccSharedEdit shared) {
        return SetTextEdit(signature, dialog.request.text, shared);
    });
}

// Asks before anything changes, unlike RecordWindowEdit, so Cancel has nothing to restore and
// makeEdit is not even called. Yes keeps iccSharedEdit::All, which is also what a tag without
// sharers gets; No narrows the edit to this entry.
void CPrisoltDlg::EditSharedTag(uint32_t signature,
                                const std::function<iccEdit(iccSharedEdit)>& makeEdit) {
    iccSharedEdit shared = iccSharedEdit::All;
    if (const auto sharers = SharingEntries(profile, signature); !sharers.empty()) {
        const int answer =
            AfxMessageBox(SharedEditQuestion(signature, sharers), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        if (answer == IDNO) shared = iccSharedEdit::OnlyThis;
    }
    ApplyEdit(makeEdit(shared), signature);
}

// The index must be that of an existing tag, as it is used unchecked. The record's language and
// country go into the edit with the new text, which directs the change to that one locale.
void CPrisoltDlg::EditLocalizedRecord(int32_t index, const NameRecord& record,
                                      const std::string& text) {
    const uint32_t signature = profile.tags[size_t(index)].signature;
    TagEditRequest request;
    request.caption = "Edit Text";
    request.prompt = "The text of " + Quoted(signature) + " in " + LocaleText(record) + ".";
    request.asksText = true;
    request.text = text;
    CTagEditDlg dialog(std::move(request), this);
    if (dialog.DoModal() != IDOK) return;
    EditSharedTag(signature, [&](iccSharedEdit shared) {
        return SetLocalizedEdit(signature, record.language, record.country, dialog.request.text,
                                shared);
    });
}

void CPrisoltDlg::OnCopyTag() {
    if (!CanSaveAs()) return;
    const int32_t row = SelectedTag();
    if (row < 0) return;
    const uint8_t* data = profile.GetTagData(row);
    // Without data the command ends here and the clipboard keeps what it held.
    if (!data) return;
    PutClipboardBytes(kTagMimeType, TagClipboardBytes(profile.tags[size_t(row)].signature,
                                                      {data, profile.GetTagDataSize(row)}));
}

void CPrisoltDlg::OnPasteTag() {
    if (!CanSaveAs()) return;
    const auto clipboard = ClipboardBytes(kTagMimeType);
    // A clipboard without this format and one whose bytes are too short both end as nullopt, and
    // so share one message.
    const auto tag = clipboard ? TagFromClipboard(*clipboard) : std::nullopt;
    if (!tag) {
        AfxMessageBox("The clipboard holds no tag copied in Prisolt.", MB_ICONINFORMATION);
        return;
    }
    TagEditRequest request;
    request.caption = "Paste Tag";
    request.prompt = "The copied tag (" + std::to_string(tag->bytes.size()) +
                     " bytes) goes in as the signature below; a tag of that signature is "
                     "replaced.";
    request.asksSignature = true;
    request.signature = SignatureToText(tag->signature);
    CTagEditDlg dialog(std::move(request), this);
    if (dialog.DoModal() != IDOK) return;
    const uint32_t signature = *SignatureFromText(dialog.request.signature);
    // A signature new to the profile has no data that others could share, so the edit is applied
    // without the question. A present one is replaced by way of EditSharedTag.
    if (profile.FindTag(signature) < 0) {
        ApplyEdit(PutTagEdit("Paste Tag", signature, tag->bytes), signature);
        return;
    }
    EditSharedTag(signature, [&](iccSharedEdit shared) {
        return PutTagEdit("Paste Tag", signature, tag->bytes, shared);
    });
}

void CPrisoltDlg::OnSetMetadata() {
    if (!CanSaveAs()) return;
    TagEditRequest request;
    request.caption = "Set Metadata";
    request.prompt =
        "An entry of the metadata as KEY=VALUE: a new key adds an entry, a "
        "present one gets the new value.";
    request.asksText = true;
    CTagEditDlg dialog(std::move(request), this);
    if (dialog.DoModal() != IDOK) return;
    const auto entry = MetaEntryFromText(dialog.request.text);
    if (!entry) {
        AfxMessageBox("Write the entry as KEY=VALUE.", MB_ICONEXCLAMATION);
        return;
    }
    constexpr uint32_t kMeta = MakeSignature("meta");
    EditSharedTag(
        kMeta, [&](iccSharedEdit shared) { return SetMetaEdit(entry->key, entry->value, shared); });
}

// Carries out what the button that closed the metadata window stands for, and tells whether the
// profile changed. EditSharedTag returns nothing and may end in Cancel or a refusal, so the answer
// comes from comparing editsApplied_ before and after.
bool CPrisoltDlg::EditMetadataEntry(int closedBy, const iccDictType& dict, int row) {
    // Adding needs no row, so it is handled before the row is checked.
    if (closedBy == kIdcDictAdd) {
        const uint64_t before = editsApplied_;
        OnSetMetadata();
        return editsApplied_ != before;
    }
    if (row < 0 || size_t(row) >= dict.entries.size()) return false;
    const DictEntry& entry = dict.entries[size_t(row)];
    const std::string key = Utf16ToUtf8(entry.name.data(), entry.name.size());
    constexpr uint32_t kMeta = MakeSignature("meta");
    const uint64_t before = editsApplied_;
    if (closedBy == kIdcDictRemove) {
        EditSharedTag(kMeta, [&](iccSharedEdit shared) { return RemoveMetaEdit(key, shared); });
        return editsApplied_ != before;
    }
    if (closedBy != kIdcDictEdit) return false;
    TagEditRequest request;
    request.caption = "Edit Metadata";
    request.prompt = "The new value of " + key + ".";
    request.asksText = true;
    request.text = Utf16ToUtf8(entry.value.data(), entry.value.size());
    CTagEditDlg dialog(std::move(request), this);
    if (dialog.DoModal() != IDOK) return false;
    EditSharedTag(
        kMeta, [&](iccSharedEdit shared) { return SetMetaEdit(key, dialog.request.text, shared); });
    return editsApplied_ != before;
}

void CPrisoltDlg::OnRemoveMetadata() {
    if (!CanSaveAs()) return;
    const auto entries = MetaEntries(profile);
    if (!entries || entries->empty()) {
        AfxMessageBox("The profile holds no metadata entries.", MB_ICONINFORMATION);
        return;
    }
    TagEditRequest request;
    request.caption = "Remove Metadata";
    request.prompt = "The entry of the metadata to remove.";
    request.choiceLabel = "Entry:";
    for (const iccMetaEntry& entry : *entries)
        request.choices.push_back(entry.key + " = " + entry.value);
    CTagEditDlg dialog(std::move(request), this);
    if (dialog.DoModal() != IDOK) return;
    // The choices were added in the order of the entries, so the choice indexes them. The key is
    // taken from the entry, not cut out of the displayed "key = value" text, where a key
    // containing " = " would be ambiguous.
    const std::string key = (*entries)[size_t(dialog.request.choice)].key;
    constexpr uint32_t kMeta = MakeSignature("meta");
    EditSharedTag(kMeta, [&](iccSharedEdit shared) { return RemoveMetaEdit(key, shared); });
}
