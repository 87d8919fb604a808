#include "model/lut_folder.h"

#include <charconv>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "model/lut_type.h"

iccStatus LutFolderPath(const std::string& folder, const char* name, std::string& path) {
    std::string joined;
    if (!JoinPath(folder, name, joined)) return kStatusFileError;
    path = std::move(joined);
    return kStatusOk;
}

bool ParseLutUnsigned(std::string_view token, uint32_t& value) {
    if (!token.empty() && token.front() == '+') return false;
    return ParseUnsigned(token, value);
}

// ---- The folder of a lut8/lut16 tag ----

namespace {

struct LutHeaderCounts {
    uint32_t tagBytes = 0;
    uint32_t inputChannels = 0;
    uint32_t outputChannels = 0;
    uint32_t inputEntries = kLut8TableEntries;
    uint32_t outputEntries = kLut8TableEntries;
    uint32_t gridPoints = 0;
};

// The first two words of the next line, the first beginning with key.
bool ReadKeyLine(iccTextLineReader& in, std::string_view key, std::string& value) {
    std::string line;
    if (!in.ReadLine(line)) return false;
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.size() < 2 || !StartsWith(words[0], key)) return false;
    value.assign(words[1]);
    return true;
}

// One "key: %u" line whose key begins with the expected name and whose value is at most max.
bool ReadCountLine(iccTextLineReader& in, std::string_view key, uint32_t max, uint32_t& value) {
    std::string word;
    return ReadKeyLine(in, key, word) && ParseLutUnsigned(word, value) && value <= max;
}

iccStatus ReadLutHeader(const std::string& path, bool lut8, LutHeaderCounts& counts) {
    iccTextLineReader in;
    if (in.Open(path) != kStatusOk) return kStatusFileError;
    std::string signature;
    if (!ReadKeyLine(in, "icTagTypeSignature", signature)) return kStatusFileError;
    if (TextToSignature(signature.c_str()) != (lut8 ? kLut8Signature : kLut16Signature))
        return kStatusFileError;
    bool ok = ReadCountLine(in, "Tag_Bytes", UINT32_MAX, counts.tagBytes) &&
              ReadCountLine(in, "InputChan", 0xFF, counts.inputChannels) &&
              ReadCountLine(in, "OutputChan", 0xFF, counts.outputChannels);
    if (ok && !lut8)
        ok = ReadCountLine(in, "Input_Entries", 0xFFFF, counts.inputEntries) &&
             ReadCountLine(in, "Output_Entries", 0xFFFF, counts.outputEntries);
    ok = ok && ReadCountLine(in, "Clut_Size", 0xFF, counts.gridPoints);
    return ok ? kStatusOk : kStatusFileError;
}

// A file of rows tokens-per-row numbers needs at least one digit and one separator for each
// (the last separator may be missing). Checked before the tag is rebuilt, so that a header
// claiming a huge table cannot make the import allocate for data the folder does not hold.
bool FileCanHold(const std::string& path, uint64_t rows, uint64_t tokensPerRow) {
    std::error_code error;
    const uint64_t bytes = std::filesystem::file_size(path, error);
    if (error) return false;
    if (rows == 0 || tokensPerRow == 0) return true;
    if (tokensPerRow > UINT64_MAX / 2 / rows) return false;
    return bytes >= 2 * rows * tokensPerRow - 1;
}

// Rows r = 0 ... rows - 1, each "r v0 v1 ..." with one value per column; value c of row r goes
// to table[c * rows + r].
template <typename Entry>
bool ReadTableRows(iccTextLineReader& in, uint32_t rows, uint32_t columns, Entry* table) {
    std::string token;
    uint32_t value = 0;
    for (uint32_t r = 0; r < rows; ++r) {
        if (!in.NextToken(token) || !ParseLutUnsigned(token, value) || value != r) return false;
        for (uint32_t c = 0; c < columns; ++c) {
            if (!in.NextToken(token) || !ParseLutUnsigned(token, value)) return false;
            table[uint64_t(c) * rows + r] = Entry(value);  // kept modulo the entry width
        }
    }
    return true;
}

