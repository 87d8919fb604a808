/*
 * Changes a profile held in memory: its tags, texts, metadata dictionary, block sharing and header
 * fields, with undo and redo over such changes. An edit checks its arguments first, builds the new
 * tag bytes, and then goes through PutBytes or AppendEntry, which keep tags, tagData and
 * sharedIndex in step. In sharedIndex an entry that owns its block names itself and a sharer names
 * the owner directly, so an entry must hand its block on before it takes another. CaptureState and
 * RestoreState carry the whole tag table, which Guarded uses to undo a refused change and iccEdit
 * uses to step back and forth. The functions at the end wrap the edits as named steps that run
 * only when applied.
 */
#include "model/profile_edit.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/description_text.h"
#include "model/dict_type.h"
#include "model/file_order_tag.h"
#include "model/multi_localized_type.h"
#include "model/text_type.h"
#include "model/validate.h"
#include "model/validate_tables.h"
#include "model/xyz_type.h"

namespace {

constexpr uint32_t kSignatureDesc = MakeSignature("desc");
constexpr uint32_t kSignatureCprt = MakeSignature("cprt");
constexpr uint32_t kSignatureMeta = MakeSignature("meta");
constexpr uint32_t kTypeCurve = MakeSignature("curv");
constexpr uint32_t kTypeParametric = MakeSignature("para");

// The types a new tag may be made of, each with a neutral value.
constexpr uint32_t kNewTagTypes[] = {kTypeText,       kTypeMultiLocalizedUnicode,
                                     kTypeXYZ,        kTypeCurve,
                                     kTypeParametric, kTypeS15Fixed16Array};

// An mluc record or a dict element takes at most this many bytes: far past any real text, and
// small enough that the tag's offsets stay in 32 bits.
constexpr size_t kLongestEditedText = size_t(1) << 24;

constexpr iccStatus kRefusedPresent =
    kStatusFailed.Because("tag table: the new signature is already present");
constexpr iccStatus kRefusedAbsent = kStatusFailed.Because("tag table: no tag of that signature");
static_assert(kMaxTags == 256, "the refusal names the size of the table");
constexpr iccStatus kRefusedFull =
    kStatusFailed.Because("tag table: no room for another entry (at most 256)");
constexpr iccStatus kRefusedType = kStatusNotSupported.Because(
    "tag type: not a type that signature may have in a profile of this version");
constexpr iccStatus kRefusedShort =
    kStatusInvalidData.Because("tag: fewer than 8 bytes (type signature and reserved bytes)");
constexpr iccStatus kRefusedUtf8 = kStatusInvalidData.Because("text: not well-formed UTF-8");
constexpr iccStatus kRefusedLong = kStatusNotSupported.Because("text: longer than 16 MiB");

// The type signatures a signature may have in the profile's version; nothing for signatures
// the format does not name (private tags take any type).
std::optional<std::vector<uint32_t>> AllowedTypes(const iccProfileRW& profile, uint32_t signature) {
    // A signature without a row in the table gives nothing, which TypeAllowed reads as "any type".
    // A row whose list names no type gives an empty vector instead, and that refuses every type.
    const iccAllowedTypes* allowed = FindAllowedTypes(signature);
    if (!allowed) return std::nullopt;
    const std::string list = profile.IsVersion4() ? allowed->version4 : allowed->version2;
    std::vector<uint32_t> types;
    // The list holds four-character names with one character between them, hence the step of five.
    // A list of two names is 9 characters long: names are read at 0 and 5, and the loop ends at 10
    // because 14 is past 9.
    for (size_t at = 0; at + 4 <= list.size(); at += 5) {
        // The fifth byte stays zero, so the four characters are passed on as a terminated string.
        char four[5] = {};
        std::memcpy(four, list.data() + at, 4);
        types.push_back(TextToSignature(four));
    }
    return types;
}

bool TypeAllowed(const iccProfileRW& profile, uint32_t signature, uint32_t type) {
    const auto types = AllowedTypes(profile, signature);
    return !types || std::find(types->begin(), types->end(), type) != types->end();
}

// Gives 0 for fewer than four bytes, so a block too short to name its type is still compared like
// any other value.
uint32_t TypeOfBytes(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 ? LoadBE32(bytes.data()) : 0;
}

// Returns a view into the profile's own block, not a copy: it must not be used after that block is
// replaced or released. GetTagData has to come before GetTagDataSize, because it finishes a load
// still pending and the size reads as none until then.
std::span<const uint8_t> EntryBytes(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return {};
    return {bytes, profile.GetTagDataSize(index)};
}

// The entries that read the block of entry index, index first.
std::vector<int32_t> Group(const iccProfileRW& profile, int32_t index) {
    // With sharedIndex {0, 0, 2, 0} and index 3 the owner is 0, so the result is {3, 0, 1}.
    // Callers rely on index coming first and on a result of size one meaning that nobody shares
    // the block.
    std::vector<int32_t> group{index};
    const int32_t owner = profile.sharedIndex[size_t(index)];
    for (int32_t i = 0; i < profile.tagCount; ++i)
        if (i != index && profile.sharedIndex[size_t(i)] == owner) group.push_back(i);
    return group;
}

// Makes entry index own no block that another entry reads: the first of its sharers takes
// the block over. The entry keeps reading what it read.
void ReleaseSharers(iccProfileRW& profile, int32_t index) {
    // A sharer owns nothing that others read, so there is nothing to hand over. For an owner,
    // sharedIndex {0, 0, 0} and index 0 become {0, 1, 1}: entry 1 takes the block and entry 2
    // follows it.
    if (profile.sharedIndex[size_t(index)] != index) return;
    int32_t heir = -1;
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        if (i == index || profile.sharedIndex[size_t(i)] != index) continue;
        if (heir < 0) {
            heir = i;
            // Copying the buffer shares its store rather than its bytes, so the heir reads the
            // very same memory. The entry at index keeps its own reference until the caller
            // replaces or resets it.
            profile.tagData[size_t(heir)] = profile.tagData[size_t(index)];
            profile.tags[size_t(heir)].size = profile.tags[size_t(index)].size;
        }
        profile.sharedIndex[size_t(i)] = heir;
    }
}

