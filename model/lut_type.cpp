/*
 * Holds the lut8 and lut16 tags in two forms: the tag bytes in raw, and decoded counts, matrix and
 * table pointers. Decode goes from bytes to members by way of ReadCounts and TakeDecoded; the
 * setters and Encode go back through StoreMatrix and StoreTable, which write big-endian numbers at
 * offsets worked out from the table counts. Those counts must therefore be set before an offset is
 * asked for. BuildEmpty and ToBigEndian work on a whole image instead, one laying it out in host
 * order and the other swapping such an image in place.
 */
#include "model/lut_type.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Channel and grid counts take one byte each in the tag, lut16 entry counts two, so larger numbers
// could not be written.
constexpr uint32_t kMaxChannels = 0xFF;
constexpr uint32_t kMaxTableEntries = 0xFFFF;

}  // namespace

bool LutGridNodes(uint32_t gridPoints, uint32_t inputChannels, uint64_t limit, uint64_t& nodes) {
    // A grid of 0 points skips the loop and gives 0 nodes, even with no inputs; otherwise no
    // inputs give the empty product, 1.
    nodes = gridPoints == 0 ? 0 : 1;
    for (uint32_t k = 0; k < inputChannels && nodes != 0; ++k) {
        // The running product stops as soon as it passes the limit, so it cannot overflow.
        nodes *= gridPoints;
        if (nodes > limit) return false;
    }
    // Still needed when the loop does not run: with no inputs, 1 node exceeds a limit of 0.
    return nodes <= limit;
}

uint64_t LutTagBytes(bool lut8, uint32_t i, uint32_t n, uint32_t o, uint32_t m, uint32_t g) {
    uint64_t nodes = 0;
    // No tag of more than 4 GiB can exist; a grid past that is not counted further.
    if (!LutGridNodes(g, i, UINT32_MAX, nodes)) return UINT64_MAX;
    // With 3 inputs, 3 outputs, 256 entries and 33 grid points: 768 + 35937 * 3 + 768 = 109347
    // entries, so a lut8 takes 109395 bytes and a lut16 218746.
    const uint64_t entries = uint64_t(i) * n + nodes * o + uint64_t(o) * m;
    return lut8 ? 48 + entries : 52 + 2 * entries;
}

template <typename Entry>
void iccLutType<Entry>::Clear() {
    // The lut8 views point into raw, which the base releases.
    inputTables = outputTables = clut = nullptr;
    inputStorage_.clear();
    outputStorage_.clear();
    clutStorage_.clear();
    matrix.fill(0);
    inputChannels = outputChannels = gridPoints = 0;
    // The lut8 entry counts stay at their constant 256, which GetRequiredSize and SameShape go on
    // using.
    if constexpr (!kIsLut8) inputEntries = outputEntries = 0;
    inputTableCount = clutCount = outputTableCount = 0;
    iccTagType::Clear();
}

template <typename Entry>
uint32_t iccLutType<Entry>::GetRequiredSize() {
    const uint64_t bytes = LutTagBytes(kIsLut8, inputChannels, inputEntries, outputChannels,
                                       outputEntries, gridPoints);
    // Clamped, not cut to 32 bits: a wrapped size could come out small and let HoldsTables accept
    // a tag that is far too short.
    return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}

template <typename Entry>
iccStatus iccLutType<Entry>::ReadCounts(const ByteReader& tag, LutCounts& counts) const {
    // Works on a copy, so the caller's reader keeps its position.
    ByteReader in = tag;
    uint8_t i = 0, o = 0, g = 0;
    if (in.size() < kFixedSize || !in.seek(kLutCountsOffset) || !in.u8(i) || !in.u8(o) || !in.u8(g))
        return Corrupt(kIsLut8 ? "lut8: tag smaller than its fixed part"
                               : "lut16: tag smaller than its fixed part");
    uint16_t n = kLut8TableEntries, m = kLut8TableEntries;
    if constexpr (!kIsLut8) {
        if (!in.seek(kLut16EntriesOffset) || !in.u16(n) || !in.u16(m))
            return Corrupt("lut16: tag smaller than its fixed part");
    }
    // The grid may not claim more nodes than the tag has bytes: checked before any sum.
    uint64_t nodes = 0;
    // This bound also keeps the products below within 64 bits: the node count is at most the tag
    // size and is multiplied by a one-byte output count.
    if (!LutGridNodes(g, i, size, nodes))
        return Corrupt(kIsLut8 ? "lut8: CLUT grid larger than the tag"
                               : "lut16: CLUT grid larger than the tag");
    counts = {i, o, g, n, m, uint64_t(i) * n, nodes * o, uint64_t(o) * m};
    // The three tables lie back to back after the fixed part, so one check of their summed entries
    // covers them all.
    if (!in.fits(kFixedSize, counts.input + counts.clut + counts.output, sizeof(Entry)))
        return Corrupt(kIsLut8 ? "lut8: tables past the end of the tag"
                               : "lut16: tables past the end of the tag");
    return kStatusOk;
}

