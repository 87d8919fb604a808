#include "model/mlut_type.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr uint64_t RoundUp4(uint64_t n) {
    return (n + 3) & ~uint64_t(3);
}

bool IsMlutSignature(uint32_t signature) {
    return signature == kLutAToBSignature || signature == kLutBToASignature;
}

// The product of the first inputs grid-point counts, or a value above limit as soon as the
// product passes it (so a 16-input grid of 255 points never overflows).
uint64_t GridProduct(const uint8_t* gridPoints, uint32_t inputs, uint64_t limit) {
    uint64_t product = 1;
    for (uint32_t k = 0; k < inputs; ++k) {
        product *= gridPoints[k];
        if (product > limit) return limit + 1;
    }
    return product;
}

// Checks that a set of count curves starting at offset lies within the tag's bytes.
iccStatus CheckCurveSet(const uint8_t* tag, uint32_t size, uint32_t offset, uint32_t count) {
    uint64_t pos = offset;
    for (uint32_t k = 0; k < count; ++k) {
        if (pos + 4 > size) return kStatusInvalidData;
        const uint32_t signature = LoadBE32(tag + pos);
        if (signature != kCurveSignature && signature != kParametricCurveSignature)
            return kStatusWrongImageType;
        const uint32_t available = uint32_t(size - pos);
        const uint64_t imageSize = CurveImageSize(tag + pos, available, false);
        if (imageSize == 0 || imageSize > available) return kStatusInvalidData;
        pos += RoundUp4(imageSize);
    }
    return kStatusOk;
}

iccStatus CheckClut(const uint8_t* tag, uint32_t size, uint32_t offset, uint32_t inputs,
                    uint32_t outputs) {
    if (uint64_t(offset) + kClutHeaderSize > size) return kStatusInvalidData;
    if (inputs > kMaxClutInputs) return kStatusNotSupported;
    const uint8_t* clut = tag + offset;
    const uint8_t precision = clut[kClutPrecisionByte];
    // Values of other widths have no defined meaning and could not be shown or edited.
    if (precision != 1 && precision != 2) return kStatusInvalidData;
    const uint64_t room = size - offset - kClutHeaderSize;
    const uint64_t nodes = GridProduct(clut, inputs, room);
    if (nodes * outputs * precision > room) return kStatusInvalidData;
    return kStatusOk;
}

// Decodes count curves starting at offset; the set was checked by CheckCurveSet.
iccStatus DecodeCurveSet(const uint8_t* tag, uint32_t size, uint32_t offset,
                         std::vector<iccCurve>& curves) {
    uint64_t pos = offset;
    std::vector<uint8_t> image;
    for (auto& curve : curves) {
        const uint32_t available = uint32_t(size - pos);
        const uint32_t imageSize = uint32_t(CurveImageSize(tag + pos, available, false));
        image.assign(tag + pos, tag + pos + imageSize);
        iccStatus status = CurveImageToHostOrder(image.data(), imageSize);
        if (status == kStatusOk) status = curve.SetFromImage(image.data(), imageSize);
        if (status != kStatusOk) return status;
        pos += RoundUp4(curve.size);
    }
    return kStatusOk;
}

uint64_t CurveSetBytes(const std::vector<iccCurve>& curves) {
    uint64_t total = 0;
    for (const auto& curve : curves) total += RoundUp4(curve.size);
    return total;
}

}  // namespace

uint32_t MlutBCurveCount(uint32_t signature, uint32_t inputs, uint32_t outputs) {
    return signature == kLutAToBSignature ? outputs : inputs;
}
uint32_t MlutMCurveCount(uint32_t signature, uint32_t inputs, uint32_t outputs) {
    return signature == kLutAToBSignature ? outputs : inputs;
}
uint32_t MlutACurveCount(uint32_t signature, uint32_t inputs, uint32_t outputs) {
    return signature == kLutAToBSignature ? inputs : outputs;
}

