/*
 * Converts lutAToB and lutBToA tags between their big-endian bytes and an editable form of curves,
 * matrix and CLUT. Decode checks the elements against the tag's bytes, has BuildStructure create
 * empty ones, and then fills them. Encode goes the other way: it gathers the curve bytes, lets
 * ComputeLayout place everything, has CheckOffsets judge the combination, and only then replaces
 * the bytes held. The offset fields link both ways, with 0 meaning an absent element. CLUT values
 * are kept in host order behind their fixed part, so they change byte order on the way in and out.
 */
#include "model/mlut_type.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <span>

namespace {

// Gives 16 for 13 and for 16, and 0 for 0. Working in 64 bits keeps sizes near the 32-bit limit
// from wrapping to a small number.
constexpr uint64_t RoundUp4(uint64_t n) {
    return (n + 3) & ~uint64_t(3);
}

bool IsMlutSignature(uint32_t signature) {
    return signature == kLutAToBSignature || signature == kLutBToASignature;
}

// The product of the first inputs grid-point counts, or a value above limit as soon as the
// product passes it (so a 16-input grid of 255 points never overflows).
uint64_t GridProduct(const uint8_t* gridPoints, uint32_t inputs, uint64_t limit) {
    // Before each step the product is at most limit, so limit times 255 must fit 64 bits; callers
    // have to choose limit accordingly. No inputs give 1, and a count of 0 makes the product 0.
    // Three inputs of 17 points give 4913.
    uint64_t product = 1;
    for (uint32_t k = 0; k < inputs; ++k) {
        product *= gridPoints[k];
        if (product > limit) return limit + 1;
    }
    return product;
}

// The texts of what refused a tag; each names the tag's own type.
struct CurveSetRefusals {
    const char* outside;
    const char* notACurve;
};
// The two tables below fill these fields by position, so a field added or moved here needs the
// same change in both. As all are plain text pointers, a swapped pair would still compile.
struct MlutRefusals {
    const char* fixedPart;
    const char* alignment;
    const char* combination;
    const char* matrix;
    const char* clutFixedPart;
    const char* clutInputs;
    const char* clutPrecision;
    const char* clutGrid;
    CurveSetRefusals b, m, a;
};

constexpr MlutRefusals kAToBRefusals = {
    "lutAToB: tag smaller than its fixed part",
    "lutAToB: element offset not a multiple of 4",
    "lutAToB: elements in a combination that is not allowed",
    "lutAToB: matrix past the end of the tag",
    "lutAToB: CLUT fixed part past the end of the tag",
    "lutAToB: CLUT of more than 16 input channels",
    "lutAToB: CLUT precision neither 1 nor 2",
    "lutAToB: CLUT grid larger than the tag",
    {"lutAToB: B curve past the end of the tag", "lutAToB: B curve neither 'curv' nor 'para'"},
    {"lutAToB: M curve past the end of the tag", "lutAToB: M curve neither 'curv' nor 'para'"},
    {"lutAToB: A curve past the end of the tag", "lutAToB: A curve neither 'curv' nor 'para'"},
};
constexpr MlutRefusals kBToARefusals = {
    "lutBToA: tag smaller than its fixed part",
    "lutBToA: element offset not a multiple of 4",
    "lutBToA: elements in a combination that is not allowed",
    "lutBToA: matrix past the end of the tag",
    "lutBToA: CLUT fixed part past the end of the tag",
    "lutBToA: CLUT of more than 16 input channels",
    "lutBToA: CLUT precision neither 1 nor 2",
    "lutBToA: CLUT grid larger than the tag",
    {"lutBToA: B curve past the end of the tag", "lutBToA: B curve neither 'curv' nor 'para'"},
    {"lutBToA: M curve past the end of the tag", "lutBToA: M curve neither 'curv' nor 'para'"},
    {"lutBToA: A curve past the end of the tag", "lutBToA: A curve neither 'curv' nor 'para'"},
};

// Any signature but that of lutBToA gets the lutAToB texts. This also covers a tag too short to
// hold a signature, where the field is still 0.
const MlutRefusals& RefusalsOf(uint32_t signature) {
    return signature == kLutBToASignature ? kBToARefusals : kAToBRefusals;
}

// The curve image at the reader's position: its bytes to the tag's end and its claimed size.
struct CurveAt {
    std::span<const uint8_t> rest;
    // Zero or more than rest holds means the curve is not wholly there; CheckCurveSet refuses both
    // before anything is copied.
    uint64_t imageSize = 0;
};

// The reader must stand on the first byte of the curve's signature, not behind it.
CurveAt CurveImageAt(const ByteReader& tag) {
    const std::span<const uint8_t> rest = tag.rest();
    return {rest, CurveImageSize(rest.data(), uint32_t(rest.size()), false)};
}

// Checks that a set of count curves starting at offset lies within the tag's bytes.
iccStatus CheckCurveSet(ByteReader tag, uint32_t offset, uint32_t count,
                        const CurveSetRefusals& refuse) {
    // The curves follow one another, each starting at a multiple of 4 from the first: after a
    // 14-byte curve at 32 the next is looked for at 48. The position has 64 bits so that an offset
    // near the 32-bit limit plus a curve size cannot wrap back into the tag.
    uint64_t pos = offset;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t signature = 0;
        if (!tag.seek(pos) || !tag.u32(signature)) return Corrupt(refuse.outside);
        if (signature != kCurveSignature && signature != kParametricCurveSignature)
            return kStatusWrongImageType.Because(refuse.notACurve);
        // Reading the signature moved the reader on by four bytes; the image size has to be taken
        // from the start of the curve.
        tag.seek(pos);
        const CurveAt curve = CurveImageAt(tag);
        // Only the curve itself has to fit. The padding after the last curve may be missing from
        // the tag, since no later position is read.
        if (curve.imageSize == 0 || curve.imageSize > curve.rest.size())
            return Corrupt(refuse.outside);
        pos += RoundUp4(curve.imageSize);
    }
    return kStatusOk;
}