template <typename Entry>
iccStatus iccLutType<Entry>::Decode() {
    if (CheckTypeSignature(kSignature).failed())
        return Corrupt(kIsLut8 ? "lut8: type signature not 'mft1'"
                               : "lut16: type signature not 'mft2'");
    ByteReader in = Reader();
    LutCounts counts;
    const iccStatus read = ReadCounts(in, counts);
    if (read.failed()) return read;

    std::array<int32_t, kLutMatrixSize> newMatrix{};
    // The results of this seek and of the reads need no check: ReadCounts has already required the
    // fixed part, and the matrix fills its bytes 12 to 47.
    in.seek(kLutMatrixOffset);
    for (auto& value : newMatrix) in.s15Fixed16(value);

    // lut16 tables are read before any member changes, so a failed allocation leaves the
    // object as it was.
    Table input, grid, output;
    if constexpr (!kIsLut8) {
        input.resize(size_t(counts.input));
        grid.resize(size_t(counts.clut));
        output.resize(size_t(counts.output));
        // The reads follow the order of the tables in the tag: input, CLUT, output.
        in.seek(kFixedSize);
        // Sizes were checked against the bytes above; each table is read in one run.
        if (!in.u16s(input.data(), input.size()) || !in.u16s(grid.data(), grid.size()) ||
            !in.u16s(output.data(), output.size()))
            return Corrupt("lut16: tables past the end of the tag");
    }
    TakeDecoded(counts, newMatrix, std::move(input), std::move(grid), std::move(output));
    return kStatusOk;
}

template <typename Entry>
void iccLutType<Entry>::TakeDecoded(const LutCounts& counts,
                                    const std::array<int32_t, kLutMatrixSize>& newMatrix,
                                    Table input, Table grid, Table output) {
    inputChannels = counts.inputChannels;
    outputChannels = counts.outputChannels;
    gridPoints = counts.gridPoints;
    inputEntries = counts.inputEntries;
    outputEntries = counts.outputEntries;
    // The casts lose nothing, as ReadCounts found that these entries fit in the tag. They must
    // come before the offsets below, which are computed from inputTableCount and clutCount.
    inputTableCount = uint32_t(counts.input);
    clutCount = uint32_t(counts.clut);
    outputTableCount = uint32_t(counts.output);
    matrix = newMatrix;
    // A lut8 pointer leads straight into raw, so a write through it changes the tag bytes at once,
    // and it is valid only as long as that buffer is.
    if constexpr (kIsLut8) {
        uint8_t* base = raw.get();
        inputTables = base + InputOffset();
        clut = base + ClutOffset();
        outputTables = base + OutputOffset();
    } else {
        inputStorage_ = std::move(input);
        clutStorage_ = std::move(grid);
        outputStorage_ = std::move(output);
        // Taken after the moves, so that the pointers refer to the storage the object now owns.
        inputTables = inputStorage_.data();
        clut = clutStorage_.data();
        outputTables = outputStorage_.data();
    }
}

// The counts are public members and can be changed without the bytes following, so both the size
// they call for and the real lengths of the lut16 arrays are compared again before raw is written.
template <typename Entry>
bool iccLutType<Entry>::HoldsTables() {
    if (!raw || size < GetRequiredSize() || size < kFixedSize) return false;
    if constexpr (!kIsLut8) {
        if (inputStorage_.size() != inputTableCount || clutStorage_.size() != clutCount ||
            outputStorage_.size() != outputTableCount)
            return false;
    }
    // The table counts are kept apart from the channel and grid counts, so the end they give is
    // checked as well.
    return OutputOffset() + uint64_t(sizeof(Entry)) * outputTableCount <= size;
}

// Writes big-endian without any check, so callers first make sure that raw holds the fixed part. A
// value of 1.0, 0x00010000, is stored as 00 01 00 00.
template <typename Entry>
void iccLutType<Entry>::StoreMatrix() {
    for (uint32_t k = 0; k < kLutMatrixSize; ++k)
        StoreBE32(raw.get() + kLutMatrixOffset + 4 * k, uint32_t(matrix[k]));
}

