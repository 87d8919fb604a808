// The colour calculator: device values through a profile to PCS Lab and XYZ, or Lab back to
// device values, for every intent the profile holds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/display_colour.h"
#include "colour/evaluation_profile.h"
#include "colour/video_card.h"

inline constexpr int kDirectionDeviceToPcs = 0;
inline constexpr int kDirectionLabToDevice = 1;

// One intent's answer: its lines of text, the Lab value of the answer (device to PCS: the
// answer; PCS to device: the colour the device values found make through the profile, or the
// Lab asked for when the profile has no way back) and the patch it is painted with.
struct CalculatorRow {
    int intent = 0;
    std::string text;
    std::vector<double> lab;
    bool painted = false;  // whether patch holds a colour (the video card's row has none)
    std::array<uint8_t, 3> patch{};
};
// The colour a PCS Lab value (D50) shows on an sRGB display, as Little CMS transforms it:
// relative colorimetric, without black point compensation, clipped to the display's gamut.
std::array<uint8_t, 3> LabToSrgbPatch(const std::vector<double>& lab);
// The answers for the input in the direction given; a text for an input that cannot be read.
// With video card curves, device values also show what the card outputs for them. The patches
// are the display's colours of the answers (sRGB without display colours).
std::vector<CalculatorRow> CalculateAllIntents(ColourEvaluator& evaluator, int direction,
                                               const std::string& input, std::string& problem,
                                               const VideoCardCurves& videoCard = {},
                                               const DisplayColours* display = nullptr);
// The hint above the input field for the direction.
std::string CalculatorInputLabel(const ColourEvaluator& evaluator, int direction);
