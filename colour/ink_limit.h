// The ink limits of a printing profile: the largest sum of inks and the largest black its
// PCS-to-device table ever asks for, the way ArgyllCMS estimates them, so that a round trip
// samples only ink combinations the profile was made to print.
#pragma once

#include <lcms2.h>

#include <optional>

struct InkLimit {
    // Whether the profile prints with inks: an output profile of CMY, CMYK or more channels.
    bool inks = false;
    // Whether the limits apply: an output profile of ink channels (CMY, CMYK or more).
    bool applies = false;
    // Whether the last channel is black (CMYK), which has a limit of its own.
    bool hasBlack = false;
    // Sum of all channels (1 each at full ink) and the black channel of CMYK, in 0..1 units.
    double total = 0;
    double black = 1;
    // Given by the user rather than estimated from the table.
    bool totalGiven = false;
    bool blackGiven = false;
    // The table the estimate comes from ("B2A1"), empty when none.
    const char* table = "";
};

// The limits estimated from the relative colorimetric B2A table (B2A0 when there is none): the
// table's grid values through its output curves, their largest sum and largest black. A profile
// without such a table, or not of inks, has no limit.
InkLimit EstimateInkLimit(cmsHPROFILE profile);

// The estimate with the limits the user gave (in 0..1 units) in place of the estimated ones;
// unchanged for a profile that does not print with inks.
InkLimit WithGivenLimits(InkLimit limit, std::optional<double> total, std::optional<double> black);

// Whether the device values (0..1 each) keep within the limits.
bool WithinInkLimit(const InkLimit& limit, const double* device, int channels);

// The nearest device values within the unit cube and the limits.
void ClampToInkLimit(const InkLimit& limit, double* device, int channels);
