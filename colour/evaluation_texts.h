// The texts of the gamut view, the colour calculator and the command line's evaluation output.
#pragma once

#include <string>
#include <vector>

#include "colour/gamut.h"

// "830,112 dE^3": a volume in CIELAB, rounded to whole units, thousands grouped.
std::string VolumeText(double volume);
// "sRGB: 830,112 dE^3, covers 97.3% of it" (no overlap part when percent is negative).
std::string GamutLine(const std::string& name, double volume, double overlapPercent = -1);
// Values separated by ", " with four decimals.
std::string ValuesText(const std::vector<double>& values);
// "L* 53.2408  a* 80.0925  b* 67.2032" and "X 0.4361  Y 0.2225  Z 0.0139".
std::string LabText(const std::vector<double>& lab);
std::string XyzText(const std::vector<double>& xyz);
// Reads count numbers separated by commas, semicolons or blanks, in the C locale's form (a
// decimal point, never a comma); false for anything else, a wrong count or a non-finite value.
bool ParseValues(const std::string& text, size_t count, std::vector<double>& values);
// The device channels' names for the header's colour space signature ("R", "G", "B"; "C", "M",
// "Y", "K"; "Channel 1" ... otherwise).
std::vector<std::string> ChannelNames(uint32_t colourSpace, int channels);

// Which media white the absolute figures scale by, for a profile where ICC.1's convention (the
// media white point tag) and Little CMS's (D50 for version 2 display profiles) differ; empty
// where they agree.
std::string AbsoluteWhiteNote(const ColourEvaluator& evaluator);

// A gamut with the name it is shown under.
struct NamedGamut {
    std::string name;
    const GamutResult* gamut = nullptr;
};
// The lines of the gamut view's figures: the profile's volume, then each other gamut's volume
// and how much of it the profile covers; a gamut that could not be computed says why.
std::vector<std::string> GamutFigureLines(const NamedGamut& profile,
                                          const std::vector<NamedGamut>& others);
