// The plots of the input and output tables of lut8/lut16 tags: data coordinates from the
// corpus tags as Little CMS reads their bytes, colours, shifts, mapping and geometry.
#include <gtest/gtest.h>

#include "lut/lut_table_plot.h"
#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"

namespace {

uint32_t Be16(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 8 | b[at + 1];
}

// How much a page grows by, in pixels.
struct PageGrowth {
    int dx = 0, dy = 0;
};

}  // namespace

// The y coordinates are the table entries as stored in the tag, the x coordinates spread the
// entries over 0 ... 65535.
TEST(LutTablePlot, CorpusTablesAreTheTagEntries) {
    struct Case {
        const char* file;
        const char* tag;
    };
    const Case cases[] = {{"lab.icc", "A2B0"},
                          {"default_cmyk.icc", "B2A0"},
                          {"default_cmyk.icc", "A2B0"},
                          {"ps_cmyk.icc", "B2A0"},
                          {"CineLogCurve.icc", "A2B0"}};
    int checked = 0;
    for (const Case& c : cases) {
        std::string path;
        for (const std::string& p : CorpusProfiles())
            if (BaseName(p) == c.file) path = p;
        if (path.empty()) continue;
        iccProfileRW profile;
        ASSERT_GE(profile.LoadFromFile(path), 0);
        const int32_t index = profile.FindTag(TextToSignature(c.tag));
        ASSERT_GE(index, 0) << c.file;
        LcmsProfile peer(ReadFileBytes(path));
        const std::vector<uint8_t> raw = LcmsRawTag(peer.handle, TextToSignature(c.tag));
        const bool lut8 = profile.GetTagTypeSignature(index) == kLut8Signature;
        const uint32_t i = raw[8], o = raw[9], g = raw[10];
        const uint32_t n = lut8 ? 256 : Be16(raw, 48), m = lut8 ? 256 : Be16(raw, 50);
        const size_t width = lut8 ? 1 : 2;
        const size_t inputAt = lut8 ? 48 : 52;
        uint64_t nodes = 1;
        for (uint32_t k = 0; k < i; ++k) nodes *= g;
        const size_t outputAt = inputAt + width * (i * n + nodes * o);
        auto entry = [&](size_t at) { return int32_t(lut8 ? raw[at] : Be16(raw, at)); };

        LutTablePlot input, output;
        if (lut8) {
            iccLut8Type lut;
            ASSERT_EQ(lut.LoadFromProfile(index, profile), kStatusOk);
            input = BuildLutTablePlot(lut, LutTables::Input);
            output = BuildLutTablePlot(lut, LutTables::Output);
        } else {
            iccLut16Type lut;
            ASSERT_EQ(lut.LoadFromProfile(index, profile), kStatusOk);
            input = BuildLutTablePlot(lut, LutTables::Input);
            output = BuildLutTablePlot(lut, LutTables::Output);
        }
        ASSERT_EQ(input.curveCount, int(i)) << c.file;
        ASSERT_EQ(input.points, int(n));
        ASSERT_EQ(output.curveCount, int(o));
        ASSERT_EQ(output.points, int(m));
        ASSERT_EQ(input.ys.size(), size_t(i) * n);
        ASSERT_EQ(output.ys.size(), size_t(o) * m);
        int32_t yMax = 0;
        for (size_t k = 0; k < input.ys.size(); ++k) {
            ASSERT_EQ(input.ys[k], entry(inputAt + width * k)) << c.file << k;
            yMax = std::max(yMax, input.ys[k]);
        }
        EXPECT_EQ(input.yMax, yMax);
        for (size_t k = 0; k < output.ys.size(); ++k)
            ASSERT_EQ(output.ys[k], entry(outputAt + width * k)) << c.file << k;
        for (uint32_t j = 0; j < n; ++j)
            EXPECT_EQ(input.xs[j], lut8 ? int32_t(j) : int32_t(65535.0 / (n - 1) * j + 0.5));
        EXPECT_EQ(input.xMax, lut8 ? 255 : 65535);
        // The x axis is numbered over the table's inputs: up to 255 for lut8.
        EXPECT_EQ(XAxisNumber(input, 10), lut8 ? "255" : "65535") << c.file;
        ++checked;
    }
    EXPECT_GE(checked, 3);
}

