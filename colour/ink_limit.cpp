/*
 * Walks the colour grid of a profile's PCS-to-device table to find how much ink it asks for, then
 * tests or corrects device values against that. The estimate passes each grid node through the
 * stages that follow the grid and keeps two running maxima in a Scan, the ink sum and the black.
 * Limits the caller supplies can then replace the estimates. The test and the clamp take the
 * finished InkLimit and work in 0..1 units, with black as the last channel.
 */
#include "colour/ink_limit.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Grid values within this of a limit count as on it: the table's 16-bit rounding.
constexpr double kLimitMargin = 1e-6;

// Lets the early returns of EstimateInkLimit release the partly built pipeline.
struct PipelineFree {
    void operator()(cmsPipeline* pipeline) const { cmsPipelineFree(pipeline); }
};
using PipelineHandle = std::unique_ptr<cmsPipeline, PipelineFree>;

bool IsInkSpace(cmsColorSpaceSignature space) {
    switch (space) {
        case cmsSigCmyData:
        case cmsSigCmykData:
        case cmsSigMCH5Data:
        case cmsSigMCH6Data:
        case cmsSigMCH7Data:
        case cmsSigMCH8Data:
        case cmsSigMCH9Data:
        case cmsSigMCHAData:
        case cmsSigMCHBData:
        case cmsSigMCHCData:
        case cmsSigMCHDData:
        case cmsSigMCHEData:
        case cmsSigMCHFData:
        case cmsSig5colorData:
        case cmsSig6colorData:
        case cmsSig7colorData:
        case cmsSig8colorData:
        case cmsSig9colorData:
        case cmsSig10colorData:
        case cmsSig11colorData:
        case cmsSig12colorData:
        case cmsSig13colorData:
        case cmsSig14colorData:
        case cmsSig15colorData:
            return true;
        default:
            return false;
    }
}

// Passed to the samplers as their cargo; the maxima start at 0 and only grow from node to node.
struct Scan {
    const cmsPipeline* tail = nullptr;  // the stages after the grid, null when none
    int channels = 0;
    int black = -1;  // the black channel, -1 when none
    double total = 0, blackMax = 0;
};

// Each output is clamped to 0..1 before it counts, as float evaluation can leave that range. A
// CMYK node giving 0.9, 0.8, 0.7, 1.0 raises total to at least 3.4 and blackMax to 1.0.
void Account(Scan& scan, const float* values) {
    float out[cmsMAXCHANNELS] = {};
    if (scan.tail)
        cmsPipelineEvalFloat(values, out, scan.tail);
    else
        std::copy(values, values + scan.channels, out);
    double sum = 0;
    for (int c = 0; c < scan.channels; ++c) sum += std::clamp(double(out[c]), 0.0, 1.0);
    scan.total = std::max(scan.total, sum);
    if (scan.black >= 0)
        scan.blackMax = std::max(scan.blackMax, std::clamp(double(out[scan.black]), 0.0, 1.0));
}

// With SAMPLER_INSPECT, out arrives holding the node's stored values and the grid is left
// unchanged. Returning 0 would stop the walk early.
int SampleNode16(const cmsUInt16Number[], cmsUInt16Number out[], void* cargo) {
    Scan& scan = *static_cast<Scan*>(cargo);
    float values[cmsMAXCHANNELS];
    for (int c = 0; c < scan.channels; ++c) values[c] = float(out[c] / 65535.0);
    Account(scan, values);
    return 1;
}

int SampleNodeFloat(const cmsFloat32Number[], cmsFloat32Number out[], void* cargo) {
    Account(*static_cast<Scan*>(cargo), out);
    return 1;
}

}  // namespace

