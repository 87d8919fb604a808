/*
 * Turns the input or output tables of a lut8/lut16 tag into a drawable plot and chooses curve
 * colours from the tag's signature and the profile's colour spaces. BuildPlot copies the table
 * values into a LutTablePlot, whose size is still zero. The caller then sets width and height,
 * maps each curve with MapCurveToPixels and passes plot and pixels to LayoutLutTablePlot, which
 * adds grid, legends and the point count. The order matters, because the mapping reads the size
 * and the data maxima from the plot.
 */
#include "lut/lut_table_plot.h"

#include <algorithm>
#include <optional>

#include "model/encoding.h"
#include "viewers/plot_colours.h"

namespace {

// Where the point-count text starts right of the plot.
constexpr int kPointCountOffset = 10;

// LutCurveColour reads this by curve number when there are three or more curves. Its bound of 8
// must match the number of entries here.
constexpr LutPlotColour kManyCurveColours[] = {
    {0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0},
    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 128, 0},
};

template <class Entry>
LutTablePlot BuildPlot(const iccLutType<Entry>& lut, LutTables tables, uint32_t space) {
    LutTablePlot plot;
    const bool input = tables == LutTables::Input;
    const uint32_t channels = input ? lut.inputChannels : lut.outputChannels;
    const uint32_t entries = input ? lut.inputEntries : lut.outputEntries;
    // The check below multiplies in 64 bits, because 65536 channels of 65536 entries would wrap to
    // 0 in 32 bits and pass.
    const uint32_t stored = input ? lut.inputTableCount : lut.outputTableCount;
    const Entry* table = input ? lut.inputTables : lut.outputTables;
    // Counts that do not match the tables held plot nothing rather than read past them.
    if (!table || uint64_t(channels) * entries > stored) return plot;
    plot.curveCount = int(channels);
    plot.points = int(entries);
    plot.xs.resize(entries);
    if constexpr (sizeof(Entry) == 1) {
        // A lut8 table's inputs are the 8-bit values themselves.
        for (uint32_t j = 0; j < entries; ++j) plot.xs[j] = int32_t(j);
    } else if (entries == 1) {
        // A single entry has no spacing, and the step below would divide by zero. xMax stays 0 in
        // this case.
        plot.xs[0] = 0;
    } else {
        // Adding 0.5 rounds to the nearest integer: 3 entries give a step of 32767.5 and the
        // inputs 0, 32768 and 65535. With no entries the unsigned subtraction wraps instead of
        // giving zero, and the loop does not run.
        const double step = 65535.0 / (entries - 1);
        for (uint32_t j = 0; j < entries; ++j) plot.xs[j] = int32_t(step * j + 0.5);
    }
    plot.ys.assign(table, table + uint64_t(channels) * entries);
    // One colour per curve, since LayoutLutTablePlot indexes the colours by curve number.
    for (int c = 0; c < plot.curveCount; ++c)
        plot.colours.push_back(LutChannelColour(c, plot.curveCount, tables, space));
    // The axes end at the largest value present, not at full scale: if the highest lut8 entry of
    // all curves is 200, it reaches the top of the plot. The emptiness tests are needed because
    // max_element of an empty range must not be dereferenced.
    if (!plot.xs.empty()) plot.xMax = *std::max_element(plot.xs.begin(), plot.xs.end());
    if (!plot.ys.empty()) plot.yMax = *std::max_element(plot.ys.begin(), plot.ys.end());
    return plot;
}

}  // namespace

LutTablePlot BuildLutTablePlot(const iccLut8Type& lut, LutTables tables, uint32_t space) {
    return BuildPlot(lut, tables, space);
}
LutTablePlot BuildLutTablePlot(const iccLut16Type& lut, LutTables tables, uint32_t space) {
    return BuildPlot(lut, tables, space);
}

uint32_t MlutCurveColourSpace(uint32_t tagSignature, bool a, uint32_t pcs, uint32_t colorSpace) {
    // Both directions share one list, because A curves are on the device side either way. In an
    // RGB profile with a Lab PCS, the A curves get RGB and the B and M curves Lab.
    for (const char* name : {"A2B0", "A2B1", "A2B2", "A2B3", "B2A0", "B2A1", "B2A2", "B2A3"})
        if (tagSignature == TextToSignature(name)) return a ? colorSpace : pcs;
    for (const char* name : {"pre0", "pre1", "pre2"})
        if (tagSignature == TextToSignature(name)) return pcs;
    if (tagSignature == MakeSignature("gamt")) return a ? 0 : pcs;
    return 0;
}

std::vector<PlotColour> ChannelColours(uint32_t space, int count) {
    std::vector<PlotColour> colours;
    // All or nothing: with the counts equal, each c below has a colour, so the optional is
    // dereferenced untested.
    if (count <= 0 || ChannelColourCount(space) != count) return colours;
    for (int c = 0; c < count; ++c) colours.push_back(*ChannelColour(space, c));
    return colours;
}

LutPlotColour LutChannelColour(int c, int count, LutTables tables, uint32_t space) {
    // Four curves in a three-channel space all fall back to the fixed colours, so meaning and
    // fixed order do not mix.
    if (ChannelColourCount(space) == count)
        if (const std::optional<PlotColour> colour = ChannelColour(space, c)) return *colour;
    return LutCurveColour(c, count, tables);
}

