/*
 * Handles two colorant lists that each follow a 32-bit count: one byte per colorant for the order,
 * and a 38-byte record of name and PCS numbers for the table. In both, Decode proves the count
 * against the tag's size before storing anything, and Write refuses when count and list length
 * differ, so whoever changes one must change the other.
 */
#include "model/colorant_types.h"

// ---- iccColorantOrderType ----

void iccColorantOrderType::Clear() {
    count = 0;
    order.clear();
    iccTagType::Clear();
}

uint32_t iccColorantOrderType::GetRequiredSize() {
    // Summed in 64 bits and capped: in 32 bits a count of 0xFFFFFFFF plus 12 would wrap to 11.
    const uint64_t n = kColorantHeaderSize + uint64_t(count);
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

iccStatus iccColorantOrderType::Decode() {
    if (CheckTypeSignature(kTypeColorantOrder).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    uint32_t n = 0;
    if (!in.seek(kTagPrefixSize) || !in.u32(n)) return Corrupt("clro: tag ends before its count");
    std::span<const uint8_t> numbers;
    if (!in.bytes(n, numbers)) return Corrupt("clro: colorant count larger than the tag");
    // The span only views the tag's bytes, so they are copied here. The numbers are not checked
    // for range or repeats.
    order.assign(numbers.begin(), numbers.end());
    count = n;
    return kStatusOk;
}

iccStatus iccColorantOrderType::Write(ByteWriter& out) const {
    if (order.size() != count)
        return kStatusFailed.Because("clro: order does not match the colorant count");
    WritePrefix(out);
    out.u32(count);
    out.bytes(order);
    return kStatusOk;
}

// ---- iccColorantTableType ----

std::string ColorantEntry::Name() const {
    return TextUpToNul(name);
}

void iccColorantTableType::Clear() {
    count = 0;
    entries.clear();
    iccTagType::Clear();
}

uint32_t iccColorantTableType::GetRequiredSize() {
    // 3 colorants need 12 + 3 * 38 = 126 bytes; the cap works as for the order tag.
    const uint64_t n = kColorantHeaderSize + uint64_t(count) * kColorantEntrySize;
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

iccStatus iccColorantTableType::Decode() {
    if (CheckTypeSignature(kTypeColorantTable).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    uint32_t n = 0;
    if (!in.seek(kTagPrefixSize) || !in.u32(n)) return Corrupt("clrt: tag ends before its count");
    // The whole table must be present before anything is allocated for it.
    if (!in.fits(kColorantHeaderSize, n, kColorantEntrySize))
        return Corrupt("clrt: colorant count larger than the tag");
    std::vector<ColorantEntry> read(n);
    for (auto& entry : read) {
        // All 32 bytes are kept, including any after the first NUL, so Write gives the field back
        // unchanged.
        in.copy(entry.name.data(), kColorantNameSize);
        for (auto& value : entry.pcs) in.u16(value);
    }
    entries = std::move(read);
    count = n;
    return kStatusOk;
}

iccStatus iccColorantTableType::Write(ByteWriter& out) const {
    if (entries.size() != count)
        return kStatusFailed.Because("clrt: colorants do not match the colorant count");
    WritePrefix(out);
    out.u32(count);
    for (const auto& entry : entries) {
        out.bytes(entry.name);
        for (uint16_t value : entry.pcs) out.u16(value);
    }
    return kStatusOk;
}
