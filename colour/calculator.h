// The colour calculator: device values through a profile to PCS Lab and XYZ, or Lab back to
// device values, for every intent the profile holds.
#pragma once

#include <string>
#include <vector>

#include "colour/evaluation_profile.h"
#include "colour/video_card.h"

inline constexpr int kDirectionDeviceToPcs = 0;
inline constexpr int kDirectionLabToDevice = 1;

// One intent's answer: its lines of text and the Lab value the patch is painted from.
struct CalculatorRow {
    int intent = 0;
    std::string text;
    std::vector<double> lab;
};
// The answers for the input in the direction given; a text for an input that cannot be read.
// With video card curves, device values also show what the card outputs for them.
std::vector<CalculatorRow> CalculateAllIntents(ColourEvaluator& evaluator, int direction,
                                               const std::string& input, std::string& problem,
                                               const VideoCardCurves& videoCard = {});
// The hint above the input field for the direction.
std::string CalculatorInputLabel(const ColourEvaluator& evaluator, int direction);
