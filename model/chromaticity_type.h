// The 'chrm' chromaticity tag: the x, y chromaticity of each phosphor or colorant, and the code
// of a known set of them.
#pragma once

#include <cstdint>
#include <vector>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeChromaticity = MakeSignature("chrm");
// Type, reserved, channel count and colorant code.
inline constexpr uint32_t kChromaticityHeaderSize = 12;
// Two u16Fixed16 numbers per channel.
inline constexpr uint32_t kChromaticityChannelSize = 8;

struct ChromaticityPoint {
    uint32_t x = 0;  // u16Fixed16
    uint32_t y = 0;
};

class iccChromaticityType : public iccFileOrderTagType {
public:
    iccChromaticityType() { SetTypeSignature(kTypeChromaticity); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    // The name of a colorant code, or null for a code no set is known by.
    static const char* ColorantName(uint16_t code);

    uint16_t channelCount = 0;
    uint16_t colorant = 0;
    std::vector<ChromaticityPoint> points;

protected:
    iccStatus Write(ByteWriter& out) const override;
};
