// The 'XYZ ' tag (one CIE XYZ value is decoded) and the 'sf32' array of s15Fixed16 numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "model/tag_type.h"

inline constexpr uint32_t kTypeXYZ = MakeSignature("XYZ ");
inline constexpr uint32_t kTypeS15Fixed16Array = MakeSignature("sf32");
inline constexpr uint32_t kXYZTagSize = 20;

class iccXYZType : public iccTagType {
public:
    iccXYZType() { SetTypeSignature(kTypeXYZ); }

    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return kXYZTagSize; }
    iccStatus ToBigEndian() override;

    // Replaces the tag by a 20-byte tag holding the three values, rounded to 1/65536.
    iccStatus SetXYZ(double x, double y, double z);
    // Sets the tag from a 20-byte host-order image.
    iccStatus SetFromImage(const uint8_t image[kXYZTagSize]);

    double X = 0;
    double Y = 0;
    double Z = 0;
};

class iccS15Fixed16ArrayType : public iccTagType {
public:
    iccS15Fixed16ArrayType() { SetTypeSignature(kTypeS15Fixed16Array); }
    ~iccS15Fixed16ArrayType() override { Clear(); }

    void Clear() override;
    iccStatus Encode() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;
    iccStatus ToBigEndian() override;

    // (size - 8) / 4; 0 for a tag too short to hold any value.
    uint32_t ValueCountFromSize() const;
    // Every value divided by 65536; empty when there are none or no memory.
    std::vector<double> GetValuesAsDoubles() const;

    uint32_t valueCount = 0;
    std::vector<int32_t> values;  // s15Fixed16 numbers in host order
};
