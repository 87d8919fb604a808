/*
 * Reads and writes a dictionary tag whose records point, by offset and size, at strings and
 * display texts stored elsewhere in the tag. Decode checks the record table and all positions
 * first, then reads the elements, and replaces the object's fields only when everything succeeded.
 * Write lays the records out again and puts each element back at its recorded offset, so
 * positions, sizes and contents must agree; it refuses to encode when they do not.
 */
#include "model/dict_type.h"

#include <algorithm>
#include <new>

#include "model/description_text.h"

namespace {

// The bytes a bare 'mluc' body lacks in front of its count.
constexpr uint32_t kBareMlucOffset = 8;

bool IsRecordSize(uint32_t n) {
    return std::find(std::begin(kDictRecordSizes), std::end(kDictRecordSizes), n) !=
           std::end(kDictRecordSizes);
}

// The sum is taken in 64 bits because offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32.
// An absent element ends at 0 and so never raises a maximum.
uint64_t EndOf(const DictPosition& at) {
    return at.offset ? uint64_t(at.offset) + at.size : 0;
}

bool ReadPosition(ByteReader& in, DictPosition& at) {
    return in.u32(at.offset) && in.u32(at.size);
}

// The UTF-16 units of a string element; an odd last byte is not part of any unit.
bool ReadUnits(const ByteReader& tag, const DictPosition& at, std::vector<uint16_t>& units) {
    units.clear();
    if (at.offset == 0) return true;
    // Checked before the resize, so a false size cannot cause a large allocation, and the
    // unchecked reads below stay inside the tag.
    if (!tag.fits(at.offset, at.size, 1)) return false;
    ByteReader in = tag;
    in.seek(at.offset);
    units.resize(at.size / 2);
    for (auto& unit : units) in.u16(unit);
    return true;
}

void WriteUnits(ByteWriter& out, const DictPosition& at, const std::vector<uint16_t>& units) {
    if (at.offset == 0) return;
    // Elements may lie in any order, so this can move backwards as well as forwards.
    out.seek(at.offset);
    for (uint16_t unit : units) out.u16(unit);
}

}  // namespace

std::string LocalizedText(const DictLocalized& localized) {
    if (!localized.text || localized.text->strings.empty()) return {};
    const std::vector<uint16_t>* english = localized.text->FindString(kLanguageEnglish);
    return Utf16ToUtf8(english ? *english : localized.text->strings.front());
}

// The record size returns to 16, not 0, because Write accepts only 16, 24 or 32; a cleared
// dictionary still encodes, as a bare header.
void iccDictType::Clear() {
    count = 0;
    recordSize = 16;
    entries.clear();
    iccTagType::Clear();
}

// Takes the furthest end rather than a sum, since elements may share bytes or leave gaps. Two
// 16-byte records end at 48; a name at 48 of size 10 makes the result 58. Ends beyond 32 bits
// saturate.
uint32_t iccDictType::GetRequiredSize() {
    uint64_t end = kDictHeaderSize + uint64_t(count) * recordSize;
    for (const auto& entry : entries)
        for (const DictPosition* at :
             {&entry.nameAt, &entry.valueAt, &entry.displayName.at, &entry.displayValue.at})
            end = std::max(end, EndOf(*at));
    return end > UINT32_MAX ? UINT32_MAX : uint32_t(end);
}

iccStatus iccDictType::DecodeLocalized(DictLocalized& localized) const {
    if (localized.at.offset == 0) return kStatusOk;
    const ByteReader tag = Reader();
    if (!tag.fits(localized.at.offset, localized.at.size, 1))
        return Corrupt("dict: display name or value past the tag");
    const uint8_t* begin = raw.get() + localized.at.offset;
    // Write puts these bytes back, not the decoded text, so a change to text alone never reaches
    // the encoded tag.
    localized.stored.assign(begin, begin + localized.at.size);
    // The size test comes first so that LoadBE32 does not read past an element shorter than four
    // bytes.
    localized.bare = localized.at.size < 4 || LoadBE32(begin) != kTypeMultiLocalizedUnicode;
    std::vector<uint8_t> image;
    if (localized.bare) {
        // The signature and four zero bytes in front make the string offsets right: an offset of
        // 28 in a bare body means its byte 20, which is byte 28 of the image.
        image.resize(kBareMlucOffset, 0);
        StoreBE32(image.data(), kTypeMultiLocalizedUnicode);
    }
    image.insert(image.end(), localized.stored.begin(), localized.stored.end());
    auto text = std::make_shared<iccMultiLocalizedUnicodeType>();
    const iccStatus status = text->SetRawData(image.data(), uint32_t(image.size()));
    if (status.failed())
        return status == kStatusNoMemory
                   ? status
                   : Corrupt("dict: display name or value is no multi-localized text");
    localized.text = std::move(text);
    return kStatusOk;
}

