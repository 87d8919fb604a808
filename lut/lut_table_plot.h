// The plot of the input or output tables of a lut8/lut16 tag ("Input Channels" and "Output
// Channels" pages): table entries as data coordinates and their colours. The grid, the pixel
// mapping, the curve shifts and the legend are those of the curve plot (viewers/curve_plot.h);
// instead of per-curve labels the plot shows one point-count text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/lut_type.h"
#include "viewers/curve_plot.h"

using LutPlotColour = PlotColour;
using LutPlotPoint = PlotPoint;

enum class LutTables { Input, Output };

struct LutTablePlot {
    int curveCount = 0;
    // Points per curve.
    int points = 0;
    // points x coordinates shared by every curve.
    std::vector<int32_t> xs;
    // curveCount * points y coordinates, curve after curve.
    std::vector<int32_t> ys;
    int32_t xMax = 0;
    int32_t yMax = 0;
    int left = 30;
    int yDivisions = 10;
    int xDivisions = 10;
    int width = 0;
    int height = 0;
    std::vector<LutPlotColour> colours;
    LutPlotColour gridColour{128, 128, 128};
};

// The data coordinates of the tables (entries 0 ... 255 or 0 ... 65535 as they are stored);
// x runs over the inputs, 0 ... 255 for lut8, 0 ... 65535 in equal steps for lut16.
// With the colour space of that side of the table (LutSideColourSpace), the curves take the
// colours of what their channels mean where the space has as many channels as the tables.
LutTablePlot BuildLutTablePlot(const iccLut8Type& lut, LutTables tables, uint32_t space = 0);
LutTablePlot BuildLutTablePlot(const iccLut16Type& lut, LutTables tables, uint32_t space = 0);
// The colour of curve c of count curves; one input curve is black, one output curve red.
LutPlotColour LutCurveColour(int c, int count, LutTables tables);
// The colour of curve c of count curves whose channels belong to space: by the channel's
// meaning (ChannelColour) where space has count channels, else LutCurveColour.
LutPlotColour LutChannelColour(int c, int count, LutTables tables, uint32_t space);
// The colour space of the input or output side of a lookup-table tag in a profile of that
// data colour space and PCS: device to PCS for A2Bn, PCS to device for B2An, PCS to PCS for
// the preview tags, PCS in for gamt; 0 where the tag says nothing.
uint32_t LutSideColourSpace(uint32_t tagSignature, LutTables side, uint32_t pcs,
                            uint32_t colorSpace);
// The colour space of a lutAToB/lutBToA tag's A curves (a) or B and M curves (!a): the A
// curves stand on the device side of both directions, the B and M curves on the PCS side;
// the preview tags are PCS on every side, gamt's A curves give no colour; 0 where the tag
// says nothing.
uint32_t MlutCurveColourSpace(uint32_t tagSignature, bool a, uint32_t pcs, uint32_t colorSpace);
// The colours of count curves in space by their meaning; empty unless space has count
// channels.
std::vector<PlotColour> ChannelColours(uint32_t space, int count);
// The grid and data range of the plot.
PlotArea LutPlotArea(const LutTablePlot& plot);

// Pixels of the points, mapped as the curve plot maps them: X = truncate(x * width / xMax) +
// left, Y = height - truncate(y * height / yMax). A zero xMax or yMax (an all-zero table, a
// single entry) maps that axis to 0.
std::vector<LutPlotPoint> MapCurveToPixels(const LutTablePlot& plot, int curve);

// The horizontal shift of each curve: from -(count / 2), growing by c mod 3 before curve c.
std::vector<int> LutCurveShifts(int count);
// Grid line positions and axis numbers.
int VerticalGridX(const LutTablePlot& plot, int i);
int HorizontalGridY(const LutTablePlot& plot, int i);
std::string XAxisNumber(const LutTablePlot& plot, int i);
std::string YAxisNumber(const LutTablePlot& plot, int i);
// "Channel #%d".
std::string ChannelLegendText(int c);
// "%d points" and where it is drawn: right of the legend, below its last row.
std::string PointCountText(const LutTablePlot& plot);
LutPlotPoint PointCountPosition(const LutTablePlot& plot);
// The plot width in a client area clientWidth wide that leaves room for the widest legend
// text and the point-count text (both measured in the plot font) right of the plot.
int LutPlotWidth(int clientWidth, int left, int widestLegend, int pointCountWidth);
// The plot of a table page in a client area of that size: LutPlotWidth wide, above the x-axis
// numbers.
PlotSize LutTablePlotSize(int clientWidth, int clientHeight, int left, int widestLegend,
                          int pointCountWidth);

// What the page paints: the grid, the curves through their mapped pixels (as many as pixels
// holds) with their shifts and legends, and the point-count text as the only label.
CurvePlotLayout LayoutLutTablePlot(const LutTablePlot& plot,
                                   const std::vector<std::vector<LutPlotPoint>>& pixels);
