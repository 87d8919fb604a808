/*
 * Turns curves into everything a plot needs to be drawn: points, colours, labels, grid and legend
 * positions. SetCurves samples the curves into xs and ys as curve values, MapToPixels overwrites
 * those same arrays with pixels, and LayoutCurvePlot reads them as pixels. So the plot's size must
 * be set before MapToPixels, and each mapping needs a fresh SetCurves before it. The maxima xMax
 * and yMax stay in curve values throughout, which is why the axis numbers can still be worked out
 * after mapping.
 */
#include "viewers/curve_plot.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

constexpr int32_t kPlotLeft = 30;
constexpr int32_t kPlotDivisions = 10;
constexpr uint8_t kGridGrey = 128;
// Gammas, identities and parametric curves are drawn through this many samples.
constexpr uint32_t kSampledPoints = 256;

template <class... Args>
std::string Format(const char* format, Args... args) {
    // Longer text is cut to 255 characters by snprintf, which still ends it with a null.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Parameters the tag does not hold print as 0, since p starts zeroed, and surplus ones are
// ignored. Type 4 reads p[6], so kMaxParameters must be at least 7. An unknown function type gives
// an empty label, which Fill takes as a curve it does not support.
std::string ParametricLabel(const iccParametricCurveType& para) {
    double p[kMaxParameters] = {};
    const size_t n = std::min<size_t>(para.parameters.size(), kMaxParameters);
    std::copy_n(para.parameters.begin(), n, p);
    switch (para.functionType) {
        case 0:
            return Format("gamma=%.4g", p[0]);
        case 1:
            return Format("gamma=%.4g; a=%.4g; b=%.4g", p[0], p[1], p[2]);
        case 2:
            return Format("gamma=%.4g; a=%.4g; b=%.4g; c=%.4g", p[0], p[1], p[2], p[3]);
        case 3:
            return Format("gamma=%.4g;a=%.4g;b=%.4g;c=%.4g;d=%.4g", p[0], p[1], p[2], p[3], p[4]);
        case 4:
            return Format("gamma=%.4g;a=%.4g;b=%.4g;c=%.4g;d=%.4g;e=%.4g;f=%.4g", p[0], p[1], p[2],
                          p[3], p[4], p[5], p[6]);
        default:
            return {};
    }
}

// The number of points a curve is drawn through, 0 for an empty holder.
uint32_t PointsOf(const iccCurve& curve) {
    // A table is drawn through its own entries. With 0 or 1 entries it is an identity or a gamma
    // and has to be sampled, so the result here is never 1 and Fill can divide by points - 1.
    if (curve.curve) return curve.curve->entryCount > 1 ? curve.curve->entryCount : kSampledPoints;
    if (curve.parametricCurve) return kSampledPoints;
    return 0;
}

}  // namespace

PlotColour CurveColour(int32_t c) {
    static constexpr PlotColour kFixed[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                            {0, 0, 0},     {0, 255, 255}, {255, 0, 255},
                                            {255, 255, 0}, {255, 128, 0}};
    if (c >= 0 && c < 8) return kFixed[c];
    // Greys go up in steps of 50 and wrap at 256: index 8 gives 50, index 12 gives 250, and index
    // 13 gives 300 - 256 = 44.
    const auto grey = uint8_t((int64_t(c) - 7) * 50 % 256);
    return {grey, grey, grey};
}

std::string CurveLabelText(const iccCurve& curve) {
    // The entry count decides the wording: 1024 entries read "1024 points", a single entry is
    // shown as a gamma, and none as the identity.
    if (curve.curve) {
        const uint32_t n = curve.curve->entryCount;
        if (n > 1) return Format("%d points", int(n));
        if (n == 1) return Format("gamma=%4.3g", curve.curve->gamma);
        return "Identity";
    }
    if (curve.parametricCurve) return ParametricLabel(*curve.parametricCurve);
    return {};
}

// Drops the curves and what was derived from them. The plot's size, label room and channel colours
// are left alone, so they survive a new SetCurves.
void CCurvePlot::Release() {
    curveCount = 0;
    labelCount = 0;
    xMax = yMax = 0;
    pointCounts.clear();
    xs.clear();
    ys.clear();
    labels.clear();
    colours.clear();
}

