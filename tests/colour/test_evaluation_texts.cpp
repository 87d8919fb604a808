// The texts the evaluation windows and the command line share.
#include <gtest/gtest.h>

#include "colour/evaluation_texts.h"
#include "model/encoding.h"

// Pins the exact strings for volumes, gamut lines, channel names and colour values, and the rules
// for reading typed numbers. The functions are called directly with plain values; only the gamut
// lines need results built by hand, with simple shapes whose volumes can be worked out on paper.
TEST(EvaluationTexts, VolumesAreGroupedWholeUnits) {
    EXPECT_EQ(VolumeText(830111.6), "830,112 dE^3");
    EXPECT_EQ(VolumeText(999.4), "999 dE^3");
    EXPECT_EQ(VolumeText(1234567), "1,234,567 dE^3");
    // A negative volume has no meaning, so it is shown as zero and not with a sign.
    EXPECT_EQ(VolumeText(-5), "0 dE^3");
    // The coverage is optional and is rounded to one decimal: 97.26 becomes 97.3.
    EXPECT_EQ(GamutLine("sRGB", 1000, 97.26), "sRGB: 1,000 dE^3, covers 97.3% of it");
    EXPECT_EQ(GamutLine("Profile", 1000), "Profile: 1,000 dE^3");
}

TEST(EvaluationTexts, ParseValuesTakesOnlyWhatItCanStore) {
    struct Case {
        const char* text;
        size_t count;
        bool ok;
    };
    // Commas, semicolons, spaces and tabs all separate, so "0,5 0,25 1" reads as five numbers and
    // fails for the count. 1e309 is beyond the range of a double, and "nan" is refused although
    // C's own number parsing accepts it. An empty text is right when no values are wanted.
    const Case cases[] = {
        {"0.5, 0.25, 1", 3, true}, {"0.5 0.25\t1", 3, true},
        {"0.5;0.25;1", 3, true},   {"0.5, 0.25", 3, false},
        {"0,5 0,25 1", 3, false},  {"1 2 x", 3, false},
        {"1e309 0 0", 3, false},   {"nan 0 0", 3, false},
        {"-.5 .5 1e-2", 3, true},  {"", 0, true},
        {"1 2 3 4", 3, false},
    };
    for (const Case& c : cases) {
        // The 42 is a marker: a refused text must leave the caller's values as they were, even if
        // some numbers were read before the fault.
        std::vector<double> values{42};
        EXPECT_EQ(ParseValues(c.text, c.count, values), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(values, std::vector<double>{42}) << c.text;
        }
    }
    std::vector<double> values;
    ASSERT_TRUE(ParseValues("-.5 .5 1e-2", 3, values));
    EXPECT_EQ(values, (std::vector<double>{-0.5, 0.5, 0.01}));
}

TEST(EvaluationTexts, ChannelNamesFollowTheSpace) {
    EXPECT_EQ(ChannelNames(MakeSignature("RGB "), 3), (std::vector<std::string>{"R", "G", "B"}));
    EXPECT_EQ(ChannelNames(MakeSignature("CMYK"), 4),
              (std::vector<std::string>{"C", "M", "Y", "K"}));
    // Spaces without letters of their own get numbered names that start at 1, so the last of six
    // is 6.
    EXPECT_EQ(ChannelNames(MakeSignature("6CLR"), 6).back(), "Channel 6");
    EXPECT_EQ(LabText({50, -1.5, 2}), "L* 50.0000  a* -1.5000  b* 2.0000");
    EXPECT_EQ(ValuesText({0.5, 1}), "0.5000, 1.0000");
}

TEST(EvaluationTexts, GamutFiguresNameEachGamutAndItsCoverage) {
    GamutResult profile, reference, failed;
    profile.ok = reference.ok = true;
    profile.intent = 1;
    // Two unit squares in every slice, the reference shifted by half its width.
    for (int k = 0; k < kGamutSlices; ++k) {
        // Each entry is one edge given as x1, y1, x2, y2, and the four edges close a square with
        // sides of 10. The reference spans 5 to 15, so the common part is 5 wide: 50 of its area
        // of 100, the 50.0% expected below.
        profile.slices.slices[size_t(k)] = {
            {0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
        reference.slices.slices[size_t(k)] = {
            {5, 0, 15, 0}, {15, 0, 15, 10}, {15, 10, 5, 10}, {5, 10, 5, 0}};
    }
    profile.volume = GamutVolume(profile.slices);
    reference.volume = GamutVolume(reference.slices);
    // Volume is area times slice height, summed over the slices. The 10,000 in the lines below
    // therefore presumes that the slices together span 100 units of L*.
    EXPECT_NEAR(profile.volume, 100.0 * kGamutSlices * kGamutSliceStep, 1e-6);
    failed.reason = "no transform";
    const std::vector<std::string> lines =
        GamutFigureLines({"Profile", &profile}, {{"sRGB", &reference}, {"Other", &failed}});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Profile (Media-Relative Colorimetric): 10,000 dE^3");
    EXPECT_EQ(lines[1], "sRGB: 10,000 dE^3, covers 50.0% of it");
    // A gamut that could not be computed keeps its line, so the list still matches the references
    // asked for; its reason is not part of this text.
    EXPECT_EQ(lines[2], "Other: not evaluated");
}
