// The curve plot's sampling, labels, pixel mapping and layout, checked against hand-made curves
// and against Little CMS's reading of every tone curve of the corpus.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"
#include "viewers/curve_plot.h"

namespace {

// A curve holder filled from a tag in file order.
iccCurve CurveFromTag(const std::vector<uint8_t>& bytes) {
    iccCurve curve;
    // The first four bytes of a tag are its type signature, big-endian; the holder needs it first,
    // to know which of its two curve objects to make for the bytes.
    const uint32_t signature = LoadBE32(bytes.data());
    EXPECT_EQ(curve.CreateFor(signature), kStatusOk);
    // A null curve is taken to mean a parametric one, so the helper is for tags that CreateFor
    // answers with one of the two objects.
    iccStatus status = curve.curve ? LoadTagBytes(*curve.curve, bytes)
                                   : LoadTagBytes(*curve.parametricCurve, bytes);
    EXPECT_EQ(status, kStatusOk);
    return curve;
}

// Entries rise evenly from 0 to top and are cut, not rounded: Ramp(1024, 60000) has 60000 / 1023 =
// 58.65, so 58, as its second entry and exactly 60000 as its last. It needs n of at least 2, since
// n - 1 is the divisor.
std::vector<uint16_t> Ramp(size_t n, uint16_t top) {
    std::vector<uint16_t> entries(n);
    for (size_t i = 0; i < n; ++i) entries[i] = uint16_t(double(top) * double(i) / double(n - 1));
    return entries;
}

// Pins how a curve's kind decides its sample count and its label. Identity, single gamma and
// parametric curves have no table to draw and are sampled at 256 points; a table of two or more
// entries keeps its own count.
TEST(CurvePlot, LabelsAndPointCountsByCurveKind) {
    struct Case {
        const char* name;
        std::vector<uint8_t> tag;
        int32_t points;
        std::string label;
    };
    // A single curv entry is a gamma in 256ths: 0x0233 is 563, and 563 / 256 = 2.199 is shown as
    // 2.2. That number is padded to four characters, the parametric ones are not. Types 1 and 2
    // separate their parts by "; ", types 3 and 4 by ";" alone, and the texts must match to the
    // space.
    const std::vector<Case> cases = {
        {"identity", CurvTag({}), 256, "Identity"},
        {"gamma 2.2 in a four-wide field", CurvTag({0x0233}), 256, "gamma= 2.2"},
        {"gamma 1.0", CurvTag({0x0100}), 256, "gamma=   1"},
        {"table of 1024", CurvTag(Ramp(1024, 65535)), 1024, "1024 points"},
        {"table of 2", CurvTag({0, 65535}), 2, "2 points"},
        {"para 0", ParaTag(0, {2.0}), 256, "gamma=2"},
        {"para 1", ParaTag(1, {2.5, 0.5, 0.25}), 256, "gamma=2.5; a=0.5; b=0.25"},
        {"para 2", ParaTag(2, {2, 0.5, 0.25, 0.125}), 256, "gamma=2; a=0.5; b=0.25; c=0.125"},
        {"para 3", ParaTag(3, {2.4, 1, 0, 0.5, 0.25}), 256, "gamma=2.4;a=1;b=0;c=0.5;d=0.25"},
        {"para 4", ParaTag(4, {3, 1, 0, 0.5, 0.25, 0.125, 0}), 256,
         "gamma=3;a=1;b=0;c=0.5;d=0.25;e=0.125;f=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iccCurve curve = CurveFromTag(c.tag);
        CCurvePlot plot;
        ASSERT_EQ(plot.SetCurves(&curve, 1), kStatusOk);
        EXPECT_EQ(plot.curveCount, 1);
        ASSERT_EQ(plot.labelCount, 1);
        EXPECT_EQ(plot.labels[0], c.label);
        // Stops the case here on a wrong count, because the checks below index the first curve's
        // samples.
        ASSERT_EQ(plot.pointCounts, std::vector<int32_t>{c.points});
        EXPECT_EQ(plot.xs[0].size(), size_t(c.points));
        // Until MapToPixels runs, xs and ys hold sample values on the 0 to 65535 scale, so they
        // can be compared with the curve's own samples.
        EXPECT_EQ(plot.ys[0], curve.Sample(uint32_t(c.points)));
        EXPECT_EQ(plot.xs[0].front(), 0);
        EXPECT_EQ(plot.xs[0].back(), 65535);
        EXPECT_EQ(plot.left, 30);
        EXPECT_EQ(plot.xDivisions, 10);
        EXPECT_EQ(plot.yDivisions, 10);
        EXPECT_EQ(plot.gridColour, (PlotColour{128, 128, 128}));
    }
}

// A table must not be resampled: with as many points as entries, each y is the entry itself and
// only the x positions are computed.
TEST(CurvePlot, TableIsDrawnThroughItsOwnEntries) {
    const std::vector<uint16_t> entries = Ramp(1024, 60000);
    iccCurve curve = CurveFromTag(CurvTag(entries));
    CCurvePlot plot;
    ASSERT_EQ(plot.SetCurves(&curve, 1), kStatusOk);
    // 1024 points have 1023 gaps between them, which puts the last point exactly on 65535.
    const double step = 65535.0 / 1023;
    for (size_t j = 0; j < entries.size(); ++j) {
        ASSERT_EQ(plot.ys[0][j], entries[j]) << j;
        ASSERT_EQ(plot.xs[0][j], int32_t(step * double(j) + 0.5)) << j;
    }
    EXPECT_EQ(plot.xs[0][1], 64);  // 64.06 + 0.5, cut
    // The y scale ends at the largest sample, here 60000, while the x scale keeps the full range
    // whatever the curve holds.
    EXPECT_EQ(plot.yMax, 60000);
    EXPECT_EQ(plot.xMax, 65535);
}

// Follows one small curve from samples to pixels to layout, with numbers that can be checked by
// hand.
TEST(CurvePlot, LargestSampleFillsTheHeight) {
    iccCurve curve = CurveFromTag(CurvTag({0, 20000, 40000}));
    CCurvePlot plot;
    ASSERT_EQ(plot.SetCurves(&curve, 1), kStatusOk);
    // The caller sets the plot's size after SetCurves and before MapToPixels, which replaces the
    // samples in xs and ys by pixels in place.
    plot.width = 500;
    plot.height = 400;
    plot.MapToPixels();
    // The middle sample has x = 32768, so 32768 * 500 / 65535 = 250 and the left margin of 30
    // makes it 280. Pixel rows count downwards: 40000, the largest sample, lands on row 0, 20000
    // on 200 and 0 on the bottom row, 400.
    EXPECT_EQ(plot.xs[0], (std::vector<int32_t>{30, 280, 530}));
    EXPECT_EQ(plot.ys[0], (std::vector<int32_t>{400, 200, 0}));
    const CurvePlotLayout layout = LayoutCurvePlot(plot, 40);
    std::vector<std::string> xNumbers, yNumbers;
    for (const PlotText& t : layout.xNumbers) xNumbers.push_back(t.text);
    for (const PlotText& t : layout.yNumbers) yNumbers.push_back(t.text);
    // Axis numbers are tenths of the axis maximum, cut to whole numbers: 65535 / 10 = 6553.5 gives
    // 6553, and three tenths, 19660.5, give 19660.
    EXPECT_EQ(xNumbers, (std::vector<std::string>{"0", "6553", "13107", "19660", "26214", "32767",
                                                  "39321", "45874", "52428", "58981", "65535"}));
    EXPECT_EQ(yNumbers.back(), "40000");
    EXPECT_EQ(yNumbers.front(), "0");
    // Ten divisions need eleven lines, one at either end of the axis.
    ASSERT_EQ(layout.verticalLines.size(), 11u);
    ASSERT_EQ(layout.horizontalLines.size(), 11u);
    EXPECT_EQ(layout.verticalLines[3], (PlotSegment{3 * 500 / 10 + 30, 0, 3 * 500 / 10 + 30, 400}));
    EXPECT_EQ(layout.xNumbers[3].x, 180);
    EXPECT_EQ(layout.xNumbers[3].y, 400);
    // Horizontal lines are counted from the top, so the last is the bottom edge; the y numbers
    // checked next are counted from the bottom. The same index therefore means opposite ends in
    // the two lists.
    EXPECT_EQ(layout.horizontalLines[10], (PlotSegment{30, 400, 530, 400}));
    // Numbers of the y axis run from 0 at the bottom to the top.
    EXPECT_EQ(layout.yNumbers[0].y, 400);
    EXPECT_EQ(layout.yNumbers[10].y, 0);
    EXPECT_EQ(layout.yNumbers[10].x, 2);
    // One curve: no shift, label below its legend row.
    ASSERT_EQ(layout.curves.size(), 1u);
    EXPECT_EQ(layout.curves[0].shift, 0);
    // The legend line starts 10 pixels right of the plot, at 30 + 500 + 10 = 540, and is 25 long;
    // its text follows 5 pixels later, at 570, and 3 pixels higher than the line.
    EXPECT_EQ(layout.curves[0].legendLine, (PlotSegment{540, 25, 565, 25}));
    EXPECT_EQ(layout.curves[0].legendText, (PlotText{570, 22, "Channel #0"}));
    ASSERT_EQ(layout.labels.size(), 1u);
    // A label's right end lies at the plot width plus 90: 500 + 90 - 40 gives 550, which is clear
    // of the plot's right edge at 530.
    EXPECT_EQ(layout.labels[0], (PlotText{500 - 40 + 90, 45, "3 points"}));
}

TEST(CurvePlot, ThreeCurvesGetColoursLegendRowsPrefixesAndShifts) {
    std::vector<iccCurve> curves;
    curves.push_back(CurveFromTag(CurvTag({})));
    curves.push_back(CurveFromTag(CurvTag({0x0200})));
    curves.push_back(CurveFromTag(ParaTag(0, {1.5})));
    CCurvePlot plot;
    ASSERT_EQ(plot.SetCurves(curves.data(), 3), kStatusOk);
    // With several curves a label starts with the curve's number; the single curves in the tests
    // above have no such prefix.
    EXPECT_EQ(plot.labels,
              (std::vector<std::string>{"#0: Identity", "#1: gamma=   2", "#2: gamma=1.5"}));
    EXPECT_EQ(plot.colours, (std::vector<PlotColour>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
    plot.width = 300;
    plot.height = 200;
    plot.MapToPixels();
    // Right-aligned, a label 70 wide would start at 300 - 70 + 90 = 320, left of the plot's edge
    // at 330, so this width forces the fallback position.
    const CurvePlotLayout layout = LayoutCurvePlot(plot, 70);
    ASSERT_EQ(layout.curves.size(), 3u);
    // The first shift is -(3 / 2) = -1 in whole numbers; then c modulo 3 is added to the one
    // before: -1 + 1 = 0 and 0 + 2 = 2. The shift moves a curve sideways only, so x includes it
    // below and y does not.
    const int32_t shifts[] = {-1, 0, 2};
    for (int32_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const PlottedCurve& curve = layout.curves[size_t(c)];
        EXPECT_EQ(curve.shift, shifts[c]);
        EXPECT_EQ(curve.points.front().x, plot.xs[size_t(c)].front() + shifts[c]);
        EXPECT_EQ(curve.points.front().y, plot.ys[size_t(c)].front());
        EXPECT_EQ(curve.legendLine.y1, 25 + 10 * c);
        EXPECT_EQ(curve.legendText.text, "Channel #" + std::to_string(c));
        EXPECT_EQ(layout.labels[size_t(c)].y, 45 + 20 * (c + 1));
        // A label 70 wide would reach into the plot (which ends at 330): it starts beside it.
        EXPECT_EQ(layout.labels[size_t(c)].x, 30 + 300 + 10);
    }
}

TEST(CurvePlot, ColoursByCurveIndex) {
    // From index 8 on the colours are greys in steps of 50. At 13 the step reaches 300, which does
    // not fit a byte and wraps to 300 - 256 = 44.
    const std::vector<std::pair<int32_t, PlotColour>> cases = {
        {0, {255, 0, 0}},      {1, {0, 255, 0}},     {2, {0, 0, 255}},      {3, {0, 0, 0}},
        {4, {0, 255, 255}},    {5, {255, 0, 255}},   {6, {255, 255, 0}},    {7, {255, 128, 0}},
        {8, {50, 50, 50}},     {9, {100, 100, 100}}, {10, {150, 150, 150}}, {11, {200, 200, 200}},
        {12, {250, 250, 250}}, {13, {44, 44, 44}}};
    for (const auto& [c, colour] : cases) EXPECT_EQ(CurveColour(c), colour) << c;

    std::vector<iccCurve> curves;
    for (int i = 0; i < 12; ++i) curves.push_back(CurveFromTag(CurvTag({})));
    CCurvePlot plot;
    ASSERT_EQ(plot.SetCurves(curves.data(), 12), kStatusOk);
    ASSERT_EQ(plot.colours.size(), 12u);
    for (int32_t c = 0; c < 12; ++c) EXPECT_EQ(plot.colours[size_t(c)], CurveColour(c));
    EXPECT_EQ(plot.labels[11], "#11: Identity");
    // Shifts start at -(12 / 2) and grow by c modulo 3.
    EXPECT_EQ(CurvePlotShifts(12), (std::vector<int32_t>{-6, -5, -3, -3, -2, 0, 0, 1, 3, 3, 4, 6}));
}

// Covers two ways to have no curves: a plot on which SetCurves was not called, which has no
// labels, and one given a null pointer, which says "No data". Both still get their axis numbers.
TEST(CurvePlot, NoCurvesShowOnlyNoData) {
    CCurvePlot fresh;
    fresh.width = 200;
    fresh.height = 100;
    const CurvePlotLayout empty = LayoutCurvePlot(fresh, 0);
    ASSERT_EQ(empty.xNumbers.size(), 11u);
    ASSERT_EQ(empty.yNumbers.size(), 11u);
    for (const PlotText& t : empty.xNumbers) EXPECT_EQ(t.text, "0");
    for (const PlotText& t : empty.yNumbers) EXPECT_EQ(t.text, "0");
    EXPECT_TRUE(empty.labels.empty());

    CCurvePlot plot;
    // A null pointer wins over the count of 3: the call succeeds with no curves instead of reading
    // through it.
    ASSERT_EQ(plot.SetCurves(nullptr, 3), kStatusOk);
    EXPECT_EQ(plot.curveCount, 0);
    EXPECT_EQ(plot.labels, std::vector<std::string>{"No data"});
    plot.width = 200;
    plot.height = 100;
    plot.MapToPixels();
    const CurvePlotLayout layout = LayoutCurvePlot(plot, 50);
    EXPECT_TRUE(layout.curves.empty());
    ASSERT_EQ(layout.labels.size(), 1u);
    // 200 - 50 + 90 = 240 is also 30 + 200 + 10, the leftmost place a label may take, so right
    // alignment and the fallback agree here.
    EXPECT_EQ(layout.labels[0], (PlotText{200 - 50 + 90, 20, "No data"}));
    ASSERT_EQ(layout.xNumbers.size(), 11u);
    for (const PlotText& t : layout.xNumbers) EXPECT_EQ(t.text, "0");
    for (const PlotText& t : layout.yNumbers) EXPECT_EQ(t.text, "0");
}

// A failed SetCurves must leave nothing to draw, not even the "No data" label that a successful
// call without curves gives.
TEST(CurvePlot, FailuresLeaveAnEmptyPlot) {
    iccCurve unknownType;
    ASSERT_EQ(unknownType.CreateFor(MakeSignature("para")), kStatusOk);
    // The holder is made as a valid parametric curve and its type is then set by hand to 7, beyond
    // the types 0 to 4 used above, so the failure comes from sampling or labelling and not from
    // loading.
    unknownType.parametricCurve->functionType = 7;
    struct Case {
        const char* name;
        iccCurve curve;
        iccStatus status;
    };
    std::vector<Case> cases;
    cases.push_back({"empty holder", iccCurve(), kStatusInvalidData});
    cases.push_back({"unknown function type", std::move(unknownType), kStatusNotSupported});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        iccCurve good[2];
        good[0] = CurveFromTag(CurvTag({}));
        good[1] = std::move(c.curve);
        CCurvePlot plot;
        // The first call fills the plot from the good curve alone. Without it the checks below
        // could not tell a plot that was cleared from one that was empty from the start.
        ASSERT_EQ(plot.SetCurves(good, 1), kStatusOk);
        // One bad curve fails the whole call: the good curve before it must not stay behind in the
        // plot.
        EXPECT_EQ(plot.SetCurves(good, 2), c.status);
        EXPECT_EQ(plot.curveCount, 0);
        EXPECT_EQ(plot.labelCount, 0);
        EXPECT_TRUE(plot.xs.empty());
        EXPECT_TRUE(plot.labels.empty());
        c.curve = std::move(good[1]);
    }
}

// The y scale is the largest sample, which is 0 here. The mapping has to put such a curve on the
// bottom row instead of dividing by that maximum.
TEST(CurvePlot, FlatZeroCurveMapsWithoutDividingByZero) {
    iccCurve curve = CurveFromTag(CurvTag({0, 0, 0, 0}));
    CCurvePlot plot;
    ASSERT_EQ(plot.SetCurves(&curve, 1), kStatusOk);
    EXPECT_EQ(plot.yMax, 0);
    plot.width = 100;
    plot.height = 80;
    plot.MapToPixels();
    EXPECT_EQ(plot.ys[0], (std::vector<int32_t>{80, 80, 80, 80}));
    // Pixels are cut, not rounded: the third point lies at 30 + 66.67 = 96.67 and is drawn at 96.
    EXPECT_EQ(plot.xs[0], (std::vector<int32_t>{30, 63, 96, 130}));
}

// Every tone curve of the corpus: the plot's samples and labels agree with Little CMS.
TEST(CurvePlot, CorpusCurvesAgreeWithLittleCms) {
    const uint32_t trcs[] = {MakeSignature("rTRC"), MakeSignature("gTRC"), MakeSignature("bTRC"),
                             MakeSignature("kTRC")};
    int checked = 0;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW profile;
        // Profiles or tags that either reader cannot give are passed over; the count at the end of
        // the test keeps these skips from hiding an empty run.
        if (profile.LoadFromFile(path.c_str()) < 0) continue;
        LcmsProfile lcms(ReadFileBytes(path));
        if (!lcms.handle) continue;
        for (uint32_t signature : trcs) {
            if (profile.FindTag(signature) < 0) continue;
            // The tone curve belongs to the Little CMS profile, so it is not freed here and may be
            // used only while lcms is alive.
            auto* tone =
                static_cast<cmsToneCurve*>(cmsReadTag(lcms.handle, cmsTagSignature(signature)));
            if (!tone) continue;
            SCOPED_TRACE(BaseName(path) + " " + SignatureToText(signature));
            iccCurve curve;
            ASSERT_EQ(curve.LoadFromProfileBySignature(signature, profile), kStatusOk);
            CCurvePlot plot;
            ASSERT_EQ(plot.SetCurves(&curve, 1), kStatusOk);
            const int32_t type = cmsGetToneCurveParametricType(tone);
            const size_t n = plot.xs[0].size();
            // Tables are compared entry by entry. A curv tag with no entry or one is an identity
            // or a gamma, so it goes with the parametric curves to the branch that evaluates the
            // function.
            if (curve.curve && curve.curve->entryCount > 1) {
                const cmsUInt32Number entries = cmsGetToneCurveEstimatedTableEntries(tone);
                const cmsUInt16Number* table = cmsGetToneCurveEstimatedTable(tone);
                ASSERT_EQ(n, entries);
                EXPECT_EQ(plot.labels[0], std::to_string(entries) + " points");
                for (size_t j = 0; j < n; ++j) ASSERT_EQ(plot.ys[0][j], table[j]) << j;
            } else {
                ASSERT_EQ(n, 256u);
                if (curve.parametricCurve) {
                    // Little CMS counts parametric types from 1 and the tag's function types start
                    // at 0, hence the + 1.
                    EXPECT_EQ(int32_t(curve.parametricCurve->functionType) + 1, type);
                }
                for (size_t j = 0; j < n; ++j) {
                    // Sample j of 256 stands for the input j / 255, so the last one is exactly 1.
                    // Little CMS evaluates in single precision on a 0 to 1 scale; the result is
                    // scaled to 65535 and may differ by 3 units.
                    const double expected = cmsEvalToneCurveFloat(tone, float(j / 255.0)) * 65535.0;
                    ASSERT_NEAR(plot.ys[0][j], expected, 3.0) << j;
                }
            }
            ++checked;
        }
    }
    // Fails when the corpus is missing or nearly everything was skipped, which would otherwise
    // pass without a single comparison.
    EXPECT_GT(checked, 20);
}

// A label wider than the room beside the plot starts beside it, never over it; narrower ones
// stay right-aligned in that room.
TEST(CurvePlot, WideLabelsStartBesideThePlot) {
    std::vector<iccCurve> curves;
    curves.push_back(CurveFromTag(ParaTag(3, {2.4, 0.9479, 0.05213, 0.07739, 0.04045})));
    CCurvePlot plot;
    ASSERT_EQ(plot.SetCurves(curves.data(), 1), kStatusOk);
    plot.width = 300;
    plot.height = 200;
    plot.MapToPixels();
    // The room beside the plot starts at 30 + 300 + 10 = 340. Right-aligned labels start at 390
    // less their width: 20 wide gives 370, 50 gives exactly 340, and 120 would give 270 and is
    // moved to 340. That is why 50 is the limit for the exact check below.
    for (const int32_t widest : {20, 50, 120, 250, 400}) {
        const CurvePlotLayout layout = LayoutCurvePlot(plot, widest);
        ASSERT_EQ(layout.labels.size(), 1u);
        EXPECT_GE(layout.labels[0].x, plot.left + plot.width + 10) << widest;
        if (widest <= 50) {
            EXPECT_EQ(layout.labels[0].x, plot.width - widest + 90) << widest;
        }
    }
}

}  // namespace

// A legend wider than the usual room right of the plot takes plot width; its texts are the
// curves' "Channel #" texts.
TEST(CurvePlot, PlotWidthLeavesRoomForTheLegend) {
    struct Case {
        int32_t clientWidth, left, widestLegend, width;
    };
    // The width is the smaller of two: the page less the usual 120, 400 - 120 = 280, and what the
    // legend leaves, 400 - 30 - 40 - 4 less its text. A text of 20 would leave 306, so 280 holds;
    // 47 leaves 279 and 80 leaves 246.
    const Case cases[] = {
        {400, 30, 20, 280},  // fits the usual 120 pixels
        {400, 30, 46, 280},  // just fits: 30 + 280 + 40 + 46 + 4 = 400
        {400, 30, 47, 279},
        {400, 30, 80, 246},
    };
    for (const Case& c : cases) {
        const int32_t width = PlotWidthBesideLegend(c.clientWidth, c.left, c.widestLegend);
        EXPECT_EQ(width, c.width) << c.widestLegend;
        // Lays out one curve without points or label on the computed width, to check the result
        // against the real legend position: for a text of 80 it starts at 30 + 246 + 40 = 316 and
        // ends at 396 of 400.
        PlotArea area;
        area.left = c.left;
        area.width = width;
        const PlottedCurve curve = LayoutPlottedCurve(area, 0, {}, 0, {});
        EXPECT_LE(curve.legendText.x + c.widestLegend, c.clientWidth) << c.widestLegend;
    }
    EXPECT_EQ(CurvePlotLegendTexts(3),
              (std::vector<std::string>{"Channel #0", "Channel #1", "Channel #2"}));
    EXPECT_TRUE(CurvePlotLegendTexts(0).empty());
}

// A page that is only a plot, at its first size and grown: the plot takes all the new room,
// the curves are mapped across the whole of it, and legends and labels stay inside the page.
TEST(CurvePlot, PagePlotTakesTheRoomOfAGrownPage) {
    std::vector<iccCurve> curves;
    curves.push_back(CurveFromTag(ParaTag(0, {2.2})));
    curves.push_back(CurveFromTag(CurvTag({0, 20000, 65535})));
    struct Case {
        int32_t clientWidth, clientHeight, widestLegend;
        PlotSize size;
    };
    // The height is the page's less 20, which leaves a strip for the x numbers under the plot: 380
    // gives 360.
    const Case cases[] = {
        {712, 380, 40, {592, 360}},  // the usual room right of the plot
        {972, 530, 40, {852, 510}},  // grown: all the new room goes to the plot
        {712, 380, 90, {548, 360}},  // a wide legend: 30 + 548 + 40 + 90 + 4 = 712
        {972, 530, 90, {808, 510}}, {2000, 1200, 90, {1836, 1180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
        const PlotSize size = PagePlotSize(c.clientWidth, c.clientHeight, 30, c.widestLegend);
        EXPECT_EQ(size, c.size);
        // One pixel more of page is one pixel more of plot both ways, under the usual room and
        // under a wide legend alike.
        EXPECT_EQ(PagePlotSize(c.clientWidth + 1, c.clientHeight + 1, 30, c.widestLegend),
                  (PlotSize{size.width + 1, size.height + 1}));
        CCurvePlot plot;
        ASSERT_EQ(plot.SetCurves(curves.data(), 2), kStatusOk);
        plot.width = size.width;
        plot.height = size.height;
        plot.MapToPixels();
        const int32_t right = plot.left + size.width;
        for (int c2 = 0; c2 < 2; ++c2) {
            ASSERT_FALSE(plot.xs[size_t(c2)].empty());
            EXPECT_EQ(plot.xs[size_t(c2)].front(), plot.left);
            EXPECT_EQ(plot.xs[size_t(c2)].back(), right);
            // Both curves end at 65535 and share one y scale, so both last points reach the top
            // row.
            EXPECT_EQ(plot.ys[size_t(c2)].back(), 0) << "the largest sample at the top";
        }
        // Right-aligned, 60 would start at the plot width plus 30, which is the plot's right edge
        // itself, so these labels take the fallback 10 pixels beside it.
        const int32_t widestLabel = 60;
        const CurvePlotLayout layout = LayoutCurvePlot(plot, widestLabel);
        EXPECT_EQ(layout.verticalLines.back(), (PlotSegment{right, 0, right, size.height}));
        for (const PlotText& number : layout.xNumbers) EXPECT_EQ(number.y, size.height);
        ASSERT_EQ(layout.curves.size(), 2u);
        for (const PlottedCurve& curve : layout.curves)
            EXPECT_LE(curve.legendText.x + c.widestLegend, c.clientWidth);
        ASSERT_EQ(layout.labels.size(), 2u);
        for (const PlotText& label : layout.labels) {
            EXPECT_GT(label.x, right);
            EXPECT_LE(label.x + widestLabel, c.clientWidth);
            EXPECT_LT(label.y, size.height);
        }
    }
}

// Labels are broken after their ';' separators or at spaces into lines no wider than the room,
// and put together again they are the label; a part wider than the room stands alone.
TEST(CurvePlotLabels, BreakIntoLinesThatFitTheRoom) {
    // Every letter 6 pixels wide.
    const PlotTextWidth width = [](const std::string& text) { return int32_t(text.size() * 6); };
    // At 6 pixels a letter, a room of 114 holds 19 letters. "gamma=2.4;a=0.9479;" is exactly 19
    // and stays whole; "b=0.05214;c=0.07739;" is 20 and is broken. A space at a break goes into
    // neither line, and an empty label still gives one line, an empty one.
    const struct {
        const char* label;
        int32_t room;
        std::vector<std::string> lines;
    } cases[] = {
        {"gamma=2.4", 200, {"gamma=2.4"}},
        {"gamma=2.4;a=0.9479;b=0.05214;c=0.07739;d=0.04045",
         114,
         {"gamma=2.4;a=0.9479;", "b=0.05214;", "c=0.07739;d=0.04045"}},
        {"gamma=2.4;a=0.9479;b=0.05214;c=0.07739;d=0.04045",
         1000,
         {"gamma=2.4;a=0.9479;b=0.05214;c=0.07739;d=0.04045"}},
        {"gamma=2.2; a=1; b=0", 60, {"gamma=2.2;", "a=1; b=0"}},
        {"#1: 256 points", 60, {"#1: 256", "points"}},
        // Narrower than any part: one part a line, none lost.
        {"gamma=2.4;a=0.9479", 12, {"gamma=2.4;", "a=0.9479"}},
        {"", 50, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<std::string> lines = WrapPlotLabel(c.label, c.room, width);
        EXPECT_EQ(lines, c.lines);
        // A line of more than one part fits the room.
        for (const std::string& line : lines) {
            // A line is one part if it has no space and its first semicolon, if there is one, is
            // its last character. Such a line may exceed the room, as "gamma=2.4;" does with 60
            // pixels in a room of 12.
            const size_t semicolon = line.find(';');
            const bool onePart = line.find(' ') == std::string::npos &&
                                 (semicolon == std::string::npos || semicolon + 1 == line.size());
            if (!onePart) {
                EXPECT_LE(width(line), c.room) << line;
            }
        }
    }
}

// With a label room the layout stacks a label's lines under each other and sizes the
// right alignment by the widest line; without one it is as before.
TEST(CurvePlotLabels, LayoutStacksTheLinesOfALabel) {
    iccCurve curve;
    ASSERT_EQ(curve.CreateFor(MakeSignature("para")), kStatusOk);
    ASSERT_EQ(LoadTagBytes(*curve.parametricCurve,
                           ParaTag(3, {2.4, 0.947867, 0.052133, 0.077399, 0.04045})),
              kStatusOk);
    CCurvePlot plot;
    ASSERT_EQ(plot.SetCurves(&curve, 1), kStatusOk);
    plot.width = 300;
    plot.height = 200;
    plot.MapToPixels();
    const PlotTextWidth width = [](const std::string& text) { return int32_t(text.size() * 6); };
    // No label room has been set yet, so the label stays in one piece although a width function is
    // passed.
    const CurvePlotLayout whole = LayoutCurvePlot(plot, 300, width);
    ASSERT_EQ(whole.labels.size(), 1u);
    // 120 pixels hold 20 letters; the layout breaks the label anew from the same mapped plot, so
    // no second SetCurves or MapToPixels is needed.
    plot.labelRoom = 120;
    const CurvePlotLayout broken = LayoutCurvePlot(plot, 300, width);
    ASSERT_EQ(broken.labels.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < broken.labels.size(); ++i) {
        joined += broken.labels[i].text;
        // Both layouts start at 30 + 300 + 10 = 340: even a broken line of the full 120 would,
        // right-aligned, start at 270 and be moved there.
        EXPECT_EQ(broken.labels[i].x, whole.labels[0].x);
        EXPECT_EQ(broken.labels[i].y, whole.labels[0].y + int32_t(i) * kWrappedLabelLineHeight);
        EXPECT_LE(width(broken.labels[i].text), plot.labelRoom);
    }
    // Type 3 labels have semicolons without spaces, so breaking them drops no character and the
    // lines join to the exact label.
    EXPECT_EQ(joined, plot.labels[0]);
}