// Replaces whatever was held before, pixels included, and copies what it needs, so the plot keeps
// no pointer to the curves. After any failure, running out of memory included, the plot is empty
// rather than half filled.
iccStatus CCurvePlot::SetCurves(const iccCurve* curves, int32_t count) {
    Release();
    left = kPlotLeft;
    gridColour = {kGridGrey, kGridGrey, kGridGrey};
    xDivisions = kPlotDivisions;
    yDivisions = kPlotDivisions;
    iccStatus status;
    try {
        status = Fill(curves, count);
    } catch (const std::bad_alloc&) {
        status = kStatusNoMemory;
    }
    if (status.failed()) Release();
    return status;
}

iccStatus CCurvePlot::Fill(const iccCurve* curves, int32_t count) {
    // No curves at all is not an error: the plot then has a grid and one label, but curveCount
    // stays 0.
    if (!curves) {
        labels.push_back("No data");
        labelCount = 1;
        return kStatusOk;
    }
    if (count < 0) return kStatusNotSupported;
    pointCounts.resize(size_t(count));
    xs.resize(size_t(count));
    ys.resize(size_t(count));
    labels.resize(size_t(count));
    for (int32_t c = 0; c < count; ++c) {
        const iccCurve& curve = curves[c];
        const uint32_t points = PointsOf(curve);
        if (points == 0) return kStatusInvalidData;
        std::string label = CurveLabelText(curve);
        // Holders without a curve were refused above, so an empty label here means a parametric
        // function type that is not known.
        if (label.empty()) return kStatusNotSupported;
        std::vector<int32_t> y = curve.Sample(points);
        if (y.size() != points) return kStatusNoMemory;
        std::vector<int32_t> x(points);
        // Spreads the points evenly over 0 to 65535, both ends included. Three points give a step
        // of 32767.5 and so x = 0, 32768 and 65535 after rounding.
        const double step = 65535.0 / double(points - 1);
        for (uint32_t j = 0; j < points; ++j) x[j] = int32_t(step * double(j) + 0.5);
        pointCounts[size_t(c)] = int32_t(points);
        xs[size_t(c)] = std::move(x);
        ys[size_t(c)] = std::move(y);
        labels[size_t(c)] = count > 1 ? Format("#%d: ", int(c)) + label : label;
    }
    // Set only once every curve has been read, so the loops that run to curveCount find all arrays
    // filled.
    curveCount = count;
    labelCount = count;
    colours.resize(size_t(count));
    for (int32_t c = 0; c < count; ++c)
        colours[size_t(c)] =
            size_t(c) < channelColours.size() ? channelColours[size_t(c)] : CurveColour(c);
    for (int32_t c = 0; c < count; ++c) {
        // Release has set both maxima to 0. The vertical scale follows the highest sample of all
        // curves, not a fixed 65535.
        xMax = std::max(xMax, *std::max_element(xs[size_t(c)].begin(), xs[size_t(c)].end()));
        yMax = std::max(yMax, *std::max_element(ys[size_t(c)].begin(), ys[size_t(c)].end()));
    }
    return kStatusOk;
}

PlotArea CCurvePlot::Area() const {
    return {left, width, height, xMax, yMax, xDivisions, yDivisions};
}

// Works in place. A second call without a new SetCurves would scale pixels as if they were curve
// values.
void CCurvePlot::MapToPixels() {
    const PlotArea area = Area();
    for (int32_t c = 0; c < curveCount; ++c) {
        for (int32_t& x : xs[size_t(c)]) x = MapPlotX(area, x);
        for (int32_t& y : ys[size_t(c)]) y = MapPlotY(area, y);
    }
}

// Scales by the largest x and then moves right by the left margin. With xMax 65535, width 400 and
// left 30, x = 32768 becomes 200 + 30 = 230. A maximum of 0 counts as 1, so an empty plot does not
// divide by zero.
int32_t MapPlotX(const PlotArea& area, int32_t x) {
    const double sx = double(area.width) / double(std::max(area.xMax, 1));
    return int32_t(double(x) * sx) + area.left;
}
// Pixels count downwards, so the scaled value is taken from the height: y = 0 lands on the bottom
// edge and yMax at the top.
int32_t MapPlotY(const PlotArea& area, int32_t y) {
    const double sy = double(area.height) / double(std::max(area.yMax, 1));
    return area.height - int32_t(double(y) * sy);
}

