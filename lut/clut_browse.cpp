/*
 * Turns scroll actions and typed text into grid indices and values, and node contents into display
 * text. The functions keep no state: callers pass in the position, indices or table and store the
 * result themselves. Browsing goes from an index to a node number and from there to the run of
 * output values at that node. The edit readers return nothing for unreadable text, which lets a
 * caller keep its previous value.
 */
#include "lut/clut_browse.h"

#include <algorithm>
#include <cstdio>

#include "model/encoding.h"

// Line and page steps stop at the ends: with last = 16, a page down from 15 gives min(17, 16) =
// 16. A thumb position is returned unclamped, so the caller must supply one within the range.
int ScrollTarget(unsigned code, int position, int thumb, int last) {
    switch (code) {
        case kScrollLineUp:
            return std::max(position - 1, 0);
        case kScrollLineDown:
            return std::min(position + 1, last);
        case kScrollPageUp:
            return std::max(position - kScrollPageStep, 0);
        case kScrollPageDown:
            return std::min(position + kScrollPageStep, last);
        case kScrollThumbPosition:
        case kScrollThumbTrack:
            return thumb;
        default:
            return position;
    }
}

// With grid points 3, 3, 3 and indices 1, 0, 2, node goes 1, then 1 * 3 + 0 = 3, then 3 * 3 + 2 =
// 11.
uint64_t ClutNodeNumber(std::span<const uint32_t> indices, std::span<const uint32_t> gridPoints) {
    uint64_t node = 0;
    for (size_t k = 0; k < gridPoints.size(); ++k) {
        const uint64_t index = k < indices.size() ? indices[k] : 0;
        node = node * gridPoints[k] + index;
    }
    return node;
}

std::vector<uint32_t> MlutGridPoints(const iccMlutClut& clut, uint32_t inputs) {
    std::vector<uint32_t> points;
    for (uint32_t k = 0; k < inputs && k < kMaxClutInputs; ++k)
        points.push_back(clut.GetGridPoints(k));
    return points;
}

std::string MlutPrecisionText(uint32_t precision) {
    if (precision == 1) return "8-bit/channel";
    if (precision == 2) return "16-bit/channel";
    char text[32];
    std::snprintf(text, sizeof text, "%d bytes/channel", int(precision));
    return text;
}

std::vector<std::string> MlutNodeValueTexts(const iccMlutClut& clut, uint64_t node) {
    std::vector<std::string> texts;
    const uint32_t precision = clut.GetPrecision();
    const uint64_t outputs = clut.outputChannels;
    if (!MlutPrecisionValid(precision)) return texts;
    const uint64_t first = node * outputs;
    // The whole run must fit, not just its first value. For node 11 with 3 outputs the values are
    // 33 to 35, so valueCount must be at least 36.
    if (first + outputs > clut.valueCount) return texts;
    for (uint64_t j = 0; j < outputs; ++j) {
        const uint32_t value = clut.GetValue(uint32_t(first + j));
        char text[32];
        // The shift drops the low byte without rounding: 32768 shows as "32768 (128)" and 65535 as
        // "65535 (255)".
        if (precision == 1)
            std::snprintf(text, sizeof text, "%u", value);
        else
            std::snprintf(text, sizeof text, "%u (%u)", value, value >> 8);
        texts.push_back(text);
    }
    return texts;
}

// Characters after the number are ignored, so "12ab" reads as 12, and "1234567" is cut to 123456
// before the scan. An empty text gives nothing.
std::optional<uint32_t> ReadIndexEdit(const std::string& text) {
    const std::string head = text.substr(0, 6);
    unsigned value = 0;
    if (std::sscanf(head.c_str(), "%u", &value) != 1) return std::nullopt;
    return uint32_t(value);
}

uint32_t ClampNodeIndex(uint32_t index, uint32_t gridPoints) {
    // Without this case gridPoints - 1 would wrap to the largest uint32_t and the index would pass
    // unclamped.
    if (gridPoints == 0) return 0;
    return std::min(index, gridPoints - 1);
}

std::optional<uint32_t> ReadValueEdit(const std::string& text, uint32_t maxValue) {
    const std::string head = text.substr(0, 6);
    int value = 0;
    if (std::sscanf(head.c_str(), "%d", &value) != 1) return std::nullopt;
    // Negative numbers must be caught before the cast, which would turn -1 into a huge value and
    // clamp it to maxValue instead of 0.
    if (value < 0) return 0u;
    return std::min(uint32_t(value), maxValue);
}

std::optional<std::string> LutValueLabel(bool lut16, bool labOutput, uint32_t k, uint32_t v) {
    char text[32];
    if (labOutput) {
        if (k == 0) {
            // These scales put L* = 100 at 65280 for lut16 and at 255 for lut8. Adding 0.5 rounds
            // to the nearest whole number: a lut16 value of 32768 gives 50.196 + 0.5, shown as
            // "(50x2.55)".
            const double scale = lut16 ? 652.8 : 2.55;
            std::snprintf(text, sizeof text, "(%ux2.55)", unsigned(uint16_t(v / scale + 0.5)));
        } else {
            // The a and b channels are stored with an offset of 128, so a lut8 value of 200 shows
            // as "(72+128)" and a lut16 value of 32768 as "(0+128)".
            const int a = lut16 ? int(v / 256) - 128 : int(v) - 128;
            std::snprintf(text, sizeof text, "(%d+128)", a);
        }
        return text;
    }
    if (!lut16) return std::nullopt;
    std::snprintf(text, sizeof text, "(%u)", v / 256);
    return text;
}

uint32_t LutOutputColourSpace(uint32_t tagSignature, uint32_t pcs, uint32_t colorSpace) {
    const bool deviceToPcs = tagSignature == MakeSignature("A2B0") ||
                             tagSignature == MakeSignature("A2B1") ||
                             tagSignature == MakeSignature("A2B2");
    return deviceToPcs ? pcs : colorSpace;
}
