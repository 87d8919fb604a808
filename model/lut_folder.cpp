/*
 * Moves the tables of a lut8 or lut16 tag into a folder of five text files and back. The counts in
 * header.txt decide how many rows and columns the other files must have, so import reads it first,
 * checks the counts against the recorded size, and reads all the data before it rebuilds the tag.
 * Curve tables are stored channel after channel but written one entry per line, which means they
 * are transposed both ways, while the colour table keeps its order. Failures come back as a
 * status, and a refused token is also recorded in the caller's fault.
 */
#include "model/lut_folder.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "model/lut_type.h"

// Joining into a local string leaves path unchanged when the join fails.
iccStatus LutFolderPath(const std::string& folder, const char* name, std::string& path) {
    std::string joined;
    if (!JoinPath(folder, name, joined))
        return kStatusFileError.Because("table folder: no folder named, or its path too long");
    path = std::move(joined);
    return kStatusOk;
}

namespace {

// The file name of folder opened for writing.
iccStatus OpenFolderFile(const std::string& folder, const char* name, std::string& path,
                         iccTextFileWriter& out) {
    // The one writer serves file after file, so a caller closes it before coming here again. path
    // receives the name of the file being opened.
    if (const iccStatus joined = LutFolderPath(folder, name, path); joined.failed()) return joined;
    return out.Open(path);
}

}  // namespace

// A leading plus sign is refused here, before ParseUnsigned sees the token, so "+3" is no row
// number just as it is no value in CheckBoundedValue.
bool ParseLutUnsigned(std::string_view token, uint32_t& value) {
    if (!token.empty() && token.front() == '+') return false;
    return ParseUnsigned(token, value);
}

bool CheckBoundedValue(const iccTextLineReader& in, std::string_view token, uint32_t max,
                       iccTextFault* fault, uint32_t& value) {
    // Digits only, read in one pass; a value past 32 bits is out of range like one past max.
    uint64_t number = 0;
    bool beyond32Bits = false;
    // The whole token is scanned even once it is too large, so "99999999999x" is reported as not a
    // number rather than as out of range.
    for (const char c : token) {
        if (c < '0' || c > '9') return in.Refuse(fault, token, "is not an unsigned number");
        number = number * 10 + uint64_t(c - '0');
        // Holding the number at 2^32 keeps the 64-bit arithmetic from overflowing however long the
        // token is: the next step gives at most 10 * 2^32 + 9, which is cut back again.
        if (number > UINT32_MAX) {
            beyond32Bits = true;
            number = UINT32_MAX + uint64_t(1);
        }
    }
    // An empty token passes the loop without a complaint and would otherwise count as 0.
    if (token.empty()) return in.Refuse(fault, token, "is not an unsigned number");
    if (beyond32Bits || number > max)
        return in.Refuse(fault, token, "is out of range (0 to " + std::to_string(max) + ")");
    value = uint32_t(number);
    return true;
}

// The upper limit in the message is 32768 - 1/65536, the largest s15Fixed16 number. When the range
// check refuses a token, value already holds the parsed number, so callers use it only after true.
bool CheckMatrixValue(const iccTextLineReader& in, std::string_view token, iccTextFault* fault,
                      double& value) {
    if (!ParseDouble(token, value)) return in.Refuse(fault, token, "is not a finite number");
    if (!FitsS15Fixed16(value))
        return in.Refuse(fault, token, "is out of range (-32768 to 32767.999985)");
    return true;
}

// ---- The folder of a lut8/lut16 tag ----

namespace {

// The entry counts start at the lut8 size because a lut8 header has no lines for them; a lut16
// header overwrites both.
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
    // Matching only the beginning lets the colon stay on the word: "InputChan: 3" splits into
    // "InputChan:" and "3". Words after the second are ignored.
    if (words.size() < 2 || !StartsWith(words[0], key)) return false;
    // The words are views into line, which ends with this call, so the value has to be copied out.
    value.assign(words[1]);
    return true;
}

// An unsigned decimal token no larger than max; a token that is not one, or too large, is
// recorded in fault with its file and line.
bool ReadBoundedToken(iccTextLineReader& in, uint32_t max, iccTextFault* fault, uint32_t& value) {
    // The quick read handles ordinary values. This relies on it leaving the token unread when it
    // gives false, because NextToken then fetches that same token to find out what is wrong with
    // it. At the end of the file the result is false with nothing recorded in fault.
    if (in.NextShortUnsigned(max, value)) return true;
    std::string_view token;
    if (!in.NextToken(token)) return false;
    return CheckBoundedValue(in, token, max, fault, value);
}

