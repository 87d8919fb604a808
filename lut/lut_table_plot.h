// The plot of the input or output tables of a lut8/lut16 tag ("Input Channels" and "Output
// Channels" pages): table entries as data coordinates, their colours, their mapping to pixels
// and the geometry of the grid, the legend and the point-count text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/lut_type.h"

struct LutPlotColour {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const LutPlotColour&) const = default;
};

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

// The data coordinates of the tables (entries 0 ... 255 or 0 ... 65535 as they are stored).
LutTablePlot BuildLutTablePlot(const iccLut8Type& lut, LutTables tables);
LutTablePlot BuildLutTablePlot(const iccLut16Type& lut, LutTables tables);
// The colour of curve c of count curves; one input curve is black, one output curve red.
LutPlotColour LutCurveColour(int c, int count, LutTables tables);

// Pixels of the points: X = truncate(x * width / xMax) + left, Y = height - truncate(y *
// height / yMax). A zero xMax or yMax (an all-zero table, a single entry) maps that axis to 0.
struct LutPlotPoint {
    int x = 0, y = 0;
    bool operator==(const LutPlotPoint&) const = default;
};
std::vector<LutPlotPoint> MapCurveToPixels(const LutTablePlot& plot, int curve);

// The horizontal shift of each curve: from -(count / 2), growing by c mod 3 before curve c.
std::vector<int> LutCurveShifts(int count);
// The legend row of curve c: 25, 35, 45, ...
constexpr int LutLegendRow(int c) {
    return 25 + 10 * c;
}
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
