// Round-trip statistics: a matrix/TRC profile comes back exactly, and an edited lookup-table
// node moves the figures of its neighbourhood only.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "colour/round_trip.h"
#include "model/encoding.h"
#include "model/lut_type.h"
#include "model/profile.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/argyll.h"
#include "tests/common/corpus.h"

namespace {

// The pointer aims into the report's own vector, so the report must outlive it. An intent the
// report does not hold gives null, and the tests assert on that before they read the figures.
const IntentRoundTrip* FindIntent(const RoundTripReport& report, int intent) {
    for (const IntentRoundTrip& trip : report.intents)
        if (trip.intent == intent) return &trip;
    return nullptr;
}

// A corpus profile of three device channels whose A2B0 is a lut16 and that also holds a B2A0.
std::string ThreeChannelLut16Profile() {
    // The first match in the sorted corpus wins, so the choice stays the same for one set of
    // installed packages. An empty string means no match, which the caller turns into a skipped
    // test.
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW profile;
        if (profile.LoadFromFile(path) != kStatusOk) continue;
        if (ColourEvaluator(EvaluationBytes(profile)).channels() != 3) continue;
        const int32_t a2b0 = profile.FindTag(MakeSignature("A2B0"));
        if (a2b0 < 0 || profile.FindTag(MakeSignature("B2A0")) < 0) continue;
        if (profile.GetTagTypeSignature(a2b0) == kLut16Signature) return path;
    }
    return {};
}

const char* const kDebianCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A fixed stream of numbers in 0..1, the same on every machine.
struct Sequence {
    // Each new Sequence starts from this one state, so a test draws the same inks on every run and
    // a failure can be repeated.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    double Next() {
        // Unsigned arithmetic wraps modulo 2^64, and that wrap is the modulus of this linear
        // congruential generator.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits fit a double exactly, so the result is k / 2^53: 0 is possible, 1 is
        // not. The dropped low bits are the least random ones of such a generator.
        return double(state >> 11) / double(1ull << 53);
    }
};

// The linear RGB of a D50 Lab colour through a matrix/TRC profile's colorants, worked out here.
std::array<double, 3> LinearRgb(cmsHPROFILE profile, const double* lab) {
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                     cmsSigBlueColorantTag};
    // Each colorant's XYZ is one column, so m times the linear RGB gives the colour's XYZ, and the
    // rest of the function solves that for RGB.
    double m[3][3];
    for (int c = 0; c < 3; ++c) {
        // Little CMS owns the returned structure and keeps it with the open profile, so nothing is
        // freed here.
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        m[0][c] = xyz->X, m[1][c] = xyz->Y, m[2][c] = xyz->Z;
    }
    const cmsCIELab value{lab[0], lab[1], lab[2]};
    cmsCIEXYZ xyz;
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &value);
    // Cramer's rule: each channel is the determinant of m with that channel's column replaced by
    // the colour's XYZ, divided by this determinant. Values below 0 or above 1 are kept, since
    // they are what marks a colour as out of gamut.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    const double v[3] = {xyz.X, xyz.Y, xyz.Z};
    std::array<double, 3> rgb{};
    for (int c = 0; c < 3; ++c) {
        double column[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) column[i][j] = j == c ? v[i] : m[i][j];
        rgb[size_t(c)] =
            (column[0][0] * (column[1][1] * column[2][2] - column[1][2] * column[2][1]) -
             column[0][1] * (column[1][0] * column[2][2] - column[1][2] * column[2][0]) +
             column[0][2] * (column[1][0] * column[2][1] - column[1][1] * column[2][0])) /
            det;
    }
    return rgb;
}

// Flat L, a, b triples, 21 x 25 x 25 = 13125 colours. The steps are whole numbers, which doubles
// hold exactly, so the end values 100 and 120 are included.
std::vector<double> LabGrid() {
    std::vector<double> labs;
    for (double L = 0; L <= 100; L += 5)
        for (double a = -120; a <= 120; a += 10)
            for (double b = -120; b <= 120; b += 10) labs.insert(labs.end(), {L, a, b});
    return labs;
}

}  // namespace

