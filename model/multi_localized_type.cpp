/*
 * Converts a 'mluc' tag between its bytes and two parallel vectors, where records[i] describes
 * strings[i]. Decode fills the vectors and Encode rebuilds the bytes from them. To build a tag,
 * AllocateRecords comes first, then LayOutRecords for lengths, offsets and size, then the text,
 * then Encode; SetText runs that sequence for one record. Host-order images enter through
 * SetFromImage, which measures them with ImageSize, and ToBigEndian turns such bytes in place.
 * Sizes are summed in 64 bits so that large counts and lengths cannot wrap.
 */
#include "model/multi_localized_type.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kCountOffset = 8;
constexpr uint32_t kRecordSizeOffset = 12;

// Also gives the position of the record numbered count, as the table has no gaps: TableEnd(2) is
// 16 + 24 = 40, both the end of a two-record table and the start of a third record.
uint64_t TableEnd(uint64_t count) {
    return kMlucRecordsOffset + count * kNameRecordSize;
}

}  // namespace

iccMultiLocalizedUnicodeType::~iccMultiLocalizedUnicodeType() {
    Clear();
}

// Decode goes on reading raw after AllocateRecords has called this, so the held bytes must not be
// released here.
void iccMultiLocalizedUnicodeType::Clear() {
    recordCount = 0;
    records.clear();
    strings.clear();
}