InkLimit EstimateInkLimit(cmsHPROFILE profile) {
    InkLimit limit;
    if (!profile || cmsGetDeviceClass(profile) != cmsSigOutputClass) return limit;
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
    if (!IsInkSpace(space)) return limit;
    limit.inks = true;
    limit.hasBlack = space == cmsSigCmykData;
    const int channels = int(cmsChannelsOf(space));
    const cmsTagSignature tag = cmsIsTag(profile, cmsSigBToA1Tag) ? cmsSigBToA1Tag : cmsSigBToA0Tag;
    const auto* table = static_cast<const cmsPipeline*>(cmsReadTag(profile, tag));
    if (!table || int(cmsPipelineOutputChannels(table)) != channels) return limit;
    cmsStage* grid = nullptr;
    // There is no break, so the last grid in the pipeline wins and only the stages after it form
    // the tail.
    for (cmsStage* stage = cmsPipelineGetPtrToFirstStage(table); stage; stage = cmsStageNext(stage))
        if (cmsStageType(stage) == cmsSigCLutElemType) grid = stage;
    if (!grid || int(cmsStageOutputChannels(grid)) != channels) return limit;
    PipelineHandle tail(
        cmsPipelineAlloc(nullptr, cmsUInt32Number(channels), cmsUInt32Number(channels)));
    if (!tail) return limit;
    // The table belongs to the profile, so the tail gets duplicates that it can free itself.
    for (cmsStage* stage = cmsStageNext(grid); stage; stage = cmsStageNext(stage))
        if (!cmsPipelineInsertStage(tail.get(), cmsAT_END, cmsStageDup(stage))) return limit;
    Scan scan;
    scan.tail = cmsPipelineStageCount(tail.get()) ? tail.get() : nullptr;
    scan.channels = channels;
    scan.black = limit.hasBlack ? channels - 1 : -1;
    // The float sampler runs only if the 16-bit one fails. If both fail, applies stays false, but
    // inks and hasBlack remain set for WithGivenLimits.
    if (!cmsStageSampleCLut16bit(grid, SampleNode16, &scan, SAMPLER_INSPECT) &&
        !cmsStageSampleCLutFloat(grid, SampleNodeFloat, &scan, SAMPLER_INSPECT))
        return limit;
    limit.applies = true;
    limit.total = scan.total;
    limit.black = limit.hasBlack ? scan.blackMax : 1.0;
    limit.table = tag == cmsSigBToA1Tag ? "B2A1" : "B2A0";
    return limit;
}

InkLimit WithGivenLimits(InkLimit limit, std::optional<double> total, std::optional<double> black) {
    if (!limit.inks || (!total && !black)) return limit;
    if (!limit.applies) {
        // No table to estimate from: what is not given does not limit.
        limit.total = 1e9;
        limit.black = 1.0;
    }
    limit.applies = true;
    if (total) limit.total = *total, limit.totalGiven = true;
    if (black && limit.hasBlack) limit.black = *black, limit.blackGiven = true;
    return limit;
}

// Only upper limits are tested, not the 0..1 range. With a total of 3.0, a sum of 3.0000005 still
// passes.
bool WithinInkLimit(const InkLimit& limit, const double* device, int channels) {
    if (!limit.applies) return true;
    double sum = 0;
    for (int c = 0; c < channels; ++c) sum += device[c];
    if (sum > limit.total + kLimitMargin) return false;
    return !limit.hasBlack || device[channels - 1] <= limit.black + kLimitMargin;
}

// The per-channel bounds come first; lowering channels for the total afterwards cannot break them.
// With a total of 2.0 and black allowed up to 1, (1, 1, 1, 0.2) becomes about (0.667, 0.667,
// 0.667, 0): the shift is 1/3 and black stops at 0.
void ClampToInkLimit(const InkLimit& limit, double* device, int channels) {
    const auto upper = [&](int c) {
        return limit.applies && limit.hasBlack && c == channels - 1 ? limit.black : 1.0;
    };
    double sum = 0;
    for (int c = 0; c < channels; ++c) {
        device[c] = std::clamp(device[c], 0.0, upper(c));
        sum += device[c];
    }
    if (!limit.applies || sum <= limit.total) return;
    // The nearest point with the sum at the limit: every channel lowered by the same amount
    // (none below 0), the amount found by bisection.
    double start[cmsMAXCHANNELS] = {};
    if (channels <= 0 || channels > cmsMAXCHANNELS) return;
    std::copy(device, device + channels, start);
    // A shift of low leaves the sum above the limit, while high, which starts by emptying every
    // channel, keeps it within a limit of 0 or more.
    double low = 0, high = *std::max_element(start, start + channels);
    for (int i = 0; i < 60; ++i) {
        const double shift = (low + high) / 2;
        double shifted = 0;
        for (int c = 0; c < channels; ++c) shifted += std::max(start[c] - shift, 0.0);
        (shifted > limit.total ? low : high) = shift;
    }
    // Using high rather than low or the midpoint takes the end of the interval that met the limit.
    for (int c = 0; c < channels; ++c) device[c] = std::max(start[c] - high, 0.0);
}
