// iccCurve holds one 'curv' or 'para' curve: the unit in which curves are loaded, sampled,
// exported and imported, and the element of the lookup-table curve sets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/curve_type.h"
#include "model/parametric_curve_type.h"

struct iccTextFault;

class iccProfileBase;

// The length of a curve image whose first words are in host order (hostOrder) or in file
// order, or 0 when the image is neither 'curv' nor 'para' or shorter than its header.
// Computed in 64 bits: a count read from a damaged image may not fit 32 bits.
uint64_t CurveImageSize(const uint8_t* image, uint32_t available, bool hostOrder);

// Turns the curve image at bytes (file order, inside a larger tag of which available bytes
// remain) to host order in place. kStatusWrongImageType for an image that is neither
// 'curv' nor 'para', kStatusInvalidData when the image reaches past available.
iccStatus CurveImageToHostOrder(uint8_t* bytes, uint32_t available);

class iccCurve {
public:
    iccCurve() = default;
    iccCurve(iccCurve&&) = default;
    iccCurve& operator=(iccCurve&&) = default;

    void Release();
    // 'curv', 'para', or kNoSignature when empty.
    uint32_t GetTypeSignature() const;
    iccStatus CreateFor(uint32_t typeSignature);
    iccStatus LoadFromProfileBySignature(uint32_t tagSignature, iccProfileBase& profile);
    // From a host-order 'curv' or 'para' image of at most available bytes.
    iccStatus SetFromImage(const uint8_t* image, uint32_t available);
    // The curve's tag bytes in file order (size bytes), or why there are none (an empty
    // holder, a curve that cannot be encoded).
    iccTagBytes EncodedBytes();
    std::vector<double> SampleValues(uint32_t n) const;
    std::vector<int32_t> Sample(uint32_t n) const;
    iccStatus WriteTextFile(const std::string& path) const;
    // fault, when given, names the file, line and value the import refused.
    iccStatus ReadTextFile(const std::string& path, iccTextFault* fault = nullptr);

    uint32_t size = 0;
    std::unique_ptr<iccCurveType> curve;
    std::unique_ptr<iccParametricCurveType> parametricCurve;

private:
    iccTagType* Held() const;
};
