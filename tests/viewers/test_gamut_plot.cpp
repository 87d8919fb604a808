// Gamut outlines and cross-sections in plot pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "viewers/gamut_plot.h"

// Checks the mapping of gamut outlines and a*b* slices to plot pixels, along with the axis numbers
// and legend laid out around them. AbPlotLimit picks one range from the gamuts shown, and
// SliceToPlot and LayoutAbAxisNumbers take such a range, so they must be given the same one for
// numbers and outlines to agree. Pixel y grows downward, so positive b* lands at smaller y.
TEST(GamutPlot, OutlineIsClosedAndMappedLikeTheDiagram) {
    const std::vector<XyPoint> triangle = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    const std::vector<PlotPosition> pixels = OutlineToPlot(triangle, 300, 300);
    // Three corners give four positions because the first is repeated to close the outline; an
    // empty outline gets no closing point.
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_DOUBLE_EQ(pixels.front().x, pixels.back().x);
    const PlotPosition red = ChromaticityToPlot({0.64, 0.33}, 300, 300);
    EXPECT_DOUBLE_EQ(pixels[0].x, red.x);
    EXPECT_DOUBLE_EQ(pixels[0].y, red.y);
    EXPECT_TRUE(OutlineToPlot({}, 300, 300).empty());
}

TEST(GamutPlot, AbPlotHasTheNeutralAxisInTheMiddleAndBUp) {
    const PlotPosition centre = AbToPlot(0, 0, 256);
    EXPECT_DOUBLE_EQ(centre.x, 128);
    EXPECT_DOUBLE_EQ(centre.y, 128);
    const PlotPosition corner = AbToPlot(kAbPlotLimit, kAbPlotLimit, 256);
    EXPECT_DOUBLE_EQ(corner.x, 256);
    EXPECT_DOUBLE_EQ(corner.y, 0);
    // Without a range argument the slice uses the default limit, here one pixel per unit: a* -128
    // lands at x 0 and b* -128 at the bottom, y 256.
    const std::vector<PlotSegment> segments = SliceToPlot({{-128, -128, 0, 0}}, 256);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0], (PlotSegment{0, 256, 128, 128}));
}

TEST(GamutPlot, ReferenceColoursDifferFromTheProfileAndEachOther) {
    // Only the first four indices are compared, so nothing here promises distinct colours beyond
    // them.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(ReferenceOutlineColour(i) == kProfileOutlineColour);
        for (size_t j = i + 1; j < 4; ++j)
            EXPECT_FALSE(ReferenceOutlineColour(i) == ReferenceOutlineColour(j));
    }
}

namespace {

// Builds a gamut with one segment, from the neutral axis to (a, b), in the slice at the given
// index.
GamutSlices SlicesReaching(double a, double b, int slice) {
    GamutSlices gamut;
    gamut.slices[size_t(slice)] = {{0, 0, a, b}};
    return gamut;
}

}  // namespace

// One range for every L*: the smallest step above the farthest point of any outline shown.
TEST(GamutPlot, AbRangeHoldsEveryOutlineAtEveryLightness) {
    const GamutSlices inside = SlicesReaching(100, -90, 50);
    const GamutSlices far = SlicesReaching(-20, 170.5, 80);
    // NaN must not spoil the maximum, and 1e300 must not stretch the range without bound: the
    // result stops at 1000.
    const GamutSlices broken = SlicesReaching(std::nan(""), 1e300, 10);
    const struct {
        std::vector<const GamutSlices*> gamuts;
        double limit;
    } cases[] = {
        {{}, kAbPlotLimit},     {{&inside}, kAbPlotLimit}, {{&inside, &far}, 175},
        {{&far, nullptr}, 175}, {{&broken}, 1000},
    };
    // The default limit is a floor, so a reach of 100 keeps it, while 170.5 raises it to 175. A
    // null gamut is skipped.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(AbPlotLimit(c.gamuts), c.limit);
    // Every end of every segment of the far gamut lies on the plot at that range.
    for (const PlotSegment& s : SliceToPlot(far.slices[80], 300, AbPlotLimit({&far}))) {
        // At range 175 the b* of 170.5 falls about 4 pixels below the top; at the default range it
        // would be about 50 pixels above it.
        for (int v : {s.x1, s.y1, s.x2, s.y2}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 300);
        }
    }
}

TEST(GamutPlot, AxisNumbersStandAtTheirTicks) {
    const AbAxisNumbers numbers = LayoutAbAxisNumbers(256, 128);
    // 256 pixels over -128 to 128 is one pixel per unit, so -100 stands at 128 - 100 = 28. Zero
    // gets no number.
    const std::vector<AbAxisNumber> a = {
        {28, 128, "-100"}, {78, 128, "-50"}, {178, 128, "50"}, {228, 128, "100"}};
    // The same ticks with y reversed: b* 100 is at 28, near the top.
    const std::vector<AbAxisNumber> b = {
        {128, 228, "-100"}, {128, 178, "-50"}, {128, 78, "50"}, {128, 28, "100"}};
    EXPECT_EQ(numbers.a, a);
    EXPECT_EQ(numbers.b, b);
    // A range of 175 also takes in -150 and 150, making six numbers.
    EXPECT_EQ(LayoutAbAxisNumbers(350, 175).a.size(), 6u);
}

TEST(GamutPlot, LegendEntriesWrapIntoRows) {
    // What an entry needs besides its text: the colour sample and 4 pixels. The next entry starts
    // after this, the text width and kLegendGap.
    const int32_t entry = kLegendSampleWidth + 4;
    const struct {
        std::vector<int32_t> widths;
        int32_t width;
        std::vector<LegendPlace> places;
    } cases[] = {
        {{}, 300, {}},
        {{40, 40}, 300, {{0, 0}, {entry + 40 + kLegendGap, 0}}},
        {{200, 200, 10}, 300, {{0, 0}, {0, 1}, {entry + 200 + kLegendGap, 1}}},
        // Wider than a row: alone on its row.
        {{500, 10}, 300, {{0, 0}, {0, 1}}},
    };
    for (const auto& c : cases) {
        const std::vector<LegendPlace> places = LayoutLegend(c.widths, c.width);
        EXPECT_EQ(places, c.places);
        // Rows count from 0, so the last entry's row plus one is the total, and an empty legend
        // has none.
        EXPECT_EQ(LegendRows(places), c.places.empty() ? 0 : c.places.back().row + 1);
    }
}
