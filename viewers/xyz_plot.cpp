/*
 * Computes what the XYZ dialog shows, without touching a window or keeping state beyond two
 * constant tables. A value becomes a chromaticity, ChromaticityToPlot turns that into a pixel
 * position, and the box functions build on this position. The grid is laid out separately in whole
 * pixels, but with the same left margin and axis range, so the two must change together. The text
 * functions convert components to edit text and back.
 */
#include "viewers/xyz_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Below this sum a value has no meaningful chromaticity.
constexpr double kSmallestSum = 0.00001;
// Close to the result for X = Y = Z, so a black value is plotted near a third of each axis.
constexpr double kUndefinedChromaticity = 0.3333;
// A value must move further than this to be written back: the edits show five decimals.
constexpr double kChangeThreshold = 0.0001;

// Text beyond 63 characters is cut to fit the buffer.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

Chromaticity XyzChromaticity(const XyzValue& v) {
    const double s = v.X + v.Y + v.Z;
    // A negative or NaN sum fails this test too and takes the fallback. For (0.9642, 1, 0.8249)
    // the sum is 2.7891 and the result about (0.3457, 0.3585).
    if (s > kSmallestSum) return {v.X / s, v.Y / s};
    return {kUndefinedChromaticity, kUndefinedChromaticity};
}

// The sum must not be zero. The primaries meet this: red sums to 0.67248 and gives about (0.6485,
// 0.3309).
Chromaticity CornerChromaticity(const XyzValue& v) {
    const double s = v.X + v.Y + v.Z;
    return {v.X / s, v.Y / s};
}

// Pixel rows count downwards, so y is taken from the height. In a plot of 500 by 400, (0.3457,
// 0.3585) falls at (192.85, 256.6).
PlotPosition ChromaticityToPlot(const Chromaticity& c, int32_t width, int32_t height) {
    return {double(width) / kXyzAxisMax * c.x + kXyzPlotLeft,
            double(height) - double(height) / kXyzAxisMax * c.y};
}

// The last row repeats the first point, which closes the outline. The row count must match
// kLocusPoints: with fewer rows the code would still compile and end in black rows at (0, 0).
const std::array<LocusRow, kLocusPoints>& LocusOutline() {
    // CIE 1931 2 degree observer, 400 to 700 nm, then the purple line in six equal steps.
    static const std::array<LocusRow, kLocusPoints> kLocus = {{
        {{0.1733, 0.0048}, {0, 0, 255}},   {{0.1726, 0.0048}, {0, 5, 255}},
        {{0.1714, 0.0051}, {0, 10, 255}},  {{0.1689, 0.0069}, {0, 20, 255}},
        {{0.1644, 0.0109}, {0, 30, 255}},  {{0.1566, 0.0177}, {0, 50, 255}},
        {{0.1440, 0.0297}, {0, 100, 255}}, {{0.1241, 0.0578}, {0, 150, 255}},
        {{0.0913, 0.1327}, {0, 255, 255}}, {{0.0454, 0.2950}, {0, 255, 220}},
        {{0.0082, 0.5384}, {0, 255, 200}}, {{0.0139, 0.7502}, {0, 255, 150}},
        {{0.0743, 0.8338}, {0, 255, 100}}, {{0.1547, 0.8059}, {0, 255, 50}},
        {{0.2296, 0.7543}, {0, 255, 10}},  {{0.3016, 0.6923}, {0, 255, 0}},
        {{0.3731, 0.6245}, {50, 255, 0}},  {{0.4441, 0.5547}, {100, 255, 0}},
        {{0.5125, 0.4866}, {255, 255, 0}}, {{0.5752, 0.4242}, {250, 150, 0}},
        {{0.6270, 0.3725}, {255, 128, 0}}, {{0.6658, 0.3340}, {255, 100, 0}},
        {{0.6915, 0.3083}, {255, 90, 0}},  {{0.7079, 0.2920}, {255, 80, 0}},
        {{0.7190, 0.2809}, {255, 60, 0}},  {{0.7260, 0.2740}, {255, 40, 0}},
        {{0.7300, 0.2700}, {255, 20, 0}},  {{0.7320, 0.2680}, {255, 10, 0}},
        {{0.7334, 0.2666}, {255, 5, 0}},   {{0.7344, 0.2656}, {255, 0, 0}},
        {{0.7347, 0.2653}, {255, 0, 0}},   {{0.6411, 0.2219}, {220, 0, 32}},
        {{0.5476, 0.1785}, {128, 0, 92}},  {{0.4540, 0.1351}, {100, 0, 120}},
        {{0.3604, 0.0916}, {60, 0, 150}},  {{0.2669, 0.0482}, {30, 0, 200}},
        {{0.1733, 0.0048}, {0, 0, 255}},
    }};
    return kLocus;
}

const std::array<XyzValue, 3>& SrgbPrimaries() {
    static const std::array<XyzValue, 3> kPrimaries = {
        {{0.43607, 0.22249, 0.01392}, {0.38515, 0.71787, 0.09708}, {0.14307, 0.06061, 0.7141}}};
    return kPrimaries;
}

