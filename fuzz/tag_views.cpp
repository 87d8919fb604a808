// The lookup-table pages' texts, plots and node values, as views of kTagViews.
#include "fuzz/tag_views.h"

#include <algorithm>
#include <vector>

#include "lut/clut_browse.h"
#include "lut/lut_table_plot.h"
#include "lut/lut_texts.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"

namespace {

// The size the table plots are drawn at when the page has not set one.
constexpr int kPlotWidth = 512;
constexpr int kPlotHeight = 256;

// Builds the plot of one set of tables and computes the texts, pixel positions and colours that go
// with it. The returned sum has no meaning of its own; it only makes use of each result.
template <typename Lut>
uint64_t ViewPlot(const Lut& lut, LutTables tables) {
    LutTablePlot plot = BuildLutTablePlot(lut, tables);
    // The size must be set before the calls below, which take the plot to work out pixel
    // positions.
    if (plot.width == 0) plot.width = kPlotWidth;
    if (plot.height == 0) plot.height = kPlotHeight;
    uint64_t sum = PointCountText(plot).size() + uint32_t(PointCountPosition(plot).x);
    for (int c = 0; c < plot.curveCount; ++c) {
        sum += MapCurveToPixels(plot, c).size() + ChannelLegendText(c).size();
        sum += uint32_t(LutCurveColour(c, plot.curveCount, tables).red);
    }
    for (int i = 0; i <= plot.xDivisions; ++i)
        sum += uint32_t(VerticalGridX(plot, i)) + XAxisNumber(plot, i).size();
    for (int i = 0; i <= plot.yDivisions; ++i)
        sum += uint32_t(HorizontalGridY(plot, i)) + YAxisNumber(plot, i).size();
    return sum;
}

// Loads the entry into a fresh Lut and adds up its info texts and both table plots. An entry that
// does not load contributes 0.
template <typename Lut>
uint64_t ViewLut(iccProfileRW& profile, int32_t index) {
    Lut lut;
    if (lut.LoadFromProfile(index, profile).failed()) return 0;
    const LutInfoTexts info = LutInfoTextsOf(lut);
    uint64_t sum = info.type.size() + info.gridPoints.size() + info.inputEntries.size();
    for (const auto& text : info.matrix) sum += text.size();
    return sum + ViewPlot(lut, LutTables::Input) + ViewPlot(lut, LutTables::Output);
}

uint64_t ViewMlut(iccProfileRW& profile, int32_t index) {
    iccMlutType mlut;
    if (mlut.LoadFromProfile(index, profile).failed()) return 0;
    const MlutInfoTexts info = MlutInfoTextsOf(mlut);
    uint64_t sum = info.type.size() + info.chain.size();
    for (const auto& text : info.offsets) sum += text.size();
    for (const auto& text : MlutMatrixTexts(mlut)) sum += text.size();
    // The CLUT is optional; without one the sum covers just the info, offset and matrix texts.
    if (!mlut.clut) return sum;
    const iccMlutClut& clut = *mlut.clut;
    sum += MlutPrecisionText(clut.GetPrecision()).size();
    // The first and the last node, as the grid page shows them.
    const std::vector<uint32_t> grid = MlutGridPoints(clut, mlut.inputChannels);
    // All indices zero select the first node, whose values are read as node 0 below.
    std::vector<uint32_t> indices(grid.size(), 0);
    sum += ClutNodeNumber(indices, grid);
    for (const auto& text : MlutNodeValueTexts(clut, 0)) sum += text.size();
    // The last node has the highest index on each axis: a grid of 17, 17, 9 gives 16, 16, 8. An
    // axis of 0 points keeps index 0, since 0 - 1 would wrap to the largest uint32_t.
    for (size_t k = 0; k < grid.size(); ++k) indices[k] = grid[k] ? grid[k] - 1 : 0;
    const uint64_t last = ClutNodeNumber(indices, grid);
    for (const auto& text : MlutNodeValueTexts(clut, last)) sum += text.size();
    return sum;
}

// ViewTag runs each row whose signature equals the entry's type, so a second row for a type adds a
// view and does not replace the first. Both lutAToB and lutBToA load into iccMlutType, hence the
// shared function.
const TagView kLutViews[] = {
    {kLut8Signature, ViewLut<iccLut8Type>},
    {kLut16Signature, ViewLut<iccLut16Type>},
    {kLutAToBSignature, ViewMlut},
    {kLutBToASignature, ViewMlut},
};

}  // namespace

// The span refers to an array with static storage, so callers may keep it.
std::span<const TagView> LutTagViews() {
    return kLutViews;
}
