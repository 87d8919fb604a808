// Plot colours on the window's own background: the plots keep their fixed colours on a light
// background and lighten the ones that would be lost on a dark one (a dark desktop palette).
#pragma once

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
