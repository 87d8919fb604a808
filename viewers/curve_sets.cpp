/*
 * Turns video card gamma tables and multi-process curve sets into ordinary table curves that the
 * curve plot can draw. Both conversions sample their source at evenly spaced inputs and hand the
 * values to TableCurve, which builds the binary image of a curve tag in memory and lets iccCurve
 * read it. They clear the output first and stop at the first curve that fails, so the output is
 * complete only when the status is kStatusOk.
 */
#include "viewers/curve_sets.h"

#include <cmath>
#include <new>

iccStatus TableCurve(const std::vector<double>& values, iccCurve& curve) {
    // With fewer than two values there is no interval to interpolate over.
    if (values.size() < 2 || values.size() > kMaxCurveEntries) return kStatusInvalidData;
    std::vector<uint8_t> image(kCurveHeaderSize + 2 * values.size());
    StoreHost32(image.data(), kCurveSignature);
    StoreHost32(image.data() + 8, uint32_t(values.size()));
    for (size_t k = 0; k < values.size(); ++k) {
        // NaN is tested first because fmax would pick the other operand silently. Adding 0.5
        // rounds to the nearest step: 0.5 becomes 32768, and 1.0 becomes 65535.5, which truncates
        // to 65535 and still fits 16 bits.
        const double v = std::isnan(values[k]) ? 0.0 : std::fmin(std::fmax(values[k], 0.0), 1.0);
        StoreHost16(image.data() + kCurveHeaderSize + 2 * k, uint16_t(v * 65535.0 + 0.5));
    }
    return curve.SetFromImage(image.data(), uint32_t(image.size()));
}

iccStatus VcgtPlotCurves(const iccVcgtType& tag, std::vector<iccCurve>& curves) {
    curves.clear();
    if (tag.CurveCount() == 0) return kStatusInvalidData;
    // The count comes from the tag, so it is bounded before it sizes the vector.
    if (tag.CurveCount() > kVcgtMostChannels)
        return Corrupt("vcgt: more channels than a video card has");
    try {
        curves.resize(tag.CurveCount());
        for (uint32_t c = 0; c < tag.CurveCount(); ++c) {
            const iccStatus status = TableCurve(tag.Sample(c, kPlottedCurvePoints), curves[c]);
            if (status.failed()) return status;
        }
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    return kStatusOk;
}

iccStatus CurveSetPlotCurves(const MpetElement& element, std::vector<iccCurve>& curves) {
    curves.clear();
    if (element.signature != kElementCurveSet || element.curves.empty()) return kStatusInvalidData;
    try {
        curves.resize(element.curves.size());
        std::vector<double> values(kPlottedCurvePoints);
        for (size_t c = 0; c < element.curves.size(); ++c) {
            // Dividing by one less than the number of points makes the samples include both ends:
            // i = 0 gives 0, i = 51 gives 0.2 and i = 255 gives exactly 1.
            for (uint32_t i = 0; i < kPlottedCurvePoints; ++i)
                values[i] = EvaluateSegmentedCurve(element.curves[c],
                                                   double(i) / double(kPlottedCurvePoints - 1));
            const iccStatus status = TableCurve(values, curves[c]);
            if (status.failed()) return status;
        }
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    return kStatusOk;
}

// The result points into the tag's own elements, so it is valid only while the tag lives and its
// element list is unchanged. Curve sets without curves are passed over, since CurveSetPlotCurves
// would refuse them.
const MpetElement* FirstCurveSet(const iccMultiProcessElementsType& tag) {
    for (const MpetElement& element : tag.elements)
        if (element.signature == kElementCurveSet && !element.curves.empty()) return &element;
    return nullptr;
}
