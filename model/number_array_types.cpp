/*
 * Turns a number array tag into 64-bit values and back, most significant byte first. The type
 * signature picks the number width; Decode records it, and Write refuses when the two disagree.
 * Leftover bytes, too few for a whole number, are kept in trailing and written back after the
 * values.
 */
#include "model/number_array_types.h"

uint32_t iccNumberArrayType::NumberWidth(uint32_t type) {
    switch (type) {
        case kTypeUInt8Array:
            return 1;
        case kTypeUInt16Array:
            return 2;
        case kTypeUInt32Array:
        case kTypeU16Fixed16Array:
            return 4;
        case kTypeUInt64Array:
            return 8;
        default:
            return 0;
    }
}

void iccNumberArrayType::Clear() {
    values.clear();
    trailing.clear();
    width = 0;
    iccTagType::Clear();
}

uint32_t iccNumberArrayType::GetRequiredSize() {
    const uint64_t n = kTagPrefixSize + uint64_t(width) * values.size() + trailing.size();
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

iccStatus iccNumberArrayType::Decode() {
    const uint32_t w = NumberWidth(typeSignature);
    if (w == 0) return kWrongTypeSignature;
    ByteReader in = Reader();
    if (!in.seek(kTagPrefixSize)) return Corrupt("array: tag ends before its numbers");
    // Rounds down: 11 bytes of 'ui32' data give 2 values and leave 3 bytes for trailing.
    std::vector<uint64_t> read(in.remaining() / w);
    for (auto& value : read) {
        uint8_t b[8] = {};
        in.copy(b, w);
        uint64_t v = 0;
        for (uint32_t k = 0; k < w; ++k) v = (v << 8) | b[k];
        value = v;
    }
    const std::span<const uint8_t> tail = in.rest();
    trailing.assign(tail.begin(), tail.end());
    values = std::move(read);
    width = w;
    return kStatusOk;
}

iccStatus iccNumberArrayType::Write(ByteWriter& out) const {
    // width is 0 until Decode sets it, and again after Clear, so values filled in by hand need it
    // set too.
    const uint32_t w = NumberWidth(typeSignature);
    if (w == 0 || w != width)
        return kStatusFailed.Because("number array: value width does not match the type");
    WritePrefix(out);
    for (uint64_t value : values) {
        for (uint32_t k = w; k-- > 0;) out.u8(uint8_t(value >> (8 * k)));
    }
    out.bytes(trailing);
    return kStatusOk;
}