// Multiplies before dividing, so rounding does not add up and the last line falls exactly on the
// right edge. The divisions must not be 0; LayoutPlotGrid checks that before calling.
int32_t PlotGridX(const PlotArea& area, int32_t i) {
    return i * area.width / area.xDivisions + area.left;
}
int32_t PlotGridY(const PlotArea& area, int32_t i) {
    return i * area.height / area.yDivisions;
}
// Cuts the value to a whole number: with xMax 65535 and 10 divisions the step is 6553.5, so the
// first lines read 6553 and 13107.
std::string PlotXAxisNumber(const PlotArea& area, int32_t i) {
    const double step = double(area.xMax) / double(area.xDivisions);
    return std::to_string(int64_t(double(i) * step));
}
std::string PlotYAxisNumber(const PlotArea& area, int32_t i) {
    const double step = double(area.yMax) / double(area.yDivisions);
    return std::to_string(int64_t(double(i) * step));
}

void LayoutPlotGrid(const PlotArea& area, CurvePlotLayout& layout) {
    const int32_t w = area.width, h = area.height, left = area.left;
    // Both ends get a line, so 10 divisions make 11 lines. The check for divisions above 0 also
    // keeps PlotGridX from dividing by zero.
    for (int32_t i = 0; area.xDivisions > 0 && i <= area.xDivisions; ++i) {
        const int32_t x = PlotGridX(area, i);
        layout.verticalLines.push_back({x, 0, x, h});
        layout.xNumbers.push_back({x, h, PlotXAxisNumber(area, i)});
    }
    for (int32_t i = 0; area.yDivisions > 0 && i <= area.yDivisions; ++i) {
        const int32_t y = PlotGridY(area, i);
        layout.horizontalLines.push_back({left, y, left + w, y});
        // Lines are counted from the top but numbers from the bottom, hence h - y: at height 300
        // with 10 divisions, i = 2 draws its line at 60 and puts its number at 240.
        layout.yNumbers.push_back({2, h - y, PlotYAxisNumber(area, i)});
    }
}

// Expects points already in pixels. The shift moves only the curve sideways; its legend line and
// text stay in the column right of the plot.
PlottedCurve LayoutPlottedCurve(const PlotArea& area, int32_t c, PlotColour colour, int32_t shift,
                                const std::vector<PlotPoint>& pixels) {
    PlottedCurve curve;
    curve.colour = colour;
    curve.shift = shift;
    curve.points.reserve(pixels.size());
    for (const PlotPoint& p : pixels) curve.points.push_back({p.x + shift, p.y});
    const int32_t row = CurvePlotLegendRow(c);
    const int32_t legendLeft = area.width + area.left;
    curve.legendLine = {legendLeft + 10, row, legendLeft + 35, row};
    curve.legendText = {legendLeft + kLegendTextOffset, row - 3, CurvePlotChannelText(c)};
    return curve;
}

std::string CurvePlotChannelText(int32_t c) {
    return Format("Channel #%d", int(c));
}

// Gives the same texts the layout uses, so a width measured from them fits the legend that is
// drawn.
std::vector<std::string> CurvePlotLegendTexts(int32_t count) {
    std::vector<std::string> texts;
    for (int32_t c = 0; c < count; ++c) texts.push_back(CurvePlotChannelText(c));
    return texts;
}

// Takes the smaller of two widths: the client area less its usual right room, and what the margin
// and the widest legend text leave over. A long legend therefore narrows the plot. The result can
// be negative in a very narrow window.
int32_t PlotWidthBesideLegend(int32_t clientWidth, int32_t left, int32_t widestLegend) {
    const int32_t legendRoom = kLegendTextOffset + std::max(widestLegend, 0) + kLegendTextMargin;
    return std::min(clientWidth - kPlotRoomRight, clientWidth - left - legendRoom);
}

PlotSize PagePlotSize(int32_t clientWidth, int32_t clientHeight, int32_t left,
                      int32_t widestLegend) {
    return {PlotWidthBesideLegend(clientWidth, left, widestLegend), clientHeight - kPlotRoomBelow};
}

int32_t CurvePlotLegendRow(int32_t c) {
    return 25 + 10 * c;
}

// Sideways shifts in pixels, so that curves lying on each other can be told apart. They start at
// minus half the count and grow by 0, 1 and 2 in turn: three curves get -1, 0 and 2, and a single
// curve is not moved.
std::vector<int32_t> CurvePlotShifts(int32_t curveCount) {
    std::vector<int32_t> shifts;
    int32_t shift = -(curveCount / 2);
    for (int32_t c = 0; c < curveCount; ++c) {
        shift += c % 3;
        shifts.push_back(shift);
    }
    return shifts;
}

