// Round-trip statistics: a matrix/TRC profile comes back exactly, and an edited lookup-table
// node moves the figures of its neighbourhood only.
#include <gtest/gtest.h>

#include <cmath>

#include "colour/round_trip.h"
#include "model/encoding.h"
#include "model/lut_type.h"
#include "model/profile.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"

namespace {

// Intents are matched by number because a position in the list says nothing about which intent it
// holds. The result points into the report, so the report must outlive it; null means the report
// has no entry for that intent.
const IntentRoundTrip* FindIntent(const RoundTripReport& report, int intent) {
    for (const IntentRoundTrip& trip : report.intents)
        if (trip.intent == intent) return &trip;
    return nullptr;
}

// A corpus profile of three device channels whose A2B0 is a lut16 and that also holds a B2A0.
std::string ThreeChannelLut16Profile() {
    // The first match in the sorted corpus wins, so the same installed packages give the same
    // profile on each run. A file that does not load is passed over, not reported.
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW profile;
        if (profile.LoadFromFile(path) != kStatusOk) continue;
        if (ColourEvaluator(EvaluationBytes(profile)).channels() != 3) continue;
        const int32_t a2b0 = profile.FindTag(MakeSignature("A2B0"));
        if (a2b0 < 0 || profile.FindTag(MakeSignature("B2A0")) < 0) continue;
        // An A2B0 tag can hold other table types as well, so having the tag is not enough: the
        // edit further down needs a lut16.
        if (profile.GetTagTypeSignature(a2b0) == kLut16Signature) return path;
    }
    // An empty path stands for no match, and the caller turns it into a skipped test.
    return {};
}

}  // namespace

TEST(RoundTrip, MatrixProfileComesBackBelowAHundredthDeltaE) {
    ColourEvaluator evaluator(SrgbBytes());
    const RoundTripReport report = EvaluateRoundTrips(evaluator);
    ASSERT_TRUE(report.ok) << report.reason;
    const IntentRoundTrip* relative = FindIntent(report, INTENT_RELATIVE_COLORIMETRIC);
    ASSERT_NE(relative, nullptr);
    // Eleven steps in each of three channels make 1331 device points.
    EXPECT_EQ(relative->deviceToPcsToDevice.points, 11u * 11u * 11u);
    EXPECT_LT(relative->deviceToPcsToDevice.maximum, 0.01);
    EXPECT_LT(relative->pcsToDeviceToPcs.mean, 0.01);
    EXPECT_GT(relative->pcsToDeviceToPcs.points, 100u);
    EXPECT_NE(RoundTripText(report).find("Media-Relative Colorimetric"), std::string::npos);
}

TEST(RoundTrip, SummaryUsesNearestRankPercentile) {
    std::vector<double> differences;
    for (int i = 1; i <= 20; ++i) differences.push_back(i);
    // Set to the position of the largest difference, counted from zero: the value 20 is the last
    // of twenty, so position 19.
    size_t worst = 0;
    const RoundTripFigures f = SummariseDifferences(differences, worst);
    EXPECT_EQ(worst, 19u);
    EXPECT_DOUBLE_EQ(f.mean, 10.5);
    // Nearest rank takes an existing value: 0.95 * 20 = 19, so the 19th smallest, 19.0. Linear
    // interpolation between ranks would give 19.05 and fail here.
    EXPECT_DOUBLE_EQ(f.percentile95, 19.0);
    EXPECT_DOUBLE_EQ(f.maximum, 20.0);
    // With no differences there is nothing to summarise, and the figures must say so through
    // evaluated.
    EXPECT_FALSE(SummariseDifferences({}, worst).evaluated);
}

