// The chromaticity diagram's numbers, checked against Little CMS's xyY conversion and its
// built-in sRGB profile, and against the geometry of the diagram.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "viewers/xyz_plot.h"

namespace {

cmsCIExyY LcmsChromaticity(const XyzValue& v) {
    const cmsCIEXYZ xyz = {v.X, v.Y, v.Z};
    cmsCIExyY xyY;
    cmsXYZ2xyY(&xyY, &xyz);
    return xyY;
}

// Whether p lies inside the closed outline (even-odd rule).
bool InsideLocus(const Chromaticity& p) {
    const auto& locus = LocusOutline();
    bool inside = false;
    for (size_t i = 0, j = locus.size() - 1; i < locus.size(); j = i++) {
        const Chromaticity a = locus[i].point, b = locus[j].point;
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

TEST(XyzPlot, ChromaticityAgreesWithLittleCms) {
    const std::vector<XyzValue> values = {{0.9642, 1.0, 0.8249},   {0.43607, 0.22249, 0.01392},
                                          {0.0, 1.0, 0.0},         {2.0, 1.0, 0.5},
                                          {0.00001, 0.00001, 0.0}, {-0.1, 0.5, 0.2}};
    for (const XyzValue& v : values) {
        SCOPED_TRACE(std::to_string(v.X) + " " + std::to_string(v.Y) + " " + std::to_string(v.Z));
        const cmsCIExyY expected = LcmsChromaticity(v);
        const Chromaticity c = XyzChromaticity(v);
        EXPECT_NEAR(c.x, expected.x, 1e-12);
        EXPECT_NEAR(c.y, expected.y, 1e-12);
    }
}

TEST(XyzPlot, ChromaticityOfTinyOrNegativeSumsIsTheFallback) {
    const std::vector<XyzValue> values = {
        {0, 0, 0}, {0.000005, 0.000005, 0}, {-0.5, 0.2, 0.1}, {-1, -1, -1}};
    for (const XyzValue& v : values) {
        const Chromaticity c = XyzChromaticity(v);
        EXPECT_EQ(c.x, 0.3333);
        EXPECT_EQ(c.y, 0.3333);
        EXPECT_EQ(ChromaticityText(c.x), "0.333300");
    }
}

TEST(XyzPlot, ChromaticityMapsOntoThePlot) {
    struct Case {
        Chromaticity c;
        double x, y;
    };
    const std::vector<Case> cases = {
        {{0, 0}, 20, 300}, {{1, 1}, 420, 0}, {{0.5, 0.25}, 220, 225}, {{1.5, -0.5}, 620, 450}};
    for (const Case& c : cases) {
        const PlotPosition p = ChromaticityToPlot(c.c, 400, 300);
        EXPECT_DOUBLE_EQ(p.x, c.x);
        EXPECT_DOUBLE_EQ(p.y, c.y);
    }
    // The point's box is 14 pixels wide around the position cut to whole pixels.
    EXPECT_EQ(XyzPointBox({0.3333, 0.3333}, 400, 300), (PointBox{146, 193, 160, 207}));
    // Outside the diagram it is drawn where it falls.
    EXPECT_EQ(XyzPointBox({1.5, -0.5}, 400, 300), (PointBox{613, 443, 627, 457}));
}

TEST(XyzPlot, LocusRowsAndColours) {
    const auto& locus = LocusOutline();
    struct Row {
        size_t index;
        double x, y;
        PlotColour colour;
    };
    const std::vector<Row> rows = {
        {0, 0.1733, 0.0048, {0, 0, 255}},   {8, 0.0913, 0.1327, {0, 255, 255}},
        {15, 0.3016, 0.6923, {0, 255, 0}},  {19, 0.5752, 0.4242, {250, 150, 0}},
        {30, 0.7347, 0.2653, {255, 0, 0}},  {31, 0.6411, 0.2219, {220, 0, 32}},
        {35, 0.2669, 0.0482, {30, 0, 200}}, {36, 0.1733, 0.0048, {0, 0, 255}}};
    for (const Row& r : rows) {
        EXPECT_EQ(locus[r.index].point.x, r.x) << r.index;
        EXPECT_EQ(locus[r.index].point.y, r.y) << r.index;
        EXPECT_EQ(locus[r.index].colour, r.colour) << r.index;
    }
    // The purple line runs from 700 nm back to 400 nm in six equal steps.
    const Chromaticity red = locus[30].point, violet = locus[0].point;
    for (size_t k = 1; k <= 5; ++k) {
        const double t = double(k) / 6;
        EXPECT_NEAR(locus[30 + k].point.x, red.x + t * (violet.x - red.x), 0.00006) << k;
        EXPECT_NEAR(locus[30 + k].point.y, red.y + t * (violet.y - red.y), 0.00006) << k;
    }
    // Every chromaticity lies in the triangle x, y >= 0, x + y <= 1, and the locus is a
    // simple outline around the white point.
    for (const LocusRow& row : locus) {
        EXPECT_GE(row.point.x, 0);
        EXPECT_GE(row.point.y, 0);
        EXPECT_LE(row.point.x + row.point.y, 1.0);
    }
    const cmsCIExyY* d50 = cmsD50_xyY();
    EXPECT_TRUE(InsideLocus({d50->x, d50->y}));
    EXPECT_FALSE(InsideLocus({0.05, 0.05}));
    EXPECT_FALSE(InsideLocus({0.6, 0.6}));
}

// The triangle's corners are the D50 colorants of Little CMS's own sRGB profile, up to the
// rounding of the primaries and of the adaptation (its green Y is 0.71691).
TEST(XyzPlot, SrgbCornersAgreeWithLittleCmsSrgbProfile) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    ASSERT_NE(srgb, nullptr);
    const cmsTagSignature colorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                         cmsSigBlueColorantTag};
    for (size_t i = 0; i < 3; ++i) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, colorants[i]));
        ASSERT_NE(xyz, nullptr);
        const XyzValue corner = SrgbPrimaries()[i];
        EXPECT_NEAR(corner.X, xyz->X, 0.0015) << i;
        EXPECT_NEAR(corner.Y, xyz->Y, 0.0015) << i;
        EXPECT_NEAR(corner.Z, xyz->Z, 0.0015) << i;
        const Chromaticity c = CornerChromaticity(corner);
        EXPECT_TRUE(InsideLocus(c)) << i;
    }
    cmsCloseProfile(srgb);
}

