// The channel curves of a video card gamma tag and of a multi-process curve set, as table
// curves the curve plot draws: each sampled at kPlottedCurvePoints inputs over 0 to 1.
#pragma once

#include <cstdint>
#include <vector>

#include "model/curve.h"
#include "model/mpet_type.h"
#include "model/vcgt_type.h"

inline constexpr uint32_t kPlottedCurvePoints = 256;

// A table curve of values on the 0..1 scale; values outside it are clamped, NaN shows as 0.
iccStatus TableCurve(const std::vector<double>& values, iccCurve& curve);
// One curve per channel; kStatusInvalidData when the tag has no channel.
iccStatus VcgtPlotCurves(const iccVcgtType& tag, std::vector<iccCurve>& curves);
// One curve per segmented curve of a 'cvst' element; kStatusInvalidData for another element.
iccStatus CurveSetPlotCurves(const MpetElement& element, std::vector<iccCurve>& curves);
// The first curve set element of the tag, or null.
const MpetElement* FirstCurveSet(const iccMultiProcessElementsType& tag);
