// Builders of multi-process element tags in file order: curve sets of segmented curves,
// float CLUTs and the tag around its elements.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/common/type_fixtures.h"

// The number of parameters is not stored, so the caller must pass as many as the formula type
// calls for.
inline std::vector<uint8_t> FormulaSegment(uint16_t type, const std::vector<float>& parameters) {
    std::vector<uint8_t> b = TagStart("parf");
    AppendBE16(b, type);
    AppendBE16(b, 0);
    for (float p : parameters) AppendFloat(b, p);
    return b;
}

inline std::vector<uint8_t> SampledSegment(const std::vector<float>& entries) {
    std::vector<uint8_t> b = TagStart("samf");
    AppendBE32(b, uint32_t(entries.size()));
    for (float e : entries) AppendFloat(b, e);
    return b;
}

// The segment count comes from the segments alone. Break points separate neighbours, so three
// segments need two of them, in rising order.
inline std::vector<uint8_t> SegmentedCurve(const std::vector<float>& breakPoints,
                                           const std::vector<std::vector<uint8_t>>& segments) {
    std::vector<uint8_t> b = TagStart("curf");
    AppendBE16(b, uint16_t(segments.size()));
    AppendBE16(b, 0);
    for (float p : breakPoints) AppendFloat(b, p);
    for (const auto& s : segments) b.insert(b.end(), s.begin(), s.end());
    return b;
}

// The array reference accepts a literal of exactly four characters plus its terminator; another
// length does not compile.
inline std::vector<uint8_t> ElementStart(const char (&signature)[5], uint16_t in, uint16_t out) {
    std::vector<uint8_t> b = TagStart(signature);
    AppendBE16(b, in);
    AppendBE16(b, out);
    return b;
}

// Each curve serves one channel, so inputs and outputs are equal.
inline std::vector<uint8_t> CurveSet(const std::vector<std::vector<uint8_t>>& curves) {
    std::vector<uint8_t> b = ElementStart("cvst", uint16_t(curves.size()), uint16_t(curves.size()));
    // Positions count from the element's first byte. Data starts after the header and one 8-byte
    // entry per curve: with two curves, 16 bytes past the header. Each entry then advances by the
    // size of its curve, with no padding between them.
    uint32_t at = uint32_t(b.size() + 8 * curves.size());
    for (const auto& c : curves) {
        AppendBE32(b, at);
        AppendBE32(b, uint32_t(c.size()));
        at += uint32_t(c.size());
    }
    for (const auto& c : curves) b.insert(b.end(), c.begin(), c.end());
    return b;
}

// The same position table as in a curve set, but counted from the start of the tag and with one
// entry per element. Elements are joined in the order given, and their channel counts are not
// checked against each other or against in and out.
inline std::vector<uint8_t> MpetTag(uint16_t in, uint16_t out,
                                    const std::vector<std::vector<uint8_t>>& elements) {
    std::vector<uint8_t> b = TagStart("mpet");
    AppendBE16(b, in);
    AppendBE16(b, out);
    AppendBE32(b, uint32_t(elements.size()));
    uint32_t at = uint32_t(b.size() + 8 * elements.size());
    for (const auto& e : elements) {
        AppendBE32(b, at);
        AppendBE32(b, uint32_t(e.size()));
        at += uint32_t(e.size());
    }
    // The data must follow in the same order as the entries, since the positions were summed that
    // way.
    for (const auto& e : elements) b.insert(b.end(), e.begin(), e.end());
    return b;
}

// A 'clut' element: the grid-point counts of its inputs, then the nodes' values, outputs
// each, in storage order.
inline std::vector<uint8_t> ClutElement(const std::vector<uint8_t>& gridPoints, uint16_t outputs,
                                        const std::vector<float>& values) {
    std::vector<uint8_t> b = ElementStart("clut", uint16_t(gridPoints.size()), outputs);
    // The grid field has a fixed length, so unused places are zero: {3, 3} writes 3, 3 and then
    // zeros.
    for (size_t k = 0; k < kElementGridBytes; ++k)
        b.push_back(k < gridPoints.size() ? gridPoints[k] : 0);
    // The caller supplies one value per node and output; a {2, 3} grid with 3 outputs needs 18.
    for (float v : values) AppendFloat(b, v);
    return b;
}