// The limit on inputs comes before GridProduct because the fixed part has a count byte for no more
// than kMaxClutInputs channels; further counts would be taken from the bytes behind them. The
// reader is a copy, so moving it does not disturb the caller's.
iccStatus CheckClut(ByteReader tag, uint32_t offset, uint32_t inputs, uint32_t outputs,
                    const MlutRefusals& refuse) {
    std::span<const uint8_t> fixed;
    if (!tag.seek(offset) || !tag.bytes(kClutHeaderSize, fixed))
        return Corrupt(refuse.clutFixedPart);
    if (inputs > kMaxClutInputs) return kStatusNotSupported.Because(refuse.clutInputs);
    const uint8_t precision = fixed[kClutPrecisionByte];
    // Values of other widths have no defined meaning and could not be shown or edited.
    if (precision != 1 && precision != 2) return Corrupt(refuse.clutPrecision);
    // Taken after the fixed part was read, so it counts only the bytes left for values. Three
    // inputs of 17 points with 3 outputs of 2 bytes need 29478 of them. GridProduct stops at room
    // + 1, outputs come from a single byte and precision is at most 2, so the product below cannot
    // overflow.
    const uint64_t room = tag.remaining();
    const uint64_t nodes = GridProduct(fixed.data(), inputs, room);
    if (nodes * outputs * precision > room) return Corrupt(refuse.clutGrid);
    return kStatusOk;
}

