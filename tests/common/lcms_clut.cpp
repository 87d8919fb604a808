/*
 * Writes float CLUTs with Little CMS and walks the nodes of such tables through its sampler. The
 * writer builds a pipeline, stores it in a profile, saves that to memory and reopens the result to
 * fetch the tag. The walk opens a profile from bytes, finds the first CLUT stage and passes each
 * node through a callback to the caller's function.
 */
#include "tests/common/lcms_clut.h"

#include <lcms2_plugin.h>

#include <cmath>

#include "tests/common/lcms.h"

LcmsClutProfile LcmsWrittenClut(const std::vector<uint32_t>& grid, uint32_t outputs,
                                bool curvesFirst) {
    const auto inputs = cmsUInt32Number(grid.size());
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, inputs, outputs);
    if (curvesFirst) {
        // The curves of a curve set are written as segmented curves: one formula, y = x.
        const cmsCurveSegment line = {-1e22f, 1e22f, 6, {1, 1, 0, 0}, 0, nullptr};
        cmsToneCurve* identity = cmsBuildSegmentedToneCurve(nullptr, 1, &line);
        // Every input shares one curve pointer. The stage makes its own copies, so the curve is
        // freed once afterwards.
        std::vector<cmsToneCurve*> curves(inputs, identity);
        cmsPipelineInsertStage(lut, cmsAT_END,
                               cmsStageAllocToneCurves(nullptr, inputs, curves.data()));
        cmsFreeToneCurve(identity);
    }
    // A grid of {2, 3} has 6 nodes, and with 3 outputs the table holds 18 floats.
    size_t nodes = 1;
    for (uint32_t g : grid) nodes *= g;
    std::vector<float> table(nodes * outputs);
    // Values leave the range 0 to 1 on both sides: k = 1 gives 1/7 - 0.3, about -0.157, and k =
    // 100 gives about 13.986.
    for (size_t k = 0; k < table.size(); ++k)
        table[k] = float(k % 101) / 7.0f - float(k % 3) * 0.3f;
    cmsPipelineInsertStage(
        lut, cmsAT_END,
        cmsStageAllocCLutFloatGranular(nullptr, grid.data(), inputs, outputs, table.data()));
    cmsWriteTag(h, cmsSigDToB0Tag, lut);
    // Writing the tag stored a copy of the pipeline, so this one still has to be freed here.
    cmsPipelineFree(lut);
    LcmsClutProfile written;
    written.profile = LcmsSaved(h);
    cmsCloseProfile(h);
    // Reading the tag from the saved bytes gives it as it stands in the profile handed back.
    LcmsProfile reopened(written.profile);
    if (reopened.handle) written.tag = LcmsRawTag(reopened.handle, cmsSigDToB0Tag);
    return written;
}

namespace {

// The sampler passes its callback a single untyped pointer, so the stage and the function travel
// together. Both are borrowed and must last for the whole walk.
struct Walk {
    const cmsStage* stage;
    const std::function<void(const LcmsClutNode&)>* visit;
};

cmsInt32Number VisitNode(const cmsFloat32Number in[], cmsFloat32Number out[], void* cargo) {
    const Walk& walk = *static_cast<const Walk*>(cargo);
    const auto* clut = static_cast<const _cmsStageCLutData*>(cmsStageData(walk.stage));
    // For 5 grid points, index 3 arrives as about 0.75; times 4 and rounded, it is 3 again.
    // Truncating could give 2 when quantization lands just below.
    LcmsClutNode node;
    // Little CMS hands each input as index / (points - 1), quantized to 16 bits.
    for (cmsUInt32Number k = 0; k < cmsStageInputChannels(walk.stage); ++k)
        node.indices.push_back(uint32_t(std::lround(in[k] * float(clut->Params->nSamples[k] - 1))));
    node.values.assign(out, out + cmsStageOutputChannels(walk.stage));
    (*walk.visit)(node);
    // Any other answer than true would stop the walk early.
    return TRUE;
}

}  // namespace

bool LcmsVisitClutNodes(const std::vector<uint8_t>& profile,
                        const std::function<void(const LcmsClutNode&)>& visit) {
    LcmsProfile lcms(profile);
    if (!lcms.handle) return false;
    // The pipeline belongs to the open profile, so it is not freed here and is usable only while
    // lcms is in scope.
    auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(lcms.handle, cmsSigDToB0Tag));
    if (!pipeline) return false;
    for (cmsStage* stage = cmsPipelineGetPtrToFirstStage(pipeline); stage;
         stage = cmsStageNext(stage)) {
        // Passes over stages such as a curve set in front of the table.
        if (cmsStageType(stage) != cmsSigCLutElemType) continue;
        Walk walk{stage, &visit};
        // Inspect mode lets the callback read the nodes without writing values back.
        return cmsStageSampleCLutFloat(stage, VisitNode, &walk, SAMPLER_INSPECT);
    }
    return false;
}
