/*
 * Holds one curve, either a 'curv' or a 'para' object, and passes requests on to whichever is
 * present. A load first empties the holder, then creates the object the type signature asks for
 * and lets it read its own bytes; size is copied from it afterwards. Two free functions work on
 * bare images instead: one measures them, the other turns file order into host order inside a
 * larger tag.
 */
#include "model/curve.h"

#include <cstring>
#include <new>

#include "model/profile.h"

namespace {

uint32_t LoadWord(const uint8_t* p, bool hostOrder) {
    if (!hostOrder) return LoadBE32(p);
    uint32_t v;
    // Copied with memcpy because the image may start at an address not aligned for a 32-bit read.
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t LoadHalf(const uint8_t* p, bool hostOrder) {
    if (!hostOrder) return LoadBE16(p);
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

}  // namespace

// Only the header has to be available. The result may exceed available, so callers compare the
// two: a 'curv' image with count 3 gives 12 + 2 * 3 = 18 bytes.
uint64_t CurveImageSize(const uint8_t* image, uint32_t available, bool hostOrder) {
    if (!image || available < kCurveHeaderSize) return 0;
    const uint32_t signature = LoadWord(image, hostOrder);
    if (signature == kCurveSignature)
        return kCurveHeaderSize + 2 * uint64_t(LoadWord(image + 8, hostOrder));
    if (signature == kParametricCurveSignature) {
        // A negative count, for a function type without a layout, is taken as no parameters and
        // leaves the header size alone.
        const int32_t count =
            iccParametricCurveType::ParameterCount(LoadHalf(image + 8, hostOrder));
        return kParametricHeaderSize + 4 * uint64_t(count < 0 ? 0 : count);
    }
    return 0;
}

iccStatus CurveImageToHostOrder(uint8_t* bytes, uint32_t available) {
    if (!bytes || available < 4) return Corrupt("curve: fewer than 4 bytes");
    const uint32_t signature = LoadBE32(bytes);
    if (signature != kCurveSignature && signature != kParametricCurveSignature)
        return kStatusWrongImageType.Because("curve: type signature is neither 'curv' nor 'para'");
    const uint64_t imageSize = CurveImageSize(bytes, available, false);
    // Has to come before the first swap: the loops below run to the stored count, and a refused
    // image stays unchanged.
    if (imageSize == 0 || imageSize > available)
        return Corrupt("curve: entries or parameters past the end of the tag");
    SwapUInt32(bytes);
    if (signature == kCurveSignature) {
        // Read before the swap below, after which LoadBE32 would no longer give the count on a
        // little-endian host.
        const uint32_t count = LoadBE32(bytes + 8);
        SwapUInt32(bytes + 8);
        for (uint32_t i = 0; i < count; ++i) SwapUInt16(bytes + kCurveHeaderSize + 2 * size_t(i));
    } else {
        const uint32_t count = uint32_t((imageSize - kParametricHeaderSize) / 4);
        SwapUInt16(bytes + 8);
        for (uint32_t i = 0; i < count; ++i) SwapUInt32(bytes + kParametricHeaderSize + 4 * i);
    }
    return kStatusOk;
}

void iccCurve::Release() {
    curve.reset();
    parametricCurve.reset();
    size = 0;
}

uint32_t iccCurve::GetTypeSignature() const {
    if (curve) return kCurveSignature;
    if (parametricCurve) return kParametricCurveSignature;
    return kNoSignature;
}

// Null for an empty holder. CreateFor releases both pointers before it makes one, so the order of
// the tests does not matter.
iccTagType* iccCurve::Held() const {
    if (curve) return curve.get();
    return parametricCurve.get();
}

iccStatus iccCurve::CreateFor(uint32_t typeSignature) {
    Release();
    try {
        if (typeSignature == kCurveSignature) {
            curve = std::make_unique<iccCurveType>();
        } else if (typeSignature == kParametricCurveSignature) {
            parametricCurve = std::make_unique<iccParametricCurveType>();
        } else {
            return kStatusFailed.Because("curve: type neither 'curv' nor 'para'");
        }
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    return kStatusOk;
}

iccStatus iccCurve::LoadFromProfileBySignature(uint32_t tagSignature, iccProfileBase& profile) {
    const int32_t index = profile.FindTag(tagSignature);
    if (index < 0) {
        Release();
        return kStatusFailed.Because("curve: the profile has no such tag");
    }
    iccStatus status = CreateFor(profile.GetTagTypeSignature(index));
    if (status.failed()) return status;
    iccTagType* held = Held();
    status = held->LoadFromProfileBySignature(tagSignature, profile);
    // A failed load leaves the new object in the holder with size 0, so GetTypeSignature still
    // reports its type.
    if (status.failed()) return status;
    // The bytes actually held, which never exceed the table entry's size.
    size = held->size;
    return kStatusOk;
}

iccStatus iccCurve::SetFromImage(const uint8_t* image, uint32_t available) {
    if (!image || available < 4) return kStatusNotSupported.Because("curve: fewer than 4 bytes");
    uint32_t signature;
    std::memcpy(&signature, image, 4);
    if (signature != kCurveSignature && signature != kParametricCurveSignature)
        return kStatusNotSupported.Because("curve: type signature is neither 'curv' nor 'para'");
    iccStatus status = CreateFor(signature);
    if (status.failed()) return status;
    const uint64_t imageSize = CurveImageSize(image, available, true);
    // Stands only if the object refuses the image; on success its own size replaces this one.
    size = uint32_t(imageSize <= available ? imageSize : 0);
    status = curve ? curve->SetFromImage(image, available)
                   : parametricCurve->SetFromImage(image, available);
    if (status.failed()) return status;
    size = Held()->size;
    return kStatusOk;
}

iccTagBytes iccCurve::EncodedBytes() {
    iccTagType* held = Held();
    if (!held) return {kStatusFailed.Because("curve: no curve held"), {}};
    const iccTagBytes encoded = held->EncodedBytes();
    // Encoding may change the length, so size follows it; after a failure the former size stays.
    if (encoded.status.ok()) size = held->size;
    return encoded;
}

std::vector<double> iccCurve::SampleValues(uint32_t n) const {
    if (curve) return curve->SampleValues(n);
    if (parametricCurve) return parametricCurve->SampleValues(n);
    return {};
}

std::vector<int32_t> iccCurve::Sample(uint32_t n) const {
    if (curve) return curve->Sample(n);
    if (parametricCurve) return parametricCurve->Sample(n);
    return {};
}
