// CCurvePlot: tone curves drawn into a window's client area as polylines over a numbered grid,
// with a legend line and a text label per curve. SetCurves and MapToPixels are plain
// computations; Draw paints them (curve_plot_draw.cpp, in the window library).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/status.h"

class CDC;

struct PlotColour {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const PlotColour&) const = default;
};

// The colour of curve c: eight fixed colours, then greys ((c - 7) * 50) modulo 256.
PlotColour CurveColour(int32_t c);

// What the label of a single curve says ("%d points", "Identity", a gamma, the parameters of
// a parametric curve); empty for an empty holder or an unknown function type.
std::string CurveLabelText(const iccCurve& curve);

class CCurvePlot {
public:
    CCurvePlot() = default;
    ~CCurvePlot() { Release(); }
    CCurvePlot(const CCurvePlot&) = delete;
    CCurvePlot& operator=(const CCurvePlot&) = delete;

    // Samples count curves (curves may be null: the plot then shows "No data") and builds the
    // labels, in data units. kStatusInvalidData for an empty holder, kStatusNotSupported for a
    // parametric curve of an unknown function type, kStatusNoMemory when memory runs out; on
    // failure the plot is left empty.
    iccStatus SetCurves(const iccCurve* curves, int32_t count);
    // Converts the stored points from data units to pixels; once after each SetCurves, after
    // width and height are set.
    void MapToPixels();
    // Paints grid, axis numbers, curves, legend and labels.
    void Draw(CDC* dc) const;
    void Release();

    int32_t curveCount = 0;
    std::vector<int32_t> pointCounts;
    int32_t xMax = 0, yMax = 0;
    // A new plot already has the grid settings, so that it draws as an empty grid.
    int32_t left = 30;
    int32_t xDivisions = 10;
    int32_t yDivisions = 10;
    int32_t width = 0, height = 0;
    std::vector<std::vector<int32_t>> xs, ys;
    int32_t labelCount = 0;
    std::vector<std::string> labels;
    std::vector<PlotColour> colours;
    PlotColour gridColour{128, 128, 128};

private:
    iccStatus Fill(const iccCurve* curves, int32_t count);
};

// Where Draw puts everything, in client pixels: computed without a device context so that it
// can be checked without a window.
struct PlotSegment {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const PlotSegment&) const = default;
};
struct PlotText {
    int32_t x = 0, y = 0;
    std::string text;
    bool operator==(const PlotText&) const = default;
};
struct PlotPoint {
    int32_t x = 0, y = 0;
    bool operator==(const PlotPoint&) const = default;
};
struct PlottedCurve {
    PlotColour colour;
    int32_t shift = 0;
    std::vector<PlotPoint> points;  // already shifted
    PlotSegment legendLine;
    PlotText legendText;
};
struct CurvePlotLayout {
    std::vector<PlotSegment> verticalLines, horizontalLines;
    std::vector<PlotText> xNumbers, yNumbers;
    std::vector<PlottedCurve> curves;
    std::vector<PlotText> labels;
};

// The y of curve c's legend row.
int32_t CurvePlotLegendRow(int32_t c);
// The horizontal shifts of the curves, which keep coinciding curves apart.
std::vector<int32_t> CurvePlotShifts(int32_t curveCount);
// The layout of a mapped plot; widestLabel is the largest label width in the label font.
CurvePlotLayout LayoutCurvePlot(const CCurvePlot& plot, int32_t widestLabel);