// Equal components of 0.5 give about (130.8, 123.3, 160.3), painted as (130, 123, 160) because
// fractions are dropped. Components of 1 give a largest channel of about 320.7, so all three are
// scaled by 255 / 320.7 to about (208, 196, 255), which keeps their proportions.
PlotColour XyzDisplayColour(const XyzValue& v) {
    double rgb[3] = {100 * (7.5066 * v.X - 3.725 * v.Y - 1.16487 * v.Z),
                     100 * (-2.7922 * v.X + 5.1657 * v.Y + 0.0919 * v.Z),
                     100 * (0.1985 * v.X - 0.6945 * v.Y + 3.7027 * v.Z)};
    // Negative channels are cut before the scaling, so they have no part in choosing the largest.
    for (double& c : rgb) c = std::max(c, 0.0);
    const double m = std::max({rgb[0], rgb[1], rgb[2]});
    if (m > 255)
        for (double& c : rgb) c *= 255 / m;
    // NaN from a broken value would make the conversion undefined; it paints as 0.
    auto channel = [](double c) -> uint8_t {
        return std::isfinite(c) ? uint8_t(int64_t(c) & 0xFF) : 0;
    };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

// A component must differ by more than the threshold: 0.9642 against 0.96420 typed back is no
// change, 0.9644 is one.
bool XyzChangedEnough(const XyzValue& a, const XyzValue& b) {
    return std::fabs(a.X - b.X) > kChangeThreshold || std::fabs(a.Y - b.Y) > kChangeThreshold ||
           std::fabs(a.Z - b.Z) > kChangeThreshold;
}

std::string XyzEditText(double value) {
    return Format("%1.5lf", value);
}

// Six decimals, one more than the edits show: 0.3333 becomes "0.333300".
std::string ChromaticityText(double value) {
    return Format("%lf", value);
}

std::optional<double> XyzEditValue(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const char* p = text.c_str();
    while (blank(*p)) ++p;
    char* end = nullptr;
    // Also accepts "inf" and "nan", which is why the drawing functions have to cope with values
    // that are not finite.
    const double value = std::strtod(p, &end);
    if (end == p) return std::nullopt;
    while (blank(*end)) ++end;
    // Anything left after the number rejects the whole text: in "1e" the number ends after the 1
    // and the "e" remains.
    if (*end != '\0') return std::nullopt;
    return value;
}

XyzGridLayout LayoutXyzGrid(int32_t w, int32_t h) {
    XyzGridLayout grid;
    for (int32_t i = 0; i <= kXyzDivisions; ++i) {
        const int32_t x = w * i / kXyzDivisions + kXyzPlotLeft;
        grid.verticalLines.push_back({x, 0, x, h});
        grid.xLabels.push_back({x - 10, h, Format("%1.3g", i * (kXyzAxisMax / kXyzDivisions))});
    }
    for (int32_t i = 0; i <= kXyzDivisions; ++i) {
        const int32_t y = h * i / kXyzDivisions;
        grid.horizontalLines.push_back({kXyzPlotLeft, y, kXyzPlotLeft + w, y});
        // Lines are counted from the top but labels from the bottom: at a height of 400, "0.1"
        // goes to row 360. The label for 0 would fall in the row of the x labels.
        if (i >= 1)
            grid.yLabels.push_back({5, h - y, Format("%1.3g", i * (kXyzAxisMax / kXyzDivisions))});
    }
    return grid;
}

PointBox XyzPointBox(const Chromaticity& c, int32_t width, int32_t height) {
    const PlotPosition p = ChromaticityToPlot(c, width, height);
    // Values far outside the diagram are drawn where they fall, within what int can hold; a
    // position that is not a number (typed "inf") is drawn at the origin.
    auto pixel = [](double v) { return std::isnan(v) ? 0 : int32_t(std::clamp(v, -1e9, 1e9)); };
    const int32_t cx = pixel(p.x), cy = pixel(p.y);
    // The clamp to 1e9 leaves room for the 7 added here within 32 bits.
    return {cx - 7, cy - 7, cx + 7, cy + 7};
}

// Keeps the order and number of the points; an empty list gives no marks.
std::vector<Chromaticity> ChrmChromaticities(const std::vector<ChromaticityPoint>& points) {
    std::vector<Chromaticity> out;
    out.reserve(points.size());
    for (const ChromaticityPoint& p : points)
        out.push_back({U16Fixed16ToDouble(p.x), U16Fixed16ToDouble(p.y)});
    return out;
}

PointBox ChrmMarkBox(const Chromaticity& c, int32_t width, int32_t height) {
    const PointBox point = XyzPointBox(c, width, height);
    // Takes the centre back from the point's box to share its clamping and NaN handling. Edges 185
    // and 199 give 192, so the mark runs from 188 to 196. The sum of two edges reaches at most 2e9
    // and still fits, which a wider clamp could break.
    const int32_t cx = (point.left + point.right) / 2, cy = (point.top + point.bottom) / 2;
    return {cx - kChrmMarkHalf, cy - kChrmMarkHalf, cx + kChrmMarkHalf, cy + kChrmMarkHalf};
}
