// The node arithmetic and value texts of the two CLUT pages: where a scroll action moves a
// channel's index, which node the indices address, how the index and value edits read, and
// what the value fields and labels show.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/lut_type.h"
#include "model/mlut_type.h"

// The pages have twelve columns of channel controls and twelve value rows.
inline constexpr uint32_t kClutPageChannels = 12;

// Scroll-bar codes as the windowing layer numbers them.
inline constexpr unsigned kScrollLineUp = 0;
inline constexpr unsigned kScrollLineDown = 1;
inline constexpr unsigned kScrollPageUp = 2;
inline constexpr unsigned kScrollPageDown = 3;
inline constexpr unsigned kScrollThumbPosition = 4;
inline constexpr unsigned kScrollThumbTrack = 5;
// The ends of the bar (Home and End).
inline constexpr unsigned kScrollTop = 6;
inline constexpr unsigned kScrollBottom = 7;

// How far Page Up and Page Down move an index.
inline constexpr int kScrollPageStep = 2;

// The position a scroll action of the code leads to from position, on a bar of 0 ... last;
// thumb is the position a thumb action carries.
int ScrollTarget(unsigned code, int position, int thumb, int last);

// The node number of the grid indices, first channel slowest: n = c0, n = n * gk + ck. Each
// channel has its own grid-point count. Fewer indices than counts leave the rest at 0.
uint64_t ClutNodeNumber(std::span<const uint32_t> indices, std::span<const uint32_t> gridPoints);

// The grid-point counts of the first inputs channels of a lutAToB/lutBToA CLUT.
std::vector<uint32_t> MlutGridPoints(const iccMlutClut& clut, uint32_t inputs);

// "8-bit/channel", "16-bit/channel" or "%d bytes/channel".
std::string MlutPrecisionText(uint32_t precision);
// Whether the page can show values of this precision.
constexpr bool MlutPrecisionValid(uint32_t precision) {
    return precision == 1 || precision == 2;
}
// The texts of the output values of node n, one per output channel ("%u" for 8-bit values,
// "%u (%u)" with the 8-bit equivalent for 16-bit ones); empty when the precision is neither
// or the node lies outside the table.
std::vector<std::string> MlutNodeValueTexts(const iccMlutClut& clut, uint64_t node);

// The index edit of the lut8/lut16 CLUT page: at most 6 characters scanned as an unsigned
// decimal number (a sign is accepted, "-1" reads as 4294967295); nothing when it is no number.
std::optional<uint32_t> ReadIndexEdit(const std::string& text);
// The index edit clamped to 0 ... gridPoints - 1.
uint32_t ClampNodeIndex(uint32_t index, uint32_t gridPoints);
// A value edit: at most 6 characters scanned as a signed decimal number, then clamped to
// 0 ... maxValue; nothing when it is no number.
std::optional<uint32_t> ReadValueEdit(const std::string& text, uint32_t maxValue);

// The label beside value edit k of the lut8/lut16 CLUT page for value v: the Lab reading aid
// for Lab outputs, the 8-bit scale for lut16 outputs of other colour spaces; nothing where
// the label is left as it is (lut8 outputs of other colour spaces).
std::optional<std::string> LutValueLabel(bool lut16, bool labOutput, uint32_t k, uint32_t v);

// The output colour space the CLUT page labels by: the PCS for the device-to-PCS tags, the
// data colour space for every other tag.
uint32_t LutOutputColourSpace(uint32_t tagSignature, uint32_t pcs, uint32_t colorSpace);
