// The colour calculator's answers: every intent, both directions, and the video card's output
// for display profiles that carry one.
#include <gtest/gtest.h>

#include "colour/calculator.h"
#include "model/encoding.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"

namespace {

// A 'vcgt' formula of the same gamma, minimum 0 and maximum 1 for the three channels.
std::vector<uint8_t> VcgtGamma(double gamma) {
    // The tag is the type signature, four zero bytes, the form number 1, and then gamma, minimum
    // and maximum for each channel in 16.16 fixed point. Gamma 2.0 is stored as 131072, or
    // 0x00020000.
    std::vector<uint8_t> tag;
    AppendText(tag, "vcgt");
    AppendBE32(tag, 0);
    AppendBE32(tag, 1);
    for (int c = 0; c < 3; ++c)
        for (double v : {gamma, 0.0, 1.0}) AppendBE32(tag, uint32_t(int32_t(v * 65536)));
    return tag;
}

}  // namespace

TEST(Calculator, DeviceToPcsForEveryIntentWithTheVideoCardFirst) {
    const std::vector<uint8_t> srgb = SrgbBytes();
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(srgb.data(), srgb.size()), kStatusOk);
    const std::vector<uint8_t> vcgt = VcgtGamma(2.0);
    // The tag is set on the loaded profile only, so the evaluator's bytes and the card curves both
    // come from this edited state and not from the original sRGB bytes.
    ASSERT_EQ(profile.SetTag(MakeSignature("vcgt"), vcgt.data(), int32_t(vcgt.size())), kStatusOk);
    ColourEvaluator evaluator(EvaluationBytes(profile));
    const VideoCardCurves card = VideoCardCurvesOf(profile);
    ASSERT_FALSE(card.empty());
    std::string problem;
    const std::vector<CalculatorRow> rows =
        CalculateAllIntents(evaluator, kDirectionDeviceToPcs, "0.5 0.5 0.5", problem, card);
    EXPECT_TRUE(problem.empty());
    // One row for the card, which does not depend on the intent, then one for each of the four
    // intents.
    ASSERT_EQ(rows.size(), 5u);
    // Gamma 2.0 squares the input: 0.5 x 0.5 = 0.25.
    EXPECT_EQ(rows[0].text, "Video card output: 0.2500, 0.2500, 0.2500");
    EXPECT_TRUE(rows[0].lab.empty());
    // The card row shifts the rest by one, so row 1 holds intent 0. The Lab values belong to the
    // entered 0.5 and not to the card's output: 0.25 would give an L* near 27.
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].intent, int(i) - 1);
        ASSERT_EQ(rows[i].lab.size(), 3u);
        // sRGB's mid grey.
        EXPECT_NEAR(rows[i].lab[0], 53.39, 0.05);
        EXPECT_NEAR(rows[i].lab[1], 0, 0.05);
    }
}

TEST(Calculator, LabToDeviceShowsTheCardOutputOfEachAnswer) {
    const std::vector<uint8_t> srgb = SrgbBytes();
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(srgb.data(), srgb.size()), kStatusOk);
    // Gamma 1.0 leaves values unchanged, so the card output has to repeat the device answer.
    const std::vector<uint8_t> vcgt = VcgtGamma(1.0);
    ASSERT_EQ(profile.SetTag(MakeSignature("vcgt"), vcgt.data(), int32_t(vcgt.size())), kStatusOk);
    ColourEvaluator evaluator(EvaluationBytes(profile));
    std::string problem;
    const std::vector<CalculatorRow> rows = CalculateAllIntents(
        evaluator, kDirectionLabToDevice, "100, 0, 0", problem, VideoCardCurvesOf(profile));
    // In this direction the card depends on each intent's own answer, so it is appended to the row
    // and there is no leading card row. Row 1 is therefore intent 1.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].text,
              "Media-Relative Colorimetric: 1.0000, 1.0000, 1.0000   video card output 1.0000, "
              "1.0000, 1.0000");
}

