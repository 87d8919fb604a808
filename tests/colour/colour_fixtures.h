// Profiles for the evaluation tests: Little CMS's own and the corpus's, as bytes.
#pragma once

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "colour/lcms_handles.h"
#include "tests/common/lcms.h"

inline std::vector<uint8_t> SavedBytes(cmsHPROFILE profile) {
    return LcmsSaved(profile);
}

inline std::vector<uint8_t> SrgbBytes() {
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    return SavedBytes(srgb.get());
}

// A matrix/TRC RGB profile of the given primaries, D65 white and one gamma for all channels.
inline std::vector<uint8_t> MatrixProfileBytes(const cmsCIExyYTRIPLE& primaries, double gamma) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    LcmsProfileHandle profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    return SavedBytes(profile.get());
}

// A gamma 2.2 matrix/TRC RGB profile of that version and class whose media white point tag
// holds white (no chromatic adaptation tag, as version 2 display profiles were made).
inline std::vector<uint8_t> MatrixProfileWithWhite(double version,
                                                   cmsProfileClassSignature deviceClass,
                                                   const cmsCIEXYZ& white) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE srgbPrimaries{{0.640, 0.330, 1}, {0.300, 0.600, 1}, {0.150, 0.060, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    LcmsProfileHandle profile(cmsCreateRGBProfile(&d65, &srgbPrimaries, curves));
    cmsFreeToneCurve(curve);
    cmsSetProfileVersion(profile.get(), version);
    cmsSetDeviceClass(profile.get(), deviceClass);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, &white);
    cmsWriteTag(profile.get(), cmsSigChromaticAdaptationTag, nullptr);
    return SavedBytes(profile.get());
}

inline const cmsCIExyYTRIPLE kRec2020Primaries{
    {0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}};

struct StageFree {
    void operator()(cmsStage* stage) const { cmsStageFree(stage); }
};
struct PipelineFree {
    void operator()(cmsPipeline* lut) const { cmsPipelineFree(lut); }
};
using LcmsStageHandle = std::unique_ptr<cmsStage, StageFree>;
using LcmsPipelineHandle = std::unique_ptr<cmsPipeline, PipelineFree>;

// Version 2 Lab in 16 bits: L* 0..100 on 0..0xFF00, a* and b* -128..127.996 on 0..0xFFFF.
constexpr double kV2LabLScale = 65280.0 / 100.0;
constexpr double kV2LabAbScale = 256.0;

inline uint16_t EncodeV2Lab(double value, bool lightness) {
    const double code = lightness ? value * kV2LabLScale : (value + 128.0) * kV2LabAbScale;
    return uint16_t(std::lround(code));
}

// The Lab a lut16 A2B gives: its outputs (0..1 of 16 bits) decoded as version 2 Lab by hand.
inline cmsCIELab DecodeV2Lab(const float* out) {
    return {out[0] * 65535.0 / kV2LabLScale, out[1] * 65535.0 / kV2LabAbScale - 128.0,
            out[2] * 65535.0 / kV2LabAbScale - 128.0};
}

// The Lab a device corner of the test profile's tables holds; black is far from L* 0.
inline cmsCIELab CornerLab(int r, int g, int b, bool perceptual) {
    const double black = perceptual ? 15.16 : 2.0;
    return {black + (100.0 - black) * (r + g + b) / 3.0, 30.0 * (r - g), 25.0 * (g - b)};
}

inline LcmsStageHandle CornerTable(bool perceptual) {
    std::vector<uint16_t> table;
    for (int r = 0; r < 2; ++r)
        for (int g = 0; g < 2; ++g)
            for (int b = 0; b < 2; ++b) {
                const cmsCIELab lab = CornerLab(r, g, b, perceptual);
                table.push_back(EncodeV2Lab(lab.L, true));
                table.push_back(EncodeV2Lab(lab.a, false));
                table.push_back(EncodeV2Lab(lab.b, false));
            }
    return LcmsStageHandle(cmsStageAllocCLut16bit(nullptr, 2, 3, 3, table.data()));
}

// The device values the corner tables' trilinear map takes to lab, clipped to 0..1.
inline std::array<double, 3> CornerDevice(const cmsCIELab& lab, bool perceptual) {
    const double black = CornerLab(0, 0, 0, perceptual).L;
    const double sum = 3.0 * (lab.L - black) / (100.0 - black);
    const double redMinusGreen = lab.a / 30.0, greenMinusBlue = lab.b / 25.0;
    const double green = (sum - redMinusGreen + greenMinusBlue) / 3.0;
    std::array<double, 3> rgb = {green + redMinusGreen, green, green - greenMinusBlue};
    for (double& v : rgb) v = std::clamp(v, 0.0, 1.0);
    return rgb;
}

// The inverse table on a grid of version 2 Lab codes.
inline LcmsStageHandle InverseCornerTable(bool perceptual) {
    constexpr int kGrid = 17;
    std::vector<uint16_t> table;
    for (int l = 0; l < kGrid; ++l)
        for (int a = 0; a < kGrid; ++a)
            for (int b = 0; b < kGrid; ++b) {
                const double step = 65535.0 / (kGrid - 1);
                const cmsCIELab lab{l * step / kV2LabLScale, a * step / kV2LabAbScale - 128.0,
                                    b * step / kV2LabAbScale - 128.0};
                for (const double v : CornerDevice(lab, perceptual))
                    table.push_back(uint16_t(std::lround(v * 65535.0)));
            }
    return LcmsStageHandle(cmsStageAllocCLut16bit(nullptr, kGrid, 3, 3, table.data()));
}

// An RGB display profile made of lut16 tables, its perceptual and saturation black at L* 15.16
// and its colorimetric black at L* 2; of version 2 unless asked for 4 (lut16 keeps the version 2
// Lab encoding in a version 4 profile too).
inline std::vector<uint8_t> LutProfileWithRaisedBlack(bool version4 = false) {
    LcmsProfileHandle profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 2.1);
    cmsSetDeviceClass(profile.get(), cmsSigDisplayClass);
    cmsSetColorSpace(profile.get(), cmsSigRgbData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    const cmsTagSignature tags[] = {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag};
    for (const cmsTagSignature tag : tags) {
        LcmsPipelineHandle lut(cmsPipelineAlloc(nullptr, 3, 3));
        LcmsStageHandle table = CornerTable(tag != cmsSigAToB1Tag);
        cmsPipelineInsertStage(lut.get(), cmsAT_END, table.release());
        cmsWriteTag(profile.get(), tag, lut.get());
    }
    const cmsTagSignature inverses[] = {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag};
    for (const cmsTagSignature tag : inverses) {
        LcmsPipelineHandle lut(cmsPipelineAlloc(nullptr, 3, 3));
        LcmsStageHandle table = InverseCornerTable(tag != cmsSigBToA1Tag);
        cmsPipelineInsertStage(lut.get(), cmsAT_END, table.release());
        cmsWriteTag(profile.get(), tag, lut.get());
    }
    std::vector<uint8_t> bytes = SavedBytes(profile.get());
    // Little CMS writes version 4 tables as lutAtoB types; the header alone says version 4.3.
    if (version4 && bytes.size() > 9) bytes[8] = 0x04, bytes[9] = 0x30;
    return bytes;
}
