// The node browser of a multi-process tag's CLUT elements: which elements it offers, the
// grid and node texts, where a key or scroll action moves an index, and each output's float
// value as text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/mpet_type.h"

// The browser has index controls for as many input channels as a CLUT element can have.
inline constexpr uint32_t kMpetClutChannels = kElementGridBytes;

// The positions in the tag of its decoded CLUT elements, in tag order.
std::vector<size_t> MpetClutElements(const iccMultiProcessElementsType& tag);

// The grid-point counts of the element's inputs (at most kMpetClutChannels).
std::vector<uint32_t> MpetClutGridPoints(const MpetElement& element);

// The product of the counts; nothing when it does not fit in 64 bits.
std::optional<uint64_t> MpetClutNodeCount(std::span<const uint32_t> gridPoints);

// The index of the node's first value in element.values; nothing when the element does not
// hold outputs values for every node of its grid, or the node lies past its last one.
std::optional<uint64_t> MpetClutFirstValue(const MpetElement& element, uint64_t node);

// The browser's caption: the tag's caption, then what it shows.
std::string MpetClutCaption(const std::string& tagCaption);

// The element choice: "Element 2: 3 -> 4 channels, 4913 nodes".
std::string MpetClutChoiceText(const MpetElement& element, size_t position);

// "4913 nodes of 3 outputs", or why there is nothing to browse.
std::string MpetClutGridText(const MpetElement& element);

// The node the indices address: "867 of 4913"; "none" without nodes.
std::string MpetClutNodeText(const MpetElement& element, uint64_t node);

// The index range of a channel: "(0-16)"; "(none)" for a count of 0.
std::string MpetClutRangeText(uint32_t gridPoints);

// The shortest decimal text that reads back to the same float ("0.1", "1e+22", "-0"); NaN and
// the infinities as "NaN", "inf" and "-inf".
std::string FloatShortestText(uint32_t bits);

// The line of output channel k of a node whose first value is first: "Ch0: 0.25".
std::string MpetClutValueLine(const MpetElement& element, uint64_t first, uint32_t k);

// The index a scroll action of the code leads to on a bar of 0 ... last: as ScrollTarget, and
// Home and End go to the ends.
int ClutIndexTarget(unsigned code, int position, int thumb, int last);