TEST(Calculator, InputsItCannotReadAreNamed) {
    ColourEvaluator evaluator(SrgbBytes());
    std::string problem;
    // Two numbers for three channels give no rows at all, and the reason arrives in problem. The
    // last argument is left out, so no card curves take part.
    EXPECT_TRUE(CalculateAllIntents(evaluator, kDirectionDeviceToPcs, "0.5, 0.5", problem).empty());
    EXPECT_EQ(problem, "Please enter 3 numbers.");
    EXPECT_EQ(CalculatorInputLabel(evaluator, kDirectionDeviceToPcs),
              "Device values (3, each 0 to 1):");
    EXPECT_EQ(CalculatorInputLabel(evaluator, kDirectionLabToDevice), "PCS Lab values (L* a* b*):");
}

namespace {

// The colour Little CMS gives a Lab value on the RGB profile (Little CMS's sRGB when null).
std::array<uint8_t, 3> LcmsRgbOfLab(cmsHPROFILE display, const cmsCIELab& lab) {
    const LcmsProfileHandle labProfile(cmsCreateLab4Profile(nullptr));
    const LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    const LcmsTransformHandle transform(
        cmsCreateTransform(labProfile.get(), TYPE_Lab_DBL, display ? display : srgb.get(),
                           TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0));
    std::array<uint8_t, 3> rgb{};
    if (transform) cmsDoTransform(transform.get(), &lab, rgb.data(), 1);
    return rgb;
}

}  // namespace

// Display colours come from the display's own profile when it is an RGB profile colours can be
// sent to; anything else (nothing, bytes that are no profile, a CMYK or Lab profile) gives sRGB.
TEST(DisplayColours, UseTheDisplayProfileOnlyWhenItTakesRgbColours) {
    const std::string adobePath = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    const std::vector<uint8_t> adobe = ReadFileBytes(adobePath);
    ASSERT_FALSE(adobe.empty());
    const LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool usesDisplay;
    } cases[] = {
        {"none", {}, false},
        {"adobe rgb", adobe, true},
        {"not a profile", {1, 2, 3, 4, 5, 6, 7, 8}, false},
        {"cut short", std::vector<uint8_t>(adobe.begin(), adobe.begin() + 200), false},
        {"cmyk", ReadFileBytes("/usr/share/color/icc/ghostscript/default_cmyk.icc"), false},
        {"lab", SavedBytes(lab.get()), false},
    };
    const LcmsProfileHandle adobeProfile(cmsOpenProfileFromFile(adobePath.c_str(), "r"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplayColours colours(c.bytes);
        EXPECT_EQ(colours.usesDisplayProfile(), c.usesDisplay);
        for (const cmsCIELab value : {cmsCIELab{50, 0, 0}, cmsCIELab{54.29, 80.8, 69.89},
                                      cmsCIELab{90, -40, 60}, cmsCIELab{5, 2, -3}}) {
            const auto expected = LcmsRgbOfLab(c.usesDisplay ? adobeProfile.get() : nullptr, value);
            EXPECT_EQ(colours.FromLab({value.L, value.a, value.b}), expected) << value.L;
        }
    }
    // Values that are no colour paint black instead of whatever the conversion made of them.
    const DisplayColours srgb;
    const double nan = std::nan("");
    EXPECT_EQ(srgb.FromLab({nan, 0, 0}), (std::array<uint8_t, 3>{}));
    EXPECT_EQ(srgb.FromLab({50, 0}), (std::array<uint8_t, 3>{}));
    EXPECT_EQ(srgb.FromXyz(0.5, HUGE_VAL, 0.5), (std::array<uint8_t, 3>{}));
    // The PCS white is the display's white, on sRGB and on a wider display alike.
    EXPECT_EQ(srgb.FromXyz(0.9642, 1.0, 0.8249), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(DisplayColours(adobe).FromXyz(0.9642, 1.0, 0.8249),
              (std::array<uint8_t, 3>{255, 255, 255}));
}
