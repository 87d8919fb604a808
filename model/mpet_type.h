// The 'mpet' multiProcessElements tag (D2Bx, B2Dx, A2B3/B2A3, c2sp, s2cp ...): a chain of
// processing elements on float32 numbers. Curve sets ('cvst') of segmented curves, matrices
// ('matf') and CLUTs ('clut') are decoded; any other element is kept by its signature and
// bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeMultiProcessElements = MakeSignature("mpet");
inline constexpr uint32_t kElementCurveSet = MakeSignature("cvst");
inline constexpr uint32_t kElementMatrix = MakeSignature("matf");
inline constexpr uint32_t kElementClut = MakeSignature("clut");
inline constexpr uint32_t kSegmentedCurve = MakeSignature("curf");
inline constexpr uint32_t kFormulaSegment = MakeSignature("parf");
inline constexpr uint32_t kSampledSegment = MakeSignature("samf");
// Type, reserved, input and output channels and the element count.
inline constexpr uint32_t kMpetHeaderSize = 16;
// An (offset, size) pair of a position table.
inline constexpr uint32_t kMpetPositionSize = 8;
// Signature, reserved, input and output channels of every element.
inline constexpr uint32_t kElementHeaderSize = 12;
// The CLUT element's grid-point counts.
inline constexpr uint32_t kElementGridBytes = 16;
// A segmented curve's signature, reserved, segment count and reserved.
inline constexpr uint32_t kSegmentedCurveHeaderSize = 12;
inline constexpr uint32_t kFormulaSegmentHeaderSize = 12;
inline constexpr uint32_t kSampledSegmentHeaderSize = 12;
// Formula segment types 0 to 3.
inline constexpr uint32_t kFormulaTypeCount = 4;

struct MpetPosition {
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct MpetSegment {
    uint32_t signature = 0;     // 'parf' or 'samf'
    uint16_t functionType = 0;  // of a formula segment
    // The formula's parameters, or the sampled segment's entries, as stored float32 bits.
    std::vector<uint32_t> values;
};

struct MpetCurve {
    MpetPosition at;                    // from the start of the element
    std::vector<uint32_t> breakPoints;  // float32 bits, one fewer than the segments
    std::vector<MpetSegment> segments;
};

struct MpetElement {
    MpetPosition at;  // from the start of the tag
    uint32_t signature = 0;
    uint16_t inputs = 0;
    uint16_t outputs = 0;
    std::vector<uint8_t> stored;    // the element's bytes as stored
    std::vector<MpetCurve> curves;  // 'cvst'
    // 'matf': inputs x outputs numbers row by row, then outputs offsets; 'clut': the nodes'
    // outputs values each, in storage order. float32 bits.
    std::vector<uint32_t> values;
    std::array<uint8_t, kElementGridBytes> gridPoints{};  // 'clut'

    bool IsDecoded() const;
    // The product of the first inputs grid-point counts ('clut').
    uint64_t NodeCount() const;
};

class iccMultiProcessElementsType : public iccFileOrderTagType {
public:
    iccMultiProcessElementsType() { SetTypeSignature(kTypeMultiProcessElements); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    uint16_t inputChannels = 0;
    uint16_t outputChannels = 0;
    uint32_t elementCount = 0;
    std::vector<MpetElement> elements;

protected:
    iccStatus Write(ByteWriter& out) const override;
};

// The parameter count of a formula segment type; 0 for an unknown type.
uint32_t FormulaParameterCount(uint16_t functionType);

// The value of a segmented curve at x. Segment k covers the inputs above break point k - 1 up
// to break point k; a sampled segment's entries lie evenly over its span, after the value the
// previous segment has at its start. The formulas, parameters in storage order (g, a, b, c, d
// or a, b, c, d, e):
//   type 0: (a*x + b)^g + c          type 1: a*log10(b*x^g + c) + d
//   type 2: a*b^(c*x + d) + e        type 3: a*(b*x + c)^g + d
// A power of a negative base to a non-integer exponent is NaN, as is a malformed curve; the
// curve plot shows NaN as 0.
double EvaluateSegmentedCurve(const MpetCurve& curve, double x);