iccStatus iccDictType::Decode() {
    if (CheckTypeSignature(kTypeDict).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    uint32_t n = 0, width = 0;
    if (!in.seek(kTagPrefixSize) || !in.u32(n) || !in.u32(width))
        return Corrupt("dict: tag ends before its record length");
    if (!IsRecordSize(width)) return Corrupt("dict: record length not 16, 24 or 32");
    // The whole record table must be present before anything is allocated for it.
    if (!in.fits(kDictHeaderSize, n, width))
        return Corrupt("dict: record count larger than the tag");
    // Filled separately, so that a failure below leaves entries, count and recordSize as they
    // were.
    std::vector<DictEntry> read(n);
    const uint64_t tableEnd = kDictHeaderSize + uint64_t(n) * width;
    uint64_t claimed = 0;
    for (auto& entry : read) {
        // The results can be ignored: the check above has shown that all n records of width bytes
        // are present.
        ReadPosition(in, entry.nameAt);
        ReadPosition(in, entry.valueAt);
        if (width >= 24) ReadPosition(in, entry.displayName.at);
        if (width >= 32) ReadPosition(in, entry.displayValue.at);
        for (const DictPosition* at :
             {&entry.nameAt, &entry.valueAt, &entry.displayName.at, &entry.displayValue.at}) {
            // An absent element takes no part in the bounds check or the sum, but its size is kept
            // and written back as read.
            if (at->offset == 0) continue;
            // Elements lie after the record table and inside the tag.
            if (at->offset < tableEnd || !in.fits(at->offset, at->size, 1))
                return Corrupt("dict: element offset outside the tag or inside the records");
            // Elements may overlap, yet each gets its own copy: 1000 records naming the same
            // 1000-byte string claim 1,000,000 bytes from a tag of 17,016.
            claimed += at->size;
        }
        // Names and values are UTF-16 strings: whole units only.
        if (entry.nameAt.size % 2 != 0 || entry.valueAt.size % 2 != 0)
            return Corrupt("dict: name or value of an odd byte count");
    }
    if (claimed > SharedBytesBound(in.size()))
        return Corrupt("dict: elements add up to far more than the tag");
    // A second pass, so that nothing is copied until all positions and their total have passed.
    for (auto& entry : read) {
        if (!ReadUnits(in, entry.nameAt, entry.name) || !ReadUnits(in, entry.valueAt, entry.value))
            return Corrupt("dict: name or value past the tag");
        // In records too short for these the offset is still 0, and DecodeLocalized returns at
        // once with text left null.
        for (DictLocalized* localized : {&entry.displayName, &entry.displayValue}) {
            const iccStatus status = DecodeLocalized(*localized);
            if (status.failed()) return status;
        }
    }
    entries = std::move(read);
    count = n;
    recordSize = width;
    return kStatusOk;
}

iccStatus iccDictType::Write(ByteWriter& out) const {
    if (entries.size() != count || !IsRecordSize(recordSize))
        return kStatusFailed.Because("dict: entries do not match the count or record size");
    WritePrefix(out);
    out.u32(count);
    out.u32(recordSize);
    for (const auto& entry : entries) {
        for (const DictPosition* at :
             {&entry.nameAt, &entry.valueAt, &entry.displayName.at, &entry.displayValue.at}) {
            // The breaks rely on the order of the list: a 16-byte record stops after the value, a
            // 24-byte one after the display name.
            if (at == &entry.displayName.at && recordSize < 24) break;
            if (at == &entry.displayValue.at && recordSize < 32) break;
            out.u32(at->offset);
            out.u32(at->size);
        }
    }
    const uint64_t tableEnd = out.position();
    for (const auto& entry : entries) {
        // An element with offset 0 must have no units, and one of size 10 exactly 5. Whoever
        // changes a string's length must also update its position.
        const auto units = [](const DictPosition& at) { return at.offset ? at.size / 2 : 0; };
        if (entry.name.size() != units(entry.nameAt) || entry.value.size() != units(entry.valueAt))
            return kStatusFailed.Because("dict: name or value differs from its stored size");
        // Where elements share bytes, the one written last decides them.
        WriteUnits(out, entry.nameAt, entry.name);
        WriteUnits(out, entry.valueAt, entry.value);
        for (const DictLocalized* localized : {&entry.displayName, &entry.displayValue}) {
            if (localized->at.offset == 0) continue;
            if (localized->stored.size() != localized->at.size)
                return kStatusFailed.Because("dict: display text bytes differ from their size");
            out.seek(localized->at.offset);
            out.bytes(localized->stored);
        }
    }
    // Elements whose size is odd or that end in the gaps keep the tag's extent.
    uint64_t end = tableEnd;
    for (const auto& entry : entries)
        for (const DictPosition* at :
             {&entry.nameAt, &entry.valueAt, &entry.displayName.at, &entry.displayValue.at})
            end = std::max(end, EndOf(*at));
    out.padTo(end);
    return kStatusOk;
}
