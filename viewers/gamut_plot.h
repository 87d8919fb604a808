// The numbers of the gamut view: gamut outlines on the XYZ viewer's chromaticity diagram and
// a*b* cross-sections on a square plot, with their colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "colour/gamut.h"
#include "viewers/xyz_plot.h"

// The a*b* plot spans at least this range on both axes, and grows by kAbScaleStep until
// every outline shown fits at every L*.
inline constexpr double kAbPlotLimit = 128.0;
inline constexpr double kAbScaleStep = 25.0;
// The numbers along the a* and b* axes stand every kAbTickStep units.
inline constexpr double kAbTickStep = 50.0;
// Half the length of an axis tick, in pixels.
inline constexpr int32_t kAbTickHalf = 3;

// A closed outline in plot pixels of the xy diagram of width W and height H: the last point
// repeats the first.
std::vector<PlotPosition> OutlineToPlot(const std::vector<XyPoint>& outline, int32_t width,
                                        int32_t height);
// a*, b* to the pixels of a square plot of side pixels spanning -limit to limit on both
// axes, a* to the right, b* up.
PlotPosition AbToPlot(double a, double b, int32_t side, double limit = kAbPlotLimit);
// The segments of a cross-section in the pixels of that plot.
std::vector<PlotSegment> SliceToPlot(const std::vector<AbSegment>& slice, int32_t side,
                                     double limit = kAbPlotLimit);
// The half range of the a*b* plot in which every cross-section of every gamut, at every L*,
// lies: kAbPlotLimit, or the next multiple of kAbScaleStep above the farthest point. One range
// for all L*, so that moving through L* compares slices at one scale.
double AbPlotLimit(const std::vector<const GamutSlices*>& gamuts);

// A number on an a*b* axis: the point of its tick on the axis, and its text.
struct AbAxisNumber {
    int32_t x = 0, y = 0;
    std::string text;
    bool operator==(const AbAxisNumber&) const = default;
};
struct AbAxisNumbers {
    std::vector<AbAxisNumber> a, b;  // 0 is left out: the axes cross there
};
// The numbers every kAbTickStep within the range, on a plot of side pixels.
AbAxisNumbers LayoutAbAxisNumbers(int32_t side, double limit);

// The profile's outline is drawn in the window's text colour; reference r in colour r of this
// list.
inline constexpr PlotColour kProfileOutlineColour{0, 0, 0};
PlotColour ReferenceOutlineColour(size_t reference);

// The legend under the plot: a sample of each outline's line and its name, placed in rows of
// at most width pixels, each entry as wide as its sample and text.
inline constexpr int32_t kLegendSampleWidth = 24;
inline constexpr int32_t kLegendGap = 12;
struct LegendPlace {
    int32_t x = 0, row = 0;
    bool operator==(const LegendPlace&) const = default;
};
// The place of each entry, given the width of each entry's text; an entry wider than a row
// stands alone on its row (its text is elided there).
std::vector<LegendPlace> LayoutLegend(const std::vector<int32_t>& textWidths, int32_t width);
// How many rows that layout takes.
int32_t LegendRows(const std::vector<LegendPlace>& places);
