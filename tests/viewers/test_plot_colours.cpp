/*
 * Tests the luminance and contrast figures and the rule built on them: ReadableOn leaves the curve
 * colours alone on a light background and, on a dark one, mixes a colour with white only when its
 * contrast falls short of kMinimumPlotContrast. Twelve curve colours are run against sample window
 * backgrounds.
 */
#include <gtest/gtest.h>

#include "viewers/plot_colours.h"

namespace {

constexpr PlotColour kWhite{255, 255, 255};
constexpr PlotColour kBlack{0, 0, 0};
// The window backgrounds of common light and dark desktop palettes.
constexpr PlotColour kLightWindow{239, 239, 239};
constexpr PlotColour kDarkWindow{53, 53, 53};
constexpr PlotColour kDarkerWindow{30, 30, 30};

}  // namespace

TEST(PlotColours, LuminanceAndContrastOfKnownColours) {
    EXPECT_DOUBLE_EQ(RelativeLuminance(kBlack), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(kWhite), 1.0);
    // The ratio is (lighter + 0.05) / (darker + 0.05), here 1.05 / 0.05 = 21, and swapping the
    // colours does not change it.
    EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({128, 128, 128}, kWhite), 3.95, 0.01);
    EXPECT_TRUE(IsDarkBackground(kDarkWindow));
    EXPECT_TRUE(IsDarkBackground(kBlack));
    EXPECT_FALSE(IsDarkBackground(kLightWindow));
    EXPECT_FALSE(IsDarkBackground(kWhite));
}

TEST(PlotColours, LightBackgroundKeepsEveryColourAsItIs) {
    for (int32_t c = 0; c < 12; ++c) {
        EXPECT_EQ(ReadableOn(CurveColour(c), kLightWindow), CurveColour(c)) << c;
        EXPECT_EQ(ReadableOn(CurveColour(c), kWhite), CurveColour(c)) << c;
    }
}

TEST(PlotColours, DarkBackgroundLightensOnlyWhatWouldBeLost) {
    for (const PlotColour background : {kDarkWindow, kDarkerWindow, kBlack}) {
        for (int32_t c = 0; c < 12; ++c) {
            const PlotColour original = CurveColour(c);
            const PlotColour drawn = ReadableOn(original, background);
            EXPECT_GE(ContrastRatio(drawn, background), kMinimumPlotContrast) << c;
            // Never darker in any channel: the colour is only mixed with white.
            EXPECT_GE(drawn.red, original.red) << c;
            EXPECT_GE(drawn.green, original.green) << c;
            EXPECT_GE(drawn.blue, original.blue) << c;
            // A colour that already has enough contrast must come back untouched, not merely
            // close.
            if (ContrastRatio(original, background) >= kMinimumPlotContrast) {
                EXPECT_EQ(drawn, original) << c;
            }
        }
    }
    // Black and dark grey curves turn light; the mid-grey grid stands out as it is; blue keeps
    // its hue, lighter.
    EXPECT_NE(ReadableOn(kBlack, kDarkWindow), kBlack);
    EXPECT_GT(RelativeLuminance(ReadableOn({64, 64, 64}, kDarkWindow)),
              RelativeLuminance({64, 64, 64}));
    // Luminance is about 0.216 against 0.036, so the contrast of 0.266 / 0.086, about 3.1, already
    // suffices.
    EXPECT_EQ(ReadableOn({128, 128, 128}, kDarkWindow), (PlotColour{128, 128, 128}));
    // Mixing with white raises red and green together from 0, so blue stays the largest channel.
    const PlotColour blue = ReadableOn({0, 0, 255}, kDarkWindow);
    EXPECT_GT(blue.blue, blue.red);
    EXPECT_GT(blue.blue, blue.green);
}
