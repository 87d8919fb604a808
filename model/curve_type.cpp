/*
 * Turns 'curv' tags into curves and back, and samples them. The setters form one path: SetEntries
 * makes 16-bit codes, SetTable packs them into a host-order image, and SetFromImage checks its
 * length and hands it to SetData. Decode tells three forms apart by the count: 0 is the identity,
 * 1 a gamma, more a table. SampleValues covers all three, and EstimateGamma works on its samples.
 */
#include "model/curve_type.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

double InputOfSample(uint32_t i, uint32_t n) {
    return n > 1 ? double(i) / double(n - 1) : 0.0;
}

// A sample value as a 16-bit table code: clamped to the code range, NaN as 0.
uint16_t ValueToCode(double value) {
    // NaN has to be caught before the conversion, which is undefined for it. Halves go up: 12.5
    // becomes 13.
    if (std::isnan(value) || value < 0.0) return 0;
    if (value > 65535.0) return 65535;
    return uint16_t(value + 0.5);
}

}  // namespace

int32_t RoundSample(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = value + 0.5;
    // The limits are tested before the conversion, as a double outside the range of int32_t has no
    // defined integer value.
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

iccCurveType::iccCurveType() {
    SetTypeSignature(kCurveSignature);
}

void iccCurveType::Clear() {
    entryCount = 0;
    entries.clear();
    iccTagType::Clear();
}

uint32_t iccCurveType::GetRequiredSize() {
    return kCurveHeaderSize + 2 * entryCount;
}

iccStatus iccCurveType::Decode() {
    if (CheckTypeSignature(kCurveSignature).failed())
        return Corrupt("curve: type signature not 'curv'");
    ByteReader reader = Reader();
    uint32_t count = 0;
    if (!reader.seek(kTagPrefixSize) || !reader.u32(count))
        return Corrupt("curve: tag ends before its count");
    // Comes before the table is allocated, so a count of millions in a short tag costs no memory.
    if (!reader.fits(kCurveHeaderSize, count, 2))
        return Corrupt("curve: entries past the end of the tag");
    if (count > kMaxCurveEntries) return Corrupt("curve: more than 65536 entries");
    if (count == 0) {
        gamma = 1.0;
        entries.clear();
    } else if (count == 1) {
        uint16_t code = 0;
        reader.u16(code);
        gamma = U8Fixed8ToDouble(code);
        entries.clear();
    } else {
        std::vector<uint16_t> table(count);
        if (!reader.u16s(table.data(), table.size()))
            return Corrupt("curve: entries past the end of the tag");
        entries = std::move(table);
    }
    // Set last, so a refused tag leaves the former entries and count together.
    entryCount = count;
    return kStatusOk;
}

iccStatus iccCurveType::ToBigEndian() {
    if (!raw || size < kCurveHeaderSize)
        return kStatusWrongImageType.Because("curve: tag ends before its entry count");
    const iccStatus status = CheckImageType(kCurveSignature);
    if (status.failed()) return status;
    uint8_t* image = raw.get();
    const uint32_t count = LoadHost32(image + 8);
    if (uint64_t(kCurveHeaderSize) + 2 * uint64_t(count) > size)
        return Corrupt("curve: entries past the end of the tag");
    SwapUInt32(image + 8);
    for (uint32_t i = 0; i < count; ++i) SwapUInt16(image + kCurveHeaderSize + 2 * size_t(i));
    return kStatusOk;
}

iccStatus iccCurveType::SetTable(uint32_t count, const uint16_t* codes) {
    const uint64_t imageSize = kCurveHeaderSize + 2 * uint64_t(count);
    if (count > kMaxCurveEntries) return Corrupt("curve: more entries than a curve holds");
    try {
        // Zero-filled, which leaves the reserved word at offset 4 as 0. codes may be null when
        // count is 0, since the loop then does not run.
        std::vector<uint8_t> image(imageSize);
        StoreHost32(image.data(), kCurveSignature);
        StoreHost32(image.data() + 8, count);
        for (uint32_t i = 0; i < count; ++i)
            StoreHost16(image.data() + kCurveHeaderSize + 2 * size_t(i), codes[i]);
        return SetFromImage(image.data(), uint32_t(imageSize));
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus iccCurveType::SetFromImage(const uint8_t* image, uint32_t available) {
    if (!image || available < 4 || LoadHost32(image) != kCurveSignature)
        return kStatusWrongImageType.Because("curve: type signature is not 'curv'");
    if (available < kCurveHeaderSize) return Corrupt("curve: tag ends before its entry count");
    const uint64_t imageSize = kCurveHeaderSize + 2 * uint64_t(LoadHost32(image + 8));
    if (imageSize > available) return Corrupt("curve: entries past the end of the tag");
    size = uint32_t(imageSize);
    return SetData(image, size, true);
}

iccStatus iccCurveType::SetEntries(uint32_t count, const double* values) {
    if (count == 0) {
        gamma = 1.0;
        return SetTable(0, nullptr);
    }
    if (count == 1) {
        gamma = values[0];
        // A gamma of 2.2 is 563.2 in 256ths and is stored as 563, so the tag carries 2.19921875.
        const uint16_t code = uint16_t(DoubleToU8Fixed8(values[0]) & 0xFFFF);
        return SetTable(1, &code);
    }
    if (count > kMaxCurveEntries) return Corrupt("curve: more entries than a curve holds");
    try {
        std::vector<uint16_t> codes(count);
        for (uint32_t i = 0; i < count; ++i) codes[i] = ValueToCode(values[i]);
        return SetTable(count, codes.data());
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

std::vector<double> iccCurveType::SampleValues(uint32_t n) const {
    std::vector<double> samples;
    try {
        samples.resize(n);
    } catch (const std::bad_alloc&) {
        return {};
    }
    const size_t m = entries.size();
    // Identity and gamma share this branch, the identity as gamma 1. Gamma 2 at input 0.5 gives
    // 0.25 * 65535 = 16383.75.
    if (entryCount <= 1 || m < 2) {
        for (uint32_t i = 0; i < n; ++i)
            samples[i] = std::pow(InputOfSample(i, n), gamma) * 65535.0;
        return samples;
    }
    if (m == n) {
        for (uint32_t i = 0; i < n; ++i) samples[i] = entries[i];
        return samples;
    }
    const double last = double(m - 1);
    for (uint32_t i = 0; i < n; ++i) {
        // p is the place in the table: 3 entries sampled 5 times give p = 0, 0.5, 1, 1.5 and 2.
        // With entries 0, 100 and 400 the fourth sample is 100 + 0.5 * 300 = 250.
        const double p = n > 1 ? last * double(i) / double(n - 1) : 0.0;
        if (p <= 0.0) {
            samples[i] = entries[0];
        } else if (p >= last) {
            // Kept apart from interpolation because entries[lo + 1] would lie past the end here.
            samples[i] = entries[m - 1];
        } else {
            const size_t lo = size_t(std::floor(p));
            const double low = entries[lo];
            samples[i] = low + (p - double(lo)) * (double(entries[lo + 1]) - low);
        }
    }
    return samples;
}

std::vector<int32_t> RoundSamples(const std::vector<double>& values) {
    std::vector<int32_t> samples;
    try {
        samples.reserve(values.size());
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (double v : values) samples.push_back(RoundSample(v));
    return samples;
}

std::vector<int32_t> iccCurveType::Sample(uint32_t n) const {
    return RoundSamples(SampleValues(n));
}

namespace {

// Samples the estimate takes, and the input below which they are left out.
constexpr uint32_t kGammaSamples = 4097;
constexpr double kGammaLowestInput = 0.07;

}  // namespace

GammaEstimate EstimateGamma(const iccCurveType& curve) {
    GammaEstimate estimate;
    const std::vector<double> samples = curve.SampleValues(kGammaSamples);
    if (samples.size() != kGammaSamples) return estimate;
    double sum = 0, sumOfSquares = 0;
    uint32_t n = 0;
    // Leaves out x = 0, whose logarithm is infinite, and x = 1, whose logarithm 0 would be the
    // divisor.
    for (uint32_t i = 1; i + 1 < kGammaSamples; ++i) {
        const double x = double(i) / (kGammaSamples - 1);
        const double y = samples[i] / 65535.0;
        // Samples at or beyond 0 and 1 are clipped or have no logarithm, and would distort the
        // mean. The first x used is 287 / 4096, since 286 / 4096 is about 0.0698.
        if (x <= kGammaLowestInput || y <= 0 || y >= 1) continue;
        const double gamma = std::log(y) / std::log(x);
        sum += gamma;
        sumOfSquares += gamma * gamma;
        ++n;
    }
    if (n < 2) return estimate;
    estimate.valid = true;
    estimate.gamma = sum / n;
    // The variance with divisor n - 1, hence at least two gammas. For 2 and 2.2 it is (2 * 8.84 -
    // 4.2 * 4.2) / 2 = 0.02, a deviation of about 0.141.
    const double variance = (n * sumOfSquares - sum * sum) / (double(n) * (n - 1));
    // For a pure power, rounding can push the variance slightly below 0, where sqrt would give
    // NaN.
    estimate.deviation = variance > 0 ? std::sqrt(variance) : 0;
    return estimate;
}
