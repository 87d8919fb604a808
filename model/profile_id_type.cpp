/*
 * Treats the tag as a table of offsets and sizes followed by blocks, each a 16-byte ID and a
 * stored description. Decode checks and parses everything before it sets count and entries, so a
 * refused tag leaves both as they were. Write puts the stored bytes back at the offsets read, and
 * GetRequiredSize takes the tag's length from those same offsets.
 */
#include "model/profile_id_type.h"

#include <algorithm>

void iccProfileSequenceIdType::Clear() {
    count = 0;
    entries.clear();
    iccTagType::Clear();
}

// The size is the furthest end, not a sum, since blocks may overlap: two entries end the table at
// 12 + 2 * 8 = 28, and a block of 60 bytes at 28 raises that to 88.
uint32_t iccProfileSequenceIdType::GetRequiredSize() {
    uint64_t end = kProfileIdHeaderSize + uint64_t(count) * kProfileIdPositionSize;
    for (const auto& entry : entries) end = std::max(end, uint64_t(entry.offset) + entry.size);
    return end > UINT32_MAX ? UINT32_MAX : uint32_t(end);
}

iccStatus iccProfileSequenceIdType::Decode() {
    if (CheckTypeSignature(kTypeProfileSequenceId).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    uint32_t n = 0;
    if (!in.seek(kTagPrefixSize) || !in.u32(n)) return Corrupt("psid: tag ends before its count");
    // Checked before the vector is sized, so a huge count in a short tag allocates no entries.
    if (!in.fits(kProfileIdHeaderSize, n, kProfileIdPositionSize))
        return Corrupt("psid: profile count larger than the tag");
    const uint64_t tableEnd = kProfileIdHeaderSize + uint64_t(n) * kProfileIdPositionSize;
    // Entries may name the same bytes and each copies them, so the sum of their sizes is held to a
    // bound.
    uint64_t budget = SharedBytesBound(in.size());
    std::vector<ProfileIdEntry> read(n);
    for (auto& entry : read) {
        in.u32(entry.offset);
        in.u32(entry.size);
        // Each entry holds its ID and at least a description's fixed part.
        if (entry.offset < tableEnd || entry.size < kProfileIdBytes + kMlucRecordsOffset ||
            !in.fits(entry.offset, entry.size, 1) || entry.size > budget)
            return Corrupt("psid: profile outside the tag or too short for its ID and description");
        budget -= entry.size;
    }
    for (auto& entry : read) {
        const uint8_t* begin = raw.get() + entry.offset;
        std::copy(begin, begin + kProfileIdBytes, entry.id.begin());
        entry.storedDescription.assign(begin + kProfileIdBytes, begin + entry.size);
        auto text = std::make_shared<iccMultiLocalizedUnicodeType>();
        const iccStatus status = text->SetRawData(entry.storedDescription.data(),
                                                  uint32_t(entry.storedDescription.size()));
        if (status.failed())
            return status == kStatusNoMemory
                       ? status
                       : Corrupt("psid: description is no multi-localized text");
        entry.description = std::move(text);
    }
    count = n;
    entries = std::move(read);
    return kStatusOk;
}

iccStatus iccProfileSequenceIdType::Write(ByteWriter& out) const {
    if (entries.size() != count)
        return kStatusFailed.Because("psid: entries do not match the count");
    WritePrefix(out);
    out.u32(count);
    for (const auto& entry : entries) {
        out.u32(entry.offset);
        out.u32(entry.size);
    }
    for (const auto& entry : entries) {
        // The entry size includes the ID: size 60 needs 44 stored bytes. Changing description
        // alone does not alter what is written.
        if (entry.storedDescription.size() + kProfileIdBytes != entry.size)
            return kStatusFailed.Because("psid: description bytes differ from the entry size");
        out.seek(entry.offset);
        out.bytes(entry.id);
        out.bytes(entry.storedDescription);
    }
    return kStatusOk;
}
