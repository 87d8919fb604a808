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
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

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
    const auto grey = uint8_t((int64_t(c) - 7) * 50 % 256);
    return {grey, grey, grey};
}

std::string CurveLabelText(const iccCurve& curve) {
    if (curve.curve) {
        const uint32_t n = curve.curve->entryCount;
        if (n > 1) return Format("%d points", int(n));
        if (n == 1) return Format("gamma=%4.3g", curve.curve->gamma);
        return "Identity";
    }
    if (curve.parametricCurve) return ParametricLabel(*curve.parametricCurve);
    return {};
}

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
    if (status != kStatusOk) Release();
    return status;
}

iccStatus CCurvePlot::Fill(const iccCurve* curves, int32_t count) {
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
        if (label.empty()) return kStatusNotSupported;
        std::vector<int32_t> y = curve.Sample(points);
        if (y.size() != points) return kStatusNoMemory;
        std::vector<int32_t> x(points);
        const double step = 65535.0 / double(points - 1);
        for (uint32_t j = 0; j < points; ++j) x[j] = int32_t(step * double(j) + 0.5);
        pointCounts[size_t(c)] = int32_t(points);
        xs[size_t(c)] = std::move(x);
        ys[size_t(c)] = std::move(y);
        labels[size_t(c)] = count > 1 ? Format("#%d: ", int(c)) + label : label;
    }
    curveCount = count;
    labelCount = count;
    colours.resize(size_t(count));
    for (int32_t c = 0; c < count; ++c) colours[size_t(c)] = CurveColour(c);
    for (int32_t c = 0; c < count; ++c) {
        xMax = std::max(xMax, *std::max_element(xs[size_t(c)].begin(), xs[size_t(c)].end()));
        yMax = std::max(yMax, *std::max_element(ys[size_t(c)].begin(), ys[size_t(c)].end()));
    }
    return kStatusOk;
}

void CCurvePlot::MapToPixels() {
    // A range of 0 (all samples 0) has no scale; it is drawn as if it were 1, along the bottom.
    const double sx = double(width) / double(std::max(xMax, 1));
    const double sy = double(height) / double(std::max(yMax, 1));
    for (int32_t c = 0; c < curveCount; ++c) {
        for (int32_t& x : xs[size_t(c)]) x = int32_t(double(x) * sx) + left;
        for (int32_t& y : ys[size_t(c)]) y = height - int32_t(double(y) * sy);
    }
}

int32_t CurvePlotLegendRow(int32_t c) {
    return 25 + 10 * c;
}

std::vector<int32_t> CurvePlotShifts(int32_t curveCount) {
    std::vector<int32_t> shifts;
    int32_t shift = -(curveCount / 2);
    for (int32_t c = 0; c < curveCount; ++c) {
        shift += c % 3;
        shifts.push_back(shift);
    }
    return shifts;
}

CurvePlotLayout LayoutCurvePlot(const CCurvePlot& plot, int32_t widestLabel) {
    CurvePlotLayout layout;
    const int32_t w = plot.width, h = plot.height, left = plot.left;
    for (int32_t i = 0; plot.xDivisions > 0 && i <= plot.xDivisions; ++i) {
        const int32_t x = i * w / plot.xDivisions + left;
        layout.verticalLines.push_back({x, 0, x, h});
        const double step = double(plot.xMax) / double(plot.xDivisions);
        layout.xNumbers.push_back({x, h, std::to_string(int64_t(double(i) * step))});
    }
    for (int32_t i = 0; plot.yDivisions > 0 && i <= plot.yDivisions; ++i) {
        const int32_t y = i * h / plot.yDivisions;
        layout.horizontalLines.push_back({left, y, left + w, y});
        const double step = double(plot.yMax) / double(plot.yDivisions);
        layout.yNumbers.push_back({2, h - y, std::to_string(int64_t(double(i) * step))});
    }
    const std::vector<int32_t> shifts = CurvePlotShifts(plot.curveCount);
    for (int32_t c = 0; c < plot.curveCount; ++c) {
        PlottedCurve curve;
        curve.colour = plot.colours[size_t(c)];
        curve.shift = shifts[size_t(c)];
        const auto& xs = plot.xs[size_t(c)];
        const auto& ys = plot.ys[size_t(c)];
        for (size_t j = 0; j < xs.size() && j < ys.size(); ++j)
            curve.points.push_back({xs[j] + curve.shift, ys[j]});
        const int32_t row = CurvePlotLegendRow(c);
        curve.legendLine = {w + left + 10, row, w + left + 35, row};
        curve.legendText = {w + left + 40, row - 3, Format("Channel #%d", int(c))};
        layout.curves.push_back(std::move(curve));
    }
    const int32_t firstRow = plot.curveCount > 0 ? CurvePlotLegendRow(plot.curveCount - 1) : 0;
    for (int32_t i = 0; i < plot.labelCount; ++i)
        layout.labels.push_back(
            {w - widestLabel + 90, firstRow + 20 * (i + 1), plot.labels[size_t(i)]});
    return layout;
}
