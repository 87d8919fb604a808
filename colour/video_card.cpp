/*
 * Reads a monitor profile's gamma curves into sampled tables and interpolates device values
 * through them; each early exit yields an empty set, with which device values come back unchanged.
 */
#include "colour/video_card.h"

#include <algorithm>
#include <cmath>

#include "model/encoding.h"
#include "model/vcgt_type.h"

VideoCardCurves VideoCardCurvesOf(iccProfileRW& profile) {
    VideoCardCurves curves;
    if (profile.header.deviceClass != MakeSignature("mntr")) return curves;
    const uint32_t signature = MakeSignature("vcgt");
    if (profile.FindTag(signature) < 0) return curves;
    iccVcgtType vcgt;
    if (vcgt.LoadFromProfileBySignature(signature, profile).failed()) return curves;
    if (vcgt.CurveCount() > kVcgtMostChannels) return curves;
    for (uint32_t c = 0; c < vcgt.CurveCount(); ++c) {
        std::vector<double> samples = vcgt.Sample(c, kVideoCardSamples);
        // One undecodable channel discards the curves already gathered, so a partial set never
        // corrects some channels and not others.
        if (samples.empty()) return {};
        curves.channels.push_back(std::move(samples));
    }
    return curves;
}

std::vector<double> ApplyVideoCard(const VideoCardCurves& curves,
                                   const std::vector<double>& device) {
    std::vector<double> out = device;
    for (size_t c = 0; c < out.size() && c < curves.channels.size(); ++c) {
        const std::vector<double>& curve = curves.channels[c];
        // A segment needs two samples; with fewer, the unsigned size() - 2 below would wrap.
        if (curve.size() < 2) continue;
        const double position = std::clamp(out[c], 0.0, 1.0) * double(curve.size() - 1);
        // With 1024 samples, input 1.0 gives position 1023; capping below at 1022 makes t 1, which
        // yields the last sample without reading past it.
        const size_t below = std::min(size_t(position), curve.size() - 2);
        const double t = position - double(below);
        out[c] = curve[below] + t * (curve[below + 1] - curve[below]);
    }
    return out;
}
