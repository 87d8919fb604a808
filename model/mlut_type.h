// The lutAToB ('mAB ') and lutBToA ('mBA ') tag types: up to five processing elements (B
// curves, matrix, M curves, CLUT, A curves), their layout and their folder of text files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/tag_type.h"

struct iccTextFault;

inline constexpr uint32_t kLutAToBSignature = MakeSignature("mAB ");
inline constexpr uint32_t kLutBToASignature = MakeSignature("mBA ");
// The fixed part of the tag: signature, reserved, channels, reserved and five offsets.
inline constexpr uint32_t kMlutHeaderSize = 32;
// Where each field of the fixed part stands, from the tag's start.
namespace MlutHeader {
inline constexpr uint32_t kInputChannels = 8;   // one byte
inline constexpr uint32_t kOutputChannels = 9;  // one byte
inline constexpr uint32_t kOffsetB = 12;
inline constexpr uint32_t kOffsetMatrix = 16;
inline constexpr uint32_t kOffsetM = 20;
inline constexpr uint32_t kOffsetClut = 24;
inline constexpr uint32_t kOffsetA = 28;
}  // namespace MlutHeader
// Twelve s15Fixed16 numbers: a 3 x 3 matrix row by row, then three offsets.
inline constexpr uint32_t kMlutMatrixValues = 12;
inline constexpr uint32_t kMlutMatrixSize = 4 * kMlutMatrixValues;
// The CLUT's fixed part: 16 grid-point counts, the precision and three reserved bytes.
inline constexpr uint32_t kClutHeaderSize = 20;
inline constexpr uint32_t kClutPrecisionByte = 16;
// The grid-point counts have room for this many input channels.
inline constexpr uint32_t kMaxClutInputs = 16;
// Channel counts are stored as one byte each.
inline constexpr uint32_t kMaxMlutChannels = 255;

// The multidimensional table of a lutAToB/lutBToA tag, laid out as in the tag except that
// 2-byte values are held in host order.
class iccMlutClut {
public:
    // gridPoints holds at least inputs counts.
    iccStatus SetLayout(uint32_t inputs, uint32_t outputs, uint8_t precision,
                        const uint8_t* gridPoints);
    // From the table's bytes with host-order values; available bounds what may be read.
    iccStatus SetFromBytes(const uint8_t* bytes, uint32_t available, uint32_t inputs,
                           uint32_t outputs);
    uint8_t GetPrecision() const { return data.empty() ? 0 : data[kClutPrecisionByte]; }
    uint8_t GetGridPoints(uint32_t channel) const;
    // The product of the grid-point counts (1 for no input channels).
    uint64_t NodeCount() const;
    // Value k (0 .. valueCount - 1) of the nodes in storage order; 0 past the end.
    uint32_t GetValue(uint32_t k) const;
    void SetValue(uint32_t k, uint32_t value);
    void Release();

    iccStatus WriteTextFile(const std::string& path) const;
    // fault, when given, names the file, line and value the import refused.
    iccStatus ReadTextFile(const std::string& path, iccTextFault* fault = nullptr);

    uint32_t inputChannels = 0;
    uint32_t outputChannels = 0;
    uint32_t valueCount = 0;
    uint32_t byteSize = 0;
    // byteSize bytes, allocated rounded up to a multiple of 4.
    std::vector<uint8_t> data;
};

class iccMlutType : public iccTagType {
public:
    iccMlutType() = default;

    void Clear() override;
    iccStatus Encode() override;
    iccStatus Decode() override;
    // The largest of the five offsets.
    uint32_t GetRequiredSize() override;
    // No host-order image of this type is ever built; every image is refused.
    iccStatus ToBigEndian() override { return kStatusWrongImageType; }

    iccStatus SetStructure(uint32_t signature, uint32_t inputs, uint32_t outputs, bool hasB,
                           bool hasMatrix, bool hasM, bool hasClut, bool hasA);
    // Sets the five offsets and size for the order B, matrix, M, CLUT, A.
    iccStatus ComputeLayout();
    iccStatus CheckOffsets() const;

    iccStatus ExportToFolder(const std::string& folder);
    // fault, when given, names the file, line and value the import refused.
    iccStatus ImportFromFolder(const std::string& folder, iccTextFault* fault = nullptr);

    // Same type, channels, elements and CLUT grid and precision: a tag that can take the
    // other's place.
    bool SameShape(const iccMlutType& other) const;

    // Whether each curve set is present; a present set may hold no curves (no channels).
    bool HasBCurves() const { return hasB_; }
    bool HasMCurves() const { return hasM_; }
    bool HasACurves() const { return hasA_; }

    uint32_t inputChannels = 0;
    uint32_t outputChannels = 0;
    uint32_t offsetB = 0;
    uint32_t offsetMatrix = 0;
    uint32_t offsetM = 0;
    uint32_t offsetClut = 0;
    uint32_t offsetA = 0;
    uint32_t bCurveCount = 0;
    uint32_t mCurveCount = 0;
    uint32_t aCurveCount = 0;
    std::vector<iccCurve> bCurves;
    // e1 .. e12 as s15Fixed16 numbers; empty when the tag has no matrix.
    std::vector<int32_t> matrix;
    std::vector<iccCurve> mCurves;
    std::unique_ptr<iccMlutClut> clut;
    std::vector<iccCurve> aCurves;

private:
    // Writes the header, curves, matrix and CLUT into raw, laid out and sized for them.
    void StoreElements(const std::vector<const uint8_t*>& curveBytes);
    void ReleaseElements();
    iccStatus ReadHeaderFile(const std::string& folder);
    iccStatus ReadMatrixFile(const std::string& path, iccTextFault* fault);
    iccStatus WriteHeaderFile(const std::string& path) const;
    iccStatus WriteMatrixFile(const std::string& path) const;
    iccStatus BuildStructure(uint32_t signature, uint32_t inputs, uint32_t outputs, bool hasB,
                             bool hasMatrix, bool hasM, bool hasClut, bool hasA);

    bool hasB_ = false;
    bool hasM_ = false;
    bool hasA_ = false;
};

// How many curves each set of a tag of that signature holds.
uint32_t MlutBCurveCount(uint32_t signature, uint32_t inputs, uint32_t outputs);
uint32_t MlutMCurveCount(uint32_t signature, uint32_t inputs, uint32_t outputs);
uint32_t MlutACurveCount(uint32_t signature, uint32_t inputs, uint32_t outputs);
