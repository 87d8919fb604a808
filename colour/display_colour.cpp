#include "colour/display_colour.h"

#include <cmath>

namespace {

// A profile colours can be sent to as RGB in the relative intent.
bool TakesRgbColours(cmsHPROFILE profile) {
    return profile && cmsGetColorSpace(profile) == cmsSigRgbData &&
           cmsIsIntentSupported(profile, INTENT_RELATIVE_COLORIMETRIC, LCMS_USED_AS_OUTPUT);
}

LcmsTransformHandle TransformTo(cmsHPROFILE display, cmsHPROFILE pcs, cmsUInt32Number format) {
    // Without the one-colour cache the transform may be used from any thread.
    return LcmsTransformHandle(cmsCreateTransform(pcs, format, display, TYPE_RGB_8,
                                                  INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
}

// A value typed or decoded as infinite or NaN paints black rather than whatever the engine's
// conversion to integers would make of it.
bool AllFinite(double a, double b, double c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

}  // namespace

DisplayColours::DisplayColours(const std::vector<uint8_t>& displayProfile) {
    const LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    const LcmsProfileHandle xyz(cmsCreateXYZProfile());
    if (!displayProfile.empty()) {
        const LcmsProfileHandle display(
            cmsOpenProfileFromMem(displayProfile.data(), cmsUInt32Number(displayProfile.size())));
        if (TakesRgbColours(display.get())) {
            fromLab_ = TransformTo(display.get(), lab.get(), TYPE_Lab_DBL);
            fromXyz_ = TransformTo(display.get(), xyz.get(), TYPE_XYZ_DBL);
        }
        usesDisplay_ = fromLab_ && fromXyz_;
    }
    if (usesDisplay_) return;
    const LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    fromLab_ = TransformTo(srgb.get(), lab.get(), TYPE_Lab_DBL);
    fromXyz_ = TransformTo(srgb.get(), xyz.get(), TYPE_XYZ_DBL);
}

std::array<uint8_t, 3> DisplayColours::FromLab(const std::vector<double>& lab) const {
    std::array<uint8_t, 3> rgb{};
    if (!fromLab_ || lab.size() != 3 || !AllFinite(lab[0], lab[1], lab[2])) return rgb;
    const cmsCIELab in{lab[0], lab[1], lab[2]};
    cmsDoTransform(fromLab_.get(), &in, rgb.data(), 1);
    return rgb;
}

std::array<uint8_t, 3> DisplayColours::FromXyz(double X, double Y, double Z) const {
    std::array<uint8_t, 3> rgb{};
    if (!fromXyz_ || !AllFinite(X, Y, Z)) return rgb;
    const cmsCIEXYZ in{X, Y, Z};
    cmsDoTransform(fromXyz_.get(), &in, rgb.data(), 1);
    return rgb;
}
