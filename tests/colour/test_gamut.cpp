// Gamut outlines and volumes against computations made here directly through Little CMS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "colour/gamut.h"
#include "tests/colour/colour_fixtures.h"

namespace {

// The volume enclosed by the device cube's surface in Lab, by the divergence theorem over a
// dense triangulation transformed by Little CMS itself.
double DirectLabVolume(const std::vector<uint8_t>& bytes, int steps) {
    LcmsProfileHandle profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    // With both flags Little CMS runs each colour through the full pipeline instead of a
    // precalculated shortcut or a cached result, so the reference carries no interpolation error
    // of its own.
    LcmsTransformHandle transform(cmsCreateTransform(profile.get(), TYPE_RGB_DBL, lab.get(),
                                                     TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                                     cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    auto toLab = [&](double r, double g, double b) {
        // TYPE_RGB_DBL takes 0..1 for RGB.
        const double in[3] = {r, g, b};
        cmsCIELab out;
        cmsDoTransform(transform.get(), in, &out, 1);
        return out;
    };
    // Sums p · (q × r) with L, a, b as the axes, which is six times the signed volume of the
    // tetrahedron from the origin to the triangle. For p = (1, 0, 0), q = (0, 1, 0), r = (0, 0, 1)
    // the term is 1, a volume of 1/6. The surface is closed, so the choice of origin cancels out.
    double sixTimes = 0;
    auto addTriangle = [&](const cmsCIELab& p, const cmsCIELab& q, const cmsCIELab& r) {
        sixTimes += p.L * (q.a * r.b - q.b * r.a) - p.a * (q.L * r.b - q.b * r.L) +
                    p.b * (q.L * r.a - q.a * r.L);
    };
    // Six faces of (steps - 1)² cells with two triangles each: 65 steps give 6 · 64 · 64 · 2 =
    // 49152 triangles.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i + 1 < steps; ++i)
                for (int j = 0; j + 1 < steps; ++j) {
                    // The other two axes follow cyclically, so the same corner order winds the
                    // same way whichever axis is fixed. The last index gives exactly 1.0, so
                    // neighbouring faces meet without a gap.
                    auto corner = [&](int di, int dj) {
                        double v[3];
                        v[axis] = side;
                        v[(axis + 1) % 3] = double(i + di) / (steps - 1);
                        v[(axis + 2) % 3] = double(j + dj) / (steps - 1);
                        return toLab(v[0], v[1], v[2]);
                    };
                    const cmsCIELab a = corner(0, 0), b = corner(0, 1), c = corner(1, 0),
                                    d = corner(1, 1);
                    // The same winding on both sides of an axis would cancel; flip the side at 0.
                    if (side) {
                        // From a, the steps to c and then d turn from axis + 1 towards axis + 2,
                        // so the normal points along +axis, out of the cube at side 1.
                        addTriangle(a, c, d);
                        addTriangle(a, d, b);
                    } else {
                        addTriangle(a, d, c);
                        addTriangle(a, b, d);
                    }
                }
    // The sign tells whether the device-to-Lab mapping keeps or mirrors the cube's orientation,
    // which doesn't matter for the size.
    return std::fabs(sixTimes) / 6.0;
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value; a failure is
// recorded and the volume is returned regardless.
double ComputedVolume(const std::vector<uint8_t>& bytes) {
    ColourEvaluator evaluator(bytes);
    EXPECT_TRUE(evaluator.usable()) << evaluator.reason();
    const GamutResult gamut = ComputeGamut(evaluator, INTENT_RELATIVE_COLORIMETRIC);
    EXPECT_TRUE(gamut.ok) << gamut.reason;
    return gamut.volume;
}

}  // namespace

TEST(GamutVolume, SrgbWithinOnePercentOfDirectComputation) {
    const std::vector<uint8_t> bytes = SrgbBytes();
    const double direct = DirectLabVolume(bytes, 65);
    EXPECT_NEAR(ComputedVolume(bytes), direct, direct * 0.01);
    // The order of magnitude every published figure for sRGB has.
    EXPECT_GT(direct, 0.7e6);
    EXPECT_LT(direct, 0.95e6);
}

TEST(GamutVolume, Rec2020GammaMatrixWithinOnePercentOfDirectComputation) {
    const std::vector<uint8_t> bytes = MatrixProfileBytes(kRec2020Primaries, 2.2);
    const double direct = DirectLabVolume(bytes, 65);
    EXPECT_NEAR(ComputedVolume(bytes), direct, direct * 0.01);
    // The ratio catches an error shared by both computations that would leave the two spaces about
    // equally large.
    EXPECT_GT(direct, ComputedVolume(SrgbBytes()) * 1.5);
}

TEST(GamutOutline, SrgbCornersAreItsPrimaries) {
    const std::vector<uint8_t> bytes = SrgbBytes();
    ColourEvaluator evaluator(bytes);
    const GamutResult gamut = ComputeGamut(evaluator, INTENT_RELATIVE_COLORIMETRIC);
    ASSERT_TRUE(gamut.ok);
    // Mixtures of three additive primaries stay within their triangle in xy, so the outline must
    // come down to three corners.
    ASSERT_EQ(gamut.xyOutline.size(), 3u);
    for (cmsTagSignature tag :
         {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
        // The colorant tags hold the primaries as adapted to D50, the white the profile's colours
        // are relative to, so they compare directly with the outline.
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(evaluator.handle(), tag));
        ASSERT_NE(xyz, nullptr);
        const double sum = xyz->X + xyz->Y + xyz->Z;
        const XyPoint primary{xyz->X / sum, xyz->Y / sum};
        // The order of the corners isn't assumed: each primary looks for its closest one. The
        // start value of 1 is far above the tolerance, so no match means failure.
        double nearest = 1;
        for (const XyPoint& corner : gamut.xyOutline)
            nearest = std::min(nearest, std::hypot(corner.x - primary.x, corner.y - primary.y));
        EXPECT_LT(nearest, 1e-4);
    }
}

TEST(GamutOverlap, ContainedGamutOverlapsFullyAndSelfOverlapIsTheVolume) {
    std::vector<uint8_t> srgb = SrgbBytes(), rec2020 = MatrixProfileBytes(kRec2020Primaries, 2.2);
    ColourEvaluator small(srgb), large(rec2020);
    const GamutResult s = ComputeGamut(small, INTENT_RELATIVE_COLORIMETRIC);
    const GamutResult l = ComputeGamut(large, INTENT_RELATIVE_COLORIMETRIC);
    ASSERT_TRUE(s.ok && l.ok);
    EXPECT_NEAR(GamutOverlapVolume(s.slices, s.slices), s.volume, s.volume * 1e-9);
    // sRGB lies inside Rec. 2020 except for a sliver along the blue edge.
    EXPECT_GT(OverlapPercent(l.slices, s.slices), 98.0);
    // The percentage is a share of the second argument's volume, so swapping the arguments changes
    // the answer: the smaller gamut is nearly covered, yet fills less than 70 percent of the
    // larger.
    EXPECT_LT(OverlapPercent(s.slices, l.slices), 70.0);
}

TEST(GamutInside, PointsInsideAndOutsideSrgb) {
    std::vector<uint8_t> srgb = SrgbBytes();
    ColourEvaluator evaluator(srgb);
    const GamutResult gamut = ComputeGamut(evaluator, INTENT_RELATIVE_COLORIMETRIC);
    ASSERT_TRUE(gamut.ok);
    EXPECT_TRUE(InsideGamut(gamut.slices, {50, 0, 0}));
    // A strong red, somewhat less saturated than sRGB's own red at about the same lightness.
    EXPECT_TRUE(InsideGamut(gamut.slices, {53, 70, 60}));
    EXPECT_FALSE(InsideGamut(gamut.slices, {50, 0, 120}));
    EXPECT_FALSE(InsideGamut(gamut.slices, {90, -100, 0}));
    EXPECT_FALSE(InsideGamut(gamut.slices, {101, 0, 0}));
}

TEST(GamutReference, ReferenceSpacesOrderedByVolume) {
    // The comparisons below go by index, so they depend on kReferenceSpaces holding sRGB, Display
    // P3, Rec. 2020 and Adobe RGB in that order.
    std::vector<double> volumes;
    for (ReferenceSpace space : kReferenceSpaces) {
        const std::vector<uint8_t> bytes = ReferenceProfileBytes(space);
        ASSERT_FALSE(bytes.empty()) << ReferenceSpaceName(space);
        volumes.push_back(ComputedVolume(bytes));
    }
    // sRGB < Display P3 < Rec. 2020, and Adobe RGB between sRGB and Rec. 2020.
    EXPECT_LT(volumes[0], volumes[1]);
    EXPECT_LT(volumes[1], volumes[2]);
    EXPECT_GT(volumes[3], volumes[0]);
    EXPECT_LT(volumes[3], volumes[2]);
}

TEST(ConvexHull, DropsInnerAndCollinearPoints) {
    const std::vector<XyPoint> hull =
        ConvexHull({{0, 0}, {1, 0}, {0.5, 0}, {1, 1}, {0, 1}, {0.5, 0.5}, {0.2, 0.3}});
    // (0.5, 0) lies on the bottom edge and the last two points inside, so just the unit square's
    // corners may remain.
    EXPECT_EQ(hull.size(), 4u);
    EXPECT_DOUBLE_EQ(PolygonArea(hull), 1.0);
}

TEST(DeviceGrid, ManyChannelsTakeFewerStepsWithinTheBound) {
    // Steps are what is asked for; points is what must come back once the count is lowered to fit.
    // Fifteen channels can't have three steps, as 3^15 is over 14 million, while 2^15 is 32768.
    const struct {
        int channels, steps;
        size_t points;
    } cases[] = {{3, 33, 33 * 33 * 33},
                 {4, 13, 13 * 13 * 13 * 13},
                 {7, 6, 279936},
                 {8, 6, 390625},   // five steps: six would be 1.7 million points
                 {15, 6, 32768}};  // two steps
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        const std::vector<double> grid = DeviceGrid(c.channels, c.steps);
        // The grid is flat, one double per channel for each point: 35937 points of three channels
        // make 107811 values.
        EXPECT_EQ(grid.size(), c.points * size_t(c.channels));
        EXPECT_LE(c.points, kMaxDeviceGridPoints);
        // Both ends of every channel are on the grid.
        EXPECT_EQ(*std::min_element(grid.begin(), grid.end()), 0.0);
        EXPECT_EQ(*std::max_element(grid.begin(), grid.end()), 1.0);
    }
}