// Gives entry index a copy of its block of its own, the rest of its group keeping the block.
iccStatus Detach(iccProfileRW& profile, int32_t index) {
    if (Group(profile, index).size() == 1) return kStatusOk;
    const int32_t owner = profile.sharedIndex[size_t(index)];
    const uint32_t n = profile.tags[size_t(owner)].size;
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return kStatusFailed.Because("tag table: the entry has no bytes to copy");
    // The copy is made before the table is touched, so running out of memory here leaves the
    // sharing as it was.
    iccTagBuffer copy;
    try {
        copy = iccTagBuffer::Copy(bytes, std::min(n, profile.GetTagDataSize(owner)));
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    // Must run before tagData[index] is overwritten, since the heir takes the old block from
    // there. When the entry was only a sharer this does nothing, and the next lines alone make it
    // an owner.
    ReleaseSharers(profile, index);
    profile.sharedIndex[size_t(index)] = index;
    profile.tagData[size_t(index)] = std::move(copy);
    profile.tags[size_t(index)].size = n;
    return kStatusOk;
}

// Replaces the block entry index reads, for its whole group or only for itself.
iccStatus ReplaceBytes(iccProfileRW& profile, int32_t index, std::span<const uint8_t> bytes,
                       iccSharedEdit shared) {
    if (bytes.size() > uint64_t(INT32_MAX)) return kStatusNoMemory;
    // Copying first has two effects: a failed allocation changes nothing, and bytes may be a view
    // into the very block that is about to be replaced.
    iccTagBuffer copy;
    try {
        copy = iccTagBuffer::Copy(bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    // For OnlyThis the entry is cut out of its group first, so the Group call below finds it
    // alone. With sharedIndex {0, 0, 2} an edit of entry 1, or of entry 0, gives {0, 1, 2}.
    // Otherwise the group stays whole and the new block goes to its owner, which may be another
    // entry than index.
    if (shared == iccSharedEdit::OnlyThis) {
        ReleaseSharers(profile, index);
        profile.sharedIndex[size_t(index)] = index;
    }
    const int32_t owner = profile.sharedIndex[size_t(index)];
    profile.tagData[size_t(owner)] = std::move(copy);
    // Every reader of the block must show the new size. A sharer's own buffer reference is
    // dropped, so that it cannot go on holding the old bytes beside the owner's new ones.
    for (int32_t i : Group(profile, index)) {
        profile.tags[size_t(i)].size = uint32_t(bytes.size());
        if (i != owner) profile.tagData[size_t(i)].reset();
    }
    return kStatusOk;
}

// Adds an entry at the end of the table without looking for the signature: callers make sure it is
// not there yet. A refusal leaves the table as it was.
iccStatus AppendEntry(iccProfileRW& profile, uint32_t signature, std::span<const uint8_t> bytes) {
    if (profile.tagCount >= kMaxTags) return kRefusedFull;
    if (bytes.size() > uint64_t(INT32_MAX)) return kStatusNoMemory;
    iccTagBuffer copy;
    try {
        copy = iccTagBuffer::Copy(bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    // The count goes up only after the copy has succeeded. The new entry owns its block by naming
    // itself in sharedIndex; its offset is 0 here, as the place in the file is not known at this
    // point.
    const size_t index = size_t(profile.tagCount++);
    profile.tags[index] = {signature, 0, uint32_t(bytes.size())};
    profile.tagData[index] = std::move(copy);
    profile.sharedIndex[index] = int32_t(index);
    return kStatusOk;
}

// Runs change on the profile and puts the profile back as it was when the change refuses.
iccStatus Guarded(iccProfileRW& profile, const std::function<iccStatus()>& change) {
    // Cheap despite its name: the captured state shares the tag blocks and copies only the header
    // and the tables. Memory running out inside change becomes kStatusNoMemory, and a half-made
    // change to the table is taken back like any other refusal.
    const iccProfileState before = CaptureState(profile);
    iccStatus status = kStatusNoMemory;
    try {
        status = change();
    } catch (const std::bad_alloc&) {
        status = kStatusNoMemory;
    }
    if (status.failed()) RestoreState(profile, before);
    return status;
}

// ---- Text tag bytes ----

void WriteUnits(ByteWriter& out, const std::vector<uint16_t>& units) {
    for (uint16_t unit : units) out.u16(unit);
}

bool IsAscii(const std::string& text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // the comparison.
    return std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
}

// Type, four reserved bytes, the text and one terminating NUL: "Hi" takes 8 + 2 + 1 = 11 bytes.
// The caller has made sure that the text is ASCII without a NUL inside.
std::vector<uint8_t> TextTagBytes(const std::string& ascii) {
    ByteWriter out;
    out.u32(kTypeText);
    out.u32(0);
    out.bytes({reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size()});
    out.u8(0);
    return std::move(out.bytes());
}

// A version 2 description: the ASCII part holds the text (each character outside ASCII as
// '?'), the Unicode part all of it, and the ScriptCode part the text when it is ASCII short
// enough for its 67 bytes, and nothing otherwise, so that no part contradicts another.
std::vector<uint8_t> DescriptionTagBytes(const std::string& utf8,
                                         const std::vector<uint16_t>& units) {
    std::string ascii;
    for (uint16_t unit : units)
        if (unit < 0xDC00 || unit > 0xDFFF) ascii += unit < 0x80 ? char(unit) : '?';
    ByteWriter out;
    out.u32(kTypeTextDescription);
    out.u32(0);
    // Both counts in this tag include the terminator. The Unicode one counts 16-bit units, not
    // characters or bytes, so a character outside the basic plane adds two to it.
    out.u32(uint32_t(ascii.size() + 1));
    out.bytes({reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size()});
    out.u8(0);
    out.u32(0);  // Unicode language code
    out.u32(uint32_t(units.size() + 1));
    WriteUnits(out, units);
    out.u16(0);
    // Strictly less than the field's size, which leaves room for the NUL: at most 66 characters,
    // stored with a count of 67.
    const bool scriptCode = IsAscii(utf8) && utf8.size() < kScriptCodeBytes;
    out.u16(0);  // ScriptCode code
    out.u8(scriptCode ? uint8_t(utf8.size() + 1) : 0);
    // The field is written at its full length even when it is unused, the rest zero. For "Hi" the
    // whole tag is 8 + 4 + 3 + 4 + 4 + 6 + 2 + 1 + 67 = 99 bytes.
    uint8_t script[kScriptCodeBytes] = {};
    if (scriptCode) std::memcpy(script, utf8.data(), utf8.size());
    out.bytes(script);
    return std::move(out.bytes());
}

// One text of a multiLocalizedUnicode tag. Language and country are two letters packed high byte
// first, as ParseLocale makes them.
struct LocalizedRecord {
    uint16_t language = 0;
    uint16_t country = 0;
    std::vector<uint16_t> units;
};

// Records laid out one after the other after the record table, without terminating units.
std::vector<uint8_t> LocalizedTagBytes(const std::vector<LocalizedRecord>& records) {
    ByteWriter out;
    out.u32(kTypeMultiLocalizedUnicode);
    out.u32(0);
    out.u32(uint32_t(records.size()));
    out.u32(kNameRecordSize);
    // Offsets count from the start of the tag, so the first text begins right after the 16 bytes
    // above and 12 bytes per record. Two records of 2 and 3 units get the offsets 16 + 24 = 40 and
    // 44, and the tag ends at 50.
    uint64_t offset = kMlucRecordsOffset + uint64_t(kNameRecordSize) * records.size();
    for (const auto& record : records) {
        out.u16(record.language);
        out.u16(record.country);
        out.u32(uint32_t(record.units.size() * 2));
        out.u32(uint32_t(offset));
        offset += record.units.size() * 2;
    }
    // Must follow the order of the loop above, since the offsets were summed in that order.
    for (const auto& record : records) WriteUnits(out, record.units);
    return std::move(out.bytes());
}

// Takes the decoded strings instead of the raw bytes, so a tag written again from these records is
// laid out afresh. The caller's records are cleared only after the tag has been decoded.
iccStatus ReadLocalized(std::span<const uint8_t> bytes, std::vector<LocalizedRecord>& records) {
    iccMultiLocalizedUnicodeType tag;
    const iccStatus status = tag.SetRawData(bytes.data(), uint32_t(bytes.size()));
    if (status.failed()) return status;
    records.clear();
    // The bound by both sizes keeps a record without a string, or a string without a record, from
    // being read past the end.
    for (size_t i = 0; i < tag.records.size() && i < tag.strings.size(); ++i)
        records.push_back({tag.records[i].language, tag.records[i].country, tag.strings[i]});
    return kStatusOk;
}

// Checks the length before converting, so an oversized text costs no allocation. units is set only
// on success. An empty text is accepted and gives no units.
iccStatus TextUnits(const std::string& utf8, std::vector<uint16_t>& units) {
    if (utf8.size() > kLongestEditedText) return kRefusedLong;
    auto read = Utf8ToUtf16(utf8);
    if (!read) return kRefusedUtf8;
    units = std::move(*read);
    return kStatusOk;
}

// The type a text of that signature takes: the present tag's, when it is a text type the
// signature may have; otherwise the first text type the signature may have in this version.
iccStatus TextTypeFor(iccProfileRW& profile, uint32_t signature, uint32_t& type) {
    // Only the membership in this list counts, not its order; the order of preference comes from
    // the allowed types further down.
    constexpr uint32_t kTextTypes[] = {kTypeMultiLocalizedUnicode, kTypeTextDescription, kTypeText};
    const auto isText = [&](uint32_t t) {
        return std::find(std::begin(kTextTypes), std::end(kTextTypes), t) != std::end(kTextTypes);
    };
    const int32_t index = profile.FindTag(signature);
    const uint32_t present = index >= 0 ? profile.GetTagTypeSignature(index) : 0;
    const auto allowed = AllowedTypes(profile, signature);
    // The version test is needed besides TypeAllowed, which lets a private signature have any
    // type. A private tag of type mluc in a version 2 profile is therefore not kept as mluc but
    // falls through and becomes a text tag.
    if (index >= 0 && isText(present) && TypeAllowed(profile, signature, present) &&
        (present != kTypeMultiLocalizedUnicode || profile.IsVersion4())) {
        type = present;
        return kStatusOk;
    }
    // Without a list of allowed types, a private tag that holds something other than text is
    // refused instead of being overwritten by a text.
    if (!allowed) {
        if (index >= 0 && !isText(present))
            return kStatusNotSupported.Because("text: the tag is not of a text type");
        type = profile.IsVersion4() ? kTypeMultiLocalizedUnicode : kTypeText;
        return kStatusOk;
    }
    // A named signature gets here when it is absent or when its present type cannot stay, even if
    // that type is no text type; the list's own order then decides. The tag's old content is
    // replaced by the caller.
    for (uint32_t t : *allowed)
        if (isText(t)) {
            type = t;
            return kStatusOk;
        }
    return kStatusNotSupported.Because(
        "text: the signature holds no text in a profile of this version");
}

// shared matters only when the signature is present: an appended entry always starts with a block
// of its own.
iccStatus PutBytes(iccProfileRW& profile, uint32_t signature, std::span<const uint8_t> bytes,
                   iccSharedEdit shared) {
    const int32_t index = profile.FindTag(signature);
    if (index >= 0) return ReplaceBytes(profile, index, bytes, shared);
    return AppendEntry(profile, signature, bytes);
}

iccStatus SetLocalizedRecords(iccProfileRW& profile, uint32_t signature,
                              const std::function<iccStatus(std::vector<LocalizedRecord>&)>& edit,
                              iccSharedEdit shared) {
    // Checked apart from TypeAllowed, which would let a private signature take this type in any
    // version.
    if (!profile.IsVersion4())
        return kStatusNotSupported.Because(
            "multiLocalizedUnicode: not a type of version 2 profiles");
    if (!TypeAllowed(profile, signature, kTypeMultiLocalizedUnicode)) return kRefusedType;
    // Stays empty when the tag is absent, so edit then starts from no records and the tag is added
    // at the end.
    std::vector<LocalizedRecord> records;
    const int32_t index = profile.FindTag(signature);
    if (index >= 0) {
        if (profile.GetTagTypeSignature(index) != kTypeMultiLocalizedUnicode)
            return kStatusNotSupported.Because("multiLocalizedUnicode: the tag is of another type");
        const iccStatus read = ReadLocalized(EntryBytes(profile, index), records);
        if (read.failed()) return read;
    }
    // edit works on the decoded records, not on the profile, so it may change them and still
    // refuse without anything to undo.
    const iccStatus status = edit(records);
    if (status.failed()) return status;
    // The bytes are built inside the guarded call, so that running out of memory while encoding is
    // reported as a status too.
    return Guarded(
        profile, [&] { return PutBytes(profile, signature, LocalizedTagBytes(records), shared); });
}

// ---- Dictionary bytes ----

std::vector<uint16_t> UnitsOf(const std::string& utf8) {
    return Utf8ToUtf16(utf8).value_or(std::vector<uint16_t>{});
}

// The entries laid out after the record table in record order, name, value, display name
// and display value each starting on a multiple of four; an absent element stays absent.
std::vector<uint8_t> DictTagBytes(const std::vector<DictEntry>& entries, uint32_t recordSize) {
    // Works in two passes: the first gives each present element its offset, the second writes the
    // records and then the elements at those offsets. The record size sets how many 8-byte
    // positions a record has: two for 16, three for 24, four for 32.
    ByteWriter out;
    out.u32(kTypeDict);
    out.u32(0);
    out.u32(uint32_t(entries.size()));
    out.u32(recordSize);
    // Elements start after the record table, so a placed element never gets offset 0, and 0 can
    // stand for an absent one. With one 16-byte record, a name of 3 units lies at 32 with size 6,
    // and its value at 32 + 6 + 2 = 40.
    uint64_t next = kDictHeaderSize + uint64_t(recordSize) * entries.size();
    const auto place = [&next](uint64_t bytes) {
        const uint64_t at = next;
        // Only the remainder decides the padding, so passing bytes % 4 gives the same result while
        // the 64-bit length never has to be narrowed.
        next += bytes + PaddingTo4(uint32_t(bytes % 4));
        return DictPosition{uint32_t(at), uint32_t(bytes)};
    };
    struct Placed {
        DictPosition name, value, displayName, displayValue;
    };
    std::vector<Placed> placed;
    for (const auto& entry : entries) {
        Placed p;
        p.name = place(entry.name.size() * 2);
        if (entry.HasValue()) p.value = place(entry.value.size() * 2);
        // Display elements are carried over as the stored bytes, without being decoded, and only
        // if the record has room for their position.
        if (recordSize >= 24 && entry.displayName.at.offset)
            p.displayName = place(entry.displayName.stored.size());
        if (recordSize >= 32 && entry.displayValue.at.offset)
            p.displayValue = place(entry.displayValue.stored.size());
        placed.push_back(p);
    }
    for (const auto& p : placed) {
        // The array has the order of the record's fields, so breaking off at the first one that
        // does not fit leaves exactly the positions this record size holds.
        for (const DictPosition* at : {&p.name, &p.value, &p.displayName, &p.displayValue}) {
            if (at == &p.displayName && recordSize < 24) break;
            if (at == &p.displayValue && recordSize < 32) break;
            out.u32(at->offset);
            out.u32(at->size);
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const auto& p = placed[i];
        out.seek(p.name.offset);
        WriteUnits(out, entry.name);
        // Tests the offset and not the size: a value that is present but empty has an offset and
        // size 0, which differs from an absent value with offset 0.
        if (p.value.offset) {
            out.seek(p.value.offset);
            WriteUnits(out, entry.value);
        }
        if (p.displayName.offset) {
            out.seek(p.displayName.offset);
            out.bytes(entry.displayName.stored);
        }
        if (p.displayValue.offset) {
            out.seek(p.displayValue.offset);
            out.bytes(entry.displayValue.stored);
        }
    }
    // Brings the buffer to the full padded length first, so that the resize below can only shorten
    // it.
    out.padTo(next);
    // The last element needs no padding after it: a save pads the tag.
    std::vector<uint8_t> bytes = std::move(out.bytes());
    // Starts from the end of the record table, so a dictionary without entries keeps its header. A
    // single name of 6 bytes at 32 makes next 40, while the tag ends at 38.
    uint64_t end = kDictHeaderSize + uint64_t(recordSize) * entries.size();
    for (const auto& p : placed)
        for (const DictPosition* at : {&p.name, &p.value, &p.displayName, &p.displayValue})
            if (at->offset) end = std::max(end, uint64_t(at->offset) + at->size);
    bytes.resize(size_t(end));
    return bytes;
}

// The metadata counterpart of SetLocalizedRecords: decode the tag if there is one, let edit change
// the decoded dictionary, and write all of it back. A refusal by edit leaves the profile
// untouched.
iccStatus EditMeta(iccProfileRW& profile, const std::function<iccStatus(iccDictType&)>& edit,
                   iccSharedEdit shared) {
    if (!TypeAllowed(profile, kSignatureMeta, kTypeDict))
        return kStatusNotSupported.Because("meta: not a tag of version 2 profiles");
    iccDictType dict;
    const int32_t index = profile.FindTag(kSignatureMeta);
    if (index >= 0) {
        if (profile.GetTagTypeSignature(index) != kTypeDict)
            return kStatusNotSupported.Because("meta: the tag is not a dictionary");
        const auto bytes = EntryBytes(profile, index);
        const iccStatus read = dict.SetRawData(bytes.data(), uint32_t(bytes.size()));
        if (read.failed()) return read;
    }
    const iccStatus status = edit(dict);
    if (status.failed()) return status;
    // The record size is passed on as the dictionary holds it, so that display names and values of
    // untouched entries keep their place in the record.
    return Guarded(profile, [&] {
        return PutBytes(profile, kSignatureMeta, DictTagBytes(dict.entries, dict.recordSize),
                        shared);
    });
}

// Every type starts with its signature and four reserved bytes. A type without a case would get
// just these eight; EditAddNewTag lets only types of kNewTagTypes through.
std::vector<uint8_t> NewTagBytes(uint32_t type) {
    ByteWriter out;
    out.u32(type);
    out.u32(0);
    switch (type) {
        case kTypeText:
            out.u8(0);
            break;
        case kTypeMultiLocalizedUnicode:
            // Returns a complete tag with its own prefix, so the eight bytes written above are
            // dropped. The one record has an empty text, which makes 16 + 12 = 28 bytes.
            return LocalizedTagBytes({{kLanguageEnglish, kCountryUS, {}}});
        case kTypeXYZ:
            for (double v : {kD50X, kD50Y, kD50Z}) out.u32(uint32_t(DoubleToS15Fixed16(v)));
            break;
        case kTypeCurve:
            out.u32(0);  // no entries: the identity
            break;
        case kTypeParametric:
            out.u16(0);  // Y = X ^ gamma
            out.u16(0);
            out.u32(uint32_t(DoubleToS15Fixed16(1.0)));
            break;
        case kTypeS15Fixed16Array:
            // i % 4 == 0 holds for 0, 4 and 8, the diagonal of a 3 by 3 matrix stored row by row,
            // so the nine values are the identity.
            for (int i = 0; i < 9; ++i)
                out.u32(uint32_t(DoubleToS15Fixed16(i % 4 == 0 ? 1.0 : 0.0)));
            break;
        default:
            break;
    }
    return std::move(out.bytes());
}

std::string Quoted(uint32_t signature) {
    return "'" + SignatureToText(signature) + "'";
}

}  // namespace

// ---- State ----

iccProfileState CaptureState(const iccProfileRW& profile) {
    iccProfileState state;
    state.header = profile.header;
    state.tagCount = profile.tagCount;
    state.tags = profile.tags;
    // Copies references to the blocks, not their bytes. That is enough because an edit puts a new
    // buffer in place and never writes into an old one; a block lives on as long as some state
    // refers to it.
    state.tagData = profile.tagData;
    state.sharedIndex = profile.sharedIndex;
    return state;
}

// Replaces the header and the whole tables, slots past tagCount included. What is not in the
// state, such as source, is left alone.
void RestoreState(iccProfileRW& profile, const iccProfileState& state) {
    profile.header = state.header;
    profile.tagCount = state.tagCount;
    profile.tags = state.tags;
    profile.tagData = state.tagData;
    profile.sharedIndex = state.sharedIndex;
}

// Compares what the profile holds rather than how it is laid out: tag offsets are not looked at.
// The headers are compared in their file form, so padding inside the structure cannot make equal
// ones differ.
bool SameState(const iccProfileState& a, const iccProfileState& b) {
    uint8_t ha[kHeaderSize], hb[kHeaderSize];
    a.header.ToFileBytes(ha);
    b.header.ToFileBytes(hb);
    if (std::memcmp(ha, hb, kHeaderSize) != 0 || a.tagCount != b.tagCount) return false;
    for (size_t i = 0; i < size_t(a.tagCount); ++i) {
        const iccTagEntry &ea = a.tags[i], &eb = b.tags[i];
        if (ea.signature != eb.signature || ea.size != eb.size ||
            a.sharedIndex[i] != b.sharedIndex[i])
            return false;
        // A sharer reads its owner's block, and the sharing was just found equal, so the owner's
        // comparison covers it.
        if (a.sharedIndex[i] != int32_t(i)) continue;
        const iccTagBuffer &da = a.tagData[i], &db = b.tagData[i];
        if (bool(da) != bool(db)) return false;
        // Two states of one profile mostly refer to the same blocks, and equal pointers with equal
        // sizes need no look at the bytes.
        if (da && da.get() != db.get() && std::memcmp(da.get(), db.get(), ea.size) != 0)
            return false;
    }
    return true;
}

// ---- Texts ----

std::optional<std::vector<uint16_t>> Utf8ToUtf16(const std::string& utf8) {
    std::vector<uint16_t> units;
    // No sequence gives more units than it has bytes: one to three bytes make one unit, four make
    // two.
    units.reserve(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const uint8_t lead = s[i];
        uint32_t code = 0;
        size_t extra = 0;
        // Leads from 0x80 to 0xC1 match no branch: they are continuation bytes or could only start
        // an overlong two-byte form. Leads from 0xF5 up would lie past U+10FFFF.
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            code = lead & 0x1F;
            extra = 1;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            code = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            code = lead & 0x07;
            extra = 3;
        } else {
            return std::nullopt;
        }
        // The sequence needs extra + 1 bytes. The subtraction cannot wrap because i < n, and the
        // test keeps the loop below inside the text when it is cut off in the middle of a
        // character.
        if (n - i <= extra) return std::nullopt;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits are 0x3D and its lower ten 0x200,
            // which gives the pair D83D DE00.
            code -= 0x10000;
            units.push_back(uint16_t(0xD800 + (code >> 10)));
            units.push_back(uint16_t(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(uint16_t(code));
        }
        i += extra + 1;
    }
    return units;
}

// Accepts exactly the shape "en_US", which gives 0x656E and 0x5553. Other cases, a hyphen or a
// language alone are refused.
std::optional<std::array<uint16_t, 2>> ParseLocale(const std::string& text) {
    if (text.size() != 5 || text[2] != '_') return std::nullopt;
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (!lower(text[0]) || !lower(text[1]) || !upper(text[3]) || !upper(text[4]))
        return std::nullopt;
    return std::array<uint16_t, 2>{uint16_t((text[0] << 8) | text[1]),
                                   uint16_t((text[3] << 8) | text[4])};
}

iccStatus EditSetText(iccProfileRW& profile, uint32_t signature, const std::string& utf8,
                      iccSharedEdit shared) {
    // The text is checked and encoded in full before the profile is touched; only the last line
    // changes it.
    std::vector<uint16_t> units;
    iccStatus status = TextUnits(utf8, units);
    if (status.failed()) return status;
    uint32_t type = 0;
    status = TextTypeFor(profile, signature, type);
    if (status.failed()) return status;
    std::vector<uint8_t> bytes;
    if (type == kTypeText) {
        if (!IsAscii(utf8))
            return kStatusNotSupported.Because("text: a text tag holds 7-bit ASCII only");
        // A text tag ends at its first NUL, so a NUL inside would cut off the rest of the text for
        // a reader.
        if (utf8.find('\0') != std::string::npos)
            return kStatusNotSupported.Because("text: a NUL inside the text");
        bytes = TextTagBytes(utf8);
    } else if (type == kTypeTextDescription) {
        if (std::find(units.begin(), units.end(), uint16_t(0)) != units.end())
            return kStatusNotSupported.Because("text: a NUL inside the text");
        bytes = DescriptionTagBytes(utf8, units);
    } else {
        // Writes a single en_US record, so any other languages the tag had are gone afterwards;
        // EditSetLocalized is the way to keep them. A NUL needs no check here, since the record
        // table gives the length.
        bytes = LocalizedTagBytes({{kLanguageEnglish, kCountryUS, std::move(units)}});
    }
    return Guarded(profile, [&] { return PutBytes(profile, signature, bytes, shared); });
}

iccStatus EditSetLocalized(iccProfileRW& profile, uint32_t signature, uint16_t language,
                           uint16_t country, const std::string& utf8, iccSharedEdit shared) {
    std::vector<uint16_t> units;
    const iccStatus status = TextUnits(utf8, units);
    if (status.failed()) return status;
    return SetLocalizedRecords(
        profile, signature,
        [&](std::vector<LocalizedRecord>& records) {
            // Only the first record of that language and country is changed; if there is none, a
            // new one goes to the end. The other records keep their text and order.
            for (auto& record : records)
                if (record.language == language && record.country == country) {
                    record.units = units;
                    return kStatusOk;
                }
            records.push_back({language, country, units});
            return kStatusOk;
        },
        shared);
}

iccStatus EditRemoveLocalized(iccProfileRW& profile, uint32_t signature, uint16_t language,
                              uint16_t country, iccSharedEdit shared) {
    // Asked here because SetLocalizedRecords takes an absent tag as an empty list, and the refusal
    // would then speak of a missing record instead of a missing tag.
    if (profile.FindTag(signature) < 0) return kRefusedAbsent;
    return SetLocalizedRecords(
        profile, signature,
        [&](std::vector<LocalizedRecord>& records) {
            // Removes all records of that pair, not just the first. The refusals below come after
            // the list has changed, which is harmless because it is a decoded copy.
            const auto gone = std::remove_if(records.begin(), records.end(), [&](const auto& r) {
                return r.language == language && r.country == country;
            });
            if (gone == records.end())
                return kStatusFailed.Because(
                    "multiLocalizedUnicode: no record of that language and country");
            records.erase(gone, records.end());
            if (records.empty())
                return kStatusFailed.Because(
                    "multiLocalizedUnicode: the last record stays (remove the tag instead)");
            return kStatusOk;
        },
        shared);
}

// ---- Metadata ----

iccStatus EditSetMeta(iccProfileRW& profile, const std::string& key, const std::string& value,
                      iccSharedEdit shared) {
    std::vector<uint16_t> name, units;
    iccStatus status = TextUnits(key, name);
    if (status.ok()) status = TextUnits(value, units);
    if (status.failed()) return status;
    // The value may be empty, the name may not.
    if (name.empty()) return kStatusFailed.Because("meta: an entry needs a name");
    return EditMeta(
        profile,
        [&](iccDictType& dict) {
            // Names are compared unit by unit, so case and composed forms matter. An entry that is
            // found keeps its display name and value.
            for (auto& entry : dict.entries)
                if (entry.name == name) {
                    entry.value = units;
                    // The offset 1 is a mark and no position: DictTagBytes works out the real
                    // offset. An empty value is thus still stored as present.
                    entry.valueAt = {1, uint32_t(units.size() * 2)};  // present
                    return kStatusOk;
                }
            DictEntry entry;
            entry.name = name;
            entry.nameAt = {1, uint32_t(name.size() * 2)};
            entry.value = units;
            entry.valueAt = {1, uint32_t(units.size() * 2)};
            dict.entries.push_back(std::move(entry));
            return kStatusOk;
        },
        shared);
}

iccStatus EditRemoveMeta(iccProfileRW& profile, const std::string& key, iccSharedEdit shared) {
    if (profile.FindTag(kSignatureMeta) < 0)
        return kStatusFailed.Because("meta: the profile has no metadata tag");
    const std::vector<uint16_t> name = UnitsOf(key);
    return EditMeta(
        profile,
        [&](iccDictType& dict) {
            const auto gone = std::remove_if(dict.entries.begin(), dict.entries.end(),
                                             [&](const DictEntry& e) { return e.name == name; });
            if (gone == dict.entries.end())
                return kStatusFailed.Because("meta: no entry of that name");
            // Removing the last entry is allowed and leaves a tag with an empty dictionary, unlike
            // a localized text, whose last record stays.
            dict.entries.erase(gone, dict.entries.end());
            return kStatusOk;
        },
        shared);
}

// Gives nothing both when the tag is absent and when it cannot be decoded; a dictionary without
// entries gives an empty list.
std::optional<std::vector<iccMetaEntry>> MetaEntries(iccProfileRW& profile) {
    const int32_t index = profile.FindTag(kSignatureMeta);
    if (index < 0) return std::nullopt;
    iccDictType dict;
    const auto bytes = EntryBytes(profile, index);
    if (dict.SetRawData(bytes.data(), uint32_t(bytes.size())).failed()) return std::nullopt;
    std::vector<iccMetaEntry> entries;
    for (const auto& entry : dict.entries)
        entries.push_back({Utf16ToUtf8(entry.name.data(), entry.name.size()),
                           Utf16ToUtf8(entry.value.data(), entry.value.size())});
    return entries;
}

// ---- Tags ----

iccStatus EditAddTag(iccProfileRW& profile, uint32_t signature, std::span<const uint8_t> bytes) {
    // The checks run in this order so that the type is looked up only for bytes long enough to
    // name one. AppendEntry then refuses a full table.
    if (profile.FindTag(signature) >= 0) return kRefusedPresent;
    if (bytes.size() < kTagPrefixSize) return kRefusedShort;
    if (!TypeAllowed(profile, signature, TypeOfBytes(bytes))) return kRefusedType;
    return AppendEntry(profile, signature, bytes);
}

std::span<const uint32_t> NewTagTypes() {
    return kNewTagTypes;
}

iccStatus EditAddNewTag(iccProfileRW& profile, uint32_t signature, uint32_t type) {
    if (std::find(std::begin(kNewTagTypes), std::end(kNewTagTypes), type) == std::end(kNewTagTypes))
        return kStatusNotSupported.Because(
            "tag type: a new tag is of text, mluc, XYZ, curv, "
            "para or sf32");
    // EditAddTag alone would not catch this for a private signature, for which it accepts any
    // type.
    if (type == kTypeMultiLocalizedUnicode && !profile.IsVersion4())
        return kStatusNotSupported.Because(
            "multiLocalizedUnicode: not a type of version 2 profiles");
    return EditAddTag(profile, signature, NewTagBytes(type));
}

// Adds the tag when the signature is absent and replaces its block otherwise; EditSetTagBytes is
// the variant that insists on a present tag.
iccStatus EditPutTag(iccProfileRW& profile, uint32_t signature, std::span<const uint8_t> bytes,
                     iccSharedEdit shared) {
    if (bytes.size() < kTagPrefixSize) return kRefusedShort;
    if (!TypeAllowed(profile, signature, TypeOfBytes(bytes))) return kRefusedType;
    return PutBytes(profile, signature, bytes, shared);
}

// The type rules of the receiving profile apply, so a type that only version 4 allows for the
// signature is refused by a version 2 profile. An entry without bytes is refused as too short.
iccStatus EditCopyTag(iccProfileRW& profile, iccProfileRW& other, uint32_t signature,
                      iccSharedEdit shared) {
    const int32_t index = other.FindTag(signature);
    if (index < 0)
        return kStatusFailed.Because("tag table: the other profile has no tag of that signature");
    const auto bytes = EntryBytes(other, index);
    // The bytes are copied before anything changes: other may be this very profile.
    const std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    return EditPutTag(profile, signature, copy, shared);
}

iccStatus EditSetTagBytes(iccProfileRW& profile, uint32_t signature, std::span<const uint8_t> bytes,
                          iccSharedEdit shared) {
    const int32_t index = profile.FindTag(signature);
    // The only difference from EditPutTag: a signature that is not in the table is refused instead
    // of added.
    if (index < 0) return kRefusedAbsent;
    return EditPutTag(profile, signature, bytes, shared);
}

iccStatus EditRemoveTag(iccProfileRW& profile, uint32_t signature) {
    const int32_t index = profile.FindTag(signature);
    if (index < 0) return kRefusedAbsent;
    if (profile.tagCount == 1)
        return kStatusFailed.Because("tag table: a profile keeps at least one tag");
    // Must come first: after it no other entry names index as its owner, and the entry can go
    // without taking a shared block with it.
    ReleaseSharers(profile, index);
    // Owners behind the removed entry move down by one. Removing entry 0 from {0, 0, 2, 0} goes to
    // {0, 1, 2, 1} by the release, to {0, 0, 1, 0} by the renumbering, and to {0, 1, 0} by the
    // shift.
    const auto renumber = [index](int32_t owner) { return owner > index ? owner - 1 : owner; };
    for (int32_t i = 0; i < profile.tagCount; ++i)
        profile.sharedIndex[size_t(i)] = renumber(profile.sharedIndex[size_t(i)]);
    for (int32_t i = index; i + 1 < profile.tagCount; ++i) {
        profile.tags[size_t(i)] = profile.tags[size_t(i) + 1];
        profile.tagData[size_t(i)] = std::move(profile.tagData[size_t(i) + 1]);
        profile.sharedIndex[size_t(i)] = profile.sharedIndex[size_t(i) + 1];
    }
    // The vacated slot is cleared so that it does not keep a block alive.
    const size_t last = size_t(--profile.tagCount);
    profile.tags[last] = {};
    profile.tagData[last].reset();
    profile.sharedIndex[last] = int32_t(last);
    return kStatusOk;
}

iccStatus EditShare(iccProfileRW& profile, uint32_t signature, uint32_t with) {
    const int32_t index = profile.FindTag(signature);
    const int32_t other = profile.FindTag(with);
    if (index < 0 || other < 0) return kRefusedAbsent;
    if (index == other)
        return kStatusFailed.Because("tag table: an entry cannot share its own data");
    // Takes the owner of the other entry and not the entry itself, which keeps sharedIndex one
    // step deep: Group compares owners and would miss entries linked through a chain.
    const int32_t owner = profile.sharedIndex[size_t(other)];
    if (profile.sharedIndex[size_t(index)] == owner) return kStatusOk;
    if (!TypeAllowed(profile, signature, profile.GetTagTypeSignature(other))) return kRefusedType;
    // Entries that shared the old block keep it through an heir: sharing entry 0 with entry 2
    // turns {0, 0, 2} into {2, 1, 2}. The owner found above is still right, since the two groups
    // were just seen to differ.
    ReleaseSharers(profile, index);
    profile.sharedIndex[size_t(index)] = owner;
    profile.tagData[size_t(index)].reset();
    profile.tags[size_t(index)].size = profile.tags[size_t(owner)].size;
    return kStatusOk;
}

// A tag that shares with nobody is no error; Detach then returns at once and changes nothing.
iccStatus EditUnshare(iccProfileRW& profile, uint32_t signature) {
    const int32_t index = profile.FindTag(signature);
    if (index < 0) return kRefusedAbsent;
    return Guarded(profile, [&] { return Detach(profile, index); });
}

iccStatus EditRename(iccProfileRW& profile, uint32_t from, uint32_t to) {
    const int32_t index = profile.FindTag(from);
    if (index < 0) return kRefusedAbsent;
    // Comes before the search for the new signature, which would find this very entry and report
    // it as already present.
    if (from == to) return kStatusOk;
    if (profile.FindTag(to) >= 0) return kRefusedPresent;
    if (!TypeAllowed(profile, to, profile.GetTagTypeSignature(index))) return kRefusedType;
    // Only the signature changes: the entry keeps its place in the table, its bytes and its
    // sharing.
    profile.tags[size_t(index)].signature = to;
    return kStatusOk;
}

// The new entry gets a block of its own, so later edits of one do not reach the other; EditShare
// is the way to have both read one block.
iccStatus EditDuplicate(iccProfileRW& profile, uint32_t from, uint32_t to) {
    const int32_t index = profile.FindTag(from);
    if (index < 0) return kRefusedAbsent;
    if (profile.FindTag(to) >= 0) return kRefusedPresent;
    const auto bytes = EntryBytes(profile, index);
    const std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    if (!TypeAllowed(profile, to, TypeOfBytes(copy))) return kRefusedType;
    return AppendEntry(profile, to, copy);
}

std::vector<uint32_t> SharingEntries(const iccProfileRW& profile, uint32_t signature) {
    std::vector<uint32_t> others;
    const int32_t index = profile.FindTag(signature);
    if (index < 0) return others;
    const auto group = Group(profile, index);
    // Starts at 1 because Group puts the entry itself first.
    for (size_t k = 1; k < group.size(); ++k)
        others.push_back(profile.tags[size_t(group[k])].signature);
    return others;
}

// Tries the removal on a scratch profile, which shares the blocks, and compares what Validate says
// before and after. Nothing is returned when the removal itself would be refused.
std::optional<std::string> RemovalWarning(const iccProfileRW& profile, uint32_t signature) {
    if (profile.FindTag(signature) < 0) return std::nullopt;
    const auto missingText = [](iccProfileRW& p) {
        for (const auto& finding : Validate(p))
            if (finding.code == "required-tag-missing") return finding.message;
        return std::string();
    };
    iccProfileRW scratch;
    RestoreState(scratch, CaptureState(profile));
    const std::string before = missingText(scratch);
    if (EditRemoveTag(scratch, signature).failed()) return std::nullopt;
    const std::string after = missingText(scratch);
    // An unchanged message means that the lack was there before, so it is not blamed on this
    // removal.
    if (after.empty() || after == before) return std::nullopt;
    return "Removing " + Quoted(signature) +
           " leaves the profile without a tag its class needs: " + after;
}

// ---- Header ----

namespace {

// Reads decimal or, after "0x", hexadecimal digits up to largest. Signs, spaces and an empty text
// are refused, and so is a bare "0x", which is read as decimal and fails at the x.
std::optional<uint64_t> ReadNumber(const std::string& text, uint64_t largest) {
    if (text.empty()) return std::nullopt;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    uint64_t value = 0;
    for (size_t i = hex ? 2 : 0; i < text.size(); ++i) {
        const char c = text[i];
        uint64_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint64_t(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = uint64_t(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = uint64_t(c - 'A' + 10);
        else
            return std::nullopt;
        const uint64_t base = hex ? 16 : 10;
        // Tests for overflow before multiplying, so value never passes largest. With largest 15,
        // "15" passes as 1 <= (15 - 5) / 10 = 1, while "16" fails as 1 > (15 - 6) / 10 = 0. The
        // first test keeps the subtraction from wrapping.
        if (digit > largest || value > (largest - digit) / base) return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// "4.3", "2.1.0" or a number as the header stores it ("0x04300000").
std::optional<uint32_t> ReadVersion(const std::string& text) {
    // Without a dot the text is the stored value itself, so "4" means 0x00000004 and not version
    // 4.0.
    if (text.find('.') == std::string::npos) {
        const auto n = ReadNumber(text, UINT32_MAX);
        return n ? std::optional<uint32_t>(uint32_t(*n)) : std::nullopt;
    }
    uint32_t parts[3] = {0, 0, 0};
    size_t part = 0, start = 0;
    // The <= gives a trailing dot one more round with an empty part, which ReadNumber refuses.
    // After the last part start is one past the length, and the loop ends.
    while (start <= text.size()) {
        const size_t dot = std::min(text.find('.', start), text.size());
        if (part >= 3) return std::nullopt;
        const auto n = ReadNumber(text.substr(start, dot - start), part == 0 ? 255 : 15);
        if (!n) return std::nullopt;
        parts[part++] = uint32_t(*n);
        start = dot + 1;
    }
    // The first part fills a byte and the others four bits each, hence the limits 255 and 15:
    // "4.3" gives 0x04300000 and "2.1.0" gives 0x02100000.
    return (parts[0] << 24) | (parts[1] << 20) | (parts[2] << 16);
}

// A row of the table below. set may leave the header it is given half changed, as
// EditSetHeaderField hands it a copy.
struct HeaderField {
    const char* name;
    // Sets the field from the text; false when the text is not a value of the field.
    bool (*set)(iccHeader& header, const std::string& text);
};

// The member pointer is a template argument, so each field gets a plain function that fits the
// table's function pointer.
template <uint32_t iccHeader::*field>
bool SetSignatureField(iccHeader& header, const std::string& text) {
    const auto signature = SignatureFromText(text);
    if (!signature) return false;
    header.*field = *signature;
    return true;
}

template <uint32_t iccHeader::*field>
bool SetNumberField(iccHeader& header, const std::string& text) {
    const auto n = ReadNumber(text, UINT32_MAX);
    if (!n) return false;
    header.*field = uint32_t(*n);
    return true;
}

// A manufacturer or a model is a signature; a number is taken as the signature's value.
template <uint32_t iccHeader::*field>
bool SetSignatureOrNumberField(iccHeader& header, const std::string& text) {
    // The number is tried first, so "1234" is the value 1234 and not a signature of four digit
    // characters.
    return SetNumberField<field>(header, text) || SetSignatureField<field>(header, text);
}

bool SetIntent(iccHeader& header, const std::string& text) {
    static const char* const kIntents[] = {"perceptual", "relative", "saturation", "absolute"};
    // A name's place in the list is the stored value: "relative" gives 1. The numbers 0 to 3 are
    // taken as well.
    for (uint32_t i = 0; i < 4; ++i)
        if (text == kIntents[i]) {
            header.renderingIntent = i;
            return true;
        }
    const auto n = ReadNumber(text, 3);
    if (!n) return false;
    header.renderingIntent = uint32_t(*n);
    return true;
}

bool SetAttributes(iccHeader& header, const std::string& text) {
    const auto n = ReadNumber(text, UINT64_MAX);
    if (!n) return false;
    // The upper half goes first: "0x100000002" gives {1, 2}.
    header.attributes[0] = uint32_t(*n >> 32);
    header.attributes[1] = uint32_t(*n);
    return true;
}

// "2027-01-04 21:30:00" (UTC), each number in its range.
bool SetDate(iccHeader& header, const std::string& text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return false;
    struct Part {
        size_t at, digits;
        uint64_t largest;
        uint16_t iccDateTime::*field;
    };
    constexpr Part kParts[] = {
        {0, 4, 9999, &iccDateTime::year},   {5, 2, 12, &iccDateTime::month},
        {8, 2, 31, &iccDateTime::day},      {11, 2, 23, &iccDateTime::hours},
        {14, 2, 59, &iccDateTime::minutes}, {17, 2, 59, &iccDateTime::seconds}};
    iccDateTime date;
    for (const Part& part : kParts) {
        const auto n = ReadNumber(text.substr(part.at, part.digits), part.largest);
        // Zero is refused for month and day only: they are the parts with a limit up to 31 that
        // start before position 10. Hours also have such a limit but start at 11, so midnight
        // passes.
        if (!n || (part.largest <= 31 && part.at < 10 && *n == 0)) return false;
        date.*part.field = uint16_t(*n);
    }
    header.dateTime = date;
    return true;
}

bool SetVersion(iccHeader& header, const std::string& text) {
    const auto version = ReadVersion(text);
    if (!version) return false;
    header.version = *version;
    return true;
}

// Both the names offered by HeaderFieldNames and the lookup in EditSetHeaderField come from this
// table, so a new field needs just a row here.
constexpr HeaderField kHeaderFields[] = {
    {"class", SetSignatureField<&iccHeader::deviceClass>},
    {"colour-space", SetSignatureField<&iccHeader::colorSpace>},
    {"pcs", SetSignatureField<&iccHeader::pcs>},
    {"intent", SetIntent},
    {"flags", SetNumberField<&iccHeader::flags>},
    {"manufacturer", SetSignatureOrNumberField<&iccHeader::manufacturer>},
    {"model", SetSignatureOrNumberField<&iccHeader::model>},
    {"attributes", SetAttributes},
    {"creator", SetSignatureField<&iccHeader::creator>},
    {"cmm", SetSignatureField<&iccHeader::cmmType>},
    {"platform", SetSignatureField<&iccHeader::platform>},
    {"version", SetVersion},
    {"date", SetDate},
};

}  // namespace

std::vector<std::string> HeaderFieldNames() {
    std::vector<std::string> names;
    for (const auto& field : kHeaderFields) names.push_back(field.name);
    return names;
}

iccStatus EditSetHeaderField(iccProfileRW& profile, const std::string& field,
                             const std::string& value) {
    for (const auto& known : kHeaderFields) {
        if (field != known.name) continue;
        // The setter works on a copy that replaces the header only on success. The tags are not
        // looked at: a new version or class does not convert or check them.
        iccHeader header = profile.header;
        if (!known.set(header, value))
            return kStatusInvalidData.Because("header: not a value of that field");
        profile.header = header;
        return kStatusOk;
    }
    return kStatusNotSupported.Because("header: no field of that name");
}

// ---- Undo ----

iccEdit iccEdit::Recorded(std::string name, iccProfileState before, const iccProfileRW& after) {
    // Records a change already made to the profile, so there is no function to run. Setting
    // applied_ is essential: it makes Apply restore after_ and never call the empty change_.
    iccEdit edit(std::move(name), nullptr);
    edit.before_ = std::move(before);
    edit.after_ = CaptureState(after);
    edit.applied_ = true;
    return edit;
}

iccStatus iccEdit::Apply(iccProfileRW& profile) {
    // From the second time on the saved result is put back instead of running the change again, so
    // a redo gives exactly what the first run gave. Revert leaves applied_ set for this reason.
    if (applied_) {
        RestoreState(profile, after_);
        return kStatusOk;
    }
    // Taken before the change runs. If the change refuses, Guarded has put the profile back,
    // applied_ stays false and the step can be tried again.
    before_ = CaptureState(profile);
    const iccStatus status = Guarded(profile, [&] { return change_(profile); });
    if (status.failed()) return status;
    after_ = CaptureState(profile);
    applied_ = true;
    return kStatusOk;
}

// Puts back the whole state and not just what this step changed, so steps must be reverted in the
// reverse of their order or later changes are lost as well.
void iccEdit::Revert(iccProfileRW& profile) const {
    RestoreState(profile, before_);
}

iccStatus iccEditHistory::Apply(iccProfileRW& profile, iccEdit edit) {
    const iccStatus status = edit.Apply(profile);
    if (status.failed()) return status;
    // Reached only after success, so a refused edit does not cost the user the steps that could
    // still be redone.
    Push(std::move(edit));
    return kStatusOk;
}

void iccEditHistory::Push(iccEdit edit) {
    // The first done_ steps are applied and the rest are undone ones; a new step takes the place
    // of the latter.
    steps_.erase(steps_.begin() + std::ptrdiff_t(done_), steps_.end());
    // A save made further on than done_ lay among the steps just dropped and can no longer be
    // reached. Saved at 3 and undone to 1, a new step leaves no saved position.
    if (saved_ && *saved_ > done_) saved_.reset();
    steps_.push_back(std::move(edit));
    ++done_;
    // When the oldest step goes, all positions move down by one. A saved position of 0 was the
    // state before that step, which no undo can reach any more, so it is forgotten.
    if (steps_.size() > kUndoSteps) {
        steps_.pop_front();
        --done_;
        if (saved_) {
            if (*saved_ == 0)
                saved_.reset();
            else
                --*saved_;
        }
    }
}

bool iccEditHistory::Undo(iccProfileRW& profile) {
    if (!CanUndo()) return false;
    // Lowers done_ first, because the last applied step is at done_ - 1. The step stays in the
    // list for Redo.
    steps_[--done_].Revert(profile);
    return true;
}

bool iccEditHistory::Redo(iccProfileRW& profile) {
    if (!CanRedo()) return false;
    // A step applied once restores its result; it cannot refuse.
    if (steps_[done_].Apply(profile).failed()) return false;
    ++done_;
    return true;
}

std::string iccEditHistory::UndoName() const {
    return CanUndo() ? steps_[done_ - 1].Name() : std::string();
}

std::string iccEditHistory::RedoName() const {
    return CanRedo() ? steps_[done_].Name() : std::string();
}

void iccEditHistory::Clear() {
    steps_.clear();
    done_ = 0;
    // Position 0 with no steps is the present state, so the profile counts as saved from here on.
    saved_ = 0;
}

void iccEditHistory::MarkSaved() {
    // Kept as a position among the steps, so undoing past it and redoing back arrives at the saved
    // state again.
    saved_ = done_;
}

// ---- Steps ----

namespace {

std::string TextEditName(uint32_t signature) {
    if (signature == kSignatureDesc) return "Set Description";
    if (signature == kSignatureCprt) return "Set Copyright";
    return "Set Text " + Quoted(signature);
}

}  // namespace

iccEdit SetTextEdit(uint32_t signature, std::string utf8, iccSharedEdit shared) {
    // Captures by value, since the step outlives this call in the history. The arguments are not
    // checked here; a refusal comes from the first Apply.
    return iccEdit(TextEditName(signature),
                   [=](iccProfileRW& p) { return EditSetText(p, signature, utf8, shared); });
}

iccEdit SetLocalizedEdit(uint32_t signature, uint16_t language, uint16_t country, std::string utf8,
                         iccSharedEdit shared) {
    return iccEdit(TextEditName(signature), [=](iccProfileRW& p) {
        return EditSetLocalized(p, signature, language, country, utf8, shared);
    });
}

iccEdit RemoveLocalizedEdit(uint32_t signature, uint16_t language, uint16_t country,
                            iccSharedEdit shared) {
    return iccEdit("Remove Language " + Quoted(signature), [=](iccProfileRW& p) {
        return EditRemoveLocalized(p, signature, language, country, shared);
    });
}

iccEdit SetMetaEdit(std::string key, std::string value, iccSharedEdit shared) {
    return iccEdit("Set Metadata",
                   [=](iccProfileRW& p) { return EditSetMeta(p, key, value, shared); });
}

iccEdit RemoveMetaEdit(std::string key, iccSharedEdit shared) {
    return iccEdit("Remove Metadata",
                   [=](iccProfileRW& p) { return EditRemoveMeta(p, key, shared); });
}

iccEdit AddTagEdit(uint32_t signature, std::vector<uint8_t> bytes) {
    // The step holds its own copy of the bytes, so the caller's buffer need not last until the
    // step is applied.
    return iccEdit("Add Tag " + Quoted(signature),
                   [=](iccProfileRW& p) { return EditAddTag(p, signature, bytes); });
}

iccEdit AddNewTagEdit(uint32_t signature, uint32_t type) {
    return iccEdit("Add Tag " + Quoted(signature),
                   [=](iccProfileRW& p) { return EditAddNewTag(p, signature, type); });
}

// The caller supplies the verb, and the signature is added to it: "Replace" becomes "Replace
// 'desc'".
iccEdit PutTagEdit(std::string name, uint32_t signature, std::vector<uint8_t> bytes,
                   iccSharedEdit shared) {
    return iccEdit(name + " " + Quoted(signature),
                   [=](iccProfileRW& p) { return EditPutTag(p, signature, bytes, shared); });
}

iccEdit SetTagBytesEdit(uint32_t signature, std::vector<uint8_t> bytes, iccSharedEdit shared) {
    return iccEdit("Edit Tag " + Quoted(signature),
                   [=](iccProfileRW& p) { return EditSetTagBytes(p, signature, bytes, shared); });
}

iccEdit RemoveTagEdit(uint32_t signature) {
    return iccEdit("Remove Tag " + Quoted(signature),
                   [=](iccProfileRW& p) { return EditRemoveTag(p, signature); });
}

// The direction matters: signature gives up its own bytes and reads those of with, whose block
// stays.
iccEdit ShareEdit(uint32_t signature, uint32_t with) {
    return iccEdit("Share Data " + Quoted(signature) + " With " + Quoted(with),
                   [=](iccProfileRW& p) { return EditShare(p, signature, with); });
}

iccEdit UnshareEdit(uint32_t signature) {
    return iccEdit("Unshare " + Quoted(signature),
                   [=](iccProfileRW& p) { return EditUnshare(p, signature); });
}

iccEdit RenameEdit(uint32_t from, uint32_t to) {
    return iccEdit("Rename " + Quoted(from) + " to " + Quoted(to),
                   [=](iccProfileRW& p) { return EditRename(p, from, to); });
}

iccEdit DuplicateEdit(uint32_t from, uint32_t to) {
    return iccEdit("Duplicate " + Quoted(from) + " as " + Quoted(to),
                   [=](iccProfileRW& p) { return EditDuplicate(p, from, to); });
}

// An unknown field name still makes a step; it is refused when the step is applied.
iccEdit SetHeaderEdit(std::string field, std::string value) {
    return iccEdit("Set Header " + field,
                   [=](iccProfileRW& p) { return EditSetHeaderField(p, field, value); });
}
