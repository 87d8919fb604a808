// CCurvePlot: tone curves drawn into a window's client area as polylines over a numbered grid,
// with a legend line and a text label per curve. SetCurves and MapToPixels are plain
// computations; Draw paints them (curve_plot_draw.cpp, in the window library).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/status.h"

class CDC;
class CWnd;

struct PlotColour {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const PlotColour&) const = default;
};

// The colour of curve c: eight fixed colours, then greys ((c - 7) * 50) modulo 256.
PlotColour CurveColour(int32_t c);

// What the label of a single curve says ("%d points", "Identity", a gamma, the parameters of
// a parametric curve); empty for an empty holder or an unknown function type.
std::string CurveLabelText(const iccCurve& curve);

// The grid of a plot and the data range it spans; the lookup-table plots share it.
struct PlotArea {
    int32_t left = 30;
    int32_t width = 0, height = 0;
    int32_t xMax = 0, yMax = 0;
    int32_t xDivisions = 10, yDivisions = 10;
};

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
    // The grid and scale that MapToPixels and Draw use.
    PlotArea Area() const;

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
    // The colours of the curves by what their channels mean (ChannelColour, TrcColour), kept
    // from one SetCurves to the next; curves beyond them take CurveColour.
    std::vector<PlotColour> channelColours;
    // The room right of the plot its labels may take, in pixels: a label wider than that is
    // broken into lines. 0 leaves every label on one line.
    int32_t labelRoom = 0;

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

// Pixels of a data point: X = truncate(x * width / xMax) + left, Y = height - truncate(y *
// height / yMax), the quotient taken first. A range of 0 (all data 0) has no scale; it is
// mapped as if it were 1, so such data lies on the left or bottom edge.
int32_t MapPlotX(const PlotArea& area, int32_t x);
int32_t MapPlotY(const PlotArea& area, int32_t y);
// Grid line i and its axis number.
int32_t PlotGridX(const PlotArea& area, int32_t i);
int32_t PlotGridY(const PlotArea& area, int32_t i);
std::string PlotXAxisNumber(const PlotArea& area, int32_t i);
std::string PlotYAxisNumber(const PlotArea& area, int32_t i);
// The grid lines and axis numbers of the layout.
void LayoutPlotGrid(const PlotArea& area, CurvePlotLayout& layout);
// Curve c through its mapped points, shifted, with its legend line and "Channel #%d" text.
PlottedCurve LayoutPlottedCurve(const PlotArea& area, int32_t c, PlotColour colour, int32_t shift,
                                const std::vector<PlotPoint>& pixels);
// "Channel #%d".
std::string CurvePlotChannelText(int32_t c);
// The legend texts of count curves.
std::vector<std::string> CurvePlotLegendTexts(int32_t count);

// The room a page leaves right of its plot when its legend is narrow enough.
inline constexpr int32_t kPlotRoomRight = 120;
// Where a legend text starts right of the plot, and the room kept after it.
inline constexpr int32_t kLegendTextOffset = 40;
inline constexpr int32_t kLegendTextMargin = 4;
// The plot width in a client area clientWidth wide: the usual room right of the plot, or
// less plot where the widest legend text (in the plot font) needs more room.
int32_t PlotWidthBesideLegend(int32_t clientWidth, int32_t left, int32_t widestLegend);

// The room a page that is only a plot leaves below the plot for the x-axis numbers.
inline constexpr int32_t kPlotRoomBelow = 20;
struct PlotSize {
    int32_t width = 0, height = 0;
    bool operator==(const PlotSize&) const = default;
};
// The plot of a page that is only a plot, in a client area of that size: beside its legend
// (PlotWidthBesideLegend) and above the x-axis numbers.
PlotSize PagePlotSize(int32_t clientWidth, int32_t clientHeight, int32_t left,
                      int32_t widestLegend);

// The y of curve c's legend row.
int32_t CurvePlotLegendRow(int32_t c);
// The horizontal shifts of the curves, which keep coinciding curves apart.
std::vector<int32_t> CurvePlotShifts(int32_t curveCount);
// The width of a text in the font it is painted in.
using PlotTextWidth = std::function<int32_t(const std::string&)>;
// A label broken into lines no wider than room: after its ';' separators or at its spaces
// (which are dropped), as many parts a line as fit; a part wider than room stands alone.
std::vector<std::string> WrapPlotLabel(const std::string& label, int32_t room,
                                       const PlotTextWidth& width);
// The rows of one label's lines apart, and of consecutive labels.
inline constexpr int32_t kWrappedLabelLineHeight = 12;
inline constexpr int32_t kPlotLabelRowHeight = 20;
// The layout of a mapped plot; widestLabel is the largest label width in the label font. With
// the plot's labelRoom set and a width function, labels wider than the room are broken into
// lines (WrapPlotLabel), and the widest line stands for widestLabel.
CurvePlotLayout LayoutCurvePlot(const CCurvePlot& plot, int32_t widestLabel,
                                const PlotTextWidth& width = {});

// Paints a plot (window library): selects the grid pen and the label font, measures the given
// labels in that font, paints the layout that layoutFor gives for the widest of them, and
// selects the previous font and pen again.
// Lines keep their colours on a light window face and are lightened where a dark one would hide
// them; texts take the palette's text colour.
void DrawPlotLayout(CDC* dc, PlotColour gridColour, const std::vector<std::string>& labels,
                    const std::function<CurvePlotLayout(int32_t widestLabel)>& layoutFor);
// The widest of the texts in the plot font, as the window's painting measures them (window
// library).
int32_t WidestPlotText(CWnd* window, const std::vector<std::string>& texts);
// The colour a plot line of this colour is painted in on the desktop's window face (window
// library).
PlotColour OnWindowFace(PlotColour colour);
