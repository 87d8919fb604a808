/*
 * Checks the colours that plots are drawn in: the contrast arithmetic, the lightening of curve
 * colours for dark windows, and the colours given to a colour space's channels and to TRC tags.
 * The arithmetic is pinned to known values first, because the later tests use ContrastRatio as
 * their own yardstick. Light backgrounds must hand colours back untouched, while dark ones may
 * only mix in white.
 */
#include <gtest/gtest.h>

#include "model/encoding.h"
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
    // Black against white gives (1.0 + 0.05) / (0.0 + 0.05) = 21, and swapping the two colours
    // must not change the ratio.
    EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({128, 128, 128}, kWhite), 3.95, 0.01);
    EXPECT_TRUE(IsDarkBackground(kDarkWindow));
    EXPECT_TRUE(IsDarkBackground(kBlack));
    EXPECT_FALSE(IsDarkBackground(kLightWindow));
    EXPECT_FALSE(IsDarkBackground(kWhite));
}

TEST(PlotColours, LightBackgroundKeepsEveryColourAsItIs) {
    // Twelve indices cover the eight fixed curve colours and the first four computed greys, 50,
    // 100, 150 and 200. Even yellow, which hardly shows on white, has to come back unchanged.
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
            // A colour that already reaches the minimum must not be touched, so lightening cannot
            // be applied to the whole palette alike.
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
    // Grey 128 has a contrast of about 3.1 against this window, so the minimum must not be raised
    // above that without changing this line. The parentheses keep the macro from splitting the
    // braced colour at its commas.
    EXPECT_EQ(ReadableOn({128, 128, 128}, kDarkWindow), (PlotColour{128, 128, 128}));
    const PlotColour blue = ReadableOn({0, 0, 255}, kDarkWindow);
    // Mixing with white raises red and green, so the hue counts as kept while blue is still the
    // largest channel.
    EXPECT_GT(blue.blue, blue.red);
    EXPECT_GT(blue.blue, blue.green);
}

// Channels are drawn by what they are; spaces whose channels say no colour have none. Every
// colour of the table stands out on a light window face, and on a dark one once lightened.
TEST(PlotColours, ChannelsOfEachSpaceByTheirMeaning) {
    constexpr PlotColour red{220, 0, 0}, green{0, 150, 0}, blue{0, 0, 230};
    constexpr PlotColour cyan{0, 160, 220}, magenta{210, 0, 140}, yellow{200, 160, 0};
    // Signatures are four characters long, hence the padding blanks. The last two rows expect no
    // colours, so for them the loop over channels does not run and only the count and the
    // out-of-range checks apply.
    const struct {
        const char* space;
        std::vector<PlotColour> colours;
    } cases[] = {
        {"RGB ", {red, green, blue}},
        {"CMYK", {cyan, magenta, yellow, kBlack}},
        {"CMY ", {cyan, magenta, yellow}},
        {"GRAY", {kBlack}},
        {"Lab ", {kBlack, magenta, yellow}},
        {"XYZ ", {red, green, blue}},
        {"YCbr", {kBlack, blue, red}},
        {"6CLR", {}},
        {"nope", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        const uint32_t space = TextToSignature(c.space);
        EXPECT_EQ(ChannelColourCount(space), int32_t(c.colours.size()));
        for (size_t i = 0; i < c.colours.size(); ++i) {
            // Asserted rather than expected, since the next line dereferences the optional.
            ASSERT_TRUE(ChannelColour(space, int32_t(i)).has_value());
            EXPECT_EQ(*ChannelColour(space, int32_t(i)), c.colours[i]) << i;
            EXPECT_GE(ContrastRatio(c.colours[i], kLightWindow), 2.0) << i;
            EXPECT_GE(ContrastRatio(ReadableOn(c.colours[i], kDarkWindow), kDarkWindow),
                      kMinimumPlotContrast)
                << i;
        }
        // The first index past the end and a negative index both have to give no colour.
        EXPECT_FALSE(ChannelColour(space, int32_t(c.colours.size())).has_value());
        EXPECT_FALSE(ChannelColour(space, -1).has_value());
    }
    // The TRC tags share the colours of the RGB channels, and kTRC shares the black of GRAY.
    EXPECT_EQ(TrcColour(MakeSignature("rTRC")), red);
    EXPECT_EQ(TrcColour(MakeSignature("gTRC")), green);
    EXPECT_EQ(TrcColour(MakeSignature("bTRC")), blue);
    EXPECT_EQ(TrcColour(MakeSignature("kTRC")), kBlack);
    EXPECT_FALSE(TrcColour(MakeSignature("desc")).has_value());
}