TEST(XyzPlot, DisplayColour) {
    struct Case {
        const char* name;
        XyzValue value;
        PlotColour colour;
    };
    const std::vector<Case> cases = {
        {"black", {0, 0, 0}, {0, 0, 0}},
        {"negative in every channel", {-1, -1, -1}, {0, 0, 0}},
        // 26.17, 24.65, 32.07 cut toward zero.
        {"dark grey", {0.1, 0.1, 0.1}, {26, 24, 32}},
        // 255.19, 254.93, 255.13 scaled by 255 / 255.19.
        {"D50", {0.9642, 1.0, 0.8249}, {255, 254, 254}},
        // Red (-750.66) and blue (-19.85) cut to 0; green 279.22 scaled to 255.
        {"negative X", {-1, 0, 0}, {0, 255, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(XyzDisplayColour(c.value), c.colour) << c.name;
    // Bright values are scaled so that their largest channel is 255.
    for (const XyzValue& v : std::vector<XyzValue>{{5, 5, 5}, {0.2, 3, 0.1}, {0.1, 0.1, 9}}) {
        const PlotColour c = XyzDisplayColour(v);
        EXPECT_EQ(std::max({c.red, c.green, c.blue}), 255);
    }
}

TEST(XyzPlot, ChangesAboveATenThousandthAreWrittenBack) {
    const XyzValue tag = {0.9642, 1.0, 0.8249};
    struct Case {
        XyzValue edited;
        bool written;
    };
    const std::vector<Case> cases = {
        {tag, false},
        {{0.96420, 1.00000, 0.82490}, false},
        {{0.9642 + 0.00009, 1.0 - 0.00009, 0.8249 + 0.00009}, false},
        {{0.9642 + 0.00011, 1.0, 0.8249}, true},
        {{0.9642, 1.0 - 0.00011, 0.8249}, true},
        {{0.9642, 1.0, 0.5}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(XyzChangedEnough(tag, c.edited), c.written);
}

TEST(XyzPlot, TextsAndGrid) {
    EXPECT_EQ(XyzEditText(0.96420288), "0.96420");
    EXPECT_EQ(XyzEditText(-1.5), "-1.50000");
    EXPECT_EQ(ChromaticityText(0.345702), "0.345702");
    const XyzGridLayout grid = LayoutXyzGrid(400, 300);
    ASSERT_EQ(grid.verticalLines.size(), 11u);
    ASSERT_EQ(grid.horizontalLines.size(), 11u);
    std::vector<std::string> xLabels, yLabels;
    for (const PlotText& t : grid.xLabels) xLabels.push_back(t.text);
    for (const PlotText& t : grid.yLabels) yLabels.push_back(t.text);
    EXPECT_EQ(xLabels, (std::vector<std::string>{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6",
                                                 "0.7", "0.8", "0.9", "1"}));
    // No label for 0 on the y axis.
    EXPECT_EQ(yLabels, std::vector<std::string>(xLabels.begin() + 1, xLabels.end()));
    EXPECT_EQ(grid.verticalLines[3], (PlotSegment{140, 0, 140, 300}));
    EXPECT_EQ(grid.xLabels[3].x, 130);
    EXPECT_EQ(grid.xLabels[3].y, 300);
    EXPECT_EQ(grid.horizontalLines[3], (PlotSegment{20, 90, 420, 90}));
    EXPECT_EQ(grid.yLabels[2].x, 5);
    EXPECT_EQ(grid.yLabels[2].y, 300 - 90);
}

// Texts on their way to a number hold none; whole numbers with blanks around them do.
TEST(XyzPlot, EditValueOfCompleteAndUnfinishedTexts) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"", std::nullopt},    {" ", std::nullopt}, {"-", std::nullopt},  {".", std::nullopt},
        {"-.", std::nullopt},  {"+", std::nullopt}, {"1e", std::nullopt}, {"0.5x", std::nullopt},
        {"abc", std::nullopt}, {"0.96420", 0.9642}, {" -0.25 ", -0.25},   {".5", 0.5},
        {"-.5", -0.5},         {"1e-3", 0.001},     {"7", 7.0},
    };
    for (const auto& c : cases) EXPECT_EQ(XyzEditValue(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace

TEST(ChrmMarks, ChromaticitiesAndMarkBoxesFollowTheTag) {
    struct Case {
        ChromaticityPoint stored;
        Chromaticity expected;
    };
    // u16Fixed16 values as the tag holds them: 0.64, 0.33 (sRGB red), 0 and the largest.
    const std::vector<Case> cases = {
        {{0xA3D7, 0x547B}, {0xA3D7 / 65536.0, 0x547B / 65536.0}},
        {{0, 0}, {0, 0}},
        {{0xFFFFFFFF, 0x10000}, {65535.0 + 65535.0 / 65536.0, 1.0}},
    };
    std::vector<ChromaticityPoint> stored;
    for (const Case& c : cases) stored.push_back(c.stored);
    const std::vector<Chromaticity> got = ChrmChromaticities(stored);
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(got[i].x, cases[i].expected.x);
        EXPECT_DOUBLE_EQ(got[i].y, cases[i].expected.y);
        // The mark is centred where the value's point would be, and smaller than it.
        const PointBox point = XyzPointBox(got[i], 400, 300);
        const PointBox mark = ChrmMarkBox(got[i], 400, 300);
        EXPECT_EQ(mark.left + mark.right, point.left + point.right);
        EXPECT_EQ(mark.top + mark.bottom, point.top + point.bottom);
        EXPECT_EQ(mark.right - mark.left, 2 * kChrmMarkHalf);
        EXPECT_LT(mark.right - mark.left, point.right - point.left);
    }
    // sRGB red lands right of and below the plot's middle.
    const PlotPosition red = ChromaticityToPlot(got[0], 400, 300);
    const PointBox redMark = ChrmMarkBox(got[0], 400, 300);
    EXPECT_EQ(redMark.left, int32_t(red.x) - kChrmMarkHalf);
    EXPECT_TRUE(ChrmChromaticities({}).empty());
}
