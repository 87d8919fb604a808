// One colour through a profile in one intent, as the command line's calculator gives it: the
// device values, the D50 PCS Lab and the XYZ (the PCS white's Y is 1) that belong together,
// whichever of them the user started from.
#pragma once

#include <string>
#include <vector>

#include "colour/evaluation_profile.h"

enum class ColourSource { Device, Lab, Xyz };

struct ColourAnswer {
    int intent = 0;
    std::vector<double> device;
    std::vector<double> lab;
    std::vector<double> xyz;
};

// "device", "lab" or "xyz"; false for anything else.
bool ParseColourSource(const std::string& text, ColourSource& source);
const char* ColourSourceName(ColourSource source);

// An intent by its number (0 to 3) or its short name: perceptual, relative, saturation,
// absolute. -1 for anything else.
int ParseIntent(const std::string& text);
// "perceptual", "relative", "saturation", "absolute".
const char* IntentShortName(int intent);

// How many values a colour from the source has in the profile: its device channels, or 3.
size_t ColourValueCount(const ColourEvaluator& evaluator, ColourSource source);

// Values separated by commas ("0.5,0.5,0.5"), exactly count of them, each a finite number;
// false with the reason.
bool ParseColourValues(const std::string& text, size_t count, std::vector<double>& values,
                       std::string& problem);

// The intents the profile holds for a colour from the source: device values need the way to
// the PCS, Lab and XYZ the way back.
std::vector<int> IntentsFor(const ColourEvaluator& evaluator, ColourSource source);

// The colour of values (from source) in intent; false with the reason when the profile has no
// transform for it.
bool AnswerColour(ColourEvaluator& evaluator, ColourSource source, int intent,
                  const std::vector<double>& values, ColourAnswer& answer, std::string& problem);
