/*
 * Moves two tag types, a single XYZ triple and an array of s15Fixed16 numbers, between raw tag
 * bytes and decoded members. Decode reads the numbers that follow an 8-byte head; SetXYZ and
 * Encode go the other way, building a whole image and handing it to the base class. ToBigEndian
 * instead swaps the words of the raw bytes in place.
 */
#include "model/xyz_type.h"

#include <cstring>
#include <new>

namespace {

// In both types a 4-byte signature and 4 reserved bytes come before the numbers.
constexpr uint32_t kFirstNumber = 8;

}  // namespace

// ---- iccXYZType ----

iccStatus iccXYZType::Decode() {
    if (CheckTypeSignature(kTypeXYZ).failed()) return Corrupt("XYZ: type signature is not 'XYZ '");
    ByteReader in = Reader();
    int32_t x, y, z;
    // The numbers go into locals first, so a tag that is too short leaves X, Y and Z as they were.
    if (!in.seek(kFirstNumber) || !in.s15Fixed16(x) || !in.s15Fixed16(y) || !in.s15Fixed16(z))
        return Corrupt("XYZ: tag ends before its first value");
    X = S15Fixed16ToDouble(x);
    Y = S15Fixed16ToDouble(y);
    Z = S15Fixed16ToDouble(z);
    return kStatusOk;
}

iccStatus iccXYZType::ToBigEndian() {
    const iccStatus status = CheckImageType(kTypeXYZ);
    if (status.failed()) return status;
    if (size < kXYZTagSize) return Corrupt("XYZ: tag ends before its first value");
    // Swaps the words at 8, 12 and 16; bytes from 20 on are left alone.
    for (uint32_t at = kFirstNumber; at < kXYZTagSize; at += 4) SwapUInt32(raw.get() + at);
    return kStatusOk;
}

iccStatus iccXYZType::SetXYZ(double x, double y, double z) {
    uint8_t image[kXYZTagSize];
    const int32_t numbers[3] = {DoubleToS15Fixed16(x), DoubleToS15Fixed16(y),
                                DoubleToS15Fixed16(z)};
    // The image is in host order, so plain copies are enough here.
    std::memcpy(image, &typeSignature, 4);
    std::memcpy(image + 4, reserved, 4);
    std::memcpy(image + kFirstNumber, numbers, sizeof numbers);
    return SetFromImage(image);
}

iccStatus iccXYZType::SetFromImage(const uint8_t image[kXYZTagSize]) {
    size = kXYZTagSize;
    return SetData(image, kXYZTagSize, true);
}

// ---- iccS15Fixed16ArrayType ----

void iccS15Fixed16ArrayType::Clear() {
    valueCount = 0;
    values.clear();
    iccTagType::Clear();
}

uint32_t iccS15Fixed16ArrayType::ValueCountFromSize() const {
    // A 44-byte tag gives (44 - 8) / 4 = 9 values; one to three odd bytes at the end are ignored.
    // The size test keeps the unsigned subtraction from wrapping.
    return size < kFirstNumber ? 0 : (size - kFirstNumber) / 4;
}

uint32_t iccS15Fixed16ArrayType::GetRequiredSize() {
    // Computed in 64 bits because 4 * valueCount can overflow 32. The capped result is above
    // INT32_MAX, so Encode refuses it instead of building an image that is too small.
    const uint64_t n = kFirstNumber + 4 * uint64_t(valueCount);
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

iccStatus iccS15Fixed16ArrayType::Decode() {
    if (CheckTypeSignature(kTypeS15Fixed16Array).failed())
        return Corrupt("s15Fixed16Array: type signature is not 'sf32'");
    ByteReader in = Reader();
    if (!in.seek(kFirstNumber)) return Corrupt("s15Fixed16Array: tag ends before its values");
    const uint32_t count = ValueCountFromSize();
    try {
        values.assign(count, 0);
    } catch (const std::bad_alloc&) {
        // Count and values are emptied together, since Encode refuses an object where they differ.
        valueCount = 0;
        values.clear();
        return kStatusNoMemory;
    }
    valueCount = count;
    for (auto& value : values) in.s15Fixed16(value);
    return kStatusOk;
}

iccStatus iccS15Fixed16ArrayType::ToBigEndian() {
    if (!raw) return kStatusWrongImageType.Because("sf32: no bytes to turn");
    SwapUInt32(raw.get());
    const uint32_t count = ValueCountFromSize();
    for (uint32_t i = 0; i < count; ++i) SwapUInt32(raw.get() + kFirstNumber + 4 * i);
    return kStatusOk;
}

iccStatus iccS15Fixed16ArrayType::Encode() {
    if (values.size() != valueCount)
        return kStatusFailed.Because("sf32: values do not match the value count");
    const uint64_t n = GetRequiredSize();
    if (n > INT32_MAX) return kStatusNoMemory;
    try {
        std::vector<uint8_t> image(n, 0);
        StoreBE32(image.data(), kTypeS15Fixed16Array);
        for (uint32_t i = 0; i < valueCount; ++i)
            StoreBE32(image.data() + kFirstNumber + 4 * i, uint32_t(values[i]));
        // Rebuilding from the encoded bytes leaves the object exactly as a load would.
        return SetRawData(image.data(), uint32_t(n));
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

std::vector<double> iccS15Fixed16ArrayType::GetValuesAsDoubles() const {
    std::vector<double> out;
    try {
        out.reserve(values.size());
        for (int32_t value : values) out.push_back(S15Fixed16ToDouble(value));
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    return out;
}
