/*
 * Decodes, measures and writes the 'bfd ' tag, whose layout is two counted curves of 16-bit values
 * followed by text bytes that run to the tag's end.
 */
#include "model/ucrbg_type.h"

namespace {

// The count is checked against the bytes left, at two bytes a value, before the resize, so a huge
// count fails here instead of allocating.
bool ReadCurve(ByteReader& in, std::vector<uint16_t>& values) {
    uint32_t n = 0;
    if (!in.u32(n) || !in.fits(in.position(), n, 2)) return false;
    values.resize(n);
    for (auto& value : values) in.u16(value);
    return true;
}

}  // namespace

void iccUcrBgType::Clear() {
    ucr.clear();
    bg.clear();
    description.clear();
    iccTagType::Clear();
}

uint32_t iccUcrBgType::GetRequiredSize() {
    // The 8 is the two 32-bit curve counts.
    const uint64_t n =
        kTagPrefixSize + 8 + 2 * uint64_t(ucr.size() + bg.size()) + description.size();
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

iccStatus iccUcrBgType::Decode() {
    if (CheckTypeSignature(kTypeUcrBg).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    std::vector<uint16_t> u, b;
    if (!in.seek(kTagPrefixSize) || !ReadCurve(in, u) || !ReadCurve(in, b))
        return Corrupt("bfd: curve count larger than the tag");
    const std::span<const uint8_t> text = in.rest();
    // The members change only after both curves were read, so a corrupt tag leaves them as they
    // were.
    ucr = std::move(u);
    bg = std::move(b);
    description.assign(text.begin(), text.end());
    return kStatusOk;
}

iccStatus iccUcrBgType::Write(ByteWriter& out) const {
    WritePrefix(out);
    for (const auto* curve : {&ucr, &bg}) {
        out.u32(uint32_t(curve->size()));
        for (uint16_t value : *curve) out.u16(value);
    }
    out.bytes(description);
    return kStatusOk;
}

std::string iccUcrBgType::DescriptionText() const {
    return TextUpToNul(description);
}
