/*
 * Converts gamut outlines and a*b* segments to plot pixels and supplies outline colours; it keeps
 * no state and draws nothing.
 */
#include "viewers/gamut_plot.h"

#include <array>
#include <cmath>

std::vector<PlotPosition> OutlineToPlot(const std::vector<XyPoint>& outline, int32_t width,
                                        int32_t height) {
    std::vector<PlotPosition> pixels;
    // front() below needs at least one point.
    if (outline.empty()) return pixels;
    pixels.reserve(outline.size() + 1);
    for (const XyPoint& p : outline)
        pixels.push_back(ChromaticityToPlot({p.x, p.y}, width, height));
    pixels.push_back(pixels.front());
    return pixels;
}

PlotPosition AbToPlot(double a, double b, int32_t side) {
    // With a side of 256 the scale is one pixel per unit: a* = b* = 0 lands at (128, 128) and b* =
    // 128 at y = 0, because pixel rows grow downwards.
    const double scale = double(side) / (2 * kAbPlotLimit);
    return {(a + kAbPlotLimit) * scale, (kAbPlotLimit - b) * scale};
}

std::vector<PlotSegment> SliceToPlot(const std::vector<AbSegment>& slice, int32_t side) {
    std::vector<PlotSegment> segments;
    segments.reserve(slice.size());
    for (const AbSegment& s : slice) {
        const PlotPosition p = AbToPlot(s.a0, s.b0, side), q = AbToPlot(s.a1, s.b1, side);
        segments.push_back({int32_t(std::lround(p.x)), int32_t(std::lround(p.y)),
                            int32_t(std::lround(q.x)), int32_t(std::lround(q.y))});
    }
    return segments;
}

PlotColour ReferenceOutlineColour(size_t reference) {
    static constexpr std::array<PlotColour, 6> kColours = {
        {{200, 0, 0}, {0, 140, 0}, {0, 0, 220}, {200, 120, 0}, {150, 0, 150}, {0, 150, 150}}};
    // Indexes past the list start again, so reference 6 shares the colour of reference 0.
    return kColours[reference % kColours.size()];
}