// One "key: %u" line whose key begins with the expected name and whose value is at most max.
bool ReadCountLine(iccTextLineReader& in, std::string_view key, uint32_t max, iccTextFault* fault,
                   uint32_t& value) {
    // A missing line or another key fails without an entry in fault; only a bad value is recorded
    // there.
    std::string word;
    return ReadKeyLine(in, key, word) && CheckBoundedValue(in, word, max, fault, value);
}

// The lines must come in the order ExportToFolder writes them, since each read takes the next line
// and never searches. After a failure counts may be partly filled.
iccStatus ReadLutHeader(const std::string& path, bool lut8, LutHeaderCounts& counts,
                        iccTextFault* fault) {
    iccTextLineReader in;
    if (const iccStatus opened = in.Open(path); opened.failed()) return opened;
    std::string signature;
    if (!ReadKeyLine(in, "icTagTypeSignature", signature))
        return kStatusFileError.Because("header.txt: no icTagTypeSignature line first");
    if (TextToSignature(signature.c_str()) != (lut8 ? kLut8Signature : kLut16Signature)) {
        in.Refuse(fault, signature, lut8 ? "is not the type mft1" : "is not the type mft2");
        return kStatusFileError.Because("header.txt: icTagTypeSignature is not the table's type");
    }
    // The && chain stops at the first line that fails, so fault describes that line and no later
    // one. Channel counts and grid points are limited to 255 and entry counts to 65535.
    bool ok = ReadCountLine(in, "Tag_Bytes", UINT32_MAX, fault, counts.tagBytes) &&
              ReadCountLine(in, "InputChan", 0xFF, fault, counts.inputChannels) &&
              ReadCountLine(in, "OutputChan", 0xFF, fault, counts.outputChannels);
    // A lut8 header goes straight from OutputChan to Clut_Size: five lines in all against seven
    // for lut16.
    if (ok && !lut8)
        ok = ReadCountLine(in, "Input_Entries", 0xFFFF, fault, counts.inputEntries) &&
             ReadCountLine(in, "Output_Entries", 0xFFFF, fault, counts.outputEntries);
    ok = ok && ReadCountLine(in, "Clut_Size", 0xFF, fault, counts.gridPoints);
    return ok ? kStatusOk
              : kStatusFileError.Because(
                    "header.txt: a count line missing, out of order or out "
                    "of range");
}

// Rows r = 0 ... rows - 1 of a data file, each "r v0 v1 ..." with one value per column, no
// value above max. The values are collected row after row as they are read, so that what is
// held never exceeds what the file really holds, whatever its size claims.
template <typename Entry>
bool ReadRows(const std::string& path, uint64_t rows, uint32_t columns, uint32_t max,
              iccTextFault* fault, std::vector<Entry>& values) {
    iccTextLineReader in;
    if (in.Open(path).failed()) return false;
    // The product is formed in 64 bits. The cap limits only the first reservation; a larger table
    // grows as its values arrive.
    values.reserve(
        size_t(std::min<uint64_t>(rows * columns, kMostReservedValueBytes / sizeof(Entry))));
    uint32_t value = 0;
    for (uint64_t r = 0; r < rows; ++r) {
        // The row number is read with the widest limit, so a wrong one reaches the comparison
        // below and is reported with the row expected. This catches a missing, repeated or surplus
        // value near where it happens, because the following tokens no longer line up.
        if (!ReadBoundedToken(in, UINT32_MAX, fault, value)) return false;
        if (value != r)
            return in.Refuse(fault, std::to_string(value),
                             "is not the expected row " + std::to_string(r));
        for (uint32_t c = 0; c < columns; ++c) {
            // max is what makes the cast to Entry lossless, so it must not exceed the largest
            // Entry. Text after the last row is not looked at.
            if (!ReadBoundedToken(in, max, fault, value)) return false;
            values.push_back(Entry(value));
        }
    }
    return true;
}

// Places the rows of a table file into the table: value c of row r goes to
// table[c * rows + r].
template <typename Entry>
void PlaceRows(const std::vector<Entry>& values, uint32_t rows, uint32_t columns, Entry* table) {
    // With 256 rows and 3 columns, value 1 of row 2 moves from values[2 * 3 + 1 = 7] to table[1 *
    // 256 + 2 = 258]. The caller guarantees rows * columns elements on both sides.
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            table[uint64_t(c) * rows + r] = values[uint64_t(r) * columns + c];
}

// Expects nine pairs of a running number from 0 to 8 and a value. A wrong running number fails
// without an entry in fault, whereas a bad value is recorded.
bool ReadMatrixValues(const std::string& path, iccTextFault* fault,
                      std::array<double, kLutMatrixSize>& values) {
    iccTextLineReader in;
    if (in.Open(path).failed()) return false;
    std::string token;
    uint32_t index = 0;
    for (uint32_t k = 0; k < kLutMatrixSize; ++k) {
        if (!in.NextToken(token) || !ParseLutUnsigned(token, index) || index != k ||
            !in.NextToken(token))
            return false;
        if (!CheckMatrixValue(in, token, fault, values[k])) return false;
    }
    return true;
}