uint32_t iccMultiLocalizedUnicodeType::GetRequiredSize() {
    uint64_t n = TableEnd(recordCount);
    for (const auto& record : records) n += record.length;
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

// Drops the earlier records and sizes both vectors alike, so one index check serves both. After a
// failure recordCount is 0, as Clear left it.
iccStatus iccMultiLocalizedUnicodeType::AllocateRecords(uint32_t count) {
    Clear();
    try {
        records.assign(count, NameRecord{});
        strings.assign(count, {});
    } catch (const std::bad_alloc&) {
        records.clear();
        strings.clear();
        return kStatusNoMemory;
    }
    recordCount = count;
    return kStatusOk;
}

// The string becomes length / 2 zero units, so text has to be set after the record; an odd length
// of 7 gives 3 units. The offset is stored unchecked: Decode tests it beforehand and LayOutRecords
// computes it.
iccStatus iccMultiLocalizedUnicodeType::SetRecord(uint32_t index, const NameRecord& record) {
    if (index >= records.size())
        return kStatusFailed.Because("mluc: record index past the records");
    records[index] = record;
    try {
        strings[index].assign(record.length / 2, 0);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    return kStatusOk;
}

// Needs AllocateRecords first, with the same count. Two records of 10 and 6 bytes get offsets 40
// and 50, and size becomes 56; size changes only once every record is set.
iccStatus iccMultiLocalizedUnicodeType::LayOutRecords(std::span<const uint16_t> languages,
                                                      std::span<const uint16_t> countries,
                                                      std::span<const uint32_t> lengths) {
    if (languages.size() != recordCount || countries.size() != recordCount ||
        lengths.size() != recordCount)
        return kStatusFailed.Because(
            "mluc: languages, countries or lengths do not match the records");
    uint64_t offset = TableEnd(recordCount);
    for (uint32_t i = 0; i < recordCount; ++i) {
        if (offset + lengths[i] > INT32_MAX) return kStatusNoMemory;
        const iccStatus status =
            SetRecord(i, NameRecord{languages[i], countries[i], lengths[i], uint32_t(offset)});
        if (status.failed()) return status;
        offset += lengths[i];
    }
    size = uint32_t(offset);
    return kStatusOk;
}

// Reads exactly as many bytes as the string has units and does not stop at a 0, so the record's
// length decides how many bytes the caller must supply.
iccStatus iccMultiLocalizedUnicodeType::SetRecordFromAscii(uint32_t index, const char* bytes) {
    if (index >= records.size() || !bytes)
        return kStatusFailed.Because("mluc: record index past the records, or no text");
    auto& units = strings[index];
    // Through uint8_t the byte 0xE9 becomes unit 0x00E9; where char is signed, converting it
    // directly would give 0xFFE9.
    for (size_t j = 0; j < units.size(); ++j) units[j] = uint8_t(bytes[j]);
    return kStatusOk;
}

iccStatus iccMultiLocalizedUnicodeType::SetText(const char* text) {
    if (!text) text = "";
    const size_t n = std::strlen(text);
    if (n > INT32_MAX / 2 - TableEnd(1)) return kStatusNoMemory;
    SetTypeSignature(kTypeMultiLocalizedUnicode);
    iccStatus status = AllocateRecords(1);
    if (status.failed()) return status;
    const uint16_t language = kLanguageEnglish;
    const uint16_t country = kCountryUS;
    // Counts the terminator, which SetRecordFromAscii copies along with the text: "Hi" takes 6
    // bytes at offset 28, so size becomes 34.
    const uint32_t length = uint32_t(2 * (n + 1));
    status = LayOutRecords({&language, 1}, {&country, 1}, {&length, 1});
    if (status.failed()) return status;
    status = SetRecordFromAscii(0, text);
    if (status.failed()) return status;
    return Encode();
}

iccStatus iccMultiLocalizedUnicodeType::Decode() {
    if (CheckTypeSignature(kTypeMultiLocalizedUnicode).failed())
        return Corrupt("multiLocalizedUnicode: type signature not 'mluc'");
    // A decode sets size to the content's size, which differs from the bytes raw holds when
    // the strings have gaps or share bytes; the strings are found within the bytes held.
    const uint32_t held = RawBytes();
    ByteReader in(raw.get(), held);
    uint32_t type = 0, count = 0, width = 0;
    if (!in.u32(type) || !in.skip(4) || !in.u32(count) || !in.u32(width))
        return Corrupt("multiLocalizedUnicode: tag ends before its record count and size");
    if (type != kTypeMultiLocalizedUnicode)
        return kStatusWrongImageType.Because("multiLocalizedUnicode: type signature is not 'mluc'");
    if (width != kNameRecordSize) return Corrupt("multiLocalizedUnicode: record size not 12");
    // The whole record table must be present before anything is allocated for it.
    if (!in.fits(kMlucRecordsOffset, count, kNameRecordSize))
        return Corrupt("multiLocalizedUnicode: record table past the end of the tag");
    // Records may name the same string bytes, so their lengths can add up to far more than
    // the tag holds; the decoded copies are bounded by the bytes at hand before any string
    // is copied, so a small tag cannot ask for gigabytes.
    uint64_t claimed = TableEnd(count);
    for (uint32_t i = 0; i < count; ++i) claimed += LoadBE32(raw.get() + TableEnd(i) + 4);
    if (claimed > INT32_MAX || claimed > SharedBytesBound(held))
        return Corrupt("multiLocalizedUnicode: string lengths far larger than the tag");

    iccStatus status = AllocateRecords(count);
    if (status.failed()) return status;
    recordSize = kNameRecordSize;
    uint64_t total = TableEnd(count);
    for (uint32_t i = 0; i < count; ++i) {
        NameRecord record;
        in.seek(TableEnd(i));
        in.u16(record.language);
        in.u16(record.country);
        in.u32(record.length);
        in.u32(record.offset);
        // Added in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
        // pass.
        if (uint64_t(record.offset) + record.length > held)
            return Corrupt("multiLocalizedUnicode: string past the end of the tag");
        status = SetRecord(i, record);
        if (status.failed()) return status;
        total += record.length;
        in.seek(record.offset);
        for (auto& unit : strings[i]) in.u16(unit);
    }
    if (total > INT32_MAX) return Corrupt("multiLocalizedUnicode: strings larger than 2 GiB");
    size = uint32_t(total);
    // Records that share string bytes need more than the tag holds; raw is grown so that it
    // always holds at least size bytes.
    if (size > held) {
        try {
            // Two records sharing one 10-byte string in a 50-byte tag need 40 + 10 + 10 = 60
            // bytes. The added bytes are zero, because make_unique value-initializes the array.
            auto grown = std::make_unique<uint8_t[]>(size_t(size) + PaddingTo4(size));
            std::memcpy(grown.get(), raw.get(), held);
            raw = std::move(grown);
        } catch (const std::bad_alloc&) {
            return kStatusNoMemory;
        }
        SetRawBytes(size);
    }
    return kStatusOk;
}

// Needs a nonzero size, which LayOutRecords or Decode sets, but works out the length again from
// the records. Strings that shared bytes in a decoded tag are written out separately.
iccStatus iccMultiLocalizedUnicodeType::Encode() {
    if (size == 0) return kStatusFailed.Because("mluc: nothing to encode");
    if (records.size() != recordCount || strings.size() != recordCount)
        return kStatusFailed.Because("mluc: records do not match the record count");
    // Strings are laid out afresh, one after another right after the record table, whatever
    // offsets a decoded tag had.
    uint64_t offset = TableEnd(recordCount);
    for (auto& record : records) {
        record.offset = uint32_t(offset);
        offset += record.length;
        if (offset > INT32_MAX) return kStatusNoMemory;
    }
    if (AllocateRaw(uint32_t(offset)).failed()) return kStatusNoMemory;
    uint8_t* out = raw.get();
    std::memset(out, 0, size);
    StoreBE32(out, typeSignature);
    std::memcpy(out + 4, reserved, 4);
    StoreBE32(out + kCountOffset, recordCount);
    StoreBE32(out + kRecordSizeOffset, kNameRecordSize);
    recordSize = kNameRecordSize;
    for (uint32_t i = 0; i < recordCount; ++i) {
        const NameRecord& record = records[i];
        uint8_t* entry = out + TableEnd(i);
        StoreBE16(entry, record.language);
        StoreBE16(entry + 2, record.country);
        StoreBE32(entry + 4, record.length);
        StoreBE32(entry + 8, record.offset);
        uint8_t* unit = out + record.offset;
        // Follows the units of strings[i], not length, so each string must keep the length / 2
        // units SetRecord gave it. An odd length leaves its last byte to the memset.
        for (uint16_t value : strings[i]) {
            StoreBE16(unit, value);
            unit += 2;
        }
    }
    return kStatusOk;
}

// Each count, length and offset is read before it is turned, since LoadHost32 expects host order.
// The count and record size are turned last.
iccStatus iccMultiLocalizedUnicodeType::ToBigEndian() {
    const iccStatus status = CheckImageType(kTypeMultiLocalizedUnicode);
    if (status.failed()) return status;
    if (size < kMlucRecordsOffset)
        return Corrupt("multiLocalizedUnicode: tag ends before its record count and size");
    uint8_t* p = raw.get();
    const uint32_t count = LoadHost32(p + kCountOffset);
    if (LoadHost32(p + kRecordSizeOffset) != kNameRecordSize)
        return Corrupt("multiLocalizedUnicode: record size not 12");
    if (TableEnd(count) > size)
        return Corrupt("multiLocalizedUnicode: records past the end of the tag");
    try {
        // Records may share string bytes; each unit is turned once.
        std::vector<bool> turned(size, false);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* entry = p + TableEnd(i);
            const uint32_t length = LoadHost32(entry + 4);
            const uint32_t offset = LoadHost32(entry + 8);
            if (uint64_t(offset) + length > size)
                return Corrupt("multiLocalizedUnicode: string past the end of the tag");
            // Leaves an odd last byte alone: length 5 turns the units at 0 and 2. Written as j <
            // length - 1, the test would wrap for an empty string.
            for (uint32_t j = 0; j + 1 < length; j += 2) {
                if (turned[offset + j]) continue;
                turned[offset + j] = true;
                SwapUInt16(p + offset + j);
            }
            SwapUInt16(entry);
            SwapUInt16(entry + 2);
            SwapUInt32(entry + 4);
            SwapUInt32(entry + 8);
        }
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    SwapUInt32(p + kCountOffset);
    SwapUInt32(p + kRecordSizeOffset);
    return kStatusOk;
}

// Checks only the table against available and does not look at string offsets. Records of 10 and 6
// bytes give 16 + 24 + 16 = 56; a shared string counts once for each record.
uint64_t iccMultiLocalizedUnicodeType::ImageSize(const uint8_t* image, uint32_t available) {
    if (!image || available < kMlucRecordsOffset) return 0;
    const uint64_t count = LoadHost32(image + kCountOffset);
    const uint64_t width = LoadHost32(image + kRecordSizeOffset);
    if (width != kNameRecordSize) return kMlucRecordsOffset + count * width;
    if (TableEnd(count) > available) return 0;
    uint64_t n = TableEnd(count);
    for (uint64_t i = 0; i < count; ++i) n += LoadHost32(image + TableEnd(i) + 4);
    return n;
}

iccStatus iccMultiLocalizedUnicodeType::SetFromImage(const uint8_t* image, uint32_t available) {
    const uint64_t n = ImageSize(image, available);
    // The lower bound also catches the 0 that ImageSize returns for a null or short image; the
    // upper one makes the cast lossless.
    if (n < kMlucRecordsOffset || n > available)
        return Corrupt("multiLocalizedUnicode: tag larger than the bytes that hold it");
    size = uint32_t(n);
    return SetData(image, size, true);
}

// Ignores the country. The pointer leads into strings, so it must not be kept once the records are
// cleared or allocated again.
const std::vector<uint16_t>* iccMultiLocalizedUnicodeType::FindString(uint16_t language) const {
    for (size_t i = 0; i < records.size() && i < strings.size(); ++i)
        if (records[i].language == language) return &strings[i];
    return nullptr;
}
