// Lookup-table profiles written by Little CMS for the inspector tests: a version-4 profile
// with one lutAToB or lutBToA tag of chosen grid, precision and elements.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <vector>

#include "tests/common/lcms.h"

struct MlutProfileRecipe {
    bool aToB = true;
    std::vector<uint32_t> grid = {9, 17, 5};
    uint32_t outputs = 3;
    bool eightBit = false;
    bool withMatrix = true;
    // Without CLUT the tag holds its B curves only (inputs == outputs).
    bool withClut = true;
    // Data colour space and PCS of the header.
    cmsColorSpaceSignature colorSpace = cmsSigRgbData;
    cmsColorSpaceSignature pcs = cmsSigLabData;
};

// The CLUT values Little CMS is given, node after node (first channel slowest).
inline std::vector<uint16_t> RecipeClutValues(const MlutProfileRecipe& r) {
    uint64_t nodes = 1;
    for (uint32_t g : r.grid) nodes *= g;
    std::vector<uint16_t> table;
    for (uint64_t v = 0; v < nodes * r.outputs; ++v)
        table.push_back(uint16_t(((v * 37 + 11) % 256) * 257));
    return table;
}

inline cmsStage* GammaStage(uint32_t n, double gamma) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    std::vector<cmsToneCurve*> curves(n, curve);
    cmsStage* stage = cmsStageAllocToneCurves(nullptr, n, curves.data());
    cmsFreeToneCurve(curve);
    return stage;
}

// The whole profile file, empty when Little CMS refuses the recipe.
inline std::vector<uint8_t> LcmsMlutProfile(const MlutProfileRecipe& r) {
    const auto inputs = uint32_t(r.grid.size());
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, r.outputs);
    std::vector<uint16_t> table = RecipeClutValues(r);
    cmsStage* clut =
        cmsStageAllocCLut16bitGranular(nullptr, r.grid.data(), inputs, r.outputs, table.data());
    const double matrixValues[9] = {0.75, 0.125, 0.125, 0.0, 1.0, 0.0, -0.25, 0.5, 0.75};
    const double offsets[3] = {0.0625, -0.125, 0.25};
    if (!r.withClut) {
        cmsStageFree(clut);
        cmsPipelineInsertStage(pipeline, cmsAT_END, GammaStage(inputs, 1.8));
    } else if (r.aToB) {
        cmsPipelineInsertStage(pipeline, cmsAT_END, GammaStage(inputs, 1.8));
        cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
        if (r.withMatrix) {
            cmsPipelineInsertStage(pipeline, cmsAT_END, GammaStage(3, 2.2));
            cmsPipelineInsertStage(pipeline, cmsAT_END,
                                   cmsStageAllocMatrix(nullptr, 3, 3, matrixValues, offsets));
        }
        cmsPipelineInsertStage(pipeline, cmsAT_END, GammaStage(r.outputs, 1.0));
    } else {
        cmsPipelineInsertStage(pipeline, cmsAT_END, GammaStage(inputs, 1.0));
        if (r.withMatrix) {
            cmsPipelineInsertStage(pipeline, cmsAT_END,
                                   cmsStageAllocMatrix(nullptr, 3, 3, matrixValues, offsets));
            cmsPipelineInsertStage(pipeline, cmsAT_END, GammaStage(3, 2.2));
        }
        cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
        cmsPipelineInsertStage(pipeline, cmsAT_END, GammaStage(r.outputs, 1.8));
    }
    if (r.eightBit) cmsPipelineSetSaveAs8bitsFlag(pipeline, TRUE);
    cmsHPROFILE peer = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(peer, 4.3);
    cmsSetDeviceClass(peer, cmsSigOutputClass);
    cmsSetColorSpace(peer, r.colorSpace);
    cmsSetPCS(peer, r.pcs);
    std::vector<uint8_t> file;
    if (cmsWriteTag(peer, r.aToB ? cmsSigAToB0Tag : cmsSigBToA0Tag, pipeline))
        file = LcmsSaved(peer);
    cmsCloseProfile(peer);
    cmsPipelineFree(pipeline);
    return file;
}

// Big-endian 32-bit word of a tag image.
inline uint32_t TagWord(const std::vector<uint8_t>& tag, size_t offset) {
    return uint32_t(tag[offset]) << 24 | uint32_t(tag[offset + 1]) << 16 |
           uint32_t(tag[offset + 2]) << 8 | tag[offset + 3];
}
