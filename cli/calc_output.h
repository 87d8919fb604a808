// What prisolt-cli calc prints: each colour's answers in every intent asked, as text and as
// JSON (schema prisolt-calc/1).
#pragma once

#include <string>
#include <vector>

#include "cli/profile_dump.h"
#include "colour/colour_answers.h"

inline constexpr const char* kCalcSchema = "prisolt-calc/1";

// One colour given on the command line and its answers, one per intent asked.
struct CalcColour {
    std::vector<double> input;
    std::vector<ColourAnswer> answers;
};

// "  device 0.5,0.5,0.5\n" and then one line per answer:
// "    perceptual  device 0.500000 0.500000 0.500000  Lab 53.3890 0.0000 0.0000  XYZ ...".
std::string CalcText(ColourSource source, const std::vector<CalcColour>& colours);
// With the media white the absolute answers scale by and the convention it comes from.
Json CalcJson(const std::string& path, ColourSource source, const std::vector<CalcColour>& colours,
              const ColourEvaluator& evaluator);
Json CalcErrorJson(const std::string& path, const std::string& message);
