// Two tag types read for their structure only: 'svcn' spectral viewing conditions (observer
// and illuminant spectra) and 'gbd ' gamut boundary descriptions (a triangle mesh of
// vertices). Their counts and sizes are decoded and checked against the tag; the numbers stay
// in the stored bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeSpectralViewingConditions = MakeSignature("svcn");
inline constexpr uint32_t kTypeGamutBoundary = MakeSignature("gbd ");
// A spectral range: start and end wavelengths (float16) and the step count, then reserved.
inline constexpr uint32_t kSpectralRangeSize = 8;
// Type, reserved, PCS and device channel counts, vertex and triangle counts.
inline constexpr uint32_t kGamutBoundaryHeaderSize = 20;
inline constexpr uint32_t kTriangleSize = 12;

struct SpectralRange {
    uint16_t start = 0;  // float16 bits
    uint16_t end = 0;
    uint16_t steps = 0;
};

// A float16 (half precision) number as a double.
double HalfToDouble(uint16_t bits);

class iccSpectralViewingConditionsType : public iccFileOrderTagType {
public:
    iccSpectralViewingConditionsType() { SetTypeSignature(kTypeSpectralViewingConditions); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return uint32_t(stored.size()); }

    uint32_t observer = 0;
    SpectralRange observerRange;
    uint32_t illuminant = 0;
    uint32_t temperatureBits = 0;  // float32
    SpectralRange illuminantRange;
    // Bytes of the observer's three functions, of the illuminant's values, and what follows.
    uint64_t observerBytes = 0;
    uint64_t illuminantBytes = 0;
    uint64_t trailingBytes = 0;
    std::vector<uint8_t> stored;

protected:
    iccStatus Write(ByteWriter& out) const override;
};

class iccGamutBoundaryType : public iccFileOrderTagType {
public:
    iccGamutBoundaryType() { SetTypeSignature(kTypeGamutBoundary); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return uint32_t(stored.size()); }

    uint16_t pcsChannels = 0;
    uint16_t deviceChannels = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    uint64_t triangleBytes = 0;
    uint64_t pcsBytes = 0;
    uint64_t deviceBytes = 0;
    uint64_t trailingBytes = 0;
    std::vector<uint8_t> stored;

protected:
    iccStatus Write(ByteWriter& out) const override;
};
