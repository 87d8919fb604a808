#include "viewers/plot_colours.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

PlotColour MixWithWhite(PlotColour colour, double amount) {
    auto mix = [amount](uint8_t c) { return uint8_t(std::lround(c + (255 - c) * amount)); };
    return {mix(colour.red), mix(colour.green), mix(colour.blue)};
}

}  // namespace

double RelativeLuminance(PlotColour colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

double ContrastRatio(PlotColour a, PlotColour b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkBackground(PlotColour background) {
    // Below the luminance where black and white text stand out equally.
    return RelativeLuminance(background) < 0.18;
}

PlotColour ReadableOn(PlotColour colour, PlotColour background) {
    if (!IsDarkBackground(background)) return colour;
    // Steps of a tenth keep the hue recognisable while it lightens; white always suffices.
    for (int step = 0; step <= 10; ++step) {
        const PlotColour mixed = MixWithWhite(colour, step / 10.0);
        if (ContrastRatio(mixed, background) >= kMinimumPlotContrast) return mixed;
    }
    return {255, 255, 255};
}