// Nodes n = 0 ... nodes - 1, each "n v0 ... v(o-1)" stored one after another.
template <typename Entry>
bool ReadClutRows(iccTextLineReader& in, uint64_t nodes, uint32_t outputs, Entry* clut) {
    std::string token;
    uint32_t value = 0;
    Entry* next = clut;
    for (uint64_t node = 0; node < nodes; ++node) {
        if (!in.NextToken(token) || !ParseLutUnsigned(token, value) || value != node) return false;
        for (uint32_t k = 0; k < outputs; ++k) {
            if (!in.NextToken(token) || !ParseLutUnsigned(token, value)) return false;
            *next++ = Entry(value);
        }
    }
    return true;
}

void WriteUnsigned(iccTextFileWriter& out, uint32_t value, char separator) {
    char text[16];
    auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    *end++ = separator;
    out.Write(std::string_view(text, size_t(end - text)));
}

template <typename Entry>
void WriteTableRows(iccTextFileWriter& out, uint32_t rows, uint32_t columns, const Entry* table) {
    for (uint32_t r = 0; r < rows; ++r) {
        WriteUnsigned(out, r, ' ');
        for (uint32_t c = 0; c < columns; ++c)
            WriteUnsigned(out, table[uint64_t(c) * rows + r], ' ');
        out.Write("\n");
    }
}

}  // namespace

