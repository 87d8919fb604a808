// The colour a value shows on the display: Little CMS's transform from the PCS to the display's
// own profile when one is known and can take colours, else to sRGB. Relative colorimetric and
// without black point compensation, so that a patch is the colour itself, clipped to the display.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "colour/lcms_handles.h"

class DisplayColours {
public:
    // displayProfile: the bytes of the display's profile, empty when none is known. A profile
    // Little CMS refuses, or one that is not an RGB profile colours can be sent to, gives sRGB.
    explicit DisplayColours(const std::vector<uint8_t>& displayProfile = {});

    // Whether colours go to the display's profile rather than to sRGB.
    bool usesDisplayProfile() const { return usesDisplay_; }
    // The display values of a D50 Lab value (L*, a*, b*); black for a value of another size
    // or one that is not finite.
    std::array<uint8_t, 3> FromLab(const std::vector<double>& lab) const;
    // The display values of a D50 XYZ value (the PCS scale: Y 1 for the media white).
    std::array<uint8_t, 3> FromXyz(double X, double Y, double Z) const;

private:
    LcmsTransformHandle fromLab_;
    LcmsTransformHandle fromXyz_;
    bool usesDisplay_ = false;
};
