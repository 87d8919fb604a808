/*
 * Parses an mpet tag into elements, writes it back, and evaluates its segmented curves. Decode
 * checks the position table first, then passes each element to ReadElementBody, which goes through
 * ReadCurve and ReadSegment for curve sets. Each element ends up with both parsed numbers, kept as
 * float32 bit patterns, and a copy of its bytes; Write emits only that copy.
 * EvaluateSegmentedCurve needs just an MpetCurve: it picks the segment for the input, and
 * SegmentValue passes it to the formula or the sampled evaluation, answering malformed curves with
 * NaN.
 */
#include "model/mpet_type.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// One grid byte per input: this limit equals kElementGridBytes, so a CLUT that passes it never
// indexes gridPoints past its end.
constexpr uint32_t kMaxClutInputs = 16;

// Added in 64 bits, since an offset and size near the 32-bit limit would wrap to a small end.
uint64_t EndOf(const MpetPosition& at) {
    return uint64_t(at.offset) + at.size;
}

// The count comes from the file, so it is checked against the bytes left before the resize; a
// false count then cannot cause a huge allocation. That check also covers the reads in the loop.
bool ReadFloats(ByteReader& in, uint64_t n, std::vector<uint32_t>& out) {
    if (!in.fits(in.position(), n, 4)) return false;
    out.resize(size_t(n));
    for (auto& bits : out) ReadFloatBits(in, bits);
    return true;
}

// Segments have no stored length: each starts where the reader stopped after the one before. A
// segment whose length cannot be worked out therefore ends the whole curve with an error.
iccStatus ReadSegment(ByteReader& in, MpetSegment& segment) {
    uint32_t reserved = 0;
    if (!in.u32(segment.signature) || !in.u32(reserved))
        return Corrupt("mpet: segment past its curve");
    if (segment.signature == kFormulaSegment) {
        uint16_t pad = 0;
        if (!in.u16(segment.functionType) || !in.u16(pad))
            return Corrupt("mpet: formula segment past its curve");
        const uint32_t n = FormulaParameterCount(segment.functionType);
        if (n == 0) return kStatusNotSupported.Because("mpet: formula segment of an unknown type");
        return ReadFloats(in, n, segment.values)
                   ? kStatusOk
                   : Corrupt("mpet: formula parameters past the curve");
    }
    if (segment.signature == kSampledSegment) {
        uint32_t count = 0;
        if (!in.u32(count)) return Corrupt("mpet: sampled segment past its curve");
        return ReadFloats(in, count, segment.values)
                   ? kStatusOk
                   : Corrupt("mpet: sampled segment entries past the curve");
    }
    return Corrupt("mpet: segment neither formula nor sampled");
}

// The curve's offset counts from the start of the element. The bounds check has to come before
// subspan, which does not check its arguments; afterwards the reader is confined to the curve's
// own bytes.
iccStatus ReadCurve(std::span<const uint8_t> element, MpetCurve& curve) {
    if (!ByteReader(element).fits(curve.at.offset, curve.at.size, 1))
        return Corrupt("mpet: curve outside its element");
    ByteReader in(element.subspan(curve.at.offset, curve.at.size));
    uint32_t signature = 0, reserved = 0;
    uint16_t segments = 0, pad = 0;
    if (!in.u32(signature) || !in.u32(reserved) || !in.u16(segments) || !in.u16(pad))
        return Corrupt("mpet: curve ends before its segment count");
    if (signature != kSegmentedCurve || segments == 0)
        return Corrupt("mpet: curve not a segmented curve, or without segments");
    // Three segments have two break points. The test for zero segments above keeps this
    // subtraction from wrapping.
    if (!ReadFloats(in, segments - 1u, curve.breakPoints))
        return Corrupt("mpet: curve break points past the curve");
    // Each segment takes at least its fixed part.
    if (!in.fits(in.position(), segments, kFormulaSegmentHeaderSize))
        return Corrupt("mpet: segment count larger than the curve");
    curve.segments.resize(segments);
    for (auto& segment : curve.segments) {
        const iccStatus status = ReadSegment(in, segment);
        if (status.failed()) return status;
    }
    return kStatusOk;
}

