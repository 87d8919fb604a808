// Gamut outlines and cross-sections in plot pixels.
#include <gtest/gtest.h>

#include "viewers/gamut_plot.h"

TEST(GamutPlot, OutlineIsClosedAndMappedLikeTheDiagram) {
    const std::vector<XyPoint> triangle = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    // Three corners give four pixels: the first is repeated at the end, which closes the outline
    // when it is drawn as a line.
    const std::vector<PlotPosition> pixels = OutlineToPlot(triangle, 300, 300);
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
    // Pixel y grows downward, so the largest b is at y = 0.
    const PlotPosition corner = AbToPlot(kAbPlotLimit, kAbPlotLimit, 256);
    EXPECT_DOUBLE_EQ(corner.x, 256);
    EXPECT_DOUBLE_EQ(corner.y, 0);
    // At 256 pixels one unit of a or b is one pixel: -128 falls on the left edge for a and on the
    // bottom edge, y = 256, for b.
    const std::vector<PlotSegment> segments = SliceToPlot({{-128, -128, 0, 0}}, 256);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0], (PlotSegment{0, 256, 128, 128}));
}

TEST(GamutPlot, ReferenceColoursDifferFromTheProfileAndEachOther) {
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(ReferenceOutlineColour(i) == kProfileOutlineColour);
        // Starting at i + 1 compares each pair once and never a colour with itself.
        for (size_t j = i + 1; j < 4; ++j)
            EXPECT_FALSE(ReferenceOutlineColour(i) == ReferenceOutlineColour(j));
    }
}
