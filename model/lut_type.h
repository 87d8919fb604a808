// The lut8Type ('mft1') and lut16Type ('mft2') tags: a 3 x 3 matrix, one input table per
// input channel, a colour lookup table over a regular grid and one output table per output
// channel. The twins share one body, iccLutType<Entry>; they differ in the entry width, in
// the fixed 256 table entries of lut8 and in where the tables live: lut8 tables are views
// into the tag bytes, lut16 tables are owned host-order arrays that Encode writes back.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/tag_type.h"
#include "model/text_line_reader.h"

inline constexpr uint32_t kLut8Signature = MakeSignature("mft1");
inline constexpr uint32_t kLut16Signature = MakeSignature("mft2");
inline constexpr uint32_t kLutMatrixOffset = 12;
inline constexpr uint32_t kLutMatrixSize = 9;
// Where lut16Type's input and output table entry counts (two uInt16) sit.
// Where the input, output and grid counts of a lut8/lut16 stand, one byte each.
inline constexpr uint32_t kLutCountsOffset = 8;
inline constexpr uint32_t kLut16EntriesOffset = 48;
// lut8 tables always hold 256 entries per channel.
inline constexpr uint32_t kLut8TableEntries = 256;

// An allocator whose vectors leave new elements as they find them: a decoded table is read
// over at once, so clearing it first would only double the work of a large grid.
template <typename T>
struct iccUninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = iccUninitialisedAllocator<U>;
    };
    iccUninitialisedAllocator() = default;
    template <typename U>
    iccUninitialisedAllocator(const iccUninitialisedAllocator<U>&) noexcept {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <typename Entry>
class iccLutType : public iccTagType {
public:
    static constexpr bool kIsLut8 = sizeof(Entry) == 1;
    static constexpr uint32_t kSignature = kIsLut8 ? kLut8Signature : kLut16Signature;
    // Bytes before the input tables: prefix, counts, matrix and, for lut16, n and m.
    static constexpr uint32_t kFixedSize = kIsLut8 ? 48 : 52;
    static constexpr uint32_t kMaxEntryValue = kIsLut8 ? 0xFF : 0xFFFF;

    iccLutType() { SetTypeSignature(kSignature); }

    void Clear() override;
    iccStatus Encode() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;
    iccStatus ToBigEndian() override;

    // Each copies the given entries into its table (unless they are the table itself) and
    // stores them in the tag bytes; -1 when the object holds no table of that length.
    iccStatus SetInputTables(std::span<const Entry> entries);
    iccStatus SetOutputTables(std::span<const Entry> entries);
    iccStatus SetClut(std::span<const Entry> entries);
    iccStatus SetMatrix(std::span<const int32_t, kLutMatrixSize> values);
    iccStatus SetMatrixValues(std::span<const double, kLutMatrixSize> values);
    void GetMatrixValues(std::span<double, kLutMatrixSize> out) const;

    // The first of the output values of the node with per-input grid indices k0 ... k(i-1);
    // null when there is no CLUT, fewer than i indices are given or an index is off the grid.
    Entry* GetClutNode(std::span<const uint32_t> indices);

    // Same channel, entry and grid-point counts: a table that can take the other's place.
    bool SameShape(const iccLutType& other) const {
        return inputChannels == other.inputChannels && inputEntries == other.inputEntries &&
               outputChannels == other.outputChannels && outputEntries == other.outputEntries &&
               gridPoints == other.gridPoints;
    }

    // Puts source's tables and matrix (of the same shape) in place of this tag's, keeping the
    // bytes this tag holds after its tables, so that they are written back as they were.
    iccStatus TakeTables(iccLutType& source);

    // The folder of header.txt, matrix.txt, InputCurves.txt, OutputCurves.txt and clut.txt.
    iccStatus ExportToFolder(const std::string& folder);
    // Every file is read and checked before the table is rebuilt, so a failed import leaves
    // the object as it was; fault, when given, names the file, line and value refused.
    iccStatus ImportFromFolder(const std::string& folder, iccTextFault* fault = nullptr);

    uint32_t inputChannels = 0;
    uint32_t inputEntries = kIsLut8 ? kLut8TableEntries : 0;
    uint32_t outputChannels = 0;
    uint32_t outputEntries = kIsLut8 ? kLut8TableEntries : 0;
    uint32_t gridPoints = 0;
    uint32_t inputTableCount = 0;
    uint32_t clutCount = 0;
    uint32_t outputTableCount = 0;
    // Input entry r of channel c is inputTables[c * inputEntries + r]; output tables alike.
    Entry* inputTables = nullptr;
    Entry* outputTables = nullptr;
    Entry* clut = nullptr;
    // s15Fixed16 values in host order, e00, e01, ... e22.
    std::array<int32_t, kLutMatrixSize> matrix{};

protected:
    // Rebuilds the tag empty with the given counts (the body of both SetDimensions).
    iccStatus BuildEmpty(uint32_t i, uint32_t n, uint32_t o, uint32_t m, uint32_t g);

private:
    using Table = std::vector<Entry, iccUninitialisedAllocator<Entry>>;
    // The counts a tag's fixed part gives, and the entries of its three tables.
    struct LutCounts {
        uint32_t inputChannels = 0, outputChannels = 0, gridPoints = 0;
        uint32_t inputEntries = 0, outputEntries = 0;
        uint64_t input = 0, clut = 0, output = 0;
    };
    // The counts, checked against the tag's bytes before any table is sized.
    iccStatus ReadCounts(const ByteReader& tag, LutCounts& counts) const;
    // Makes decoded counts, matrix and (lut16) tables the object's own.
    void TakeDecoded(const LutCounts& counts, const std::array<int32_t, kLutMatrixSize>& newMatrix,
                     Table input, Table grid, Table output);
    uint64_t InputOffset() const { return kFixedSize; }
    uint64_t ClutOffset() const { return kFixedSize + uint64_t(sizeof(Entry)) * inputTableCount; }
    uint64_t OutputOffset() const { return ClutOffset() + uint64_t(sizeof(Entry)) * clutCount; }
    // True when raw holds every table at the offsets the counts give.
    bool HoldsTables();
    iccStatus StoreTable(std::span<const Entry> entries, Entry* table, uint32_t count,
                         uint64_t offset);
    void StoreMatrix();

    // lut16 only: the storage behind the three table pointers.
    Table inputStorage_;
    Table outputStorage_;
    Table clutStorage_;
};

// Number of grid nodes g^i (0 when g is 0, 1 when i is 0); false when it exceeds limit.
bool LutGridNodes(uint32_t gridPoints, uint32_t inputChannels, uint64_t limit, uint64_t& nodes);
// Bytes of a lut8 or lut16 tag with these counts, or UINT64_MAX when the grid is too large
// to be counted.
uint64_t LutTagBytes(bool lut8, uint32_t i, uint32_t n, uint32_t o, uint32_t m, uint32_t g);

class iccLut8Type : public iccLutType<uint8_t> {
public:
    iccStatus SetDimensions(uint32_t i, uint32_t o, uint32_t g) {
        return BuildEmpty(i, kLut8TableEntries, o, kLut8TableEntries, g);
    }
};

class iccLut16Type : public iccLutType<uint16_t> {
public:
    iccStatus SetDimensions(uint32_t i, uint32_t n, uint32_t o, uint32_t m, uint32_t g) {
        return BuildEmpty(i, n, o, m, g);
    }
};

extern template class iccLutType<uint8_t>;
extern template class iccLutType<uint16_t>;