TEST(LutTablePlot, ColoursByCurveCount) {
    using P = LutPlotColour;
    struct Case {
        int c, count;
        LutTables tables;
        LutPlotColour colour;
    };
    const Case cases[] = {
        {0, 1, LutTables::Input, P{0, 0, 0}},         {0, 1, LutTables::Output, P{255, 0, 0}},
        {0, 2, LutTables::Input, P{255, 0, 0}},       {1, 2, LutTables::Output, P{0, 255, 0}},
        {0, 3, LutTables::Input, P{0, 255, 255}},     {1, 3, LutTables::Input, P{255, 0, 255}},
        {2, 3, LutTables::Output, P{255, 255, 0}},    {3, 4, LutTables::Output, P{0, 0, 0}},
        {7, 12, LutTables::Input, P{255, 128, 0}},    {8, 12, LutTables::Input, P{50, 50, 50}},
        {11, 12, LutTables::Input, P{200, 200, 200}}, {12, 15, LutTables::Input, P{250, 250, 250}},
        {13, 15, LutTables::Input, P{44, 44, 44}},
    };
    for (const Case& c : cases) EXPECT_EQ(LutCurveColour(c.c, c.count, c.tables), c.colour) << c.c;
}

TEST(LutTablePlot, ShiftsLegendAndPointCount) {
    EXPECT_EQ(LutCurveShifts(3), (std::vector<int>{-1, 0, 2}));
    EXPECT_EQ(LutCurveShifts(1), (std::vector<int>{0}));
    EXPECT_EQ(LutCurveShifts(4), (std::vector<int>{-2, -1, 1, 1}));
    EXPECT_EQ(ChannelLegendText(2), "Channel #2");
    LutTablePlot plot;
    plot.curveCount = 3;
    plot.points = 256;
    plot.width = 400;
    plot.height = 300;
    EXPECT_EQ(PointCountText(plot), "256 points");
    EXPECT_EQ(PointCountPosition(plot), (LutPlotPoint{400 + 30 + 10, 45 + 20}));
}

TEST(LutTablePlot, MappingAndGrid) {
    iccLut16Type lut;
    ASSERT_EQ(lut.SetDimensions(1, 3, 1, 2, 2), kStatusOk);
    const uint16_t input[] = {0, 20000, 40000};
    ASSERT_EQ(lut.SetInputTables(input), kStatusOk);
    LutTablePlot plot = BuildLutTablePlot(lut, LutTables::Input);
    plot.width = 500;
    plot.height = 200;
    EXPECT_EQ(plot.xs, (std::vector<int32_t>{0, 32768, 65535}));
    EXPECT_EQ(plot.yMax, 40000);
    const std::vector<LutPlotPoint> points = MapCurveToPixels(plot, 0);
    const double sx = 500.0 / 65535, sy = 200.0 / 40000;
    EXPECT_EQ(points, (std::vector<LutPlotPoint>{
                          {30, 200}, {int(32768 * sx) + 30, 200 - int(20000 * sy)}, {530, 0}}));
    EXPECT_EQ(XAxisNumber(plot, 1), "6553");
    EXPECT_EQ(XAxisNumber(plot, 2), "13107");
    EXPECT_EQ(XAxisNumber(plot, 10), "65535");
    EXPECT_EQ(YAxisNumber(plot, 10), "40000");
    EXPECT_EQ(VerticalGridX(plot, 3), 3 * 500 / 10 + 30);
    EXPECT_EQ(HorizontalGridY(plot, 7), 140);
    EXPECT_TRUE(MapCurveToPixels(plot, 1).empty());
}

// An all-zero table and a single-entry table have no scale; they map without dividing by 0.
TEST(LutTablePlot, DegenerateTablesMapToTheAxes) {
    iccLut16Type lut;
    ASSERT_EQ(lut.SetDimensions(1, 1, 1, 2, 2), kStatusOk);
    LutTablePlot plot = BuildLutTablePlot(lut, LutTables::Input);
    plot.width = 100;
    plot.height = 50;
    EXPECT_EQ(plot.points, 1);
    EXPECT_EQ(plot.xs, std::vector<int32_t>{0});
    EXPECT_EQ(plot.xMax, 0);
    EXPECT_EQ(plot.yMax, 0);
    EXPECT_EQ(MapCurveToPixels(plot, 0), (std::vector<LutPlotPoint>{{30, 50}}));
    EXPECT_EQ(XAxisNumber(plot, 10), "0");
}

