// Edits of a profile in memory: texts, metadata entries, tags added, removed, shared, renamed
// and copied. Every edit changes only what it names and leaves every other entry's bytes as
// they were; an edit that refuses leaves the whole profile as it was. Each edit is a step of
// an undo history that puts back the profile's exact state.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/profile.h"

// Everything an edit may change: the header, the tag table, the block each entry reads and
// which entries share a block. The blocks are held by reference to their read-only stores, so
// that taking a state costs no copy of the tag bytes.
struct iccProfileState {
    iccHeader header{};
    int32_t tagCount = 0;
    std::array<iccTagEntry, kMaxTags> tags{};
    std::array<iccTagBuffer, kMaxTags> tagData{};
    std::array<int32_t, kMaxTags> sharedIndex{};
};

iccProfileState CaptureState(const iccProfileRW& profile);
void RestoreState(iccProfileRW& profile, const iccProfileState& state);
// Whether two states describe the same profile: header, table, sharing and every byte.
bool SameState(const iccProfileState& a, const iccProfileState& b);

// What an edit of a block that other entries share changes: all of them, or only the named
// entry, which then gets a copy of its own.
enum class iccSharedEdit { All, OnlyThis };

// ---- Texts ----

// Sets the text of a text tag (UTF-8), adding the tag when absent. The tag takes the type its
// signature has in a profile of this version: a version 2 'desc' holds the text in its ASCII,
// Unicode and ScriptCode parts alike, a 'text' tag holds 7-bit ASCII only, and a
// multiLocalizedUnicode tag then holds the one record en_US (EditSetLocalized changes one
// language and keeps the others).
iccStatus EditSetText(iccProfileRW& profile, uint32_t signature, const std::string& utf8,
                      iccSharedEdit shared = iccSharedEdit::All);
// Changes or adds the record of one language and country of a multiLocalizedUnicode tag,
// adding the tag when absent; refused in version 2 profiles, which have no such type.
iccStatus EditSetLocalized(iccProfileRW& profile, uint32_t signature, uint16_t language,
                           uint16_t country, const std::string& utf8,
                           iccSharedEdit shared = iccSharedEdit::All);
iccStatus EditRemoveLocalized(iccProfileRW& profile, uint32_t signature, uint16_t language,
                              uint16_t country, iccSharedEdit shared = iccSharedEdit::All);

// Reads "en_US" as a language and a country of two lower-case and two upper-case letters.
std::optional<std::array<uint16_t, 2>> ParseLocale(const std::string& text);
// UTF-8 as UTF-16 code units; nothing when the text is not well-formed UTF-8.
std::optional<std::vector<uint16_t>> Utf8ToUtf16(const std::string& utf8);

// ---- Metadata ('meta', a dictionary) ----

// Changes the value of the entry named key, or adds the entry; its display name and value
// stay. Adds the tag when absent.
iccStatus EditSetMeta(iccProfileRW& profile, const std::string& key, const std::string& value,
                      iccSharedEdit shared = iccSharedEdit::All);
iccStatus EditRemoveMeta(iccProfileRW& profile, const std::string& key,
                         iccSharedEdit shared = iccSharedEdit::All);

// The name and value of every entry of the 'meta' tag, in its order; nothing when the profile
// has no such tag or its bytes do not decode.
struct iccMetaEntry {
    std::string key;
    std::string value;
};
std::optional<std::vector<iccMetaEntry>> MetaEntries(iccProfileRW& profile);

// ---- Tags ----

// Adds a tag holding bytes (type signature first). Refused when the signature is present, the
// table is full, or the type is not one the signature may have in a profile of this version.
iccStatus EditAddTag(iccProfileRW& profile, uint32_t signature, std::span<const uint8_t> bytes);
// Adds a new tag of one of the types NewTagTypes lists, holding its neutral value: an empty
// text, one empty en_US record, the D50 white, an identity curve, gamma 1, an identity matrix.
iccStatus EditAddNewTag(iccProfileRW& profile, uint32_t signature, uint32_t type);
std::span<const uint32_t> NewTagTypes();
// Copies the tag of other with that signature, replacing the tag when present.
iccStatus EditCopyTag(iccProfileRW& profile, iccProfileRW& other, uint32_t signature,
                      iccSharedEdit shared = iccSharedEdit::All);
// Replaces the tag's bytes when present (see EditSetTagBytes), adds the tag otherwise.
iccStatus EditPutTag(iccProfileRW& profile, uint32_t signature, std::span<const uint8_t> bytes,
                     iccSharedEdit shared = iccSharedEdit::All);
// Replaces the bytes of a present tag (and of the entries sharing them, unless OnlyThis).
iccStatus EditSetTagBytes(iccProfileRW& profile, uint32_t signature, std::span<const uint8_t> bytes,
                          iccSharedEdit shared);
iccStatus EditRemoveTag(iccProfileRW& profile, uint32_t signature);
// Makes the entry signature read the block of entry with (gTRC and bTRC sharing rTRC).
iccStatus EditShare(iccProfileRW& profile, uint32_t signature, uint32_t with);
// Gives the entry a copy of the block it shares with others.
iccStatus EditUnshare(iccProfileRW& profile, uint32_t signature);
iccStatus EditRename(iccProfileRW& profile, uint32_t from, uint32_t to);
// Adds the entry to with a copy of the bytes of from.
iccStatus EditDuplicate(iccProfileRW& profile, uint32_t from, uint32_t to);