// Reads what follows the element's fixed part; consumed receives the bytes the element covers
// (for a curve set, up to the end of its last curve).
iccStatus ReadElementBody(std::span<const uint8_t> bytes, ByteReader& in, MpetElement& element,
                          uint64_t& consumed) {
    if (element.signature == kElementCurveSet) {
        if (element.inputs != element.outputs)
            return Corrupt("mpet: curve set with unequal channel counts");
        // Covers the whole position table before curves is sized from the channel count, so the
        // u32 reads below need no test of their own.
        if (!in.fits(kElementHeaderSize, element.inputs, kMpetPositionSize))
            return Corrupt("mpet: curve set positions past the tag");
        element.curves.resize(element.inputs);
        consumed = kElementHeaderSize + uint64_t(element.inputs) * kMpetPositionSize;
        // Curves may share bytes; together they read at most the element's bytes again.
        uint64_t budget = bytes.size();
        // All sizes are charged to the budget before any curve is parsed. With 100 bytes
        // available, three curves of 40 bytes are refused at the third, even if they all point at
        // the same place.
        for (auto& curve : element.curves) {
            in.u32(curve.at.offset);
            in.u32(curve.at.size);
            if (curve.at.size > budget)
                return Corrupt("mpet: curves add up to more than their element");
            budget -= curve.at.size;
        }
        for (auto& curve : element.curves) {
            const iccStatus status = ReadCurve(bytes, curve);
            if (status.failed()) return status;
            // Curves may lie in any order or overlap, so the furthest end counts, not the last one
            // read.
            consumed = std::max(consumed, uint64_t(curve.at.offset) + curve.at.size);
        }
        return kStatusOk;
    }
    if (element.signature == kElementMatrix) {
        // A 3 x 3 matrix gives 9 + 3 = 12 numbers. Without the cast the two 16-bit counts would
        // multiply as int, which 65535 x 65535 overflows.
        const uint64_t n = uint64_t(element.inputs) * element.outputs + element.outputs;
        if (!ReadFloats(in, n, element.values)) return Corrupt("mpet: matrix past the tag");
        consumed = in.position();
        return kStatusOk;
    }
    if (element.signature == kElementClut) {
        if (element.inputs > kMaxClutInputs) return Corrupt("mpet: CLUT of more than 16 inputs");
        if (!in.copy(element.gridPoints.data(), kElementGridBytes))
            return Corrupt("mpet: CLUT grid past the tag");
        // The node count is bounded by the bytes left before it is multiplied by anything. A
        // count of 0 leaves the grid without nodes, whatever the counts before it.
        const uint64_t room = in.remaining() / 4;
        // Zeros are looked for first because the loop below could refuse a grid such as 255, 255,
        // 255, 0 on its partial product although it has no nodes. With no inputs nothing is found
        // and the grid has one node.
        const auto* zero =
            std::find(element.gridPoints.begin(), element.gridPoints.begin() + element.inputs, 0);
        uint64_t nodes = zero == element.gridPoints.begin() + element.inputs ? 1 : 0;
        for (uint32_t k = 0; k < element.inputs && nodes != 0; ++k) {
            // nodes is at most room before each step and a grid count is at most 255, so the
            // product cannot overflow 64 bits before it is compared.
            nodes *= element.gridPoints[k];
            if (nodes > room) return Corrupt("mpet: CLUT grid larger than the tag");
        }
        if (!ReadFloats(in, nodes * element.outputs, element.values))
            return Corrupt("mpet: CLUT values past the tag");
        consumed = in.position();
        return kStatusOk;
    }
    // For other signatures only the fixed part is known to be covered; Decode then goes by the
    // declared size when it keeps the bytes.
    consumed = kElementHeaderSize;
    return kStatusOk;
}

}  // namespace

uint32_t FormulaParameterCount(uint16_t functionType) {
    constexpr uint32_t kCounts[kFormulaTypeCount] = {4, 5, 5, 5};
    return functionType < kFormulaTypeCount ? kCounts[functionType] : 0;
}

// These are the signatures ReadElementBody has a branch for; the two must be changed together.
bool MpetElement::IsDecoded() const {
    return signature == kElementCurveSet || signature == kElementMatrix ||
           signature == kElementClut;
}

uint64_t MpetElement::NodeCount() const {
    uint64_t nodes = 1;
    // The second bound keeps the loop inside gridPoints for elements of other kinds, whose inputs
    // may exceed 16.
    for (uint32_t k = 0; k < inputs && k < kElementGridBytes; ++k) nodes *= gridPoints[k];
    return nodes;
}

