/*
 * Decodes two display tags into plain fields and writes them back in the same order. Bytes that
 * follow the known fields are kept in rest and written last, so they survive a load and an encode.
 * GetRequiredSize counts the same parts that Write emits, and the two must be changed together.
 */
#include "model/display_types.h"

#include <string>

// ---- iccMakeAndModelType ----

void iccMakeAndModelType::Clear() {
    manufacturer = model = serialNumber = manufactureDate = 0;
    rest.clear();
    iccTagType::Clear();
}

uint32_t iccMakeAndModelType::GetRequiredSize() {
    return kMakeAndModelFieldsSize + uint32_t(rest.size());
}

iccStatus iccMakeAndModelType::Decode() {
    if (CheckTypeSignature(kTypeMakeAndModel).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    if (!in.seek(kTagPrefixSize) || !in.u32(manufacturer) || !in.u32(model) ||
        !in.u32(serialNumber) || !in.u32(manufactureDate))
        return Corrupt("mmod: tag ends before its fields");
    const std::span<const uint8_t> tail = in.rest();
    rest.assign(tail.begin(), tail.end());
    return kStatusOk;
}

iccStatus iccMakeAndModelType::Write(ByteWriter& out) const {
    WritePrefix(out);
    for (uint32_t v : {manufacturer, model, serialNumber, manufactureDate}) out.u32(v);
    out.bytes(rest);
    return kStatusOk;
}

// Reads the letters from the top down at shifts 10, 5 and 0: 0x0443 holds 1, 2 and 3 and gives
// "ABC". Bit 15 must be clear. Five bits can also hold 0 and 27 to 31, and one such value makes
// the whole result empty.
std::string EdidManufacturerText(uint32_t code) {
    if (code == 0 || code > 0x7FFF) return {};
    std::string text;
    for (int shift = 10; shift >= 0; shift -= 5) {
        const uint32_t letter = (code >> shift) & 0x1F;
        if (letter < 1 || letter > 26) return {};
        text += char('A' + letter - 1);
    }
    return text;
}

// ---- iccNativeDisplayInfoType ----

void iccNativeDisplayInfoType::Clear() {
    dataSize = 0;
    points = {};
    gammas = {};
    gammaChannels = gammaEntryCount = gammaEntrySize = 0;
    gammaTable.clear();
    rest.clear();
    iccTagType::Clear();
}

// Three channels of 256 two-byte entries give 62 + 1536 = 1598 bytes, plus rest. For an entry size
// Decode does not read, the table is empty and its bytes are counted in rest.
uint32_t iccNativeDisplayInfoType::GetRequiredSize() {
    const uint64_t n =
        kNativeDisplayFixedSize + uint64_t(gammaTable.size()) * gammaEntrySize + rest.size();
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

iccStatus iccNativeDisplayInfoType::Decode() {
    if (CheckTypeSignature(kTypeNativeDisplayInfo).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    if (!in.seek(kTagPrefixSize) || !in.u32(dataSize))
        return Corrupt("ndin: tag ends before its data size");
    for (auto& point : points)
        if (!in.s32(point.x) || !in.s32(point.y))
            return Corrupt("ndin: tag ends before its chromaticities");
    for (auto& gamma : gammas)
        if (!in.s32(gamma)) return Corrupt("ndin: tag ends before its gammas");
    if (!in.u16(gammaChannels) || !in.u16(gammaEntryCount) || !in.u16(gammaEntrySize))
        return Corrupt("ndin: tag ends before its gamma table counts");
    gammaTable.clear();
    // With any other entry size the table stays empty and its bytes fall into rest, uninterpreted
    // but preserved.
    if (gammaEntrySize == 1 || gammaEntrySize == 2) {
        // Widened first, because the product of two 16-bit counts can overflow int.
        const uint64_t n = uint64_t(gammaChannels) * gammaEntryCount;
        // Must precede the resize; it also covers the reads in the loop, whose results are not
        // checked.
        if (!in.fits(in.position(), n, gammaEntrySize))
            return Corrupt("ndin: gamma table larger than the tag");
        gammaTable.resize(size_t(n));
        for (auto& entry : gammaTable) {
            if (gammaEntrySize == 2) {
                in.u16(entry);
            } else {
                uint8_t b = 0;
                in.u8(b);
                // One-byte entries keep their 0 to 255 value and are not scaled to 16 bits.
                entry = b;
            }
        }
    }
    const std::span<const uint8_t> tail = in.rest();
    rest.assign(tail.begin(), tail.end());
    return kStatusOk;
}

iccStatus iccNativeDisplayInfoType::Write(ByteWriter& out) const {
    WritePrefix(out);
    out.u32(dataSize);
    for (const auto& point : points) {
        out.u32(uint32_t(point.x));
        out.u32(uint32_t(point.y));
    }
    for (int32_t gamma : gammas) out.u32(uint32_t(gamma));
    out.u16(gammaChannels);
    out.u16(gammaEntryCount);
    out.u16(gammaEntrySize);
    // The counts were written as they stand, so the table must hold gammaChannels *
    // gammaEntryCount entries to read back the same. With an entry size of 1 only the low byte is
    // written.
    for (uint16_t entry : gammaTable) {
        if (gammaEntrySize == 2)
            out.u16(entry);
        else
            out.u8(uint8_t(entry));
    }
    out.bytes(rest);
    return kStatusOk;
}
