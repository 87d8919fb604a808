// The 'curv' tag type: the identity, a single gamma value or a table of 16-bit samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tag_type.h"

struct iccTextFault;

inline constexpr uint32_t kCurveSignature = MakeSignature("curv");
// Bytes before the entries of a 'curv' tag: signature, reserved word and entry count.
inline constexpr uint32_t kCurveHeaderSize = 12;
// Tables longer than this are refused when decoded.
inline constexpr uint32_t kMaxCurveEntries = 0x10000;
// Tables longer than this are refused when imported from a curve text file: every table a
// tag may hold, so that whatever the export writes reads back.
inline constexpr uint32_t kMaxCurveTextEntries = kMaxCurveEntries;

class iccCurveType : public iccTagType {
public:
    iccCurveType();

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;
    iccStatus ToBigEndian() override;

    // Builds the curve from values on the 0..65535 scale (one value: a gamma).
    iccStatus SetEntries(uint32_t count, const double* values);
    // Builds the tag from ready 16-bit codes.
    iccStatus SetTable(uint32_t count, const uint16_t* codes);
    // Builds the tag from a host-order 'curv' image of at most available bytes.
    iccStatus SetFromImage(const uint8_t* image, uint32_t available);

    // n samples on the 0..65535 scale for evenly spaced inputs 0..1; empty when n is 0 or
    // memory runs out.
    std::vector<double> SampleValues(uint32_t n) const;
    // SampleValues rounded to integers.
    std::vector<int32_t> Sample(uint32_t n) const;

    iccStatus WriteTextFile(const std::string& path) const;
    // fault, when given, names the file, line and value the import refused.
    iccStatus ReadTextFile(const std::string& path, iccTextFault* fault = nullptr);

    uint32_t entryCount = 0;
    // Present only for two entries or more.
    std::vector<uint16_t> entries;
    double gamma = 1.0;
};

// The gamma a table curve comes closest to: the mean of the gammas of its samples at evenly
// spaced inputs, leaving out the ends and the lowest inputs where a linear segment often
// starts, and the standard deviation of those gammas, which tells how far the curve is from
// a pure power. valid is false when too few samples lie strictly inside 0..1.
struct GammaEstimate {
    bool valid = false;
    double gamma = 0;
    double deviation = 0;
};
GammaEstimate EstimateGamma(const iccCurveType& curve);

// Converts a sample on the 0..65535 scale to an integer (rounded, NaN as 0, saturated).
int32_t RoundSample(double value);
// Every value rounded by RoundSample; empty when memory runs out.
std::vector<int32_t> RoundSamples(const std::vector<double>& values);