// What the page paints: the curve plot's grid, three shifted curves with their legends, and
// the point count as the only text beside the legend.
TEST(LutTablePlot, PageLayoutIsTheCurvePlotGridWithThePointCount) {
    iccLut8Type lut;
    ASSERT_EQ(lut.SetDimensions(3, 3, 2), kStatusOk);
    LutTablePlot plot = BuildLutTablePlot(lut, LutTables::Input);
    plot.width = 400;
    plot.height = 200;
    std::vector<std::vector<LutPlotPoint>> pixels;
    for (int c = 0; c < plot.curveCount; ++c) pixels.push_back(MapCurveToPixels(plot, c));
    const CurvePlotLayout layout = LayoutLutTablePlot(plot, pixels);
    ASSERT_EQ(layout.verticalLines.size(), 11u);
    ASSERT_EQ(layout.horizontalLines.size(), 11u);
    EXPECT_EQ(layout.verticalLines[3], (PlotSegment{150, 0, 150, 200}));
    EXPECT_EQ(layout.xNumbers[10], (PlotText{430, 200, XAxisNumber(plot, 10)}));
    EXPECT_EQ(layout.yNumbers[10], (PlotText{2, 0, YAxisNumber(plot, 10)}));
    ASSERT_EQ(layout.curves.size(), 3u);
    const int shifts[] = {-1, 0, 2};
    for (int c = 0; c < 3; ++c) {
        const PlottedCurve& curve = layout.curves[size_t(c)];
        EXPECT_EQ(curve.colour, plot.colours[size_t(c)]);
        ASSERT_EQ(curve.points.size(), pixels[size_t(c)].size());
        EXPECT_EQ(curve.points.back().x, pixels[size_t(c)].back().x + shifts[c]);
        EXPECT_EQ(curve.legendLine, (PlotSegment{440, 25 + 10 * c, 465, 25 + 10 * c}));
        EXPECT_EQ(curve.legendText, (PlotText{470, 22 + 10 * c, "Channel #" + std::to_string(c)}));
    }
    EXPECT_EQ(layout.labels, (std::vector<PlotText>{{440, 65, "256 points"}}));
    // Without mapped pixels (before the page is sized) only the grid and the count are laid out.
    EXPECT_TRUE(LayoutLutTablePlot(plot, {}).curves.empty());
}

// The plot keeps the usual room right of it while legend and point count fit there, and
// gives up plot width where they need more.
TEST(LutTablePlot, PlotWidthLeavesRoomForLegendAndPointCount) {
    struct Case {
        int clientWidth, left, widestLegend, pointCountWidth, width;
    };
    const Case cases[] = {
        {500, 30, 40, 50, 380},   // both fit in the usual room
        {500, 30, 46, 50, 380},   // legend exactly fills it: 30 + 380 + 40 + 46 + 4 = 500
        {500, 30, 60, 50, 366},   // a wider legend shortens the plot
        {500, 30, 40, 100, 356},  // a wide point count too: 30 + 356 + 10 + 100 + 4 = 500
        {500, 30, 0, 0, 380},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LutPlotWidth(c.clientWidth, c.left, c.widestLegend, c.pointCountWidth), c.width)
            << c.widestLegend << " " << c.pointCountWidth;
        EXPECT_LE(c.width + c.left + 40 + c.widestLegend, c.clientWidth);
    }
}