template <typename Entry>
iccStatus iccLutType<Entry>::ExportToFolder(const std::string& folder) {
    if (!HoldsTables()) return kStatusFailed;
    try {
        std::error_code ignored;
        std::filesystem::create_directory(folder, ignored);
        std::string path;
        iccTextFileWriter out;

        if (LutFolderPath(folder, "header.txt", path) != kStatusOk || out.Open(path) != kStatusOk)
            return kStatusFileError;
        out.Write("icTagTypeSignature: " + SignatureToText(typeSignature) + "\n");
        out.Write("Tag_Bytes: " + std::to_string(size) + "\n");
        out.Write("InputChan: " + std::to_string(inputChannels) + "\n");
        out.Write("OutputChan: " + std::to_string(outputChannels) + "\n");
        if constexpr (!kIsLut8) {
            out.Write("Input_Entries: " + std::to_string(inputEntries) + "\n");
            out.Write("Output_Entries: " + std::to_string(outputEntries) + "\n");
        }
        out.Write("Clut_Size: " + std::to_string(gridPoints) + "\n");
        if (out.Close() != kStatusOk) return kStatusFileError;

        if (LutFolderPath(folder, "matrix.txt", path) != kStatusOk || out.Open(path) != kStatusOk)
            return kStatusFileError;
        for (uint32_t k = 0; k < kLutMatrixSize; ++k) {
            WriteUnsigned(out, k, ' ');
            out.Write(FormatFixed6(S15Fixed16ToDouble(matrix[k])) + "\n");
        }
        if (out.Close() != kStatusOk) return kStatusFileError;

        if (LutFolderPath(folder, "InputCurves.txt", path) != kStatusOk ||
            out.Open(path) != kStatusOk)
            return kStatusFileError;
        WriteTableRows(out, inputEntries, inputChannels, inputTables);
        if (out.Close() != kStatusOk) return kStatusFileError;

        if (LutFolderPath(folder, "OutputCurves.txt", path) != kStatusOk ||
            out.Open(path) != kStatusOk)
            return kStatusFileError;
        WriteTableRows(out, outputEntries, outputChannels, outputTables);
        if (out.Close() != kStatusOk) return kStatusFileError;

        if (LutFolderPath(folder, "clut.txt", path) != kStatusOk || out.Open(path) != kStatusOk)
            return kStatusFileError;
        const uint32_t nodes = outputChannels == 0 ? 0 : clutCount / outputChannels;
        for (uint32_t node = 0; node < nodes; ++node) {
            WriteUnsigned(out, node, ' ');
            for (uint32_t k = 0; k < outputChannels; ++k)
                WriteUnsigned(out, clut[uint64_t(node) * outputChannels + k], ' ');
            out.Write("\n");
        }
        return out.Close();
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

template <typename Entry>
iccStatus iccLutType<Entry>::ImportFromFolder(const std::string& folder) {
    try {
        std::string headerPath, inputPath, outputPath, matrixPath, clutPath;
        if (LutFolderPath(folder, "header.txt", headerPath) != kStatusOk ||
            LutFolderPath(folder, "InputCurves.txt", inputPath) != kStatusOk ||
            LutFolderPath(folder, "OutputCurves.txt", outputPath) != kStatusOk ||
            LutFolderPath(folder, "matrix.txt", matrixPath) != kStatusOk ||
            LutFolderPath(folder, "clut.txt", clutPath) != kStatusOk)
            return kStatusFileError;

        LutHeaderCounts counts;
        iccStatus status = ReadLutHeader(headerPath, kIsLut8, counts);
        if (status != kStatusOk) return status;
        const uint64_t bytes =
            LutTagBytes(kIsLut8, counts.inputChannels, counts.inputEntries, counts.outputChannels,
                        counts.outputEntries, counts.gridPoints);
        if (bytes != counts.tagBytes) return kStatusFileError;
        uint64_t nodes = 0;
        LutGridNodes(counts.gridPoints, counts.inputChannels, UINT32_MAX, nodes);
        if (counts.outputChannels == 0) nodes = 0;
        if (!FileCanHold(inputPath, counts.inputEntries, 1 + uint64_t(counts.inputChannels)) ||
            !FileCanHold(outputPath, counts.outputEntries, 1 + uint64_t(counts.outputChannels)) ||
            !FileCanHold(clutPath, nodes, 1 + uint64_t(counts.outputChannels)))
            return kStatusFileError;

        status = BuildEmpty(counts.inputChannels, counts.inputEntries, counts.outputChannels,
                            counts.outputEntries, counts.gridPoints);
        if (status != kStatusOk) return status;
        if (size != counts.tagBytes) return kStatusFileError;

        {
            iccTextLineReader in;
            if (in.Open(inputPath) != kStatusOk ||
                !ReadTableRows(in, inputEntries, inputChannels, inputTables))
                return kStatusFileError;
            status = SetInputTables(std::span<const Entry>(inputTables, inputTableCount));
            if (status != kStatusOk) return status;
        }
        {
            iccTextLineReader in;
            if (in.Open(outputPath) != kStatusOk ||
                !ReadTableRows(in, outputEntries, outputChannels, outputTables))
                return kStatusFileError;
            status = SetOutputTables(std::span<const Entry>(outputTables, outputTableCount));
            if (status != kStatusOk) return status;
        }
        {
            iccTextLineReader in;
            if (in.Open(matrixPath) != kStatusOk) return kStatusFileError;
            std::array<double, kLutMatrixSize> values{};
            std::string token;
            uint32_t index = 0;
            for (uint32_t k = 0; k < kLutMatrixSize; ++k) {
                if (!in.NextToken(token) || !ParseLutUnsigned(token, index) || index != k ||
                    !in.NextToken(token) || !ParseDouble(token, values[k]))
                    return kStatusFileError;
            }
            status = SetMatrixValues(values);
            if (status != kStatusOk) return status;
        }
        {
            iccTextLineReader in;
            if (in.Open(clutPath) != kStatusOk || !ReadClutRows(in, nodes, outputChannels, clut))
                return kStatusFileError;
            status = SetClut(std::span<const Entry>(clut, clutCount));
            if (status != kStatusOk) return status;
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

template iccStatus iccLutType<uint8_t>::ExportToFolder(const std::string&);
template iccStatus iccLutType<uint8_t>::ImportFromFolder(const std::string&);
template iccStatus iccLutType<uint16_t>::ExportToFolder(const std::string&);
template iccStatus iccLutType<uint16_t>::ImportFromFolder(const std::string&);
