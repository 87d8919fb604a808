/*
 * Holds a parametric tone curve as a function type and its parameters, and evaluates it. Decode
 * reads the fields from the tag; SetParameters goes the other way by composing a host-order image
 * and handing it to SetFromImage, and Encode rebuilds the tag by the same path. ParameterCount
 * ties these together: its count is what the tag's size is checked against, and its -1 marks a
 * type that can be decoded but neither written nor sampled.
 */
#include "model/parametric_curve_type.h"

#include <cmath>
#include <cstring>
#include <new>

#include "model/curve_type.h"

namespace {

// Results above the top of the scale stop just past it; Sample rounds them to 65535.
constexpr double kSampleCeiling = 65535.01;

double ClampAbove(double v) {
    return v > kSampleCeiling ? kSampleCeiling : v;
}
double ClampBelow(double v) {
    return v < 0.0 ? 0.0 : v;
}
double ClampBoth(double v) {
    return v > kSampleCeiling ? kSampleCeiling : ClampBelow(v);
}

// An unknown type counts as having no parameters, so its image is taken to be the 12-byte header
// alone.
uint32_t CountForImage(uint16_t type) {
    const int32_t count = iccParametricCurveType::ParameterCount(type);
    return count < 0 ? 0 : uint32_t(count);
}

}  // namespace

iccParametricCurveType::iccParametricCurveType() {
    SetTypeSignature(kParametricCurveSignature);
}

int32_t iccParametricCurveType::ParameterCount(uint32_t type) {
    static constexpr int32_t kCounts[] = {1, 3, 4, 5, 7};
    return type < 5 ? kCounts[type] : -1;
}

void iccParametricCurveType::Clear() {
    parameters.clear();
    parameterCount = 0;
    functionType = 0xFFFF;
    iccTagType::Clear();
}

uint32_t iccParametricCurveType::GetRequiredSize() {
    // Decoding an unknown type leaves a count of -1, which must not reach the unsigned cast.
    return kParametricHeaderSize + 4 * uint32_t(parameterCount > 0 ? parameterCount : 0);
}

iccStatus iccParametricCurveType::Decode() {
    if (CheckTypeSignature(kParametricCurveSignature).failed())
        return Corrupt("parametricCurve: type signature not 'para'");
    ByteReader reader = Reader();
    uint16_t type = 0;
    if (!reader.seek(kTagPrefixSize) || !reader.u16(type) || !reader.skip(2))
        return Corrupt("parametricCurve: tag ends before its function type");
    const int32_t count = ParameterCount(type);
    std::vector<double> values;
    // For an unknown type count is -1 and the loop does not run, so the decode succeeds without
    // parameters. The fields are assigned only after the last read; a tag cut short leaves the
    // previous ones in place.
    for (int32_t i = 0; i < count; ++i) {
        int32_t n = 0;
        if (!reader.s15Fixed16(n))
            return Corrupt("parametricCurve: parameters past the end of the tag");
        values.push_back(S15Fixed16ToDouble(n));
    }
    functionType = type;
    parameterCount = count;
    parameters = std::move(values);
    return kStatusOk;
}

iccStatus iccParametricCurveType::ToBigEndian() {
    if (!raw || size < kParametricHeaderSize)
        return kStatusWrongImageType.Because("parametricCurve: tag ends before its function type");
    const iccStatus status = CheckImageType(kParametricCurveSignature);
    if (status.failed()) return status;
    uint8_t* image = raw.get();
    const uint32_t count = CountForImage(LoadHost16(image + 8));
    if (kParametricHeaderSize + 4 * count > size)
        return Corrupt("parametricCurve: parameters past the end of the tag");
    SwapUInt16(image + 8);
    for (uint32_t i = 0; i < count; ++i) SwapUInt32(image + kParametricHeaderSize + 4 * i);
    return kStatusOk;
}

