/*
 * Turns a CLUT element's grid into node counts, value offsets and display text. The functions keep
 * no state. MpetClutGridPoints feeds MpetClutNodeCount, and MpetClutFirstValue checks that product
 * against the stored values before it gives an offset. The offset then goes to MpetClutValueLine,
 * once per output channel.
 */
#include "lut/mpet_clut_browse.h"

#include <charconv>
#include <cmath>

#include "lut/clut_browse.h"
#include "model/encoding.h"

std::vector<size_t> MpetClutElements(const iccMultiProcessElementsType& tag) {
    std::vector<size_t> positions;
    for (size_t k = 0; k < tag.elements.size(); ++k)
        if (tag.elements[k].signature == kElementClut) positions.push_back(k);
    return positions;
}

std::vector<uint32_t> MpetClutGridPoints(const MpetElement& element) {
    std::vector<uint32_t> points;
    // Both bounds are needed: inputs comes from the element and may exceed the counts that
    // gridPoints holds.
    for (uint32_t k = 0; k < element.inputs && k < kMpetClutChannels; ++k)
        points.push_back(element.gridPoints[k]);
    return points;
}

std::optional<uint64_t> MpetClutNodeCount(std::span<const uint32_t> gridPoints) {
    uint64_t nodes = 1;
    for (uint32_t g : gridPoints) {
        // Dividing first finds the overflow before the product can wrap: eight counts of 255 fit,
        // a ninth does not. A count of 0 skips the division and makes the product 0, while an
        // empty span gives 1.
        if (g != 0 && nodes > UINT64_MAX / g) return std::nullopt;
        nodes *= g;
    }
    return nodes;
}

std::optional<uint64_t> MpetClutFirstValue(const MpetElement& element, uint64_t node) {
    // More inputs than the grid has counts for leave the grid undefined.
    if (element.inputs > kMpetClutChannels) return std::nullopt;
    const std::optional<uint64_t> nodes = MpetClutNodeCount(MpetClutGridPoints(element));
    const uint64_t outputs = element.outputs;
    if (!nodes || node >= *nodes) return std::nullopt;
    if (outputs != 0 && *nodes > UINT64_MAX / outputs) return std::nullopt;
    // The size must match exactly: 17 x 17 x 17 nodes with 4 outputs need 19652 values, and node
    // 867 then starts at 3468. As node is below the node count, the product returned cannot
    // overflow either.
    if (*nodes * outputs != element.values.size()) return std::nullopt;
    return node * outputs;
}

namespace {

std::string Counted(uint64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// The node count of the grid, or why the grid has none that can be counted.
std::string NodesText(const MpetElement& element) {
    if (element.inputs > kMpetClutChannels)
        return std::to_string(element.inputs) + " inputs: more than a grid holds";
    const std::optional<uint64_t> nodes = MpetClutNodeCount(MpetClutGridPoints(element));
    return nodes ? Counted(*nodes, "node") : "more than 2^64 nodes";
}

}  // namespace

std::string MpetClutCaption(const std::string& tagCaption) {
    return tagCaption + ": CLUT nodes";
}

std::string MpetClutChoiceText(const MpetElement& element, size_t position) {
    // The number counts all elements of the tag from 1, not just the CLUTs, so the first CLUT may
    // be "Element 2".
    return "Element " + std::to_string(position + 1) + ": " + std::to_string(element.inputs) +
           " -> " + std::to_string(element.outputs) + " channels, " + NodesText(element);
}

std::string MpetClutGridText(const MpetElement& element) {
    const std::optional<uint64_t> nodes = MpetClutNodeCount(MpetClutGridPoints(element));
    std::string text = NodesText(element);
    if (element.inputs > kMpetClutChannels || !nodes) return text;
    text += " of " + Counted(element.outputs, "output");
    // Node 0 exists here, so a refusal means that the values do not match nodes times outputs.
    if (*nodes != 0 && !MpetClutFirstValue(element, 0)) text += ", values missing";
    return text;
}

std::string MpetClutNodeText(const MpetElement& element, uint64_t node) {
    const std::optional<uint64_t> nodes = MpetClutNodeCount(MpetClutGridPoints(element));
    if (!nodes || *nodes == 0 || node >= *nodes) return "none";
    // Nodes count from 0, so the last of 4913 reads "4912 of 4913".
    return std::to_string(node) + " of " + std::to_string(*nodes);
}

std::string MpetClutRangeText(uint32_t gridPoints) {
    // Without this case, 0 - 1 would wrap to 4294967295.
    if (gridPoints == 0) return "(none)";
    return "(0-" + std::to_string(gridPoints - 1) + ")";
}

std::string FloatShortestText(uint32_t bits) {
    const float value = FloatOfBits(bits);
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating NUL, so the end of the text comes from result.ptr.
    return std::string(text, result.ptr);
}

std::string MpetClutValueLine(const MpetElement& element, uint64_t first, uint32_t k) {
    const uint64_t n = element.values.size();
    // Subtracting after the first test avoids the wrap that first + k could have. A value outside
    // the array leaves the text after the colon empty.
    const bool held = first < n && k < n - first;
    const std::string value = held ? FloatShortestText(element.values[first + k]) : "";
    return "Ch" + std::to_string(k) + ": " + value;
}

int ClutIndexTarget(unsigned code, int position, int thumb, int last) {
    if (code == kScrollTop) return 0;
    if (code == kScrollBottom) return last;
    return ScrollTarget(code, position, thumb, last);
}
