// Ink limits of printing profiles: estimated from the B2A table's grid through its output
// curves, worked out here from how a test profile's table was built and checked against
// ArgyllCMS's own estimate on a Debian profile.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "colour/ink_limit.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/argyll.h"
#include "tests/common/corpus.h"

namespace {

using Inks = std::array<double, 4>;

// A version 2 CMYK output profile whose table under tag is a two-node grid of those inks (Lab
// corners in order) followed by output curves of that gamma.
std::vector<uint8_t> CmykProfileWithTable(
    const std::vector<Inks>& nodes, double outputGamma, cmsTagSignature tag,
    cmsProfileClassSignature deviceClass = cmsSigOutputClass) {
    // The profile is assembled in memory tag by tag. Version 2.1 makes Little CMS store the B2A
    // pipeline as a lut16, so grid nodes and output curves both end up as 16-bit numbers.
    LcmsProfileHandle profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 2.1);
    cmsSetDeviceClass(profile.get(), deviceClass);
    cmsSetColorSpace(profile.get(), cmsSigCmykData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    std::vector<uint16_t> table;
    // The last Lab coordinate runs fastest, so node 1 differs from node 0 in b* and node 4 in L*.
    // Rounding moves an ink by at most half of 1/65535, well inside the 1e-4 the estimate is
    // checked to.
    for (const Inks& inks : nodes)
        for (const double v : inks) table.push_back(uint16_t(std::lround(v * 65535.0)));
    LcmsPipelineHandle lut(cmsPipelineAlloc(nullptr, 3, 4));
    cmsPipelineInsertStage(lut.get(), cmsAT_END,
                           cmsStageAllocCLut16bit(nullptr, 2, 3, 4, table.data()));
    // One curve serves all four inks. The stage takes its own copies, so the curve is freed once,
    // after the stage has been made.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, outputGamma);
    cmsToneCurve* curves[4] = {curve, curve, curve, curve};
    cmsPipelineInsertStage(lut.get(), cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, curves));
    cmsFreeToneCurve(curve);
    cmsWriteTag(profile.get(), tag, lut.get());
    return SavedBytes(profile.get());
}

// The largest sum and the largest black sit in different nodes, so an estimate that took both from
// one node would fail. Node 1 has the sum, 0.9 + 0.8 + 0.7 + 0.75 = 3.15, while node 2 has the
// black, 0.95, with a sum of just 1.55.
const std::vector<Inks> kNodes = {
    {0, 0, 0, 0}, {0.9, 0.8, 0.7, 0.75}, {0.2, 0.2, 0.2, 0.95}, {0.5, 0.5, 0.5, 0.5},
    {1, 0, 0, 0}, {0, 1, 0, 0},          {0, 0, 1, 0},          {0.6, 0.6, 0.6, 0.1}};

}  // namespace