iccStatus iccParametricCurveType::SetParameters(uint32_t type, int32_t count,
                                                const double* values) {
    // An unknown type has no parameter layout, so it cannot be written.
    if (count < 0 || count != ParameterCount(type))
        return kStatusNotSupported.Because("parametricCurve: function type not 0 to 4");
    try {
        const uint32_t imageSize = kParametricHeaderSize + 4 * uint32_t(count);
        std::vector<uint8_t> image(imageSize, 0);
        const uint32_t signature = kParametricCurveSignature;
        const uint16_t type16 = uint16_t(type);
        std::memcpy(image.data(), &signature, 4);
        std::memcpy(image.data() + 8, &type16, 2);
        for (int32_t i = 0; i < count; ++i) {
            // s15Fixed16 counts in steps of 1/65536: 2.2 is stored as 144179, which stands for
            // about 2.199997.
            const int32_t fixed = DoubleToS15Fixed16(values[i]);
            std::memcpy(image.data() + kParametricHeaderSize + 4 * i, &fixed, 4);
        }
        functionType = type16;
        parameterCount = count;
        size = imageSize;
        return SetFromImage(image.data(), imageSize);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus iccParametricCurveType::SetFromImage(const uint8_t* image, uint32_t available) {
    if (!image || available < 4 || LoadHost32(image) != kParametricCurveSignature)
        return kStatusWrongImageType.Because("parametricCurve: type signature is not 'para'");
    if (available < kParametricHeaderSize)
        return Corrupt("parametricCurve: tag ends before its function type");
    // Only the bytes the type needs are used: type 3 has 5 parameters and takes 12 + 20 = 32, and
    // anything after that is ignored.
    const uint32_t imageSize = kParametricHeaderSize + 4 * CountForImage(LoadHost16(image + 8));
    if (imageSize > available)
        return Corrupt("parametricCurve: parameters past the end of the tag");
    size = imageSize;
    return SetData(image, size, true);
}

iccStatus iccParametricCurveType::Encode() {
    if (parameterCount < 0 || parameters.size() < size_t(parameterCount))
        return kStatusNotSupported.Because(
            "parametricCurve: fewer parameters than its function needs");
    // The fields are copied first: rebuilding the tag releases them.
    const std::vector<double> values = parameters;
    return SetParameters(functionType, parameterCount, values.data());
}

// The count comes from functionType and is checked against the vector, as both fields are public.
// Running out of memory gives an empty result too.
std::vector<double> iccParametricCurveType::SampleValues(uint32_t n) const {
    const int32_t count = ParameterCount(functionType);
    if (count < 0 || parameters.size() < size_t(count)) return {};
    double p[kMaxParameters] = {0, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < count; ++i) p[i] = parameters[i];
    const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    std::vector<double> samples;
    try {
        samples.resize(n);
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (uint32_t i = 0; i < n; ++i) {
        // Spreads n points over 0 to 1 with both ends included: n = 3 gives 0, 0.5 and 1. A single
        // sample sits at 0, which avoids dividing by zero.
        const double x = n > 1 ? double(i) / double(n - 1) : 0.0;
        double v = 0.0;
        switch (functionType) {
            case 0:
                v = std::pow(x, g) * 65535.0;
                break;
            case 1:
                // For a positive a, a * x + b is above zero exactly when x > -(b / a), so pow gets
                // no negative base. Its result is then not negative either, and only the top needs
                // a clamp.
                v = x > -(b / a) ? ClampAbove(std::pow(a * x + b, g) * 65535.0) : 0.0;
                break;
            case 2:
                v = x > -(b / a) ? ClampBoth((std::pow(a * x + b, g) + c) * 65535.0)
                                 : ClampBelow(c * 65535.0);
                break;
            case 3:
                // The power applies only above d; at d itself the line still holds. With c = 1 /
                // 12.92, a sample at x = 0.02 on the line gives about 101.4.
                v = x > d ? ClampBoth(std::pow(a * x + b, g) * 65535.0)
                          : ClampBelow(c * x * 65535.0);
                break;
            default:
                // Only type 4 arrives here, as unknown types returned early. e shifts the power
                // part and f the line.
                v = x > d ? ClampBoth((std::pow(a * x + b, g) + e) * 65535.0)
                          : ClampBelow((c * x + f) * 65535.0);
                break;
        }
        samples[i] = v;
    }
    return samples;
}

std::vector<int32_t> iccParametricCurveType::Sample(uint32_t n) const {
    return RoundSamples(SampleValues(n));
}
