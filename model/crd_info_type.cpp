/*
 * Reads and writes the five counted strings of a 'crdi' tag, each a 32-bit length followed by that
 * many bytes, so an empty string still takes four bytes.
 */
#include "model/crd_info_type.h"

void iccCrdInfoType::Clear() {
    for (auto& s : strings) s.clear();
    iccTagType::Clear();
}

uint32_t iccCrdInfoType::GetRequiredSize() {
    // Summed in 64 bits and capped, so huge strings cannot wrap to a small size.
    uint64_t n = kTagPrefixSize;
    for (const auto& s : strings) n += 4 + s.size();
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

iccStatus iccCrdInfoType::Decode() {
    if (CheckTypeSignature(kTypeCrdInfo).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    if (!in.seek(kTagPrefixSize)) return Corrupt("crdi: tag ends before its product name");
    // Filled aside and moved in at the end, so a damaged tag leaves the old strings in place.
    std::array<std::vector<uint8_t>, kCrdInfoStrings> read;
    for (auto& s : read) {
        uint32_t n = 0;
        std::span<const uint8_t> bytes;
        if (!in.u32(n) || !in.bytes(n, bytes))
            return Corrupt("crdi: string count larger than the tag");
        s.assign(bytes.begin(), bytes.end());
    }
    strings = std::move(read);
    return kStatusOk;
}

iccStatus iccCrdInfoType::Write(ByteWriter& out) const {
    WritePrefix(out);
    for (const auto& s : strings) {
        out.u32(uint32_t(s.size()));
        out.bytes(s);
    }
    return kStatusOk;
}

std::string iccCrdInfoType::Text(uint32_t k) const {
    if (k >= kCrdInfoStrings) return {};
    return TextUpToNul(strings[k]);
}
