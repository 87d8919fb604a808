// The video card gamma a display profile carries ('vcgt'): what the card outputs for the
// device values an application sends, for the colour calculator.
#pragma once

#include <vector>

#include "model/profile.h"

// One curve per channel sampled at evenly spaced inputs 0..1, on the 0..1 scale.
struct VideoCardCurves {
    std::vector<std::vector<double>> channels;
    bool empty() const { return channels.empty(); }
};

// Samples taken of each channel's curve.
inline constexpr uint32_t kVideoCardSamples = 1024;

// The curves of the profile's 'vcgt' tag when it is a display profile holding one that
// decodes; empty otherwise.
VideoCardCurves VideoCardCurvesOf(iccProfileRW& profile);
// Each device value through its channel's curve (linear between samples, inputs clamped to
// 0..1); values of channels without a curve pass unchanged.
std::vector<double> ApplyVideoCard(const VideoCardCurves& curves,
                                   const std::vector<double>& device);