uint32_t LutSideColourSpace(uint32_t tagSignature, LutTables side, uint32_t pcs,
                            uint32_t colorSpace) {
    // Unlike the A, B and M curves, input and output swap sides with the direction: with CMYK data
    // and a Lab PCS, A2B0 has CMYK inputs and B2A0 has Lab inputs.
    const bool input = side == LutTables::Input;
    for (const char* name : {"A2B0", "A2B1", "A2B2", "A2B3"})
        if (tagSignature == TextToSignature(name)) return input ? colorSpace : pcs;
    for (const char* name : {"B2A0", "B2A1", "B2A2", "B2A3"})
        if (tagSignature == TextToSignature(name)) return input ? pcs : colorSpace;
    for (const char* name : {"pre0", "pre1", "pre2"})
        if (tagSignature == TextToSignature(name)) return pcs;
    if (tagSignature == MakeSignature("gamt") && input) return pcs;
    return 0;
}

LutPlotColour LutCurveColour(int c, int count, LutTables tables) {
    if (count == 1)
        return tables == LutTables::Input ? LutPlotColour{0, 0, 0} : LutPlotColour{255, 0, 0};
    if (count == 2) return c == 0 ? LutPlotColour{255, 0, 0} : LutPlotColour{0, 255, 0};
    if (c >= 0 && c < 8) return kManyCurveColours[c];
    // The greys from curve 8 on are those of the curve plot.
    return CurveColour(c);
}

PlotArea LutPlotArea(const LutTablePlot& plot) {
    // The values are matched to the PlotArea fields by position, so their order must follow that
    // struct.
    return {plot.left, plot.width,      plot.height,    plot.xMax,
            plot.yMax, plot.xDivisions, plot.yDivisions};
}

std::vector<LutPlotPoint> MapCurveToPixels(const LutTablePlot& plot, int curve) {
    std::vector<LutPlotPoint> points;
    if (curve < 0 || curve >= plot.curveCount) return points;
    const PlotArea area = LutPlotArea(plot);
    // The curves lie one after another in ys: with 256 points each, curve 2 starts at element 512.
    const size_t first = size_t(curve) * plot.points;
    for (int j = 0; j < plot.points; ++j)
        points.push_back({MapPlotX(area, plot.xs[j]), MapPlotY(area, plot.ys[first + j])});
    return points;
}

std::vector<int> LutCurveShifts(int count) {
    return CurvePlotShifts(count);
}

int VerticalGridX(const LutTablePlot& plot, int i) {
    return PlotGridX(LutPlotArea(plot), i);
}
int HorizontalGridY(const LutTablePlot& plot, int i) {
    return PlotGridY(LutPlotArea(plot), i);
}
std::string XAxisNumber(const LutTablePlot& plot, int i) {
    return PlotXAxisNumber(LutPlotArea(plot), i);
}
std::string YAxisNumber(const LutTablePlot& plot, int i) {
    return PlotYAxisNumber(LutPlotArea(plot), i);
}

std::string ChannelLegendText(int c) {
    return CurvePlotChannelText(c);
}

int LutPlotWidth(int clientWidth, int left, int widestLegend, int pointCountWidth) {
    // The count text needs its own limit, as it can be wider than the legends. With a client width
    // of 500, left 30 and a text 60 wide, the plot gets at most 400 less the margin.
    const int countRoom = kPointCountOffset + std::max(pointCountWidth, 0) + kLegendTextMargin;
    return std::min(PlotWidthBesideLegend(clientWidth, left, widestLegend),
                    clientWidth - left - countRoom);
}

PlotSize LutTablePlotSize(int clientWidth, int clientHeight, int left, int widestLegend,
                          int pointCountWidth) {
    return {LutPlotWidth(clientWidth, left, widestLegend, pointCountWidth),
            clientHeight - kPlotRoomBelow};
}

std::string PointCountText(const LutTablePlot& plot) {
    return std::to_string(plot.points) + " points";
}

LutPlotPoint PointCountPosition(const LutTablePlot& plot) {
    // Three curves put the text 20 below legend row 2; without curves, row 0 is used.
    return {plot.width + plot.left + kPointCountOffset,
            CurvePlotLegendRow(std::max(plot.curveCount - 1, 0)) + 20};
}

CurvePlotLayout LayoutLutTablePlot(const LutTablePlot& plot,
                                   const std::vector<std::vector<LutPlotPoint>>& pixels) {
    CurvePlotLayout layout;
    const PlotArea area = LutPlotArea(plot);
    LayoutPlotGrid(area, layout);
    const std::vector<int> shifts = LutCurveShifts(plot.curveCount);
    // The pixels may hold fewer curves than the plot, or none right after a rebuild; then the grid
    // and the point count still appear.
    for (int c = 0; c < plot.curveCount && c < int(pixels.size()); ++c)
        layout.curves.push_back(
            LayoutPlottedCurve(area, c, plot.colours[size_t(c)], shifts[size_t(c)], pixels[c]));
    const LutPlotPoint at = PointCountPosition(plot);
    layout.labels.push_back({at.x, at.y, PointCountText(plot)});
    return layout;
}