void WriteUnsigned(iccTextFileWriter& out, uint32_t value, char separator) {
    char text[16];
    // A 32-bit value has at most ten digits, so the conversion cannot run out of room and its
    // error needs no check. The last byte of the buffer is held back for the separator.
    auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    *end++ = separator;
    out.Write(std::string_view(text, size_t(end - text)));
}

// The reverse of PlaceRows: it walks the channel-by-channel table across the channels, so each
// line holds one entry of every channel. The row number in front is what ReadRows checks.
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

// Writes the five files one after another and returns at the first failure, leaving the files
// already closed in the folder.
template <typename Entry>
iccStatus iccLutType<Entry>::ExportToFolder(const std::string& folder) {
    if (!HoldsTables()) return kStatusFailed.Because("lut: no tables to export");
    try {
        // The error is ignored because the folder may exist already; if it could not be made,
        // opening header.txt reports the failure. Only the last folder of the path is created, so
        // its parent must exist.
        std::error_code ignored;
        std::filesystem::create_directory(folder, ignored);
        std::string path;
        iccTextFileWriter out;

        if (const iccStatus opened = OpenFolderFile(folder, "header.txt", path, out);
            opened.failed())
            return opened;
        out.Write("icTagTypeSignature: " + SignatureToText(typeSignature) + "\n");
        // The size the tables take, which the import checks against the counts: bytes a tag
        // holds after its tables are not part of the folder.
        out.Write("Tag_Bytes: " + std::to_string(GetRequiredSize()) + "\n");
        // The key names and their order are those ReadLutHeader demands, so a change here needs
        // the same change there.
        out.Write("InputChan: " + std::to_string(inputChannels) + "\n");
        out.Write("OutputChan: " + std::to_string(outputChannels) + "\n");
        if constexpr (!kIsLut8) {
            out.Write("Input_Entries: " + std::to_string(inputEntries) + "\n");
            out.Write("Output_Entries: " + std::to_string(outputEntries) + "\n");
        }
        out.Write("Clut_Size: " + std::to_string(gridPoints) + "\n");
        // The results of the single writes are not looked at; the status of Close is what decides
        // whether the file counts as written.
        if (const iccStatus closed = out.Close(); closed.failed()) return closed;

        if (const iccStatus opened = OpenFolderFile(folder, "matrix.txt", path, out);
            opened.failed())
            return opened;
        for (uint32_t k = 0; k < kLutMatrixSize; ++k) {
            WriteUnsigned(out, k, ' ');
            out.WriteFixed6(S15Fixed16ToDouble(matrix[k]));
            out.Write("\n");
        }
        if (const iccStatus closed = out.Close(); closed.failed()) return closed;

        if (const iccStatus opened = OpenFolderFile(folder, "InputCurves.txt", path, out);
            opened.failed())
            return opened;
        WriteTableRows(out, inputEntries, inputChannels, inputTables);
        if (const iccStatus closed = out.Close(); closed.failed()) return closed;

        if (const iccStatus opened = OpenFolderFile(folder, "OutputCurves.txt", path, out);
            opened.failed())
            return opened;
        WriteTableRows(out, outputEntries, outputChannels, outputTables);
        if (const iccStatus closed = out.Close(); closed.failed()) return closed;

        if (const iccStatus opened = OpenFolderFile(folder, "clut.txt", path, out); opened.failed())
            return opened;
        // clutCount counts values, not nodes: 14739 values with 3 output channels are 4913 nodes.
        // The test for zero avoids a division by zero and leaves clut.txt empty.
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

// The header's Tag_Bytes against the size its counts give.
static iccStatus CheckLutHeaderSize(const std::string& headerPath, bool lut8,
                                    const LutHeaderCounts& counts, iccTextFault* fault) {
    // The size is computed in 64 bits, where UINT64_MAX stands for counts that no table can have.
    // A 32-bit Tag_Bytes never equals that, so the one comparison below refuses such counts too.
    const uint64_t bytes =
        LutTagBytes(lut8, counts.inputChannels, counts.inputEntries, counts.outputChannels,
                    counts.outputEntries, counts.gridPoints);
    if (bytes == counts.tagBytes) return kStatusOk;
    // The 2 is the line of Tag_Bytes in header.txt, which ReadLutHeader takes second, right after
    // the signature.
    RefuseValue(fault, headerPath, 2, std::to_string(counts.tagBytes),
                bytes == UINT64_MAX
                    ? std::string("is not the size of any table of these counts")
                    : "is not the size of the counts (" + std::to_string(bytes) + ")");
    return kStatusFileError.Because("header.txt: Tag_Bytes is not the size of the counts");
}

// Works in two stages: everything is read and checked into local variables, then the tag is
// rebuilt from them. fault gets the offending token where one was refused, and the status names
// the file.
template <typename Entry>
iccStatus iccLutType<Entry>::ImportFromFolder(const std::string& folder, iccTextFault* fault) {
    try {
        std::string headerPath, inputPath, outputPath, matrixPath, clutPath;
        if (LutFolderPath(folder, "header.txt", headerPath).failed() ||
            LutFolderPath(folder, "InputCurves.txt", inputPath).failed() ||
            LutFolderPath(folder, "OutputCurves.txt", outputPath).failed() ||
            LutFolderPath(folder, "matrix.txt", matrixPath).failed() ||
            LutFolderPath(folder, "clut.txt", clutPath).failed())
            return kStatusFileError.Because("table folder: no folder named, or its path too long");

        LutHeaderCounts counts;
        iccStatus status = ReadLutHeader(headerPath, kIsLut8, counts, fault);
        if (status.failed()) return status;
        // Checking the size before any data file is opened stops counts that contradict each other
        // from steering the long reads below.
        status = CheckLutHeaderSize(headerPath, kIsLut8, counts, fault);
        if (status.failed()) return status;
        uint64_t nodes = 0;
        LutGridNodes(counts.gridPoints, counts.inputChannels, UINT32_MAX, nodes);
        // Without output channels a node has no values, and ExportToFolder writes no lines for it.
        // Zero nodes keeps ReadRows from asking for bare row numbers.
        if (counts.outputChannels == 0) nodes = 0;

        // Every file is read before the tag is rebuilt: the tables are then backed by values
        // actually read, and a folder that fails leaves the object as it was.
        std::vector<Entry> input, output, clutValues;
        std::array<double, kLutMatrixSize> matrixValues{};
        if (!ReadRows(inputPath, counts.inputEntries, counts.inputChannels, kMaxEntryValue, fault,
                      input))
            return kStatusFileError.Because("InputCurves.txt: does not hold its rows");
        if (!ReadRows(outputPath, counts.outputEntries, counts.outputChannels, kMaxEntryValue,
                      fault, output))
            return kStatusFileError.Because("OutputCurves.txt: does not hold its rows");
        if (!ReadMatrixValues(matrixPath, fault, matrixValues))
            return kStatusFileError.Because("matrix.txt: does not hold its nine values");
        if (!ReadRows(clutPath, nodes, counts.outputChannels, kMaxEntryValue, fault, clutValues))
            return kStatusFileError.Because("clut.txt: does not hold its nodes");

        // From here on the tag itself changes. This call has to come before PlaceRows, which uses
        // the counts and table pointers of the rebuilt tag.
        status = BuildEmpty(counts.inputChannels, counts.inputEntries, counts.outputChannels,
                            counts.outputEntries, counts.gridPoints);
        if (status.failed()) return status;
        // Confirms that the rebuilt tag has the size the header recorded and room for exactly the
        // colour values read.
        if (size != counts.tagBytes || clutValues.size() != clutCount)
            return kStatusFileError.Because("header.txt: the tables do not fit its counts");

        PlaceRows(input, inputEntries, inputChannels, inputTables);
        // The span is the tag's own table, just filled in place, so SetInputTables has to accept a
        // source that is already the tag's memory. The output tables go the same way.
        status = SetInputTables(std::span<const Entry>(inputTables, inputTableCount));
        if (status.failed()) return status;
        PlaceRows(output, outputEntries, outputChannels, outputTables);
        status = SetOutputTables(std::span<const Entry>(outputTables, outputTableCount));
        if (status.failed()) return status;
        status = SetMatrixValues(matrixValues);
        if (status.failed()) return status;
        // clut.txt already has the table's order, all outputs of node 0, then of node 1, so the
        // values go in without PlaceRows.
        status = SetClut(std::span<const Entry>(clutValues.data(), clutValues.size()));
        if (status.failed()) return status;
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

// The template bodies stand in this source file, so both entry widths are instantiated here for
// callers elsewhere to link with. Another Entry type would need its own pair of lines.
template iccStatus iccLutType<uint8_t>::ExportToFolder(const std::string&);
template iccStatus iccLutType<uint8_t>::ImportFromFolder(const std::string&, iccTextFault*);
template iccStatus iccLutType<uint16_t>::ExportToFolder(const std::string&);
template iccStatus iccLutType<uint16_t>::ImportFromFolder(const std::string&, iccTextFault*);