template <typename Entry>
iccStatus iccLutType<Entry>::StoreTable(std::span<const Entry> entries, Entry* table,
                                        uint32_t count, uint64_t offset) {
    // Entries beyond count are ignored; too few are refused before anything is written.
    if (!HoldsTables() || entries.size() < count)
        return kStatusFailed.Because("lut: table has fewer entries than its layout");
    if (count == 0) return kStatusOk;
    // Encode passes the table's own storage, which then needs no copy. For lut8 this copy already
    // lands in raw; lut16 must still be written out below.
    if (entries.data() != table) std::copy_n(entries.data(), count, table);
    if constexpr (!kIsLut8) {
        uint8_t* out = raw.get() + offset;
        for (uint32_t k = 0; k < count; ++k) StoreBE16(out + 2 * k, table[k]);
    }
    return kStatusOk;
}

template <typename Entry>
iccStatus iccLutType<Entry>::SetInputTables(std::span<const Entry> entries) {
    return StoreTable(entries, inputTables, inputTableCount, InputOffset());
}

template <typename Entry>
iccStatus iccLutType<Entry>::SetOutputTables(std::span<const Entry> entries) {
    return StoreTable(entries, outputTables, outputTableCount, OutputOffset());
}

template <typename Entry>
iccStatus iccLutType<Entry>::SetClut(std::span<const Entry> entries) {
    return StoreTable(entries, clut, clutCount, ClutOffset());
}

template <typename Entry>
iccStatus iccLutType<Entry>::SetMatrix(std::span<const int32_t, kLutMatrixSize> values) {
    // The matrix lies in the fixed part, so it can be set without the tables being checked.
    if (!raw || size < kFixedSize)
        return kStatusFailed.Because("lut: no tables to hold the matrix");
    std::copy(values.begin(), values.end(), matrix.begin());
    StoreMatrix();
    return kStatusOk;
}

template <typename Entry>
iccStatus iccLutType<Entry>::SetMatrixValues(std::span<const double, kLutMatrixSize> values) {
    std::array<int32_t, kLutMatrixSize> fixed{};
    // s15Fixed16 counts in steps of 1/65536: 0.5 becomes 32768.
    for (uint32_t k = 0; k < kLutMatrixSize; ++k) fixed[k] = DoubleToS15Fixed16(values[k]);
    return SetMatrix(fixed);
}

template <typename Entry>
void iccLutType<Entry>::GetMatrixValues(std::span<double, kLutMatrixSize> out) const {
    for (uint32_t k = 0; k < kLutMatrixSize; ++k) out[k] = S15Fixed16ToDouble(matrix[k]);
}

// The first input varies slowest. With 33 grid points, 3 outputs and indices 1, 2, 3, node goes 1,
// 35, 1158 and the result is clut + 3474. Values changed through the pointer reach the tag bytes
// of a lut16 only when it is stored again, by Encode for instance.
template <typename Entry>
Entry* iccLutType<Entry>::GetClutNode(std::span<const uint32_t> indices) {
    if (!clut || clutCount == 0 || outputChannels == 0 || indices.size() < inputChannels)
        return nullptr;
    uint64_t node = 0;
    for (uint32_t k = 0; k < inputChannels; ++k) {
        if (indices[k] >= gridPoints) return nullptr;
        node = node * gridPoints + indices[k];
        // Keeping node below the 32-bit clutCount also keeps the next multiplication within 64
        // bits.
        if (node >= clutCount) return nullptr;
    }
    const uint64_t first = node * outputChannels;
    if (first + outputChannels > clutCount) return nullptr;
    return clut + first;
}

template <typename Entry>
iccStatus iccLutType<Entry>::Encode() {
    // lut8 tables are already in raw, so after this check just the matrix is left to write; lut16
    // tables are written back in full.
    if (!HoldsTables()) return kStatusFailed.Because("lut: no tables to encode");
    StoreMatrix();
    if constexpr (!kIsLut8) {
        iccStatus status = StoreTable(inputStorage_, inputTables, inputTableCount, InputOffset());
        if (status.ok())
            status = StoreTable(outputStorage_, outputTables, outputTableCount, OutputOffset());
        if (status.ok()) status = StoreTable(clutStorage_, clut, clutCount, ClutOffset());
        return status;
    }
    return kStatusOk;
}