// Decodes the curves of a set starting at offset; the set was checked by CheckCurveSet.
iccStatus DecodeCurveSet(ByteReader tag, uint32_t offset, std::vector<iccCurve>& curves) {
    uint64_t pos = offset;
    std::vector<uint8_t> image;
    for (auto& curve : curves) {
        if (!tag.seek(pos)) return Corrupt("lutAToB/lutBToA: curve past the end of the tag");
        const CurveAt at = CurveImageAt(tag);
        const uint32_t imageSize = uint32_t(at.imageSize);
        // The image is a copy because CurveImageToHostOrder changes it in place, and the tag's own
        // bytes must stay big-endian.
        image.assign(at.rest.begin(), at.rest.begin() + imageSize);
        iccStatus status = CurveImageToHostOrder(image.data(), imageSize);
        if (status.ok()) status = curve.SetFromImage(image.data(), imageSize);
        if (status.failed()) return status;
        // Steps by the size of the decoded curve, where CheckCurveSet stepped by the image size.
        // The two have to agree, or the next curve is taken from bytes that were not the ones
        // checked.
        pos += RoundUp4(curve.size);
    }
    return kStatusOk;
}

// Must pad exactly as StoreCurveSet does, since ComputeLayout reserves this many bytes for the
// set. Curves of 12 and 14 bytes take 28.
uint64_t CurveSetBytes(const std::vector<iccCurve>& curves) {
    uint64_t total = 0;
    for (const auto& curve : curves) total += RoundUp4(curve.size);
    return total;
}

}  // namespace

// B and M curves sit on the side of the connection space, which is the output of lutAToB and the
// input of lutBToA. A lutAToB of 4 inputs and 3 outputs has 3 B, 3 M and 4 A curves; the lutBToA
// of 3 inputs and 4 outputs has the same numbers.
uint32_t MlutBCurveCount(uint32_t signature, uint32_t inputs, uint32_t outputs) {
    return signature == kLutAToBSignature ? outputs : inputs;
}
uint32_t MlutMCurveCount(uint32_t signature, uint32_t inputs, uint32_t outputs) {
    return signature == kLutAToBSignature ? outputs : inputs;
}
// A curves sit on the device side, the opposite of the B and M curves.
uint32_t MlutACurveCount(uint32_t signature, uint32_t inputs, uint32_t outputs) {
    return signature == kLutAToBSignature ? inputs : outputs;
}

