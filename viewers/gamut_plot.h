// The numbers of the gamut view: gamut outlines on the XYZ viewer's chromaticity diagram and
// a*b* cross-sections on a square plot, with their colours.
#pragma once

#include <cstdint>
#include <vector>

#include "colour/gamut.h"
#include "viewers/xyz_plot.h"

// The a*b* plot spans this range on both axes.
inline constexpr double kAbPlotLimit = 128.0;

// A closed outline in plot pixels of the xy diagram of width W and height H: the last point
// repeats the first.
std::vector<PlotPosition> OutlineToPlot(const std::vector<XyPoint>& outline, int32_t width,
                                        int32_t height);
// a*, b* to the pixels of a square plot of side pixels, a* to the right, b* up.
PlotPosition AbToPlot(double a, double b, int32_t side);
// The segments of a cross-section in the pixels of that plot.
std::vector<PlotSegment> SliceToPlot(const std::vector<AbSegment>& slice, int32_t side);

// The profile's outline is drawn black; reference r in colour r of this list.
inline constexpr PlotColour kProfileOutlineColour{0, 0, 0};
PlotColour ReferenceOutlineColour(size_t reference);