iccStatus iccMlutClut::SetLayout(uint32_t inputs, uint32_t outputs, uint8_t precision,
                                 const uint8_t* gridPoints) {
    if (inputs > kMaxClutInputs) return kStatusNotSupported;
    Release();
    const uint64_t limit = std::numeric_limits<uint32_t>::max();
    const uint64_t nodes = GridProduct(gridPoints, inputs, limit);
    const uint64_t values = nodes * outputs;
    const uint64_t bytes = kClutHeaderSize + values * precision;
    // A table beyond 32-bit sizes cannot be held in a tag.
    if (nodes > limit || outputs > limit / std::max<uint64_t>(nodes, 1) || bytes > limit)
        return kStatusNoMemory;
    try {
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

iccStatus iccMlutClut::SetFromBytes(const uint8_t* bytes, uint32_t available, uint32_t inputs,
                                    uint32_t outputs) {
    if (!bytes || available < kClutHeaderSize) return kStatusInvalidData;
    if (inputs > kMaxClutInputs) return kStatusNotSupported;
    const iccStatus status = SetLayout(inputs, outputs, bytes[kClutPrecisionByte], bytes);
    if (status != kStatusOk) return status;
    if (byteSize > available) {
        Release();
        return kStatusInvalidData;
    }
    // The whole table as stored, the reserved bytes of its fixed part included.
    std::memcpy(data.data(), bytes, byteSize);
    return kStatusOk;
}

uint8_t iccMlutClut::GetGridPoints(uint32_t channel) const {
    return channel < inputChannels && channel < data.size() ? data[channel] : 0;
}

uint64_t iccMlutClut::NodeCount() const {
    if (data.empty()) return 0;
    return GridProduct(data.data(), inputChannels, std::numeric_limits<uint64_t>::max() / 256);
}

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

iccStatus iccMlutType::BuildStructure(uint32_t signature, uint32_t inputs, uint32_t outputs,
                                      bool hasB, bool hasMatrix, bool hasM, bool hasClut,
                                      bool hasA) {
    if (!IsMlutSignature(signature)) return kStatusNotSupported;
    if (inputs > kMaxMlutChannels || outputs > kMaxMlutChannels) return kStatusNotSupported;
    SetTypeSignature(signature);
    inputChannels = inputs;
    outputChannels = outputs;
    try {
        if (hasB) {
            bCurveCount = MlutBCurveCount(signature, inputs, outputs);
            bCurves.resize(bCurveCount);
            hasB_ = true;
        }
        if (hasMatrix) {
            matrix.assign(kMlutMatrixValues, 0);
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

iccStatus iccMlutType::CheckOffsets() const {
    for (uint32_t offset : {offsetB, offsetMatrix, offsetM, offsetClut, offsetA})
        if (offset % 4 != 0) return kStatusInvalidData;
    if (!IsMlutSignature(typeSignature)) return kStatusInvalidData;
    const bool b = offsetB, mat = offsetMatrix, m = offsetM, c = offsetClut, a = offsetA;
    const bool bOnly = b && !mat && !m && !c && !a;
    const bool matrixPath = b && mat && m && !c && !a;
    const bool clutPath = b && !mat && !m && c && a;
    const bool all = b && mat && m && c && a;
    return (bOnly || matrixPath || clutPath || all) ? kStatusOk : kStatusInvalidData;
}

iccStatus iccMlutType::Decode() {
    const uint8_t* tag = raw.get();
    if (!tag || size < kMlutHeaderSize) return kStatusInvalidData;
    const uint32_t signature = LoadBE32(tag);
    if (!IsMlutSignature(signature)) return kStatusWrongImageType;
    const uint32_t inputs = tag[8], outputs = tag[9];
    const uint32_t b = LoadBE32(tag + 12), mat = LoadBE32(tag + 16), m = LoadBE32(tag + 20),
                   c = LoadBE32(tag + 24), a = LoadBE32(tag + 28);

    // Every element is checked against the tag's bytes before anything of it is read.
    iccStatus status = kStatusOk;
    if (b) status = CheckCurveSet(tag, size, b, MlutBCurveCount(signature, inputs, outputs));
    if (status == kStatusOk && mat && uint64_t(mat) + kMlutMatrixSize > size)
        status = kStatusInvalidData;
    if (status == kStatusOk && m)
        status = CheckCurveSet(tag, size, m, MlutMCurveCount(signature, inputs, outputs));
    if (status == kStatusOk && c) status = CheckClut(tag, size, c, inputs, outputs);
    if (status == kStatusOk && a)
        status = CheckCurveSet(tag, size, a, MlutACurveCount(signature, inputs, outputs));
    if (status != kStatusOk) return status;

    ReleaseElements();
    status = BuildStructure(signature, inputs, outputs, b, mat, m, c, a);
    if (status != kStatusOk) return status;
    offsetB = b;
    offsetMatrix = mat;
    offsetM = m;
    offsetClut = c;
    offsetA = a;
    status = CheckOffsets();
    if (status != kStatusOk) return status;

    if (b && (status = DecodeCurveSet(tag, size, b, bCurves)) != kStatusOk) return status;
    if (m && (status = DecodeCurveSet(tag, size, m, mCurves)) != kStatusOk) return status;
    if (a && (status = DecodeCurveSet(tag, size, a, aCurves)) != kStatusOk) return status;
    if (mat) {
        for (uint32_t k = 0; k < kMlutMatrixValues; ++k)
            matrix[k] = int32_t(LoadBE32(tag + mat + 4 * k));
    }
    if (c) {
        const uint8_t* table = tag + c;
        status = clut->SetLayout(inputs, outputs, table[kClutPrecisionByte], table);
        if (status != kStatusOk) return status;
        // The fixed part is kept as stored, so that Encode gives its reserved bytes back.
        std::memcpy(clut->data.data(), table, kClutHeaderSize);
        const uint8_t* values = table + kClutHeaderSize;
        for (uint32_t k = 0; k < clut->valueCount; ++k)
            clut->SetValue(
                k, clut->GetPrecision() == 2 ? LoadBE16(values + 2 * size_t(k)) : values[k]);
    }
    return kStatusOk;
}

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
    if (pos > std::numeric_limits<uint32_t>::max()) return kStatusInvalidData;
    size = uint32_t(pos);
    return kStatusOk;
}

iccStatus iccMlutType::Encode() {
    if (!IsMlutSignature(typeSignature)) return kStatusFailed;
    if (!matrix.empty() && matrix.size() != kMlutMatrixValues) return kStatusFailed;
    if (clut && clut->data.size() < clut->byteSize) return kStatusFailed;
    // Every curve must yield its bytes before anything is laid out or copied.
    std::vector<const uint8_t*> curveBytes;
    for (auto* set : {&bCurves, &mCurves, &aCurves}) {
        for (auto& curve : *set) {
            const uint8_t* bytes = curve.GetRawData();
            if (!bytes) return kStatusFailed;
            curveBytes.push_back(bytes);
        }
    }
    iccStatus status = ComputeLayout();
    if (status != kStatusOk) return status;
    // Only the element combinations Decode accepts are written, so that every tag written
    // reads back (an imported folder may name any combination).
    status = CheckOffsets();
    if (status != kStatusOk) return status;
    const uint32_t total = size;
    status = AllocateRaw(total);
    if (status != kStatusOk) return status;
    uint8_t* out = raw.get();
    std::memset(out, 0, total);

    StoreBE32(out, typeSignature);
    out[8] = uint8_t(inputChannels);
    out[9] = uint8_t(outputChannels);
    StoreBE32(out + 12, offsetB);
    StoreBE32(out + 16, offsetMatrix);
    StoreBE32(out + 20, offsetM);
    StoreBE32(out + 24, offsetClut);
    StoreBE32(out + 28, offsetA);

    size_t next = 0;
    const auto copySet = [&](std::vector<iccCurve>& set, uint32_t offset) {
        uint64_t pos = offset;
        for (auto& curve : set) {
            std::memcpy(out + pos, curveBytes[next++], curve.size);
            pos += RoundUp4(curve.size);
        }
    };
    copySet(bCurves, offsetB);
    copySet(mCurves, offsetM);
    copySet(aCurves, offsetA);
    if (!matrix.empty()) {
        for (uint32_t k = 0; k < kMlutMatrixValues; ++k)
            StoreBE32(out + offsetMatrix + 4 * k, uint32_t(matrix[k]));
    }
    if (clut) {
        std::memcpy(out + offsetClut, clut->data.data(), clut->byteSize);
        if (clut->GetPrecision() == 2) {
            uint8_t* values = out + offsetClut + kClutHeaderSize;
            for (uint32_t k = 0; k < clut->valueCount; ++k)
                StoreBE16(values + 2 * size_t(k), uint16_t(clut->GetValue(k)));
        }
    }
    ReadTypeSignature();
    return kStatusOk;
}
