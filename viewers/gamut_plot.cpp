/*
 * Turns colour coordinates into plot pixels for the two gamut plots and places the axis numbers
 * and legend entries. The functions keep no state between calls. One limit from AbPlotLimit has to
 * go to SliceToPlot and LayoutAbAxisNumbers alike, since both scale through AbToPlot and would
 * otherwise disagree.
 */
#include "viewers/gamut_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

std::vector<PlotPosition> OutlineToPlot(const std::vector<XyPoint>& outline, int32_t width,
                                        int32_t height) {
    std::vector<PlotPosition> pixels;
    if (outline.empty()) return pixels;
    pixels.reserve(outline.size() + 1);
    for (const XyPoint& p : outline)
        pixels.push_back(ChromaticityToPlot({p.x, p.y}, width, height));
    // The early return for an empty outline guarantees that front() exists here.
    pixels.push_back(pixels.front());
    return pixels;
}

PlotPosition AbToPlot(double a, double b, int32_t side, double limit) {
    // With side 512 and limit 128 the scale is 2: a*, b* of 0, 0 lands on 256, 256 and b* of 128
    // on row 0.
    const double scale = double(side) / (2 * limit);
    return {(a + limit) * scale, (limit - b) * scale};
}

std::vector<PlotSegment> SliceToPlot(const std::vector<AbSegment>& slice, int32_t side,
                                     double limit) {
    std::vector<PlotSegment> segments;
    segments.reserve(slice.size());
    for (const AbSegment& s : slice) {
        const PlotPosition p = AbToPlot(s.a0, s.b0, side, limit),
                           q = AbToPlot(s.a1, s.b1, side, limit);
        segments.push_back({int32_t(std::lround(p.x)), int32_t(std::lround(p.y)),
                            int32_t(std::lround(q.x)), int32_t(std::lround(q.y))});
    }
    return segments;
}

double AbPlotLimit(const std::vector<const GamutSlices*>& gamuts) {
    double farthest = 0;
    for (const GamutSlices* gamut : gamuts) {
        if (!gamut) continue;
        for (const std::vector<AbSegment>& slice : gamut->slices)
            for (const AbSegment& s : slice)
                for (double v : {s.a0, s.b0, s.a1, s.b1})
                    if (std::isfinite(v)) farthest = std::max(farthest, std::fabs(v));
    }
    if (farthest <= kAbPlotLimit) return kAbPlotLimit;
    // Values beyond any colour a profile can hold are not worth a plot of nothing.
    farthest = std::min(farthest, 1000.0);
    // A farthest value of 130 gives ceil(5.2) * 25 = 150; the cap above makes 1000 the largest
    // limit.
    return std::ceil(farthest / kAbScaleStep) * kAbScaleStep;
}

AbAxisNumbers LayoutAbAxisNumbers(int32_t side, double limit) {
    AbAxisNumbers numbers;
    // A limit of 128 gives 2 steps, hence the numbers -100, -50, 50 and 100.
    const int steps = int(std::floor(limit / kAbTickStep));
    for (int k = -steps; k <= steps; ++k) {
        if (k == 0) continue;
        const double value = k * kAbTickStep;
        const std::string text = std::to_string(int(value));
        const PlotPosition a = AbToPlot(value, 0, side, limit), b = AbToPlot(0, value, side, limit);
        numbers.a.push_back({int32_t(std::lround(a.x)), int32_t(std::lround(a.y)), text});
        numbers.b.push_back({int32_t(std::lround(b.x)), int32_t(std::lround(b.y)), text});
    }
    return numbers;
}

std::vector<LegendPlace> LayoutLegend(const std::vector<int32_t>& textWidths, int32_t width) {
    std::vector<LegendPlace> places;
    int32_t x = 0, row = 0;
    for (const int32_t text : textWidths) {
        const int32_t entry = kLegendSampleWidth + 4 + text;
        // The gap after an entry does not count against the row: in 200 pixels, texts of 60 make
        // entries of 88 at x 0 and 100, and a third starts row 1. Testing x > 0 keeps an over-wide
        // first entry from leaving row 0 empty.
        if (x > 0 && x + entry > width) {
            x = 0;
            ++row;
        }
        places.push_back({x, row});
        x += entry + kLegendGap;
    }
    return places;
}

int32_t LegendRows(const std::vector<LegendPlace>& places) {
    // Rows never decrease along the list, so the last entry has the highest.
    return places.empty() ? 0 : places.back().row + 1;
}

PlotColour ReferenceOutlineColour(size_t reference) {
    static constexpr std::array<PlotColour, 6> kColours = {
        {{200, 0, 0}, {0, 140, 0}, {0, 0, 220}, {200, 120, 0}, {150, 0, 150}, {0, 150, 150}}};
    return kColours[reference % kColours.size()];
}