// The same profile is evaluated before and after one node of its forward table changes, and the
// two lists of differences are compared point by point. The evaluation before the edit has to come
// first, since SetTag then changes the same profile object.
TEST(RoundTrip, EditedLutNodeMovesOnlyItsNeighbourhood) {
    const std::string path = ThreeChannelLut16Profile();
    if (path.empty()) GTEST_SKIP() << "no three-channel profile with a lut16 A2B0 in the corpus";
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromFile(path), kStatusOk);
    ColourEvaluator before(EvaluationBytes(profile));
    const RoundTripReport original = EvaluateRoundTrips(before);
    ASSERT_TRUE(original.ok) << original.reason;

    const uint32_t a2b0 = MakeSignature("A2B0");
    iccLut16Type lut;
    ASSERT_EQ(lut.LoadFromProfileBySignature(a2b0, profile), kStatusOk);
    ASSERT_EQ(lut.inputChannels, 3u);
    // The node in the middle of the grid, pushed far from where it was.
    const uint32_t middle = lut.gridPoints / 2;
    // One index per input channel, which is why the table must have exactly three. With 33 grid
    // points the middle is 16, at 16 / 32 = 0.5; with an even count such as 16 it is 8, at 8 / 15,
    // so the position is computed below and not taken as one half.
    const uint32_t node[3] = {middle, middle, middle};
    uint16_t* values = lut.GetClutNode(node);
    ASSERT_NE(values, nullptr);
    // Each output jumps to the end of the range farther from it: 0x9000 becomes 0 and 0x2000
    // becomes 0xFFFF. The move is at least 0x7FFF, whatever the table held.
    for (uint32_t c = 0; c < lut.outputChannels; ++c) values[c] = values[c] > 0x8000 ? 0 : 0xFFFF;
    // The raw bytes are taken after the edit so that they carry the new node values into the
    // profile.
    const uint8_t* bytes = lut.GetRawData();
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(profile.SetTag(a2b0, bytes, int32_t(lut.size)), kStatusOk);

    ColourEvaluator after(EvaluationBytes(profile));
    const RoundTripReport edited = EvaluateRoundTrips(after);
    ASSERT_TRUE(edited.ok);
    const IntentRoundTrip* x = FindIntent(original, INTENT_PERCEPTUAL);
    const IntentRoundTrip* y = FindIntent(edited, INTENT_PERCEPTUAL);
    ASSERT_TRUE(x && y);
    const std::vector<double>& d0 = x->deviceToPcsToDevice.differences;
    const std::vector<double>& d1 = y->deviceToPcsToDevice.differences;
    // Position i must mean the same device colour in both lists, or the comparison below has no
    // sense.
    ASSERT_EQ(d0.size(), d1.size());
    const int steps = RoundTripDeviceSteps(3);
    const double nodeAt = double(middle) / (lut.gridPoints - 1);
    const double cell = 1.0 / (lut.gridPoints - 1);
    int movedNear = 0, movedFar = 0;
    for (size_t i = 0; i < d0.size(); ++i) {
        // The last channel runs fastest. With 11 steps, i = 137 gives r = 1, g = 12 % 11 = 1 and b
        // = 5, and 1 * 121 + 1 * 11 + 5 is 137 again.
        const int r = int(i) / (steps * steps), g = int(i) / steps % steps, b = int(i) % steps;
        // Device grid points more than two CLUT cells away cannot reach the edited node
        // through the forward table (the inverse may, so allow a margin).
        const double distance = std::max({std::fabs(r / double(steps - 1) - nodeAt),
                                          std::fabs(g / double(steps - 1) - nodeAt),
                                          std::fabs(b / double(steps - 1) - nodeAt)});
        // The small threshold keeps floating-point noise from counting as movement.
        const bool moved = std::fabs(d0[i] - d1[i]) > 1e-6;
        // The largest channel offset is compared because a node influences a box of cells around
        // it. With 33 grid points and 11 steps a cell is 0.03125 wide, so only the device point at
        // 0.5 in all channels is near; the others are at least 0.1 away and count as far. Points
        // from one to three cells away count as neither.
        if (distance < cell) movedNear += moved;
        if (distance > 3 * cell) movedFar += moved;
    }
    EXPECT_GT(movedNear, 0);
    EXPECT_EQ(movedFar, 0);
}

// Every corpus profile Little CMS builds a device-to-PCS transform from has a gamut, and a
// round trip for every intent it holds both ways.
class CorpusEvaluation : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusEvaluation, GamutAndRoundTripWhereLittleCmsHasATransform) {
    iccProfileRW profile;
    if (profile.LoadFromFile(GetParam()) != kStatusOk) GTEST_SKIP() << "does not load";
    ColourEvaluator evaluator(EvaluationBytes(profile));
    if (!evaluator.usable()) GTEST_SKIP() << evaluator.reason();
    // The lowest-numbered intent with a forward transform is used for the gamut; the loop stops as
    // soon as one is found.
    int forward = -1;
    for (int intent = 0; intent < kIntentCount && forward < 0; ++intent)
        if (evaluator.SupportsToPcs(intent)) forward = intent;
    if (forward < 0) GTEST_SKIP() << "no intent towards the PCS";
    const GamutResult gamut = ComputeGamut(evaluator, forward);
    ASSERT_TRUE(gamut.ok) << gamut.reason;
    // One or two channels can reach only a curve or a surface of colours, so a volume is demanded
    // from three channels up.
    if (evaluator.channels() >= 3) {
        EXPECT_GT(gamut.volume, 0);
        EXPECT_GE(gamut.xyOutline.size(), 3u);
    }
    // One intent supported in both directions is enough for the report to be ok, and without one
    // it must not be.
    bool bothWays = false;
    for (int intent = 0; intent < kIntentCount; ++intent)
        bothWays |= evaluator.SupportsToPcs(intent) && evaluator.SupportsFromPcs(intent);
    const RoundTripReport report = EvaluateRoundTrips(evaluator);
    EXPECT_EQ(report.ok, bothWays) << report.reason;
    for (const IntentRoundTrip& trip : report.intents) {
        EXPECT_TRUE(trip.deviceToPcsToDevice.evaluated);
        // Catches a NaN or infinity, which the evaluated flag alone would let through.
        EXPECT_TRUE(std::isfinite(trip.deviceToPcsToDevice.mean));
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, CorpusEvaluation, ::testing::ValuesIn(CorpusProfiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The index keeps names distinct when two folders hold files of the
                             // same name; GoogleTest requires unique names.
                             return CorpusTestName(info.param, info.index);
                         });
