/*
 * Chooses a fixed colour for a colour space channel or tone curve tag, and separately adapts a
 * colour to the background it is drawn on. ChannelColour and TrcColour return the colours
 * unadapted, so a caller passes them through ReadableOn before drawing on a dark background. The
 * only shared state is a constant table built on first use.
 */
#include "viewers/plot_colours.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/encoding.h"

namespace {

// Undoes the sRGB transfer curve, because luminance weights apply to linear light.
double Linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

PlotColour MixWithWhite(PlotColour colour, double amount) {
    // Amount 0 keeps the channel and 1 makes it 255; 150 at 0.2 becomes 150 + 105 * 0.2 = 171.
    auto mix = [amount](uint8_t c) { return uint8_t(std::lround(c + (255 - c) * amount)); };
    return {mix(colour.red), mix(colour.green), mix(colour.blue)};
}

// Colours by channel meaning, dark enough to stand out on a light window face; on a dark
// one ReadableOn lightens them.
constexpr PlotColour kRed{220, 0, 0}, kGreen{0, 150, 0}, kBlue{0, 0, 230};
constexpr PlotColour kCyan{0, 160, 220}, kMagenta{210, 0, 140}, kYellow{200, 160, 0};
constexpr PlotColour kBlack{0, 0, 0};

struct SpaceColours {
    // Four characters and the terminator; shorter names are padded with a space, as signatures
    // are.
    char signature[5];
    std::vector<PlotColour> channels;
};

const std::vector<SpaceColours>& SpaceColourTable() {
    // The position in each list is the channel index, so the order must follow the space's own
    // channel order.
    static const std::vector<SpaceColours> kTable = {
        {"RGB ", {kRed, kGreen, kBlue}},       {"CMYK", {kCyan, kMagenta, kYellow, kBlack}},
        {"CMY ", {kCyan, kMagenta, kYellow}},  {"GRAY", {kBlack}},
        {"Lab ", {kBlack, kMagenta, kYellow}}, {"Luv ", {kBlack, kMagenta, kYellow}},
        {"XYZ ", {kRed, kGreen, kBlue}},       {"YCbr", {kBlack, kBlue, kRed}},
        {"Yxy ", {kBlack, kRed, kGreen}},
    };
    return kTable;
}

const SpaceColours* FindSpace(uint32_t colourSpace) {
    for (const SpaceColours& space : SpaceColourTable())
        if (MakeSignature(space.signature) == colourSpace) return &space;
    return nullptr;
}

}  // namespace

std::optional<PlotColour> ChannelColour(uint32_t colourSpace, int32_t channel) {
    const SpaceColours* space = FindSpace(colourSpace);
    // The sign is checked before the cast to size_t, which would turn a negative channel into a
    // huge index.
    if (!space || channel < 0 || size_t(channel) >= space->channels.size()) return std::nullopt;
    return space->channels[size_t(channel)];
}

int32_t ChannelColourCount(uint32_t colourSpace) {
    const SpaceColours* space = FindSpace(colourSpace);
    return space ? int32_t(space->channels.size()) : 0;
}

std::optional<PlotColour> TrcColour(uint32_t tagSignature) {
    if (tagSignature == MakeSignature("rTRC")) return kRed;
    if (tagSignature == MakeSignature("gTRC")) return kGreen;
    if (tagSignature == MakeSignature("bTRC")) return kBlue;
    if (tagSignature == MakeSignature("kTRC")) return kBlack;
    return std::nullopt;
}

double RelativeLuminance(PlotColour colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

double ContrastRatio(PlotColour a, PlotColour b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The 0.05 keeps the divisor above zero and gives black on white 1.05 / 0.05 = 21. Taking max
    // and min makes the argument order irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// At 0.18, white text has contrast 1.05 / 0.23, about 4.57, and black 0.23 / 0.05 = 4.6.
bool IsDarkBackground(PlotColour background) {
    // Below the luminance where black and white text stand out equally.
    return RelativeLuminance(background) < 0.18;
}

PlotColour ReadableOn(PlotColour colour, PlotColour background) {
    if (!IsDarkBackground(background)) return colour;
    // Steps of a tenth keep the hue recognisable while it lightens; white always suffices.
    for (int step = 0; step <= 10; ++step) {
        // Step 0 tries the colour itself, so one that already stands out is unchanged. Black on
        // black passes at step 4, as grey 102 with a contrast of about 3.7.
        const PlotColour mixed = MixWithWhite(colour, step / 10.0);
        if (ContrastRatio(mixed, background) >= kMinimumPlotContrast) return mixed;
    }
    return {255, 255, 255};
}
