// Profiles for the evaluation tests: Little CMS's own and the corpus's, as bytes.
#pragma once

#include <lcms2.h>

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

inline const cmsCIExyYTRIPLE kRec2020Primaries{
    {0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}};