// Checks FindInGamut against plain linear algebra: a matrix profile can show a colour exactly when
// its three linear RGB values lie in 0..1. The tone curve does not matter to that, as a 2.2 power
// maps 0..1 onto itself.
TEST(RoundTrip, InGamutTestOfAMatrixProfileIsExact) {
    const cmsCIExyYTRIPLE adobe{{0.640, 0.330, 1}, {0.210, 0.710, 1}, {0.150, 0.060, 1}};
    const std::vector<uint8_t> bytes = MatrixProfileBytes(adobe, 2.2);
    LcmsProfileHandle direct(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    ColourEvaluator evaluator(bytes);
    const std::vector<double> labs = LabGrid();
    const GamutMembership membership =
        FindInGamut(evaluator, INTENT_RELATIVE_COLORIMETRIC, labs, InkLimit{});
    ASSERT_EQ(membership.inside.size(), labs.size() / 3);
    int inside = 0, outside = 0;
    for (size_t i = 0; i < membership.inside.size(); ++i) {
        const std::array<double, 3> rgb = LinearRgb(direct.get(), &labs[3 * i]);
        // The two extremes decide for all three channels. Linear RGB of 0.2, 0.5, 0.9 is inside,
        // 0.2, 0.5, 1.1 is outside because of its high, and -0.001, 0.5, 0.9 falls in the
        // tolerance band and is not judged.
        const double low = std::min({rgb[0], rgb[1], rgb[2]});
        const double high = std::max({rgb[0], rgb[1], rgb[2]});
        SCOPED_TRACE(std::to_string(labs[3 * i]) + " " + std::to_string(labs[3 * i + 1]) + " " +
                     std::to_string(labs[3 * i + 2]));
        // Colours on the surface could go either way within the test's tolerance.
        if (low > 2e-3 && high < 1 - 2e-3) {
            EXPECT_TRUE(membership.inside[i]);
            ++inside;
        } else if (low < -2e-3 || high > 1 + 2e-3) {
            EXPECT_FALSE(membership.inside[i]);
            ++outside;
        }
    }
    // These floors keep the loop from passing on nothing: without them a grid that fell mostly
    // into the skipped band would still succeed.
    EXPECT_GT(inside, 500);
    EXPECT_GT(outside, 5000);
    // So the colours the PCS round trip keeps all come back.
    const RoundTripReport report = EvaluateRoundTrips(evaluator);
    const IntentRoundTrip* relative = FindIntent(report, INTENT_RELATIVE_COLORIMETRIC);
    ASSERT_NE(relative, nullptr);
    EXPECT_LT(relative->pcsToDeviceToPcs.maximum, 0.01);
}

// Builds colours whose answer is known beforehand: 300 printed from inks within the limit, which
// must be found inside, and five that no ink reaches, which must not. The inks the search returns
// are then printed again to prove each match.
TEST(RoundTrip, InGamutSearchReachesEveryColourACmykProfilePrints) {
    const std::vector<uint8_t> bytes = ReadFileBytes(kDebianCmyk);
    ASSERT_FALSE(bytes.empty()) << kDebianCmyk << " (libgs-common) is missing";
    ColourEvaluator evaluator(bytes);
    const InkLimit limit = EstimateInkLimit(evaluator.handle());
    // The colours below are drawn under the limit and the search is held to it, so a profile
    // without an estimated limit cannot serve this test.
    ASSERT_TRUE(limit.applies);
    LcmsProfileHandle direct(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    LcmsProfileHandle lab(cmsCreateLab2Profile(nullptr));
    // This transform is built apart from the evaluator, to judge it from outside. NOOPTIMIZE keeps
    // Little CMS from replacing the profile's tables with a resampled approximation.
    LcmsTransformHandle forward(cmsCreateTransform(direct.get(), TYPE_CMYK_DBL, lab.get(),
                                                   TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                                   cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    ASSERT_TRUE(forward);
    // Colours printed by ink combinations within the limit (Little CMS takes inks in percent).
    Sequence sequence;
    std::vector<double> printed;
    // Counts doubles, not colours: 900 values are 300 Lab triples. Draws over the ink limit are
    // thrown away, so the loop runs more often than 300 times if any are rejected.
    while (printed.size() < 3 * 300) {
        std::array<double, 4> inks;
        for (double& v : inks) v = sequence.Next();
        if (!WithinInkLimit(limit, inks.data(), 4)) continue;
        double percent[4], labValue[3];
        for (int c = 0; c < 4; ++c) percent[c] = inks[size_t(c)] * 100;
        cmsDoTransform(forward.get(), percent, labValue, 1);
        printed.insert(printed.end(), labValue, labValue + 3);
    }
    // Colours no ink reaches: darker than the darkest black, beyond every chroma.
    const std::vector<double> unprinted = {2,   0,  0,    10, 20, 0,   50, 120,
                                           120, 95, -100, 0,  30, -10, -90};
    // The printed colours must come first, because the loop below takes an index under
    // printedCount to mean that the colour is expected inside.
    std::vector<double> labs = printed;
    labs.insert(labs.end(), unprinted.begin(), unprinted.end());
    const GamutMembership membership =
        FindInGamut(evaluator, INTENT_RELATIVE_COLORIMETRIC, labs, limit);
    ASSERT_EQ(membership.inside.size(), labs.size() / 3);
    const size_t printedCount = printed.size() / 3;
    for (size_t i = 0; i < membership.inside.size(); ++i) {
        SCOPED_TRACE(std::to_string(labs[3 * i]) + " " + std::to_string(labs[3 * i + 1]) + " " +
                     std::to_string(labs[3 * i + 2]));
        EXPECT_EQ(bool(membership.inside[i]), i < printedCount);
        // Four inks are stored per colour, also for colours found outside. The ink limit is
        // therefore checked before those are skipped.
        const double* inks = &membership.devices[4 * i];
        EXPECT_TRUE(WithinInkLimit(limit, inks, 4));
        if (!membership.inside[i]) continue;
        // The inks found print the colour, by Little CMS's own reading.
        double percent[4], labValue[3];
        for (int c = 0; c < 4; ++c) percent[c] = inks[c] * 100;
        cmsDoTransform(forward.get(), percent, labValue, 1);
        // Straight-line distance in Lab, the CIE 1976 delta E, held to the search's own threshold
        // for calling a colour inside.
        const double distance = std::sqrt(std::pow(labValue[0] - labs[3 * i], 2) +
                                          std::pow(labValue[1] - labs[3 * i + 1], 2) +
                                          std::pow(labValue[2] - labs[3 * i + 2], 2));
        EXPECT_LT(distance, kInGamutDeltaE);
    }
}

// Recounts the grid points allowed by the report's ink limits, then compares the mean and maximum
// of the device trip with those of ArgyllCMS's invprofcheck for two intents.
TEST(RoundTrip, CmykDeviceTripKeepsWithinTheInkLimitAsInvprofcheckDoes) {
    const std::vector<uint8_t> bytes = ReadFileBytes(kDebianCmyk);
    ASSERT_FALSE(bytes.empty()) << kDebianCmyk << " (libgs-common) is missing";
    ColourEvaluator evaluator(bytes);
    const RoundTripReport report = EvaluateRoundTrips(evaluator);
    ASSERT_TRUE(report.ok) << report.reason;
    // The grid points within the limits, counted here.
    const int steps = RoundTripDeviceSteps(4);
    const std::vector<double> grid = DeviceGrid(4, steps);
    size_t within = 0;
    for (size_t i = 0; i < grid.size(); i += 4) {
        const double sum = grid[i] + grid[i + 1] + grid[i + 2] + grid[i + 3];
        // Adds 1 for each point whose ink sum and black, the fourth channel, are both within the
        // limits. The 1e-9 keeps points exactly on a limit from being lost to rounding in the sum.
        within +=
            sum <= report.inkLimit.total + 1e-9 && grid[i + 3] <= report.inkLimit.black + 1e-9;
    }
    // Some grid points must fall outside the limits, or the equal point counts below would not
    // show that the limits are applied.
    EXPECT_LT(within, grid.size() / 4);
    const struct {
        int intent;
        const char* argyllIntent;
    } cases[] = {{INTENT_RELATIVE_COLORIMETRIC, "r"}, {INTENT_ABSOLUTE_COLORIMETRIC, "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argyllIntent);
        const IntentRoundTrip* trip = FindIntent(report, c.intent);
        ASSERT_NE(trip, nullptr);
        EXPECT_EQ(trip->deviceToPcsToDevice.points, within);
        // invprofcheck on the same grid and its own estimate of the same limits.
        const std::string said = RunArgyllTool(
            "invprofcheck", {"-v", "-k", "-R", std::to_string(steps), "-i", c.argyllIntent}, bytes);
        // The verbose output holds other numbers too, so reading starts at the summary. From there
        // the first figure is the maximum and the second the mean.
        const size_t summary = said.find("max. =");
        ASSERT_NE(summary, std::string::npos) << said;
        const std::vector<double> figures = NumbersIn(said.substr(summary));
        ASSERT_GE(figures.size(), 2u);
        // The tolerance is a tenth of the tool's figure: a mean of 2.0 from invprofcheck accepts
        // 1.8 to 2.2.
        EXPECT_NEAR(trip->deviceToPcsToDevice.mean, figures[1], 0.1 * figures[1]);
        EXPECT_NEAR(trip->deviceToPcsToDevice.maximum, figures[0], 0.1 * figures[0]);
    }
    // The exact text pins both estimates to a tenth of a percent, so a changed estimator or a
    // different installed profile shows up here.
    EXPECT_NE(RoundTripText(report).find("Ink limit: total 300.4% (estimated from B2A1), black "
                                         "90.2% (estimated from B2A1)\n"),
              std::string::npos);
}

TEST(RoundTrip, GivenInkLimitsNarrowTheDeviceGrid) {
    const std::vector<uint8_t> bytes = ReadFileBytes(kDebianCmyk);
    ASSERT_FALSE(bytes.empty()) << kDebianCmyk << " (libgs-common) is missing";
    ColourEvaluator evaluator(bytes);
    RoundTripSettings settings;
    // Limits are fractions of full ink: 2.0 is 200% over the four inks together, 0.5 is half of
    // full black.
    settings.totalInk = 2.0;
    settings.blackInk = 0.5;
    const RoundTripReport report = EvaluateRoundTrips(evaluator, {}, settings);
    ASSERT_TRUE(report.ok);
    const std::vector<double> grid = DeviceGrid(4, RoundTripDeviceSteps(4));
    size_t within = 0;
    // Both limits must hold at once: inks 1, 0.5, 0.5, 0 add up to 2.0 and count, while 0, 0, 0,
    // 0.6 has little ink in all but too much black.
    for (size_t i = 0; i < grid.size(); i += 4)
        within += grid[i] + grid[i + 1] + grid[i + 2] + grid[i + 3] <= 2.0 + 1e-9 &&
                  grid[i + 3] <= 0.5 + 1e-9;
    const IntentRoundTrip* relative = FindIntent(report, INTENT_RELATIVE_COLORIMETRIC);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->deviceToPcsToDevice.points, within);
    EXPECT_NE(RoundTripText(report).find("Ink limit: total 200.0% (given), black 50.0% (given)"),
              std::string::npos);
}

// Compares each intent of a full report with the same intent evaluated alone. The differences are
// compared as exact doubles, point by point, so results reused between intents must equal a
// separate computation to the last bit.
TEST(RoundTrip, IntentsSharingTablesHaveTheFiguresOfTheirOwnEvaluation) {
    // A profile of one table for every intent and one of a table each.
    const std::vector<std::vector<uint8_t>> profiles = {ReadFileBytes(kDebianCmyk),
                                                        LutProfileWithRaisedBlack()};
    for (const std::vector<uint8_t>& bytes : profiles) {
        ASSERT_FALSE(bytes.empty());
        ColourEvaluator evaluator(bytes);
        const RoundTripReport report = EvaluateRoundTrips(evaluator);
        ASSERT_TRUE(report.ok) << report.reason;
        ASSERT_EQ(report.intents.size(), 4u);
        for (const IntentRoundTrip& trip : report.intents) {
            SCOPED_TRACE(trip.intent);
            // A new evaluator for each intent carries nothing over from the full run. The report's
            // ink limit is passed in so that both sides cover the same device points.
            ColourEvaluator alone(bytes);
            const IntentRoundTrip own =
                EvaluateIntentRoundTrip(alone, trip.intent, report.inkLimit);
            EXPECT_EQ(trip.deviceToPcsToDevice.differences, own.deviceToPcsToDevice.differences);
            EXPECT_EQ(trip.pcsToDeviceToPcs.differences, own.pcsToDeviceToPcs.differences);
            EXPECT_EQ(trip.pcsToDeviceToPcs.worstPoint, own.pcsToDeviceToPcs.worstPoint);
        }
        // The raised-black profile's perceptual table is not its colorimetric one.
        if (bytes != profiles[1]) continue;
        // Shows that two intents really differ in this profile, so the matches above could not
        // come from copying one intent's figures to the others.
        EXPECT_NE(report.intents[0].deviceToPcsToDevice.differences,
                  report.intents[1].deviceToPcsToDevice.differences);
    }
}

TEST(RoundTrip, MatrixProfileComesBackBelowAHundredthDeltaE) {
    ColourEvaluator evaluator(SrgbBytes());
    const RoundTripReport report = EvaluateRoundTrips(evaluator);
    ASSERT_TRUE(report.ok) << report.reason;
    const IntentRoundTrip* relative = FindIntent(report, INTENT_RELATIVE_COLORIMETRIC);
    ASSERT_NE(relative, nullptr);
    // Eleven steps for each of three channels give 1331 points, with none dropped for an ink
    // limit.
    EXPECT_EQ(relative->deviceToPcsToDevice.points, 11u * 11u * 11u);
    EXPECT_LT(relative->deviceToPcsToDevice.maximum, 0.01);
    EXPECT_LT(relative->pcsToDeviceToPcs.mean, 0.01);
    // A mean over a handful of colours would prove little, so enough PCS points must take part.
    EXPECT_GT(relative->pcsToDeviceToPcs.points, 100u);
    EXPECT_NE(RoundTripText(report).find("Media-Relative Colorimetric"), std::string::npos);
}

// For the values 1 to 20 the mean is 210 / 20 = 10.5. The 95th percentile by nearest rank is the
// value at rank 0.95 x 20 = 19, so 19 itself, where linear interpolation would give 19.05. The
// worst index counts from 0, hence 19 for the value 20.
TEST(RoundTrip, SummaryUsesNearestRankPercentile) {
    std::vector<double> differences;
    for (int i = 1; i <= 20; ++i) differences.push_back(i);
    size_t worst = 0;
    const RoundTripFigures f = SummariseDifferences(differences, worst);
    EXPECT_EQ(worst, 19u);
    EXPECT_DOUBLE_EQ(f.mean, 10.5);
    EXPECT_DOUBLE_EQ(f.percentile95, 19.0);
    EXPECT_DOUBLE_EQ(f.maximum, 20.0);
    // No differences means no figures: the result is marked as not evaluated.
    EXPECT_FALSE(SummariseDifferences({}, worst).evaluated);
}

// Evaluates a profile, changes one node of its A2B0 table, evaluates it again and compares the two
// device trips point by point. Points near the node must move and points far from it must not.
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
    // The node index below has three entries, one for each input channel.
    ASSERT_EQ(lut.inputChannels, 3u);
    // The node in the middle of the grid, pushed far from where it was.
    const uint32_t middle = lut.gridPoints / 2;
    const uint32_t node[3] = {middle, middle, middle};
    uint16_t* values = lut.GetClutNode(node);
    ASSERT_NE(values, nullptr);
    // Each output jumps to the far end of its range, so it moves by at least 0x7FFF: 0x9000
    // becomes 0 and 0x7000 becomes 0xFFFF.
    for (uint32_t c = 0; c < lut.outputChannels; ++c) values[c] = values[c] > 0x8000 ? 0 : 0xFFFF;
    const uint8_t* bytes = lut.EncodedBytes().bytes.data();
    ASSERT_NE(bytes, nullptr);
    // The second evaluator is built from the profile's bytes, so the edited table has to be back
    // in the profile before that.
    ASSERT_EQ(profile.SetTag(a2b0, bytes, int32_t(lut.size)), kStatusOk);

    ColourEvaluator after(EvaluationBytes(profile));
    const RoundTripReport edited = EvaluateRoundTrips(after);
    ASSERT_TRUE(edited.ok);
    // Perceptual is the intent that A2B0 serves, so the edit shows in its figures.
    const IntentRoundTrip* x = FindIntent(original, INTENT_PERCEPTUAL);
    const IntentRoundTrip* y = FindIntent(edited, INTENT_PERCEPTUAL);
    ASSERT_TRUE(x && y);
    const std::vector<double>& d0 = x->deviceToPcsToDevice.differences;
    const std::vector<double>& d1 = y->deviceToPcsToDevice.differences;
    ASSERT_EQ(d0.size(), d1.size());
    const int steps = RoundTripDeviceSteps(3);
    // Position of the node and width of a cell on the 0..1 device scale. With 33 grid points the
    // middle node is 16, at 16 / 32 = 0.5, and a cell is 1/32 wide.
    const double nodeAt = double(middle) / (lut.gridPoints - 1);
    const double cell = 1.0 / (lut.gridPoints - 1);
    int movedNear = 0, movedFar = 0;
    for (size_t i = 0; i < d0.size(); ++i) {
        // Undoes the grid order, in which the last channel runs fastest. With 11 steps, index 665
        // gives 665 / 121 = 5, 60 % 11 = 5 and 665 % 11 = 5.
        const int r = int(i) / (steps * steps), g = int(i) / steps % steps, b = int(i) % steps;
        // Device grid points more than two CLUT cells away cannot reach the edited node
        // through the forward table (the inverse may, so allow a margin).
        const double distance = std::max({std::fabs(r / double(steps - 1) - nodeAt),
                                          std::fabs(g / double(steps - 1) - nodeAt),
                                          std::fabs(b / double(steps - 1) - nodeAt)});
        const bool moved = std::fabs(d0[i] - d1[i]) > 1e-6;
        // The distance is the largest of the three channel offsets, so it bounds a cube around the
        // node. Points from one to three cells away are counted in neither group.
        if (distance < cell) movedNear += moved;
        if (distance > 3 * cell) movedFar += moved;
    }
    // Some near point must move, or the edit never reached the evaluation and the zero below would
    // mean nothing.
    EXPECT_GT(movedNear, 0);
    EXPECT_EQ(movedFar, 0);
}

// Every corpus profile Little CMS builds a device-to-PCS transform from has a gamut, and a
// round trip for every intent it holds both ways.
class CorpusEvaluation : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusEvaluation, GamutAndRoundTripWhereLittleCmsHasATransform) {
    iccProfileRW profile;
    // Files that do not load, or that the evaluator cannot use, are skipped with a reason, so only
    // usable profiles can fail.
    if (profile.LoadFromFile(GetParam()) != kStatusOk) GTEST_SKIP() << "does not load";
    ColourEvaluator evaluator(EvaluationBytes(profile));
    if (!evaluator.usable()) GTEST_SKIP() << evaluator.reason();
    // Takes the lowest-numbered intent that leads to the PCS; the loop stops as soon as forward is
    // set.
    int forward = -1;
    for (int intent = 0; intent < kIntentCount && forward < 0; ++intent)
        if (evaluator.SupportsToPcs(intent)) forward = intent;
    if (forward < 0) GTEST_SKIP() << "no intent towards the PCS";
    const GamutResult gamut = ComputeGamut(evaluator, forward);
    ASSERT_TRUE(gamut.ok) << gamut.reason;
    // With fewer than three channels the colours span at most a surface in Lab, so no volume is
    // demanded of them. An outline needs three points to enclose an area.
    if (evaluator.channels() >= 3) {
        EXPECT_GT(gamut.volume, 0);
        EXPECT_GE(gamut.xyOutline.size(), 3u);
    }
    bool bothWays = false;
    for (int intent = 0; intent < kIntentCount; ++intent)
        bothWays |= evaluator.SupportsToPcs(intent) && evaluator.SupportsFromPcs(intent);
    const RoundTripReport report = EvaluateRoundTrips(evaluator);
    // Checked in both directions: a report must succeed when some intent goes both ways and must
    // not claim success when none does.
    EXPECT_EQ(report.ok, bothWays) << report.reason;
    for (const IntentRoundTrip& trip : report.intents) {
        EXPECT_TRUE(trip.deviceToPcsToDevice.evaluated);
        // A NaN or an infinity from a single bad point would carry through into the mean.
        EXPECT_TRUE(std::isfinite(trip.deviceToPcsToDevice.mean));
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, CorpusEvaluation, ::testing::ValuesIn(CorpusProfiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest needs unique names of letters, digits and underscores.
                             // The index keeps two files of the same name in different folders
                             // apart.
                             return CorpusTestName(info.param, info.index);
                         });
