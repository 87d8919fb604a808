// The 'para' tag type: one of five parametric tone functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tag_type.h"

struct iccTextFault;

inline constexpr uint32_t kParametricCurveSignature = MakeSignature("para");
// Bytes before the parameters of a 'para' tag: signature, reserved, type and reserved.
inline constexpr uint32_t kParametricHeaderSize = 12;
// The largest parameter count of any function type (type 4: g, a, b, c, d, e, f).
inline constexpr int32_t kMaxParameters = 7;

class iccParametricCurveType : public iccTagType {
public:
    iccParametricCurveType();

    void Clear() override;
    iccStatus Encode() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;
    iccStatus ToBigEndian() override;

    // 1, 3, 4, 5, 7 for function types 0 to 4, -1 for any other type.
    static int32_t ParameterCount(uint32_t functionType);

    iccStatus SetParameters(uint32_t type, int32_t count, const double* values);
    // Builds the tag from a host-order 'para' image of at most available bytes.
    iccStatus SetFromImage(const uint8_t* image, uint32_t available);

    // n samples on the 0..65535 scale; empty for an unknown function type.
    std::vector<double> SampleValues(uint32_t n) const;
    std::vector<int32_t> Sample(uint32_t n) const;

    iccStatus WriteTextFile(const std::string& path) const;
    // fault, when given, names the file, line and value the import refused.
    iccStatus ReadTextFile(const std::string& path, iccTextFault* fault = nullptr);

    uint16_t functionType = 0xFFFF;
    // g, a, b, c, d, e, f, as many as the function type has.
    std::vector<double> parameters;
    int32_t parameterCount = 0;
};