// The other entries that read the same block as the entry with that signature.
std::vector<uint32_t> SharingEntries(const iccProfileRW& profile, uint32_t signature);
// What removing the tag leaves missing of the tags the device class needs, as the validator
// says it; nothing when the class does not need it.
std::optional<std::string> RemovalWarning(const iccProfileRW& profile, uint32_t signature);

// ---- Header ----

// Sets one header field from its text, by the name the command line uses: class,
// colour-space, pcs and the other signatures as up to four characters ("mntr", "RGB");
// intent as 0 to 3 or perceptual, relative, saturation, absolute; flags, manufacturer, model
// and attributes as numbers (0x for hexadecimal; manufacturer and model as signatures too);
// version as "4.3", "2.1.0" or the stored number; date as "2027-01-04 21:30:00" (a save
// stamps the time of the save unless told to keep the date).
iccStatus EditSetHeaderField(iccProfileRW& profile, const std::string& field,
                             const std::string& value);
std::vector<std::string> HeaderFieldNames();

// ---- Undo ----

// One edit as a step: a name for the menus ("Set Description") and the change it makes.
// Apply runs the change the first time and puts back its result on every later call; Revert
// puts back the profile as it was before.
class iccEdit {
public:
    using Change = std::function<iccStatus(iccProfileRW&)>;
    iccEdit(std::string name, Change change) : name_(std::move(name)), change_(std::move(change)) {}
    // A step made by a window that changed the profile itself, from the state before.
    static iccEdit Recorded(std::string name, iccProfileState before, const iccProfileRW& after);

    const std::string& Name() const { return name_; }
    // A refused change leaves the profile as it was.
    iccStatus Apply(iccProfileRW& profile);
    void Revert(iccProfileRW& profile) const;

private:
    std::string name_;
    Change change_;
    bool applied_ = false;
    iccProfileState before_;
    iccProfileState after_;
};

// Steps kept for undo; the oldest goes when a new step would pass it. A step holds the
// blocks it replaced, so the bound also bounds the memory held for undo.
inline constexpr size_t kUndoSteps = 100;

// The steps applied to one profile, to undo and redo in turn. Whether the profile matches
// what was saved follows the steps: undo back to the saved step is "no changes".
class iccEditHistory {
public:
    // Applies the edit; on success it becomes the newest step and every step undone before it
    // is dropped. A refused edit leaves both the profile and the history alone.
    iccStatus Apply(iccProfileRW& profile, iccEdit edit);
    // Adds a step whose change is already in the profile.
    void Push(iccEdit edit);
    bool Undo(iccProfileRW& profile);
    bool Redo(iccProfileRW& profile);
    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // The names of the steps undo and redo would take back or make again; empty when none.
    std::string UndoName() const;
    std::string RedoName() const;
    size_t Size() const { return steps_.size(); }
    void Clear();
    // The profile as it stands is what was saved (or read).
    void MarkSaved();
    bool AtSaved() const { return saved_ == std::optional<size_t>(done_); }

private:
    std::deque<iccEdit> steps_;
    size_t done_ = 0;
    std::optional<size_t> saved_ = 0;
};

// The edits above as steps named for the menus.
iccEdit SetTextEdit(uint32_t signature, std::string utf8,
                    iccSharedEdit shared = iccSharedEdit::All);
iccEdit SetLocalizedEdit(uint32_t signature, uint16_t language, uint16_t country, std::string utf8,
                         iccSharedEdit shared = iccSharedEdit::All);
iccEdit RemoveLocalizedEdit(uint32_t signature, uint16_t language, uint16_t country,
                            iccSharedEdit shared = iccSharedEdit::All);
iccEdit SetMetaEdit(std::string key, std::string value, iccSharedEdit shared = iccSharedEdit::All);
iccEdit RemoveMetaEdit(std::string key, iccSharedEdit shared = iccSharedEdit::All);
iccEdit AddTagEdit(uint32_t signature, std::vector<uint8_t> bytes);
iccEdit AddNewTagEdit(uint32_t signature, uint32_t type);
// Puts bytes taken from another profile or the clipboard: "Copy Tag", "Paste Tag".
iccEdit PutTagEdit(std::string name, uint32_t signature, std::vector<uint8_t> bytes,
                   iccSharedEdit shared = iccSharedEdit::All);
iccEdit SetTagBytesEdit(uint32_t signature, std::vector<uint8_t> bytes, iccSharedEdit shared);
iccEdit RemoveTagEdit(uint32_t signature);
iccEdit ShareEdit(uint32_t signature, uint32_t with);
iccEdit UnshareEdit(uint32_t signature);
iccEdit RenameEdit(uint32_t from, uint32_t to);
iccEdit DuplicateEdit(uint32_t from, uint32_t to);
iccEdit SetHeaderEdit(std::string field, std::string value);