// A table page's plot at its first size and grown: it takes all the new room, its curves and
// grid span the whole of it, and the legend, point count and axis numbers stay inside the page.
TEST(LutTablePlot, PlotTakesTheRoomOfAGrownPage) {
    iccLut16Type lut;
    ASSERT_EQ(lut.SetDimensions(1, 3, 1, 2, 2), kStatusOk);
    const uint16_t input[] = {0, 20000, 40000};
    ASSERT_EQ(lut.SetInputTables(input), kStatusOk);
    struct Case {
        int clientWidth, clientHeight, widestLegend, pointCountWidth;
        PlotSize size;
    };
    const Case cases[] = {
        {693, 380, 60, 55, {559, 360}},     // the legend needs more than the usual room
        {953, 530, 60, 55, {819, 510}},     // grown: all the new room goes to the plot
        {1600, 1000, 60, 55, {1466, 980}},  // much larger
        {693, 380, 30, 150, {499, 360}},    // a wide point count: 30 + 499 + 10 + 150 + 4
        {953, 530, 30, 150, {759, 510}},
        {694, 381, 30, 150, {500, 361}},  // one pixel more each way
    };
    const PageGrowth growths[] = {{260, 150}, {1, 0}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
        const PlotSize size =
            LutTablePlotSize(c.clientWidth, c.clientHeight, 30, c.widestLegend, c.pointCountWidth);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(size.height + kPlotRoomBelow, c.clientHeight);
        for (const PageGrowth& g : growths) {
            const PlotSize grown = LutTablePlotSize(c.clientWidth + g.dx, c.clientHeight + g.dy, 30,
                                                    c.widestLegend, c.pointCountWidth);
            EXPECT_EQ(grown, (PlotSize{size.width + g.dx, size.height + g.dy}));
        }
        LutTablePlot plot = BuildLutTablePlot(lut, LutTables::Input);
        plot.width = size.width;
        plot.height = size.height;
        const std::vector<LutPlotPoint> pixels = MapCurveToPixels(plot, 0);
        ASSERT_EQ(pixels.size(), 3u);
        EXPECT_EQ(pixels.front(), (LutPlotPoint{30, size.height}));
        EXPECT_EQ(pixels.back().x, 30 + size.width);
        // The scale is taken before the product, so the largest entry may fall a pixel short.
        EXPECT_LE(pixels.back().y, 1);
        const CurvePlotLayout layout = LayoutLutTablePlot(plot, {pixels});
        ASSERT_EQ(layout.verticalLines.size(), 11u);
        EXPECT_EQ(layout.verticalLines.back(),
                  (PlotSegment{30 + size.width, 0, 30 + size.width, size.height}));
        EXPECT_EQ(layout.horizontalLines.front().x2, 30 + size.width);
        for (const PlotText& number : layout.xNumbers) EXPECT_EQ(number.y, size.height);
        ASSERT_EQ(layout.curves.size(), 1u);
        EXPECT_LE(layout.curves[0].legendText.x + c.widestLegend, c.clientWidth);
        ASSERT_EQ(layout.labels.size(), 1u);
        EXPECT_LE(layout.labels[0].x + c.pointCountWidth, c.clientWidth);
        EXPECT_GT(layout.labels[0].x, 30 + size.width);
    }
}

// Each side of a lookup table is in the space its tag says: device to PCS for A2Bn, PCS to
// device for B2An, PCS on both sides of a preview, PCS into gamt; the v4 tables' A curves on
// the device side, their B and M curves on the PCS side.
TEST(LutTablePlot, SidesOfEachTagAreInTheSpaceItSays) {
    const uint32_t lab = TextToSignature("Lab "), cmyk = TextToSignature("CMYK");
    const struct {
        const char* tag;
        uint32_t input, output, aCurves, bCurves;
    } cases[] = {
        {"A2B0", cmyk, lab, cmyk, lab}, {"A2B2", cmyk, lab, cmyk, lab},
        {"B2A1", lab, cmyk, cmyk, lab}, {"pre0", lab, lab, lab, lab},
        {"gamt", lab, 0, 0, lab},       {"desc", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const uint32_t tag = TextToSignature(c.tag);
        EXPECT_EQ(LutSideColourSpace(tag, LutTables::Input, lab, cmyk), c.input);
        EXPECT_EQ(LutSideColourSpace(tag, LutTables::Output, lab, cmyk), c.output);
        EXPECT_EQ(MlutCurveColourSpace(tag, true, lab, cmyk), c.aCurves);
        EXPECT_EQ(MlutCurveColourSpace(tag, false, lab, cmyk), c.bCurves);
    }
    // Colours by meaning only where the space has as many channels as the table.
    EXPECT_EQ(ChannelColours(cmyk, 4).size(), 4u);
    EXPECT_TRUE(ChannelColours(cmyk, 3).empty());
    EXPECT_EQ(LutChannelColour(0, 3, LutTables::Input, cmyk),
              LutCurveColour(0, 3, LutTables::Input));
    EXPECT_EQ(LutChannelColour(3, 4, LutTables::Output, cmyk), (LutPlotColour{0, 0, 0}));
}
