/*
 * Decodes two tag types only as far as their counts and block sizes, without unpacking the numbers
 * in the blocks, and converts 16-bit floating-point values. Each Decode also copies the complete
 * tag into stored, and Write emits that copy. Changing a decoded field therefore does not change
 * what is written, and Write fails while stored is empty.
 */
#include "model/structure_types.h"

#include <cmath>

namespace {

// The fourth field is read only to move past it, so that the reader stands on the data behind the
// range.
bool ReadRange(ByteReader& in, SpectralRange& range) {
    uint16_t reserved = 0;
    return in.u16(range.start) && in.u16(range.end) && in.u16(range.steps) && in.u16(reserved);
}

// Steps past n numbers of width bytes, noting their byte count.
bool SkipNumbers(ByteReader& in, uint64_t n, uint64_t width, uint64_t& bytes) {
    // The fit is checked before bytes is set, so a refused count leaves bytes as it was.
    if (!in.fits(in.position(), n, width)) return false;
    bytes = n * width;
    return in.skip(bytes);
}

}  // namespace

// Reads an IEEE 754 half: 1 sign bit, 5 exponent bits, 10 mantissa bits. 0xC000 has exponent 16
// and mantissa 0, which gives -(1024 * 2^-9) = -2.
double HalfToDouble(uint16_t bits) {
    const int exponent = (bits >> 10) & 0x1F;
    const int mantissa = bits & 0x3FF;
    const double sign = (bits & 0x8000) ? -1.0 : 1.0;
    // Zero and subnormal values have no implied leading bit; the smallest, 0x0001, is 2^-24.
    if (exponent == 0) return sign * std::ldexp(mantissa, -24);
    if (exponent == 31) return mantissa ? NAN : sign * INFINITY;
    // 1024 restores the implied leading bit; 25 is the exponent bias of 15 plus the 10 mantissa
    // bits.
    return sign * std::ldexp(mantissa + 1024, exponent - 25);
}

// ---- iccSpectralViewingConditionsType ----

void iccSpectralViewingConditionsType::Clear() {
    observer = illuminant = temperatureBits = 0;
    observerRange = illuminantRange = {};
    observerBytes = illuminantBytes = trailingBytes = 0;
    stored.clear();
    iccTagType::Clear();
}

iccStatus iccSpectralViewingConditionsType::Decode() {
    if (CheckTypeSignature(kTypeSpectralViewingConditions).failed())
        return kStatusWrongImageType.Because("svcn: type signature is not svcn");
    ByteReader in = Reader();
    // The reads follow the byte layout and stop at the first failure. The observer has three
    // 4-byte numbers per step and the illuminant one, so 81 steps take 972 and 324 bytes.
    if (!in.seek(kTagPrefixSize) || !in.u32(observer) || !ReadRange(in, observerRange) ||
        !SkipNumbers(in, 3 * uint64_t(observerRange.steps), 4, observerBytes) ||
        !in.u32(illuminant) || !in.u32(temperatureBits) || !ReadRange(in, illuminantRange) ||
        !SkipNumbers(in, illuminantRange.steps, 4, illuminantBytes))
        return Corrupt("svcn: observer or illuminant larger than the tag");
    trailingBytes = in.remaining();
    stored.assign(raw.get(), raw.get() + in.size());
    return kStatusOk;
}

iccStatus iccSpectralViewingConditionsType::Write(ByteWriter& out) const {
    // Less than a prefix means that nothing was decoded, or that Clear ran since.
    if (stored.size() < kTagPrefixSize)
        return kStatusFailed.Because("tag: no stored bytes to write");
    out.bytes(stored);
    return kStatusOk;
}

// ---- iccGamutBoundaryType ----

void iccGamutBoundaryType::Clear() {
    pcsChannels = deviceChannels = 0;
    vertexCount = triangleCount = 0;
    triangleBytes = pcsBytes = deviceBytes = trailingBytes = 0;
    stored.clear();
    iccTagType::Clear();
}

iccStatus iccGamutBoundaryType::Decode() {
    if (CheckTypeSignature(kTypeGamutBoundary).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    // Triangles precede the vertex coordinates, although the vertex count comes first. The
    // products are formed in 64 bits because 0x80000000 vertices with 2 channels would wrap to 0
    // in 32 bits and pass as an empty block.
    if (!in.seek(kTagPrefixSize) || !in.u16(pcsChannels) || !in.u16(deviceChannels) ||
        !in.u32(vertexCount) || !in.u32(triangleCount) ||
        !SkipNumbers(in, triangleCount, kTriangleSize, triangleBytes) ||
        !SkipNumbers(in, uint64_t(vertexCount) * pcsChannels, 4, pcsBytes) ||
        !SkipNumbers(in, uint64_t(vertexCount) * deviceChannels, 4, deviceBytes))
        return Corrupt("gbd: vertices or triangles larger than the tag");
    trailingBytes = in.remaining();
    stored.assign(raw.get(), raw.get() + in.size());
    return kStatusOk;
}

iccStatus iccGamutBoundaryType::Write(ByteWriter& out) const {
    if (stored.size() < kTagPrefixSize)
        return kStatusFailed.Because("tag: no stored bytes to write");
    out.bytes(stored);
    return kStatusOk;
}