template <typename Entry>
iccStatus iccLutType<Entry>::TakeTables(iccLutType& source) {
    // Equal shapes give both tags the same layout, so the one tablesEnd marks the end of the
    // tables in either.
    if (!SameShape(source)) return kStatusFailed.Because("lut: tables of another shape");
    const uint32_t tablesEnd = GetRequiredSize();
    const iccTagBytes tables = source.EncodedBytes();
    if (tables.status.failed()) return tables.status;
    const iccTagBytes own = EncodedBytes();
    if (own.status.failed()) return own.status;
    if (tables.bytes.size() < tablesEnd || own.bytes.size() < tablesEnd)
        return kStatusFailed.Because("lut: tables shorter than their layout");
    try {
        std::vector<uint8_t> image(own.bytes.begin(), own.bytes.end());
        // Everything up to tablesEnd, prefix and counts included, comes from source; the length
        // and the bytes after it stay this tag's own.
        std::copy_n(tables.bytes.begin(), tablesEnd, image.begin());
        return SetRawData(image.data(), uint32_t(image.size()));
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

template <typename Entry>
iccStatus iccLutType<Entry>::ToBigEndian() {
    const iccStatus status = CheckImageType(kSignature);
    if (status.failed()) return status;
    if (size < kFixedSize) return Corrupt("lut: tag ends before its tables");
    uint8_t* p = raw.get();
    for (uint32_t k = 0; k < kLutMatrixSize; ++k) SwapUInt32(p + kLutMatrixOffset + 4 * k);
    if constexpr (!kIsLut8) {
        uint16_t n, m;
        // Taken before the swap, while they are in host order: on a little-endian machine 256
        // would read as 1 afterwards.
        std::memcpy(&n, p + kLut16EntriesOffset, 2);
        std::memcpy(&m, p + kLut16EntriesOffset + 2, 2);
        SwapUInt16(p + kLut16EntriesOffset);
        SwapUInt16(p + kLut16EntriesOffset + 2);
        const uint32_t i = p[kLutCountsOffset], o = p[kLutCountsOffset + 1],
                       g = p[kLutCountsOffset + 2];
        uint64_t nodes = 0;
        if (!LutGridNodes(g, i, size, nodes)) return Corrupt("lut: CLUT grid larger than the tag");
        const uint64_t entries = uint64_t(i) * n + nodes * o + uint64_t(o) * m;
        // Dividing the room instead of doubling the entries avoids overflow, and the subtraction
        // cannot wrap because size was checked against kFixedSize above.
        if (entries > (size - kFixedSize) / 2)
            return Corrupt("lut: tables past the end of the tag");
        for (uint64_t k = 0; k < entries; ++k) SwapUInt16(p + kFixedSize + 2 * k);
    }
    return kStatusOk;
}

template <typename Entry>
iccStatus iccLutType<Entry>::BuildEmpty(uint32_t i, uint32_t n, uint32_t o, uint32_t m,
                                        uint32_t g) {
    if (i > kMaxChannels || o > kMaxChannels || g > kMaxChannels || n > kMaxTableEntries ||
        m > kMaxTableEntries)
        return kStatusNotSupported.Because("lut: more channels or table entries than supported");
    const uint64_t bytes = LutTagBytes(kIsLut8, i, n, o, m, g);
    // A tag size is a 32-bit number: a larger image cannot be held.
    if (bytes > UINT32_MAX) return kStatusNoMemory;
    std::vector<uint8_t> image;
    try {
        // The zero fill also covers the matrix, so a new tag starts with an all-zero matrix, not
        // the identity.
        image.assign(size_t(bytes), 0);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    const uint32_t signature = kSignature;
    // Numbers go in as host-order bytes, the form ToBigEndian starts from.
    std::memcpy(image.data(), &signature, 4);
    image[kLutCountsOffset] = uint8_t(i);
    image[kLutCountsOffset + 1] = uint8_t(o);
    image[kLutCountsOffset + 2] = uint8_t(g);
    if constexpr (!kIsLut8) {
        const uint16_t inEntries = uint16_t(n), outEntries = uint16_t(m);
        std::memcpy(image.data() + kLut16EntriesOffset, &inEntries, 2);
        std::memcpy(image.data() + kLut16EntriesOffset + 2, &outEntries, 2);
    }
    return SetData(image.data(), uint32_t(bytes), true);
}

// The header declares these two instantiations extern, so code that includes it links to the
// bodies compiled here.
template class iccLutType<uint8_t>;
template class iccLutType<uint16_t>;
