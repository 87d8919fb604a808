/*
 * Formats volumes, colours and gamut figures as text, reads lists of numbers back, and names
 * channels. The functions build on each other: GamutFigureLines takes its lines from GamutLine,
 * which uses VolumeText, and the colour texts share Fixed. No state is kept between calls. A
 * colour of the wrong size gives empty text, and a gamut that was not evaluated gives a line
 * saying so.
 */
#include "colour/evaluation_texts.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/encoding.h"

namespace {

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

bool IsSeparator(char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t';
}

}  // namespace

std::string VolumeText(double volume) {
    const long long whole = std::llround(std::max(volume, 0.0));
    std::string digits = std::to_string(whole);
    // Works from the right so that a comma put in does not shift the places still to come: 1234567
    // becomes 1234,567 at 4 and 1,234,567 at 1. For 123 the start is 0, so no comma goes in front.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
    return digits + " dE^3";
}

std::string GamutLine(const std::string& name, double volume, double overlapPercent) {
    std::string line = name + ": " + VolumeText(volume);
    // A negative percentage stands for none to show, so the line ends after the volume.
    if (overlapPercent >= 0) line += ", covers " + Fixed(overlapPercent, 1) + "% of it";
    return line;
}

std::string ValuesText(const std::vector<double>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + Fixed(values[i], 4);
    return text;
}

std::string LabText(const std::vector<double>& lab) {
    if (lab.size() != 3) return {};
    return "L* " + Fixed(lab[0], 4) + "  a* " + Fixed(lab[1], 4) + "  b* " + Fixed(lab[2], 4);
}

std::string XyzText(const std::vector<double>& xyz) {
    if (xyz.size() != 3) return {};
    return "X " + Fixed(xyz[0], 4) + "  Y " + Fixed(xyz[1], 4) + "  Z " + Fixed(xyz[2], 4);
}

// Parses into a vector of its own, so values keeps its old contents on failure. Runs of mixed
// separators count as one: "50, 0;0" gives 3 values.
bool ParseValues(const std::string& text, size_t count, std::vector<double>& values) {
    std::vector<double> parsed;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && IsSeparator(*p)) ++p;
        // Reached when the text ends in separators, which is allowed.
        if (p == end) break;
        double value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || !std::isfinite(value)) return false;
        // Without this test "1-2" would be taken as 1 and -2.
        if (next < end && !IsSeparator(*next)) return false;
        parsed.push_back(value);
        p = next;
    }
    if (parsed.size() != count) return false;
    values = std::move(parsed);
    return true;
}

std::vector<std::string> ChannelNames(uint32_t colourSpace, int channels) {
    std::vector<std::string> names;
    const char* letters = nullptr;
    if (colourSpace == MakeSignature("RGB ")) letters = "RGB";
    if (colourSpace == MakeSignature("CMYK")) letters = "CMYK";
    if (colourSpace == MakeSignature("CMY ")) letters = "CMY";
    if (colourSpace == MakeSignature("GRAY")) letters = "K";
    // Lab and XYZ give their three names whatever channels says.
    if (colourSpace == MakeSignature("Lab ")) return {"L*", "a*", "b*"};
    if (colourSpace == MakeSignature("XYZ ")) return {"X", "Y", "Z"};
    for (int c = 0; c < channels; ++c) {
        // Channels past the known letters are numbered from 1: RGB with 4 channels gives R, G, B
        // and Channel 4.
        if (letters && size_t(c) < std::char_traits<char>::length(letters))
            names.push_back(std::string(1, letters[c]));
        else
            names.push_back("Channel " + std::to_string(c + 1));
    }
    return names;
}

std::vector<std::string> GamutFigureLines(const NamedGamut& profile,
                                          const std::vector<NamedGamut>& others) {
    std::vector<std::string> lines;
    // Each overlap needs this profile's slices, so without them the others are not listed at all.
    if (!profile.gamut || !profile.gamut->ok) {
        lines.push_back(profile.name + ": not evaluated" +
                        (profile.gamut ? ": " + profile.gamut->reason : std::string()));
        return lines;
    }
    lines.push_back(profile.name + " (" + IntentName(profile.gamut->intent) +
                    "): " + VolumeText(profile.gamut->volume));
    for (const NamedGamut& other : others) {
        // One gamut that failed does not stop the rest, and its line keeps the order of others.
        if (!other.gamut || !other.gamut->ok) {
            lines.push_back(other.name + ": not evaluated");
            continue;
        }
        lines.push_back(GamutLine(other.name, other.gamut->volume,
                                  OverlapPercent(profile.gamut->slices, other.gamut->slices)));
    }
    return lines;
}

std::string AbsoluteWhiteNote(const ColourEvaluator& evaluator) {
    if (!evaluator.usable() || !evaluator.absoluteConventionsDiffer()) return {};
    // Naming a version 2 display profile is right here because the evaluator finds the conventions
    // to differ for no other kind.
    if (evaluator.absoluteWhite() == AbsoluteWhite::LittleCms)
        return "ICC-absolute follows Little CMS: D50 is the media white of a version 2 display "
               "profile, so absolute equals relative; ICC.1 scales by the media white point tag";
    const cmsCIEXYZ& white = evaluator.absoluteWhitePoint();
    return "ICC-absolute scales by the media white point tag (X " + Fixed(white.X, 4) + ", Y " +
           Fixed(white.Y, 4) + ", Z " + Fixed(white.Z, 4) +
           "); Little CMS takes D50 for a version 2 display profile, which makes absolute equal "
           "relative";
}