// Makes a zero-filled table with its counts and precision set. The old table is released before
// the new size is judged, so a table refused for its size leaves an empty one. The array
// gridPoints needs at least inputs entries and must not point into this table's own data, which is
// replaced before the counts are copied.
iccStatus iccMlutClut::SetLayout(uint32_t inputs, uint32_t outputs, uint8_t precision,
                                 const uint8_t* gridPoints) {
    if (inputs > kMaxClutInputs)
        return kStatusNotSupported.Because("lutAToB: CLUT of more than 16 inputs");
    Release();
    const uint64_t limit = std::numeric_limits<uint32_t>::max();
    const uint64_t nodes = GridProduct(gridPoints, inputs, limit);
    // These products may wrap for a huge output count. That does no harm: unsigned wrapping is
    // defined, and the test below compares outputs by division, without relying on the products.
    // Its divisor is at least 1 because a grid count of 0 makes nodes 0.
    const uint64_t values = nodes * outputs;
    const uint64_t bytes = kClutHeaderSize + values * precision;
    // A table beyond 32-bit sizes cannot be held in a tag.
    if (nodes > limit || outputs > limit / std::max<uint64_t>(nodes, 1) || bytes > limit)
        return kStatusNoMemory;
    try {
        // The buffer is padded to a multiple of 4 while byteSize stays the unpadded length; loops
        // and copies go by byteSize or valueCount, not by the buffer's size.
        data.assign(RoundUp4(bytes), 0);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    inputChannels = inputs;
    outputChannels = outputs;
    valueCount = uint32_t(values);
    byteSize = uint32_t(bytes);
    data[kClutPrecisionByte] = precision;
    std::copy(gridPoints, gridPoints + inputs, data.begin());
    return kStatusOk;
}

// The bytes are taken over unchanged, so two-byte values must already be in host order, the form
// GetValue reads. Decode, which has big-endian bytes, therefore goes through SetLayout and
// SetValue instead.
iccStatus iccMlutClut::SetFromBytes(const uint8_t* bytes, uint32_t available, uint32_t inputs,
                                    uint32_t outputs) {
    if (!bytes || available < kClutHeaderSize)
        return Corrupt("lutAToB/lutBToA: CLUT header past the end of the tag");
    if (inputs > kMaxClutInputs)
        return kStatusNotSupported.Because("lutAToB/lutBToA: more than 16 CLUT inputs");
    const iccStatus status = SetLayout(inputs, outputs, bytes[kClutPrecisionByte], bytes);
    if (status.failed()) return status;
    // The length is known only once SetLayout has worked it out from the grid. Without this test
    // the copy below would read past the end of bytes.
    if (byteSize > available) {
        Release();
        return Corrupt("lutAToB/lutBToA: CLUT grid larger than the tag");
    }
    // The whole table as stored, the reserved bytes of its fixed part included.
    std::memcpy(data.data(), bytes, byteSize);
    return kStatusOk;
}

uint8_t iccMlutClut::GetGridPoints(uint32_t channel) const {
    return channel < inputChannels && channel < data.size() ? data[channel] : 0;
}

uint64_t iccMlutClut::NodeCount() const {
    // An empty table needs its own answer, since GridProduct gives 1 for no inputs. The limit of a
    // 256th of the 64-bit range leaves room for one more factor of up to 255.
    if (data.empty()) return 0;
    return GridProduct(data.data(), inputChannels, std::numeric_limits<uint64_t>::max() / 256);
}

// An index past the table gives 0, which a caller cannot tell from a stored 0. Two-byte values are
// copied out with memcpy because the buffer is one of bytes, not of 16-bit numbers.
uint32_t iccMlutClut::GetValue(uint32_t k) const {
    if (k >= valueCount) return 0;
    const size_t at = kClutHeaderSize + size_t(k) * GetPrecision();
    if (GetPrecision() == 1) return data[at];
    if (GetPrecision() == 2) {
        uint16_t v;
        std::memcpy(&v, data.data() + at, 2);
        return v;
    }
    return 0;
}

// The value is cut to the table's width, not clamped: 300 in a one-byte table is stored as 44.
// Callers have to check the range first, as ReadClutValues does. An index past the table is
// ignored.
void iccMlutClut::SetValue(uint32_t k, uint32_t value) {
    if (k >= valueCount) return;
    const size_t at = kClutHeaderSize + size_t(k) * GetPrecision();
    if (GetPrecision() == 1) {
        data[at] = uint8_t(value);
    } else if (GetPrecision() == 2) {
        const uint16_t v = uint16_t(value);
        std::memcpy(data.data() + at, &v, 2);
    }
}

void iccMlutClut::Release() {
    data.clear();
    inputChannels = outputChannels = valueCount = byteSize = 0;
}

// Drops the decoded elements but leaves the tag's bytes and type signature alone. Decode depends
// on this: its reader still points into those bytes when it calls here, so it must not call Clear.
void iccMlutType::ReleaseElements() {
    inputChannels = outputChannels = 0;
    offsetB = offsetMatrix = offsetM = offsetClut = offsetA = 0;
    bCurveCount = mCurveCount = aCurveCount = 0;
    hasB_ = hasM_ = hasA_ = false;
    bCurves.clear();
    matrix.clear();
    mCurves.clear();
    clut.reset();
    aCurves.clear();
}

void iccMlutType::Clear() {
    ReleaseElements();
    iccTagType::Clear();
}

uint32_t iccMlutType::GetRequiredSize() {
    return std::max({offsetB, offsetMatrix, offsetM, offsetClut, offsetA});
}

iccStatus iccMlutType::SetStructure(uint32_t signature, uint32_t inputs, uint32_t outputs,
                                    bool hasB, bool hasMatrix, bool hasM, bool hasClut, bool hasA) {
    Clear();
    return BuildStructure(signature, inputs, outputs, hasB, hasMatrix, hasM, hasClut, hasA);
}

// Expects the elements to be released already, since it adds those asked for and removes none.
// Curves are left in their default state, the CLUT without a grid and the offsets untouched, for
// the caller to fill. Whether the combination is allowed is not judged here but in CheckOffsets.
iccStatus iccMlutType::BuildStructure(uint32_t signature, uint32_t inputs, uint32_t outputs,
                                      bool hasB, bool hasMatrix, bool hasM, bool hasClut,
                                      bool hasA) {
    if (!IsMlutSignature(signature))
        return kStatusNotSupported.Because("lutAToB: type signature neither mAB nor mBA");
    if (inputs > kMaxMlutChannels || outputs > kMaxMlutChannels)
        return kStatusNotSupported.Because("lutAToB: more than 16 channels");
    SetTypeSignature(signature);
    inputChannels = inputs;
    outputChannels = outputs;
    try {
        if (hasB) {
            bCurveCount = MlutBCurveCount(signature, inputs, outputs);
            bCurves.resize(bCurveCount);
            // Presence is kept apart from the list because a tag of zero channels can have a set
            // with no curves in it; ComputeLayout still gives such a set an offset.
            hasB_ = true;
        }
        if (hasMatrix) {
            matrix.assign(kMlutMatrixValues, 0);
            // Entries 0 to 8 are the 3 by 3 part, so 0, 4 and 8 are its diagonal. Entries 9 to 11,
            // the amounts added afterwards, stay 0, and the matrix changes nothing until it is
            // edited.
            matrix[0] = matrix[4] = matrix[8] = DoubleToS15Fixed16(1.0);
        }
        if (hasM) {
            mCurveCount = MlutMCurveCount(signature, inputs, outputs);
            mCurves.resize(mCurveCount);
            hasM_ = true;
        }
        if (hasClut) clut = std::make_unique<iccMlutClut>();
        if (hasA) {
            aCurveCount = MlutACurveCount(signature, inputs, outputs);
            aCurves.resize(aCurveCount);
            hasA_ = true;
        }
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    return kStatusOk;
}

// Reads the offset fields alone, not the elements, so it has to run after Decode has copied them
// or ComputeLayout has set them. An absent element has offset 0 and passes the alignment test.
iccStatus iccMlutType::CheckOffsets() const {
    const MlutRefusals& refuse = RefusalsOf(typeSignature);
    for (uint32_t offset : {offsetB, offsetMatrix, offsetM, offsetClut, offsetA})
        if (offset % 4 != 0) return Corrupt(refuse.alignment);
    if (!IsMlutSignature(typeSignature))
        return Corrupt("lutAToB/lutBToA: type signature is neither 'mAB ' nor 'mBA '");
    // As truth values the offsets say which elements are present. Four combinations pass: B; B,
    // matrix and M; B, CLUT and A; or all five. M curves without a matrix, for example, are
    // refused.
    const bool b = offsetB, mat = offsetMatrix, m = offsetM, c = offsetClut, a = offsetA;
    const bool bOnly = b && !mat && !m && !c && !a;
    const bool matrixPath = b && mat && m && !c && !a;
    const bool clutPath = b && !mat && !m && c && a;
    const bool all = b && mat && m && c && a;
    return (bOnly || matrixPath || clutPath || all) ? kStatusOk : Corrupt(refuse.combination);
}

namespace {

// The fixed part of a lutAToB/lutBToA tag.
struct MlutFixedPart {
    uint32_t signature = 0;
    uint8_t inputs = 0, outputs = 0;
    uint32_t b = 0, matrix = 0, m = 0, clut = 0, a = 0;
};

bool ReadFixedPart(ByteReader tag, MlutFixedPart& out) {
    // The chain ends at the first read past the tag's end and leaves the fields after it at 0. The
    // signature is read first so that Decode can word the refusal for the right type.
    return tag.u32(out.signature) && tag.seek(MlutHeader::kInputChannels) && tag.u8(out.inputs) &&
           tag.seek(MlutHeader::kOutputChannels) && tag.u8(out.outputs) &&
           tag.seek(MlutHeader::kOffsetB) && tag.u32(out.b) &&
           tag.seek(MlutHeader::kOffsetMatrix) && tag.u32(out.matrix) &&
           tag.seek(MlutHeader::kOffsetM) && tag.u32(out.m) && tag.seek(MlutHeader::kOffsetClut) &&
           tag.u32(out.clut) && tag.seek(MlutHeader::kOffsetA) && tag.u32(out.a);
}

// Every element is checked against the tag's bytes before anything of it is read.
iccStatus CheckElements(const ByteReader& tag, const MlutFixedPart& f) {
    const MlutRefusals& refuse = RefusalsOf(f.signature);
    const uint32_t s = f.signature, i = f.inputs, o = f.outputs;
    // Each later check runs only while the status is good, so the first refusal is the one
    // reported. Misaligned curve sets are not refused here; CheckOffsets does that before any
    // curve is decoded.
    iccStatus status = kStatusOk;
    if (f.b) status = CheckCurveSet(tag, f.b, MlutBCurveCount(s, i, o), refuse.b);
    // A matrix or CLUT at an offset that is not a multiple of 4 would be read at the wrong
    // bytes; the offset is named rather than the nonsense read there.
    if (status.ok() && f.matrix % 4 != 0) status = Corrupt(refuse.alignment);
    if (status.ok() && f.matrix && !tag.fits(f.matrix, kMlutMatrixValues, 4))
        status = Corrupt(refuse.matrix);
    if (status.ok() && f.m) status = CheckCurveSet(tag, f.m, MlutMCurveCount(s, i, o), refuse.m);
    if (status.ok() && f.clut % 4 != 0) status = Corrupt(refuse.alignment);
    if (status.ok() && f.clut) status = CheckClut(tag, f.clut, i, o, refuse);
    if (status.ok() && f.a) status = CheckCurveSet(tag, f.a, MlutACurveCount(s, i, o), refuse.a);
    return status;
}

}  // namespace

// A tag refused by CheckElements or earlier leaves the elements from before in place. Once
// ReleaseElements has run they are gone, and a later failure leaves the new ones incomplete.
iccStatus iccMlutType::Decode() {
    const ByteReader tag = Reader();
    MlutFixedPart f;
    if (!ReadFixedPart(tag, f)) return Corrupt(RefusalsOf(f.signature).fixedPart);
    if (!IsMlutSignature(f.signature))
        return kStatusWrongImageType.Because(
            "lutAToB/lutBToA: type signature is neither 'mAB ' nor 'mBA '");
    iccStatus status = CheckElements(tag, f);
    if (status.failed()) return status;

    ReleaseElements();
    // The offsets turn into presence flags here, any value but 0 meaning present. The lists get
    // their sizes in this call, so it must come before the decoding below, which fills them by
    // walking over them.
    status = BuildStructure(f.signature, f.inputs, f.outputs, f.b, f.matrix, f.m, f.clut, f.a);
    if (status.failed()) return status;
    offsetB = f.b;
    offsetMatrix = f.matrix;
    offsetM = f.m;
    offsetClut = f.clut;
    offsetA = f.a;
    // Has to follow the assignments above, as it judges the fields and not f.
    status = CheckOffsets();
    if (status.failed()) return status;

    if (f.b && (status = DecodeCurveSet(tag, f.b, bCurves)).failed()) return status;
    if (f.m && (status = DecodeCurveSet(tag, f.m, mCurves)).failed()) return status;
    if (f.a && (status = DecodeCurveSet(tag, f.a, aCurves)).failed()) return status;
    ByteReader in = tag;
    if (f.matrix) {
        // The results of seek and read need no test: CheckElements has made sure that all
        // kMlutMatrixValues entries fit, and BuildStructure gave the matrix exactly that many.
        in.seek(f.matrix);
        for (int32_t& value : matrix) in.s15Fixed16(value);
    }
    if (f.clut) {
        std::span<const uint8_t> fixed;
        in.seek(f.clut);
        in.bytes(kClutHeaderSize, fixed);
        status = clut->SetLayout(f.inputs, f.outputs, fixed[kClutPrecisionByte], fixed.data());
        if (status.failed()) return status;
        // The fixed part is kept as stored, so that Encode gives its reserved bytes back.
        std::copy(fixed.begin(), fixed.end(), clut->data.begin());
        const bool wide = clut->GetPrecision() == 2;
        // Reading the fixed part left the reader on the first value, so no seek is needed. A
        // two-byte value is turned from big-endian to a number by u16, and SetValue stores it in
        // host order.
        for (uint32_t k = 0; k < clut->valueCount; ++k) {
            uint16_t wideValue = 0;
            uint8_t narrowValue = 0;
            if (wide ? !in.u16(wideValue) : !in.u8(narrowValue))
                return Corrupt(RefusalsOf(f.signature).clutGrid);
            clut->SetValue(k, wide ? wideValue : narrowValue);
        }
    }
    return kStatusOk;
}

// Places the elements behind the fixed part in the order B, matrix, M, CLUT, A and gives absent
// ones offset 0. With a fixed part of 32 bytes, three 12-byte B curves take 32 to 67, the matrix
// starts at 68 and the M curves at 116. Every element's length is a multiple of 4, which keeps all
// offsets aligned.
iccStatus iccMlutType::ComputeLayout() {
    uint64_t pos = kMlutHeaderSize;
    const auto place = [&pos](bool present, uint64_t bytes) -> uint32_t {
        if (!present) return 0;
        const uint64_t at = pos;
        pos += bytes;
        return uint32_t(at);
    };
    offsetB = place(hasB_, CurveSetBytes(bCurves));
    offsetMatrix = place(!matrix.empty(), kMlutMatrixSize);
    offsetM = place(hasM_, CurveSetBytes(mCurves));
    offsetClut = place(clut != nullptr, clut ? RoundUp4(clut->byteSize) : 0);
    offsetA = place(hasA_, CurveSetBytes(aCurves));
    // An offset cut to 32 bits by place is caught here, because the position only grows and would
    // then be past the limit too.
    if (pos > std::numeric_limits<uint32_t>::max()) return Corrupt("lutAToB: layout past 4 GiB");
    size = uint32_t(pos);
    return kStatusOk;
}

namespace {

// Every curve's bytes, in the order B, M, A, before anything is laid out or copied; refused as
// a whole, with the curve's reason when it gives one.
iccStatus EncodeCurveSets(std::initializer_list<std::vector<iccCurve>*> sets,
                          std::vector<const uint8_t*>& curveBytes) {
    // The pointers lead into the curves' own bytes, so the curves must not be changed or encoded
    // again before StoreElements has copied them.
    for (auto* set : sets) {
        for (auto& curve : *set) {
            const iccTagBytes encoded = curve.EncodedBytes();
            if (encoded.status.failed())
                return kStatusFailed.Because(encoded.status.reason()
                                                 ? encoded.status.reason()
                                                 : "lutAToB: a curve without its bytes");
            curveBytes.push_back(encoded.bytes.data());
        }
    }
    return kStatusOk;
}

// Each curve of a set at its place from offset, each padded to 4 bytes.
void StoreCurveSet(uint8_t* out, const std::vector<iccCurve>& set, uint32_t offset,
                   const std::vector<const uint8_t*>& curveBytes, size_t& next) {
    // The index next runs on through the three sets, so they must be stored in the order in which
    // EncodeCurveSets gathered them. An empty set copies nothing, which matters because the offset
    // of an absent set is 0, the place of the tag's fixed part.
    uint64_t pos = offset;
    for (const auto& curve : set) {
        std::memcpy(out + pos, curveBytes[next++], curve.size);
        pos += RoundUp4(curve.size);
    }
}

}  // namespace

// Everything that can be refused is tested before AllocateRaw, so a refused tag keeps the bytes it
// held. The curves are encoded first and laid out next, and the bytes are written last into a
// buffer of exactly the size the layout gave.
iccStatus iccMlutType::Encode() {
    if (!IsMlutSignature(typeSignature))
        return kStatusFailed.Because("lutAToB: type signature neither mAB nor mBA");
    if (!matrix.empty() && matrix.size() != kMlutMatrixValues)
        return kStatusFailed.Because("lutAToB: matrix of other than 12 values");
    if (clut && clut->data.size() < clut->byteSize)
        return kStatusFailed.Because("lutAToB: CLUT data shorter than its grid");
    std::vector<const uint8_t*> curveBytes;
    iccStatus status = EncodeCurveSets({&bCurves, &mCurves, &aCurves}, curveBytes);
    if (status.failed()) return status;
    // A refused layout leaves the size of the bytes held, as they were.
    const uint32_t held = RawBytes();
    status = ComputeLayout();
    // Only the element combinations Decode accepts are written, so that every tag written
    // reads back (an imported folder may name any combination).
    if (status.ok()) status = CheckOffsets();
    if (status.failed()) {
        size = held;
        return status;
    }
    status = AllocateRaw(size);
    if (status.failed()) return status;
    StoreElements(curveBytes);
    ReadTypeSignature();
    return kStatusOk;
}

// Relies on Encode having set the offsets, the size and a buffer of that size; nothing is checked
// here.
void iccMlutType::StoreElements(const std::vector<const uint8_t*>& curveBytes) {
    uint8_t* out = raw.get();
    // Gives the reserved bytes of the fixed part and the padding behind curves and CLUT their
    // zeros, since the steps below write only what they have data for.
    std::memset(out, 0, size);
    StoreBE32(out, typeSignature);
    out[MlutHeader::kInputChannels] = uint8_t(inputChannels);
    out[MlutHeader::kOutputChannels] = uint8_t(outputChannels);
    StoreBE32(out + MlutHeader::kOffsetB, offsetB);
    StoreBE32(out + MlutHeader::kOffsetMatrix, offsetMatrix);
    StoreBE32(out + MlutHeader::kOffsetM, offsetM);
    StoreBE32(out + MlutHeader::kOffsetClut, offsetClut);
    StoreBE32(out + MlutHeader::kOffsetA, offsetA);
    size_t next = 0;
    StoreCurveSet(out, bCurves, offsetB, curveBytes, next);
    StoreCurveSet(out, mCurves, offsetM, curveBytes, next);
    StoreCurveSet(out, aCurves, offsetA, curveBytes, next);
    if (!matrix.empty()) {
        for (uint32_t k = 0; k < kMlutMatrixValues; ++k)
            StoreBE32(out + offsetMatrix + 4 * k, uint32_t(matrix[k]));
    }
    if (clut) {
        // The copy brings the CLUT's fixed part and is all that one-byte values need. Two-byte
        // values arrive in host order and are written over in place as big-endian, so that 0x1234
        // is stored as 12 34.
        std::memcpy(out + offsetClut, clut->data.data(), clut->byteSize);
        if (clut->GetPrecision() == 2) {
            uint8_t* values = out + offsetClut + kClutHeaderSize;
            for (uint32_t k = 0; k < clut->valueCount; ++k)
                StoreBE16(values + 2 * size_t(k), uint16_t(clut->GetValue(k)));
        }
    }
}

// Compares structure, not contents: signature, channel counts, which elements exist, and the
// CLUT's inputs, precision and grid. Curve data, matrix entries and CLUT values may differ. The
// numbers of curves need no test of their own, as they follow from the signature and channel
// counts.
bool iccMlutType::SameShape(const iccMlutType& other) const {
    if (typeSignature != other.typeSignature || inputChannels != other.inputChannels ||
        outputChannels != other.outputChannels || hasB_ != other.hasB_ || hasM_ != other.hasM_ ||
        hasA_ != other.hasA_ || matrix.empty() != other.matrix.empty() ||
        bool(clut) != bool(other.clut))
        return false;
    if (!clut) return true;
    if (clut->inputChannels != other.clut->inputChannels ||
        clut->GetPrecision() != other.clut->GetPrecision())
        return false;
    for (uint32_t k = 0; k < clut->inputChannels; ++k)
        if (clut->GetGridPoints(k) != other.clut->GetGridPoints(k)) return false;
    return true;
}
