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