// Fills lines greedily, breaking only between parts. The label "a=1;b=2; c=3" has the parts
// "a=1;", "b=2;" and "c=3", and only the last remembers a space. That space returns if the part
// joins a line and is dropped if the part starts one.
std::vector<std::string> WrapPlotLabel(const std::string& label, int32_t room,
                                       const PlotTextWidth& width) {
    // The parts: each ends after a ';' or before a space, and remembers the space before it.
    struct Part {
        std::string text;
        bool spaceBefore = false;
    };
    std::vector<Part> parts;
    Part part;
    bool space = false;
    for (char c : label) {
        if (c == ' ') {
            if (!part.text.empty()) parts.push_back(std::move(part));
            part = {};
            space = true;
            continue;
        }
        // Noted at the part's first character only. Several spaces in a row therefore shrink to
        // one.
        if (part.text.empty()) part.spaceBefore = space;
        space = false;
        part.text += c;
        if (c == ';') {
            parts.push_back(std::move(part));
            part = {};
        }
    }
    if (!part.text.empty()) parts.push_back(std::move(part));
    std::vector<std::string> lines;
    std::string line;
    for (const Part& p : parts) {
        const std::string joined =
            line.empty() ? p.text : line + (p.spaceBefore ? " " : "") + p.text;
        // An empty line takes its part whatever the width, so a part wider than the room stands
        // alone on its line and is not cut.
        if (line.empty() || width(joined) <= room) {
            line = joined;
            continue;
        }
        lines.push_back(std::move(line));
        line = p.text;
    }
    // An empty label still gives one empty line. LayoutCurvePlot relies on this when it subtracts
    // 1 from the number of lines.
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

// Call it after MapToPixels, as xs and ys are taken as pixels. The widestLabel passed in counts
// only when labels are not wrapped; otherwise it is measured again from the broken lines.
CurvePlotLayout LayoutCurvePlot(const CCurvePlot& plot, int32_t widestLabel,
                                const PlotTextWidth& width) {
    CurvePlotLayout layout;
    const PlotArea area = plot.Area();
    LayoutPlotGrid(area, layout);
    const std::vector<int32_t> shifts = CurvePlotShifts(plot.curveCount);
    for (int32_t c = 0; c < plot.curveCount; ++c) {
        const auto& xs = plot.xs[size_t(c)];
        const auto& ys = plot.ys[size_t(c)];
        std::vector<PlotPoint> pixels;
        for (size_t j = 0; j < xs.size() && j < ys.size(); ++j) pixels.push_back({xs[j], ys[j]});
        layout.curves.push_back(
            LayoutPlottedCurve(area, c, plot.colours[size_t(c)], shifts[size_t(c)], pixels));
    }
    const int32_t firstRow = plot.curveCount > 0 ? CurvePlotLegendRow(plot.curveCount - 1) : 0;
    std::vector<std::vector<std::string>> lines;
    // Wrapping needs both a room above 0 and a way to measure text; without either, each label
    // stays on one line.
    const bool wrap = plot.labelRoom > 0 && width;
    for (int32_t i = 0; i < plot.labelCount; ++i) {
        const std::string& label = plot.labels[size_t(i)];
        lines.push_back(wrap ? WrapPlotLabel(label, plot.labelRoom, width)
                             : std::vector<std::string>{label});
    }
    if (wrap) {
        // With left 30 and width 400, a widest line of 40 starts at 400 - 40 + 90 = 450, while one
        // of 90 would start at 400 and is moved to 440, just beside the plot.
        widestLabel = 0;
        for (const auto& label : lines)
            for (const std::string& line : label) widestLabel = std::max(widestLabel, width(line));
    }
    // Right-aligned in the room beside the plot, but a label wider than that room starts
    // beside the plot instead of running over it.
    const int32_t x = std::max(plot.width - widestLabel + 90, plot.left + plot.width + 10);
    // Labels begin below the last legend row, so the two do not share rows.
    int32_t y = firstRow;
    for (const auto& label : lines) {
        y += kPlotLabelRowHeight;
        for (size_t j = 0; j < label.size(); ++j)
            layout.labels.push_back({x, y + int32_t(j) * kWrappedLabelLineHeight, label[j]});
        // Extra lines push the following labels down; a label of one line adds nothing here.
        y += int32_t(label.size() - 1) * kWrappedLabelLineHeight;
    }
    return layout;
}
