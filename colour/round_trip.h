// Round-trip accuracy of a profile: device -> PCS -> device and PCS -> device -> PCS over regular
// grids, for each intent the profile holds both directions of, in Delta E 2000.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "colour/evaluation_profile.h"
#include "colour/gamut.h"
#include "colour/ink_limit.h"

// Device steps per channel of the device round trip, by channel count.
int RoundTripDeviceSteps(int channels);
// The Lab grid of the PCS round trip: L* from 0 to 100 and a*, b* from -120 to 120.
inline constexpr double kPcsGridLightnessStep = 10.0;
inline constexpr double kPcsGridChromaStep = 20.0;
inline constexpr double kPcsGridChromaLimit = 120.0;

// A Lab colour lies in the gamut when device values within the ink limit come this close to it
// (Delta E 1976) through the profile's device-to-PCS transform.
inline constexpr double kInGamutDeltaE = 0.05;

// Which of count Lab colours (three values each) the intent's device-to-PCS transform reaches
// from device values within the limit, searched from where the PCS-to-device transform puts
// them; with the device values found (unit cube, channels each), for every colour.
struct GamutMembership {
    std::vector<uint8_t> inside;
    std::vector<double> devices;
};
GamutMembership FindInGamut(ColourEvaluator& evaluator, int intent, const std::vector<double>& labs,
                            const InkLimit& limit);

struct RoundTripFigures {
    bool evaluated = false;
    size_t points = 0;
    double mean = 0, percentile95 = 0, maximum = 0;
    // The grid point of the largest difference: device values, or Lab for the PCS round trip.
    std::vector<double> worstPoint;
    // Every point's difference in grid order, for comparing two evaluations.
    std::vector<double> differences;
};

struct IntentRoundTrip {
    int intent = 0;
    RoundTripFigures deviceToPcsToDevice;
    RoundTripFigures pcsToDeviceToPcs;
};

// The media white the absolute figures scale by, the convention it comes from and whether the
// other convention would give other figures.
struct AbsoluteWhiteUsed {
    AbsoluteWhite convention = AbsoluteWhite::MediaWhiteTag;
    std::array<double, 3> xyz{};
    bool conventionsDiffer = false;
};
AbsoluteWhiteUsed AbsoluteWhiteOf(const ColourEvaluator& evaluator);

// What the user may set: the ink limits, in 0..1 units (1 is one channel's full ink).
struct RoundTripSettings {
    std::optional<double> totalInk;
    std::optional<double> blackInk;
};

struct RoundTripReport {
    bool ok = false;
    bool cancelled = false;
    std::string reason;
    int channels = 0;
    // The ink limits the device grid keeps within and the PCS grid's gamut is made from.
    InkLimit inkLimit;
    AbsoluteWhiteUsed absoluteWhite;
    // Said before the absolute figures where the conventions differ; empty otherwise.
    std::string absoluteWhiteNote;
    std::vector<IntentRoundTrip> intents;
};

// Mean, 95th percentile and maximum of differences; worst is the index of the maximum.
RoundTripFigures SummariseDifferences(std::vector<double> differences, size_t& worst);

RoundTripReport EvaluateRoundTrips(ColourEvaluator& evaluator,
                                   const ProgressCallback& progress = {},
                                   const RoundTripSettings& settings = {});

// Both round trips of one intent within the limit, whatever other intent shares its tables.
IntentRoundTrip EvaluateIntentRoundTrip(ColourEvaluator& evaluator, int intent,
                                        const InkLimit& limit);

// "Ink limit: total 300.4% (estimated from B2A1), black 90.2% (estimated from B2A1)".
std::string InkLimitText(const InkLimit& limit);

// The report as the window and the command line show it, one line a figure.
std::string RoundTripText(const RoundTripReport& report);