void iccMultiProcessElementsType::Clear() {
    inputChannels = outputChannels = 0;
    elementCount = 0;
    elements.clear();
    iccTagType::Clear();
}

// An element's stored bytes can reach past its declared size, so both ends are compared: offset 40
// with size 52 but 60 stored bytes needs 100. An end beyond 32 bits is reported as UINT32_MAX
// instead of wrapping.
uint32_t iccMultiProcessElementsType::GetRequiredSize() {
    uint64_t end = kMpetHeaderSize + uint64_t(elementCount) * kMpetPositionSize;
    for (const auto& element : elements)
        end = std::max(end, std::max(EndOf(element.at), element.at.offset + element.stored.size()));
    return end > UINT32_MAX ? UINT32_MAX : uint32_t(end);
}

iccStatus iccMultiProcessElementsType::Decode() {
    if (CheckTypeSignature(kTypeMultiProcessElements).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    uint16_t inputs = 0, outputs = 0;
    uint32_t n = 0;
    if (!in.seek(kTagPrefixSize) || !in.u16(inputs) || !in.u16(outputs) || !in.u32(n))
        return Corrupt("mpet: tag ends before its element count");
    // The whole position table must be present before anything is allocated for it.
    if (!in.fits(kMpetHeaderSize, n, kMpetPositionSize))
        return Corrupt("mpet: element count larger than the tag");
    // With two elements the table ends at 16 + 2 x 8 = 32, the lowest offset an element may have.
    const uint64_t tableEnd = kMpetHeaderSize + uint64_t(n) * kMpetPositionSize;
    uint64_t budget = SharedBytesBound(in.size());
    // Elements are built here and moved into the members only after all have been read, so a
    // failed decode leaves the member fields as they were.
    std::vector<MpetElement> read(n);
    for (auto& element : read) {
        in.u32(element.at.offset);
        in.u32(element.at.size);
        if (element.at.offset < tableEnd || !in.fits(element.at.offset, element.at.size, 1))
            return Corrupt("mpet: element outside the tag or inside the positions");
    }
    for (auto& element : read) {
        // An element is read within the rest of the tag rather than within its declared size:
        // Little CMS declares sizes that leave out each element's signature and reserved
        // bytes. What the elements read together is bounded by the budget.
        const uint8_t* begin = raw.get() + element.at.offset;
        const uint64_t room = std::min<uint64_t>(in.size() - element.at.offset, budget);
        ByteReader body(begin, room);
        uint32_t reserved = 0;
        if (!body.u32(element.signature) || !body.u32(reserved) || !body.u16(element.inputs) ||
            !body.u16(element.outputs))
            return Corrupt("mpet: element ends before its channel counts");
        uint64_t consumed = 0;
        // The span starts at the element's signature because curve offsets count from there, while
        // body already stands after the 12-byte fixed part.
        const iccStatus status = ReadElementBody({begin, size_t(room)}, body, element, consumed);
        if (status.failed()) return status;
        // A 3 x 3 matrix covers 12 + 12 x 4 = 60 bytes, so a declared size of 52 still stores 60.
        // A larger declared size wins, which keeps trailing bytes and the contents of undecoded
        // elements.
        const uint64_t extent = std::max<uint64_t>(element.at.size, consumed);
        if (extent > room) return Corrupt("mpet: elements add up to far more than the tag");
        budget -= extent;
        element.stored.assign(begin, begin + extent);
    }
    inputChannels = inputs;
    outputChannels = outputs;
    elementCount = n;
    elements = std::move(read);
    return kStatusOk;
}

// Only the channels, positions and stored bytes are written. A change to an element's curves,
// values or gridPoints does not reach the output unless stored is changed too.
iccStatus iccMultiProcessElementsType::Write(ByteWriter& out) const {
    if (elements.size() != elementCount)
        return kStatusFailed.Because("mpet: elements do not match the element count");
    WritePrefix(out);
    out.u16(inputChannels);
    out.u16(outputChannels);
    out.u32(elementCount);
    for (const auto& element : elements) {
        out.u32(element.at.offset);
        out.u32(element.at.size);
    }
    // The elements go back at their places as they were stored.
    for (const auto& element : elements) {
        if (element.stored.size() < element.at.size)
            return kStatusFailed.Because("mpet: element bytes shorter than its size");
        // Elements may share bytes, in which case the later one overwrites the earlier; after
        // Decode both hold the same bytes there, so the order does not matter.
        out.seek(element.at.offset);
        out.bytes(element.stored);
    }
    return kStatusOk;
}

namespace {

// Parameters are indexed without a check, so the caller must have matched their number to the
// type, as SegmentValue does. Type 0 with parameters 2, 1, 0, 0.5 gives 3^2 + 0.5 = 9.5 at x = 3.
double FormulaValue(const MpetSegment& segment, double x) {
    const auto p = [&](size_t k) { return double(FloatOfBits(segment.values[k])); };
    switch (segment.functionType) {
        case 0:
            return std::pow(p(1) * x + p(2), p(0)) + p(3);
        case 1:
            return p(1) * std::log10(p(2) * std::pow(x, p(0)) + p(3)) + p(4);
        case 2:
            return p(0) * std::pow(p(1), p(2) * x + p(3)) + p(4);
        case 3:
            return p(1) * std::pow(p(2) * x + p(3), p(0)) + p(4);
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

constexpr int kMaxSampledChain = 64;

// Declared ahead because it and SampledValue call each other; depth counts the sampled segments
// passed through.
double SegmentValue(const MpetCurve& curve, size_t k, double x, int depth);

// A sampled segment over (start, end]: the previous segment's value at start, then the entries.
double SampledValue(const MpetCurve& curve, size_t k, double x, int depth) {
    const MpetSegment& segment = curve.segments[k];
    const size_t n = segment.values.size();
    // A sampled segment cannot come first, as it would have neither a start nor a previous value.
    if (k == 0 || k >= curve.segments.size() || n == 0 || k > curve.breakPoints.size())
        return std::numeric_limits<double>::quiet_NaN();
    const double start = FloatOfBits(curve.breakPoints[k - 1]);
    // The last segment has no upper break point; setting end to start makes the next test answer
    // NaN. That test is written negated so that a NaN break point fails it too.
    const double end = k < curve.breakPoints.size() ? FloatOfBits(curve.breakPoints[k]) : start;
    if (!(end > start)) return std::numeric_limits<double>::quiet_NaN();
    // p measures the position in entry steps. Over (0, 1] with four entries, x = 0.3 gives p = 1.2
    // and lo = 1, so the result lies a fifth of the way from values[0] to values[1].
    const double p = std::clamp((x - start) / (end - start), 0.0, 1.0) * double(n);
    const size_t lo = std::min(size_t(p), n);
    const auto point = [&](size_t j) {
        // Point 0 is not stored; it is the previous segment's value at the shared break point. If
        // that segment is sampled too, the break point is its own end, where it answers with its
        // last entry.
        return j == 0 ? SegmentValue(curve, k - 1, start, depth + 1)
                      : double(FloatOfBits(segment.values[j - 1]));
    };
    // At the segment's end p equals n, and point(lo + 1) would read past the entries.
    if (lo >= n) return point(n);
    return point(lo) + (p - double(lo)) * (point(lo + 1) - point(lo));
}

double SegmentValue(const MpetCurve& curve, size_t k, double x, int depth) {
    // A sampled segment needs the value of the segment before it; a chain of sampled segments
    // longer than a real curve has gives NaN instead of a deep recursion.
    if (k >= curve.segments.size() || depth > kMaxSampledChain)
        return std::numeric_limits<double>::quiet_NaN();
    const MpetSegment& segment = curve.segments[k];
    if (segment.signature == kSampledSegment) return SampledValue(curve, k, x, depth);
    // Guards the unchecked indexing in FormulaValue. An unknown type without values passes, as 0
    // equals 0, and gets NaN from the default case there.
    if (segment.values.size() != FormulaParameterCount(segment.functionType))
        return std::numeric_limits<double>::quiet_NaN();
    return FormulaValue(segment, x);
}

}  // namespace

double EvaluateSegmentedCurve(const MpetCurve& curve, double x) {
    if (curve.segments.empty() || curve.breakPoints.size() + 1 != curve.segments.size())
        return std::numeric_limits<double>::quiet_NaN();
    // A break point belongs to the segment below it: with break points 0 and 1, x = 0 picks
    // segment 0, x = 1 picks segment 1 and x = 1.5 picks segment 2.
    size_t k = 0;
    while (k < curve.breakPoints.size() && x > double(FloatOfBits(curve.breakPoints[k]))) ++k;
    return SegmentValue(curve, k, x, 0);
}
