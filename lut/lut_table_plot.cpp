#include "lut/lut_table_plot.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr LutPlotColour kManyCurveColours[] = {
    {0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0},
    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 128, 0},
};

template <class Entry>
LutTablePlot BuildPlot(const iccLutType<Entry>& lut, LutTables tables) {
    LutTablePlot plot;
    const bool input = tables == LutTables::Input;
    const uint32_t channels = input ? lut.inputChannels : lut.outputChannels;
    const uint32_t entries = input ? lut.inputEntries : lut.outputEntries;
    const uint32_t stored = input ? lut.inputTableCount : lut.outputTableCount;
    const Entry* table = input ? lut.inputTables : lut.outputTables;
    // Counts that do not match the tables held plot nothing rather than read past them.
    if (!table || uint64_t(channels) * entries > stored) return plot;
    plot.curveCount = int(channels);
    plot.points = int(entries);
    plot.xs.resize(entries);
    if (entries == 1) {
        plot.xs[0] = 0;
    } else {
        const double step = 65535.0 / (entries - 1);
        for (uint32_t j = 0; j < entries; ++j) plot.xs[j] = int32_t(step * j + 0.5);
    }
    plot.ys.assign(table, table + uint64_t(channels) * entries);
    for (int c = 0; c < plot.curveCount; ++c)
        plot.colours.push_back(LutCurveColour(c, plot.curveCount, tables));
    if (!plot.xs.empty()) plot.xMax = *std::max_element(plot.xs.begin(), plot.xs.end());
    if (!plot.ys.empty()) plot.yMax = *std::max_element(plot.ys.begin(), plot.ys.end());
    return plot;
}

std::string Decimal(long value) {
    return std::to_string(value);
}

}  // namespace

LutTablePlot BuildLutTablePlot(const iccLut8Type& lut, LutTables tables) {
    return BuildPlot(lut, tables);
}
LutTablePlot BuildLutTablePlot(const iccLut16Type& lut, LutTables tables) {
    return BuildPlot(lut, tables);
}

LutPlotColour LutCurveColour(int c, int count, LutTables tables) {
    if (count == 1)
        return tables == LutTables::Input ? LutPlotColour{0, 0, 0} : LutPlotColour{255, 0, 0};
    if (count == 2) return c == 0 ? LutPlotColour{255, 0, 0} : LutPlotColour{0, 255, 0};
    if (c < 8) return kManyCurveColours[c];
    const auto grey = uint8_t(((c - 7) * 50) % 256);
    return {grey, grey, grey};
}

std::vector<LutPlotPoint> MapCurveToPixels(const LutTablePlot& plot, int curve) {
    std::vector<LutPlotPoint> points;
    if (curve < 0 || curve >= plot.curveCount) return points;
    const double sx = plot.xMax > 0 ? double(plot.width) / plot.xMax : 0.0;
    const double sy = plot.yMax > 0 ? double(plot.height) / plot.yMax : 0.0;
    const size_t first = size_t(curve) * plot.points;
    for (int j = 0; j < plot.points; ++j) {
        points.push_back(
            {int(plot.xs[j] * sx) + plot.left, plot.height - int(plot.ys[first + j] * sy)});
    }
    return points;
}

std::vector<int> LutCurveShifts(int count) {
    std::vector<int> shifts;
    int shift = -(count / 2);
    for (int c = 0; c < count; ++c) {
        shift += c % 3;
        shifts.push_back(shift);
    }
    return shifts;
}

int VerticalGridX(const LutTablePlot& plot, int i) {
    return i * plot.width / plot.xDivisions + plot.left;
}
int HorizontalGridY(const LutTablePlot& plot, int i) {
    return i * plot.height / plot.yDivisions;
}
std::string XAxisNumber(const LutTablePlot& plot, int i) {
    return Decimal(long(i * (double(plot.xMax) / plot.xDivisions)));
}
std::string YAxisNumber(const LutTablePlot& plot, int i) {
    return Decimal(long(i * (double(plot.yMax) / plot.yDivisions)));
}

std::string ChannelLegendText(int c) {
    return "Channel #" + Decimal(c);
}

std::string PointCountText(const LutTablePlot& plot) {
    return Decimal(plot.points) + " points";
}

LutPlotPoint PointCountPosition(const LutTablePlot& plot) {
    return {plot.width + plot.left + 10, LutLegendRow(std::max(plot.curveCount - 1, 0)) + 20};
}
