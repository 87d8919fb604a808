// The channel curves the curve set window draws, from video card gamma and curve set elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/common/type_fixtures.h"
#include "viewers/curve_sets.h"

namespace {

// Checks how video card gamma tables and curve set elements become the iccCurve objects that get
// plotted, and which inputs are refused. Each conversion fills a caller's vector, and the tests
// then sample those curves and compare the results on the 0 to 65535 code scale. Out-of-range and
// NaN values are drawn as 0 or the maximum, while input that has no usable shape returns
// kStatusInvalidData.
TEST(CurveSets, VcgtChannelsBecomeTableCurvesOnTheCodeScale) {
    iccVcgtType vcgt;
    ASSERT_EQ(LoadTagBytes(vcgt, VcgtTableTag(3, 2, 1, {0, 255, 255, 0, 0, 51})), kStatusOk);
    std::vector<iccCurve> curves;
    ASSERT_EQ(VcgtPlotCurves(vcgt, curves), kStatusOk);
    ASSERT_EQ(curves.size(), 3u);
    // One-byte entries are widened so that 255 reaches 65535: the third channel's 51 becomes 51 *
    // 257 = 13107.
    const struct { int32_t first, last; } ends[] = {{0, 65535}, {65535, 0}, {0, 13107}};
    for (size_t c = 0; c < 3; ++c) {
        const std::vector<int32_t> samples = curves[c].Sample(kPlottedCurvePoints);
        ASSERT_EQ(samples.size(), kPlottedCurvePoints);
        EXPECT_EQ(samples.front(), ends[c].first) << c;
        EXPECT_EQ(samples.back(), ends[c].last) << c;
    }
    iccVcgtType none;
    // A tag with no channels still loads, so the refusal has to come from VcgtPlotCurves.
    ASSERT_EQ(LoadTagBytes(none, VcgtTableTag(0, 2, 2, {})), kStatusOk);
    EXPECT_EQ(VcgtPlotCurves(none, curves), kStatusInvalidData);
    // Thousands of channels of no entries: nothing a video card holds, and no curve each.
    iccVcgtType many;
    ASSERT_EQ(LoadTagBytes(many, VcgtTableTag(28494, 0, 1, {})), kStatusOk);
    EXPECT_EQ(VcgtPlotCurves(many, curves), kStatusInvalidData);
    // The vector held three curves after the first call, so this shows that a refused call leaves
    // no stale curves behind.
    EXPECT_TRUE(curves.empty());
}

TEST(CurveSets, TableCurvesClampTheirValuesAndShowNaNAsZero) {
    iccCurve curve;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(TableCurve({-0.5, 0.5, 1.5, nan}, curve), kStatusOk);
    // Four samples of four entries land on the entries themselves, with no interpolation: 0.5 *
    // 65535 = 32767.5 rounds up to 32768.
    EXPECT_EQ(curve.Sample(4), (std::vector<int32_t>{0, 32768, 65535, 0}));
    // One entry gives no interval to interpolate over, so a table needs at least two.
    EXPECT_EQ(TableCurve({0.5}, curve), kStatusInvalidData);
}

TEST(CurveSets, SegmentedCurvesAreEvaluatedOverZeroToOne) {
    MpetElement element;
    element.signature = kElementCurveSet;
    MpetCurve square;  // y = (1 * x + 0)^2 + 0
    // Type 0 parameters run exponent, a, b, c for (a * x + b)^exponent + c. With a single segment
    // and no break points, this formula covers the whole domain.
    square.segments.push_back(
        {kFormulaSegment,
         0,
         {BitsOfFloat(2.0f), BitsOfFloat(1.0f), BitsOfFloat(0.0f), BitsOfFloat(0.0f)}});
    element.curves.push_back(std::move(square));
    std::vector<iccCurve> curves;
    ASSERT_EQ(CurveSetPlotCurves(element, curves), kStatusOk);
    ASSERT_EQ(curves.size(), 1u);
    const std::vector<double> samples = curves[0].SampleValues(kPlottedCurvePoints);
    for (uint32_t i = 0; i < kPlottedCurvePoints; i += 51) {
        const double x = double(i) / double(kPlottedCurvePoints - 1);
        EXPECT_NEAR(samples[i], x * x * 65535.0, 0.5) << i;
    }
    // The curves stay in place and only the signature changes, so the element is refused by its
    // kind and not for being empty.
    element.signature = kElementMatrix;
    EXPECT_EQ(CurveSetPlotCurves(element, curves), kStatusInvalidData);
}

// Where type 3's base b * x + c is negative and the exponent not whole, the value is NaN and
// the plot shows 0, as for the other formula types.
TEST(CurveSets, TypeThreeOutsideItsDomainPlotsAsZero) {
    MpetElement element;
    element.signature = kElementCurveSet;
    MpetCurve root;  // y = 2 * (1 * x - 0.5)^0.5 + 0
    // Type 3 parameters run exponent, a, b, c, d for a * (b * x + c)^exponent + d, so the base is
    // negative below x = 0.5.
    root.segments.push_back({kFormulaSegment,
                             3,
                             {BitsOfFloat(0.5f), BitsOfFloat(2.0f), BitsOfFloat(1.0f),
                              BitsOfFloat(-0.5f), BitsOfFloat(0.0f)}});
    element.curves.push_back(std::move(root));
    std::vector<iccCurve> curves;
    ASSERT_EQ(CurveSetPlotCurves(element, curves), kStatusOk);
    const std::vector<double> samples = curves[0].SampleValues(kPlottedCurvePoints);
    ASSERT_EQ(samples.size(), kPlottedCurvePoints);
    for (uint32_t i = 0; i < kPlottedCurvePoints; i += 15) {
        const double x = double(i) / double(kPlottedCurvePoints - 1);
        // The curve reaches 1 at x = 0.75, where 2 * sqrt(0.25) = 1, and would be about 1.41 at x
        // = 1, so the upper clamp is tested too.
        const double y = x < 0.5 ? 0.0 : std::min(2.0 * std::sqrt(x - 0.5), 1.0);
        EXPECT_NEAR(samples[i], y * 65535.0, 0.5) << i;
    }
    // The evaluator itself reports NaN (the base here is -0.25); turning it into 0 belongs to the
    // plotting step.
    EXPECT_TRUE(std::isnan(EvaluateSegmentedCurve(element.curves[0], 0.25)));
}

}  // namespace
