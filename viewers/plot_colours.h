// Plot colours on the window's own background: the plots keep their fixed colours on a light
// background and lighten the ones that would be lost on a dark one (a dark desktop palette).
#pragma once

#include <cstdint>
#include <optional>

#include "viewers/curve_plot.h"

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(PlotColour colour);
// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double ContrastRatio(PlotColour a, PlotColour b);
// Whether text and lines are drawn light on this background.
bool IsDarkBackground(PlotColour background);

// The least contrast a plot line keeps against a dark background.
inline constexpr double kMinimumPlotContrast = 3.0;

// The colour a line of this colour is drawn in on the background: itself on a light
// background; on a dark one, mixed with white until it stands out by kMinimumPlotContrast.
PlotColour ReadableOn(PlotColour colour, PlotColour background);

// The colour channel `channel` of a colour space (an ICC colour space signature) is drawn in,
// by what the channel is: red, green and blue for RGB; cyan, magenta, yellow and black for
// CMYK; black for grey and lightness; a* magenta and b* yellow; X, Y and Z red, green and
// blue. Nothing for a space whose channels say no colour (n-colour spaces, unknown spaces) or
// a channel it does not have.
std::optional<PlotColour> ChannelColour(uint32_t colourSpace, int32_t channel);
// The channel count of the spaces ChannelColour knows; 0 for the others.
int32_t ChannelColourCount(uint32_t colourSpace);
// The colour of a tone curve tag by the channel it holds: rTRC red, gTRC green, bTRC blue,
// kTRC black; nothing for other tags.
std::optional<PlotColour> TrcColour(uint32_t tagSignature);