// The gamma 2 case shows that the curves count: node 1 then gives 0.81 + 0.64 + 0.49 + 0.5625 =
// 2.5025 instead of 3.15, and the black falls from 0.95 to 0.9025. The last case has no B2A1
// table, so the estimate must come from B2A0 and say so.
TEST(InkLimit, LargestSumAndBlackOfTheGridThroughTheOutputCurves) {
    const struct {
        const char* name;
        double gamma;
        cmsTagSignature tag;
        const char* table;
    } cases[] = {
        {"B2A1, straight curves", 1.0, cmsSigBToA1Tag, "B2A1"},
        {"B2A1, gamma 2 curves", 2.0, cmsSigBToA1Tag, "B2A1"},
        {"B2A0 only", 1.0, cmsSigBToA0Tag, "B2A0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = CmykProfileWithTable(kNodes, c.gamma, c.tag);
        LcmsProfileHandle profile(
            cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
        ASSERT_TRUE(profile);
        double total = 0, black = 0;
        // The expected limits come straight from the node list, each ink raised to the gamma
        // before summing. The two maxima are kept apart because they may belong to different
        // nodes.
        for (const Inks& inks : kNodes) {
            double sum = 0;
            for (const double v : inks) sum += std::pow(v, c.gamma);
            total = std::max(total, sum);
            black = std::max(black, std::pow(inks[3], c.gamma));
        }
        const InkLimit limit = EstimateInkLimit(profile.get());
        EXPECT_TRUE(limit.inks);
        EXPECT_TRUE(limit.applies);
        EXPECT_TRUE(limit.hasBlack);
        EXPECT_NEAR(limit.total, total, 1e-4);
        EXPECT_NEAR(limit.black, black, 1e-4);
        EXPECT_STREQ(limit.table, c.table);
    }
}

// The result separates a device space made of inks from a limit that applies: sRGB has neither,
// and a null profile must give a limit that does not apply.
TEST(InkLimit, OnlyPrintingProfilesOfInksAreLimited) {
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    EXPECT_FALSE(EstimateInkLimit(srgb.get()).inks);
    EXPECT_FALSE(EstimateInkLimit(srgb.get()).applies);
    // A CMYK input profile is not printed with.
    const std::vector<uint8_t> input =
        CmykProfileWithTable(kNodes, 1.0, cmsSigBToA1Tag, cmsSigInputClass);
    LcmsProfileHandle inputProfile(
        cmsOpenProfileFromMem(input.data(), cmsUInt32Number(input.size())));
    EXPECT_FALSE(EstimateInkLimit(inputProfile.get()).applies);
    EXPECT_FALSE(EstimateInkLimit(nullptr).applies);
    // Limits given for RGB change nothing.
    EXPECT_FALSE(WithGivenLimits(EstimateInkLimit(srgb.get()), 2.0, 0.5).applies);
}

// The limits are sums of ink fractions, so 2.5 means 250 percent. Each override must set its own
// value and flag and leave the other value exactly as estimated.
TEST(InkLimit, GivenLimitsReplaceTheEstimateOneByOne) {
    const std::vector<uint8_t> bytes = CmykProfileWithTable(kNodes, 1.0, cmsSigBToA1Tag);
    LcmsProfileHandle profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    const InkLimit estimate = EstimateInkLimit(profile.get());
    const InkLimit total = WithGivenLimits(estimate, 2.5, std::nullopt);
    EXPECT_DOUBLE_EQ(total.total, 2.5);
    EXPECT_TRUE(total.totalGiven);
    EXPECT_DOUBLE_EQ(total.black, estimate.black);
    EXPECT_FALSE(total.blackGiven);
    const InkLimit black = WithGivenLimits(estimate, std::nullopt, 0.6);
    EXPECT_DOUBLE_EQ(black.total, estimate.total);
    EXPECT_DOUBLE_EQ(black.black, 0.6);
    EXPECT_TRUE(black.blackGiven);
}

// The limit is filled in by hand, so no profile or estimate is involved. The cases reach each
// bound separately: 0.5, 0.5, 0.5, 0.95 sums to 2.45 and fails on black alone, 1, 1, 1, 0 fails on
// the total alone, and 1, 1, 0.8, 0 lies on the total of 2.8 and still passes.
TEST(InkLimit, WithinAndClampKeepTheLimits) {
    InkLimit limit;
    limit.inks = limit.applies = limit.hasBlack = true;
    limit.total = 2.8;
    limit.black = 0.9;
    const struct {
        Inks inks;
        bool within;
    } cases[] = {{{0, 0, 0, 0}, true},           {{0.7, 0.7, 0.7, 0.7}, true},
                 {{0.7, 0.7, 0.7, 0.71}, false}, {{0.5, 0.5, 0.5, 0.95}, false},
                 {{1, 1, 0.8, 0}, true},         {{1, 1, 1, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inks[0]) + " " + std::to_string(c.inks[3]));
        EXPECT_EQ(WithinInkLimit(limit, c.inks.data(), 4), c.within);
        Inks clamped = c.inks;
        ClampToInkLimit(limit, clamped.data(), 4);
        EXPECT_TRUE(WithinInkLimit(limit, clamped.data(), 4));
        // A colour over the limit has just to come back within it, however the clamp spreads the
        // reduction. One already within must come back unchanged.
        if (!c.within) continue;
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(clamped[size_t(i)], c.inks[size_t(i)]);
    }
    // Inks outside 0 to 1 are cut to that range. The cut colour sums to 1 + 0 + 0.5 + 0.5 = 2,
    // below 2.8, so no further reduction blurs the two values checked.
    Inks outside = {1.5, -0.2, 0.5, 0.5};
    ClampToInkLimit(limit, outside.data(), 4);
    EXPECT_DOUBLE_EQ(outside[0], 1.0);
    EXPECT_DOUBLE_EQ(outside[1], 0.0);
}

TEST(InkLimit, EqualsArgyllCmsEstimateOnADebianCmykProfile) {
    const std::string path = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    // A missing profile fails the test rather than skipping it, and the message names the package
    // to install.
    ASSERT_FALSE(bytes.empty()) << path << " (libgs-common) is missing";
    LcmsProfileHandle profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    const InkLimit limit = EstimateInkLimit(profile.get());
    ASSERT_TRUE(limit.applies);
    // invprofcheck -v states the limits it assumes, to a tenth of a percent.
    const std::string said = RunArgyllTool("invprofcheck", {"-v", "-R", "2"}, bytes);
    // Each limit is read as the first number after its phrase. Both positions are asserted before
    // use because substr throws when given npos.
    const size_t total = said.find("total ink limit assumed is");
    const size_t black = said.find("black ink limit assumed is");
    ASSERT_NE(total, std::string::npos) << said;
    ASSERT_NE(black, std::string::npos) << said;
    // The estimate is a fraction and the tool prints percent, hence the factor of 100. The
    // tolerance of 0.05 is half the last printed digit.
    EXPECT_NEAR(limit.total * 100, NumbersIn(said.substr(total)).at(0), 0.05);
    EXPECT_NEAR(limit.black * 100, NumbersIn(said.substr(black)).at(0), 0.05);
}
