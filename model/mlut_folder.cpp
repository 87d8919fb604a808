// The folder of text files of a lutAToB/lutBToA tag: header.txt, one curve file per curve,
// matrix.txt and clut.txt.
#include <sys/stat.h>

#include <limits>
#include <new>
#include <string>
#include <vector>

#include "model/lut_folder.h"
#include "model/mlut_type.h"
#include "model/text_line_reader.h"

namespace {

// The longest file name the folder uses, for refusing a folder path before anything is
// written or read.
constexpr const char* kLongestFolderName = "MCurve_255.txt";

// The index is written without padding, so curve 0 of set 'B' is BCurve_0.txt and curve 12 is
// BCurve_12.txt. Export and import both take their names from here, which keeps them in step.
std::string CurveFileName(char set, uint32_t k) {
    return std::string(1, set) + "Curve_" + std::to_string(k) + ".txt";
}

// Stops at the first curve that cannot be written and leaves the files before it in the folder. An
// empty set writes nothing and succeeds, so the caller need not ask whether the tag has the set.
iccStatus WriteCurveSet(std::vector<iccCurve>& curves, char set, const std::string& folder) {
    for (uint32_t k = 0; k < curves.size(); ++k) {
        std::string path;
        if (!JoinPath(folder, CurveFileName(set, k), path))
            return kStatusFileError.Because("table folder: no folder named, or its path too long");
        const iccStatus status = curves[k].WriteTextFile(path);
        if (status.failed()) return status;
    }
    return kStatusOk;
}

// The set must already have its final size, since that alone decides how many files are read;
// ImportFromFolder gets it from SetStructure. The folder is not searched, so a curve file numbered
// past the set is ignored, and a missing one ends the reading with the status of that curve.
iccStatus ReadCurveSet(std::vector<iccCurve>& curves, char set, const std::string& folder,
                       iccTextFault* fault) {
    for (uint32_t k = 0; k < curves.size(); ++k) {
        std::string path;
        if (!JoinPath(folder, CurveFileName(set, k), path))
            return kStatusFileError.Because("table folder: no folder named, or its path too long");
        const iccStatus status = curves[k].ReadTextFile(path, fault);
        if (status.failed()) return status;
    }
    return kStatusOk;
}

// Joining the longest name once up front stands for all later joins: header.txt, matrix.txt,
// clut.txt and the curve names are no longer than it. That is why the callers do not look at the
// result of JoinPath for the fixed names.
bool FolderFits(const std::string& folder) {
    std::string path;
    return JoinPath(folder, kLongestFolderName, path);
}

// The numbers stand in the order of their lines: 0 is Tag_Bytes, 1 and 2 the channel counts, 3 to
// 7 the offsets of the B curves, matrix, M curves, CLUT and A curves, and 8 to 10 the curve
// counts. ImportFromFolder picks them by these positions.
struct HeaderValues {
    uint32_t signature = 0;
    uint32_t values[11] = {};
};

// Each keyword is matched against the line at its own place, so the order of kKeywords is the file
// format and must stay the order in which WriteHeaderFile prints. Range checks are left to the
// caller, which knows the path to report.
iccStatus ParseHeader(iccTextLineReader& in, HeaderValues& header) {
    static constexpr const char* kKeywords[11] = {"Tag_Bytes",     "InputChan",     "OutputChan",
                                                  "Offset_BCurve", "Offset_Matrix", "Offset_MCurve",
                                                  "Offset_CLut",   "Offset_ACurve", "Number_BCurve",
                                                  "Number_MCurve", "Number_ACurve"};
    std::string line;
    if (!in.ReadLine(line)) return kStatusFileError.Because("header.txt: the file is empty");
    const auto words = SplitWords(line);
    // Only the start of the first word is compared because the written keyword carries a colon, as
    // in "icTagTypeSignature: mAB".
    if (words.size() < 2 || !StartsWith(words[0], "icTagTypeSignature"))
        return kStatusFileError.Because("header.txt: no icTagTypeSignature line first");
    if (words[1] == "mBA") {
        header.signature = kLutBToASignature;
    } else if (words[1] == "mAB") {
        header.signature = kLutAToBSignature;
    } else {
        return kStatusFileError.Because("header.txt: icTagTypeSignature neither mAB nor mBA");
    }
    for (int k = 0; k < 11; ++k) {
        if (!in.ReadLine(line) || !ParseKeywordNumber(line, kKeywords[k], header.values[k]))
            return kStatusFileError.Because(
                "header.txt: a count or offset line missing or out of order");
    }
    return kStatusOk;
}

}  // namespace

// A line added, dropped or moved here needs the same change in the kKeywords of ParseHeader, or
// exported folders can no longer be imported.
iccStatus iccMlutType::WriteHeaderFile(const std::string& path) const {
    iccTextFileWriter out;
    if (const iccStatus opened = out.Open(path); opened.failed()) return opened;
    out.Write("icTagTypeSignature: " + SignatureToText(typeSignature) + "\n");
    out.Printf("Tag_Bytes: %u\n", size);
    out.Printf("InputChan: %u\n", inputChannels);
    out.Printf("OutputChan: %u\n", outputChannels);
    out.Printf("Offset_BCurve: %u\n", offsetB);
    out.Printf("Offset_Matrix: %u\n", offsetMatrix);
    out.Printf("Offset_MCurve: %u\n", offsetM);
    out.Printf("Offset_CLut: %u\n", offsetClut);
    out.Printf("Offset_ACurve: %u\n", offsetA);
    out.Printf("Number_BCurve: %u\n", bCurveCount);
    out.Printf("Number_MCurve: %u\n", mCurveCount);
    out.Printf("Number_ACurve: %u\n", aCurveCount);
    return out.Close();
}

// Writes one "position value" pair a line, so an untouched identity matrix starts with "0
// 1.000000". One step of the stored fixed-point form is 1/65536, about 0.000015, so six decimals
// still tell neighbouring values apart.
iccStatus iccMlutType::WriteMatrixFile(const std::string& path) const {
    iccTextFileWriter out;
    if (const iccStatus opened = out.Open(path); opened.failed()) return opened;
    for (uint32_t k = 0; k < matrix.size(); ++k)
        out.Write(std::to_string(k) + " " + FormatFixed6(S15Fixed16ToDouble(matrix[k])) + "\n");
    return out.Close();
}

// Writes a file only for the elements the tag has and returns the first failure, leaving what was
// written before it. Files of an earlier export that this tag has no element for stay in the
// folder; the import reads just what the header calls for, so they do not disturb it.
iccStatus iccMlutType::ExportToFolder(const std::string& folder) {
    if (!FolderFits(folder))
        return kStatusFileError.Because("table folder: no folder named, or its path too long");
    try {
        // An existing folder is used as it is.
        mkdir(folder.c_str(), 0777);
        std::string path;
        JoinPath(folder, "header.txt", path);
        // The result of mkdir is not looked at, since it also fails for a folder that exists. A
        // folder that could not be made shows here instead, when header.txt cannot be opened.
        iccStatus status = WriteHeaderFile(path);
        if (status.failed()) return status;
        if ((status = WriteCurveSet(bCurves, 'B', folder)).failed()) return status;
        if ((status = WriteCurveSet(mCurves, 'M', folder)).failed()) return status;
        if ((status = WriteCurveSet(aCurves, 'A', folder)).failed()) return status;
        if (clut) {
            JoinPath(folder, "clut.txt", path);
            if ((status = clut->WriteTextFile(path)).failed()) return status;
        }
        if (!matrix.empty()) {
            JoinPath(folder, "matrix.txt", path);
            if ((status = WriteMatrixFile(path)).failed()) return status;
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

// The matrix must already hold kMlutMatrixValues entries, because values are stored by index;
// SetStructure provides them. The file is read as position and value tokens, and the position must
// equal k, so a lost or swapped entry is refused rather than shifting the rest. After a refusal
// the entries before it are already replaced.
iccStatus iccMlutType::ReadMatrixFile(const std::string& path, iccTextFault* fault) {
    iccTextLineReader in;
    if (const iccStatus opened = in.Open(path); opened.failed()) return opened;
    std::string token;
    for (uint32_t k = 0; k < kMlutMatrixValues; ++k) {
        uint32_t position = 0;
        double value = 0;
        if (!in.NextToken(token) || !ParseUnsigned(token, position) || position != k)
            return kStatusFileError.Because(
                "matrix.txt: a value without its position, or out of order");
        if (!in.NextToken(token) || !CheckMatrixValue(in, token, fault, value))
            return kStatusFileError.Because("matrix.txt: a value missing or out of range");
        matrix[k] = DoubleToS15Fixed16(value);
    }
    return kStatusOk;
}

// The header decides the structure, SetStructure builds empty elements from it, the other files
// fill them, and Encode turns the result into tag bytes. The order matters: the curve sets have no
// size before SetStructure. From that call on the former contents are gone, so a later failure
// leaves the tag partly filled.
iccStatus iccMlutType::ImportFromFolder(const std::string& folder, iccTextFault* fault) {
    if (!FolderFits(folder))
        return kStatusFileError.Because("table folder: no folder named, or its path too long");
    try {
        std::string path;
        JoinPath(folder, "header.txt", path);
        HeaderValues header;
        {
            iccTextLineReader in;
            if (const iccStatus opened = in.Open(path); opened.failed()) return opened;
            const iccStatus status = ParseHeader(in, header);
            if (status.failed()) return status;
        }
        const uint32_t* v = header.values;
        // Channel counts are one byte in the tag; larger ones cannot describe a tag.
        for (int line : {3, 4}) {
            if (v[line - 2] > kMaxMlutChannels) {
                RefuseValue(fault, path, uint64_t(line), std::to_string(v[line - 2]),
                            "is out of range (0 to " + std::to_string(kMaxMlutChannels) + ")");
                return kStatusFileError.Because("header.txt: a channel count out of range");
            }
        }
        // An offset counts here only as present or absent. With Offset_BCurve 32 and the other
        // offsets 0, the tag gets B curves and nothing else.
        iccStatus status = SetStructure(header.signature, v[1], v[2], v[3] != 0, v[4] != 0,
                                        v[5] != 0, v[6] != 0, v[7] != 0);
        if (status.failed()) return status;
        // The size and offsets of the header are only provisional. Encode runs ComputeLayout,
        // which places the elements anew from the curves and table read, so an edited curve of
        // another length needs no change to header.txt.
        size = v[0];
        offsetB = v[3];
        offsetMatrix = v[4];
        offsetM = v[5];
        offsetClut = v[6];
        offsetA = v[7];

        if ((status = ReadCurveSet(bCurves, 'B', folder, fault)).failed()) return status;
        if ((status = ReadCurveSet(mCurves, 'M', folder, fault)).failed()) return status;
        if ((status = ReadCurveSet(aCurves, 'A', folder, fault)).failed()) return status;
        if (!matrix.empty()) {
            JoinPath(folder, "matrix.txt", path);
            if ((status = ReadMatrixFile(path, fault)).failed()) return status;
        }
        if (clut) {
            JoinPath(folder, "clut.txt", path);
            if ((status = clut->ReadTextFile(path, fault)).failed()) return status;
            // The table is read back with the tag's channel counts; a table of other
            // counts would be written as bytes that mean something else.
            if (clut->inputChannels != inputChannels || clut->outputChannels != outputChannels)
                return kStatusFileError.Because(
                    "clut.txt: channel counts differ from the header's");
        }
        // SetStructure takes any combination of elements; Encode is the step that refuses one a
        // tag may not have, such as a CLUT without A curves.
        return Encode();
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

// Each data row begins with its line break instead of ending with one, which is why the
// Data_Begine line is written without a break and Data_End with one before it. ReadClutValues
// looks for the same spelling "Data_Begine", so the two must change together.
iccStatus iccMlutClut::WriteTextFile(const std::string& path) const {
    iccTextFileWriter out;
    if (const iccStatus opened = out.Open(path); opened.failed()) return opened;
    const uint8_t precision = GetPrecision();
    out.Write("Data_Type: none\n");
    out.Printf("InputChan: %u\n", inputChannels);
    out.Printf("OutputChan: %u\n", outputChannels);
    out.Printf("ByteDepth: %d\n", int(precision));
    out.Write("LUT_Size:\n");
    for (uint32_t k = 0; k < inputChannels; ++k)
        out.Printf("InputChan: %u %d\n", k, int(GetGridPoints(k)));
    out.Write("Data_Begine:");
    const uint64_t nodes = NodeCount();
    // For any other precision GetValue returns 0, so the rows then carry just their node number
    // rather than zeros the table does not hold.
    const bool hasValues = precision == 1 || precision == 2;
    // Runs on over all rows, the outputs of a node side by side: output c of node n is value n *
    // outputChannels + c. With 3 outputs, node 2 holds values 6, 7 and 8.
    uint32_t k = 0;
    for (uint64_t n = 0; n < nodes; ++n) {
        out.Write("\n");
        out.WriteUnsigned(n);
        out.Write(" ");
        if (!hasValues) continue;
        for (uint32_t c = 0; c < outputChannels; ++c) {
            out.WriteUnsigned(GetValue(k++));
            out.Write(" ");
        }
    }
    out.Write("\nData_End");
    return out.Close();
}

namespace {

// The next word of text from at on, when it is a number of at most nine digits that white
// space or the end closes and no larger than max.
bool PlainNumberAt(std::string_view text, size_t& at, uint32_t max, uint32_t& value) {
    while (at < text.size() && IsTextSpace(text[at])) ++at;
    const size_t start = at;
    uint32_t number = 0;
    // Nine digits reach 999999999 at most, which fits 32 bits, so the sum needs no overflow test.
    // A tenth digit stops the loop and then fails the white space test below. The unsigned
    // difference turns characters below '0' into large numbers, so one comparison refuses both
    // sides.
    while (at < text.size() && at - start < 9 && unsigned(text[at] - '0') < 10)
        number = number * 10 + uint32_t(text[at++] - '0');
    if (at == start || (at < text.size() && !IsTextSpace(text[at])) || number > max) return false;
    value = number;
    return true;
}

// A row of the table whose node and first count values are plain numbers, read in one pass;
// false for any other line, which the reading word by word then judges.
bool ReadPlainRow(std::string_view line, uint32_t count, uint32_t max, uint32_t& node,
                  std::vector<uint16_t>& values) {
    // Words after the last wanted value are not looked at, which matches the reading word by word:
    // it too asks for at least, not exactly, one node and count values.
    size_t at = 0;
    if (!PlainNumberAt(line, at, UINT32_MAX, node)) return false;
    const size_t had = values.size();
    for (uint32_t c = 0; c < count; ++c) {
        uint32_t value = 0;
        if (!PlainNumberAt(line, at, max, value)) {
            // Takes back the values of this row already added, or the reading word by word would
            // add them a second time. With max 255, the row "7 12 300" adds 12, stops at 300 and
            // ends with the list as it was.
            values.resize(had);
            return false;
        }
        values.push_back(uint16_t(value));
    }
    return true;
}

// What the head of a CLUT text file says of the table.
struct ClutFileHead {
    uint32_t inputs = 0;
    uint32_t outputs = 0;
    uint32_t depth = 0;
};

constexpr iccStatus ClutFileRefused(const char* reason) {
    return kStatusFileError.Because(reason);
}

// The conditions run from left to right, so each line is read only after the one before it
// matched, and the order of the lines is fixed. What follows Data_Type: is not examined.
iccStatus ReadClutHead(iccTextLineReader& in, ClutFileHead& head) {
    std::string line;
    if (!in.ReadLine(line) || !StartsWith(line, "Data_Type:"))
        return ClutFileRefused("CLUT file: the first line is not Data_Type");
    if (!in.ReadLine(line) || !ParseKeywordNumber(line, "InputChan", head.inputs) ||
        !in.ReadLine(line) || !ParseKeywordNumber(line, "OutputChan", head.outputs) ||
        !in.ReadLine(line) || !ParseKeywordNumber(line, "ByteDepth", head.depth))
        return ClutFileRefused("CLUT file: InputChan, OutputChan or ByteDepth missing");
    if (head.depth != 1 && head.depth != 2)
        return ClutFileRefused("CLUT file: ByteDepth is neither 1 nor 2");
    return kStatusOk;
}

// One line per input channel with its grid-point count, filled up to kMaxClutInputs with
// zeros; the list grows only as lines are actually present.
iccStatus ReadClutGrid(iccTextLineReader& in, uint32_t inputs, iccTextFault* fault,
                       std::vector<uint8_t>& grid) {
    std::string line;
    if (!in.ReadLine(line) || !StartsWith(line, "LUT_Size"))
        return ClutFileRefused("CLUT file: no LUT_Size line");
    for (uint32_t k = 0; k < inputs; ++k) {
        uint32_t position = 0, points = 0;
        if (!in.ReadLine(line)) return ClutFileRefused("CLUT file: ends inside LUT_Size");
        // In "InputChan: 0 17" the second word is the channel, which must equal k, and the third
        // its grid-point count.
        const auto words = SplitWords(line);
        if (words.size() < 3 || !ParseUnsigned(words[1], position) || position != k)
            return ClutFileRefused("CLUT file: a LUT_Size line is not the next channel's");
        // A grid-point count is one byte of the table.
        if (!CheckBoundedValue(in, words[2], 0xFF, fault, points))
            return ClutFileRefused("CLUT file: a grid-point count is not 0 to 255");
        grid.push_back(uint8_t(points));
    }
    if (inputs > kMaxClutInputs)
        return kStatusNotSupported.Because("CLUT file: more than 16 input channels");
    grid.resize(kMaxClutInputs, 0);
    return kStatusOk;
}

// How many grid nodes the table has; a table beyond 32-bit sizes cannot be stored in a tag.
iccStatus ClutNodes(const ClutFileHead& head, const std::vector<uint8_t>& grid, uint64_t& nodes) {
    const uint64_t limit = std::numeric_limits<uint32_t>::max();
    nodes = 1;
    // The product is tested before each step and a factor is at most 255, so it stays below 2^40
    // and cannot overflow 64 bits. The grid list holds an entry for every input because
    // ReadClutGrid refused more than kMaxClutInputs.
    for (uint32_t k = 0; k < head.inputs && nodes <= limit; ++k) nodes *= grid[k];
    // The division comes first so that nodes * outputs is known to fit before it is multiplied by
    // the depth. Four inputs of 17 points give 83521 nodes; with 3 outputs of 2 bytes that is
    // 501126 bytes besides the header. A grid count of 0 gives no nodes and passes.
    if (nodes > limit || (nodes != 0 && head.outputs > limit / nodes) ||
        nodes * head.outputs * head.depth + kClutHeaderSize > limit)
        return ClutFileRefused("CLUT file: the table is larger than a tag can hold");
    return kStatusOk;
}

// The values are collected as they are read, so a count that the file does not back with
// data fails when the lines run out, not with a huge allocation.
iccStatus ReadClutValues(iccTextLineReader& in, const ClutFileHead& head, uint64_t nodes,
                         iccTextFault* fault, std::vector<uint16_t>& values) {
    std::string line;
    if (!in.ReadLine(line) || !StartsWith(line, "Data_Begine"))
        return ClutFileRefused("CLUT file: no Data_Begine line");
    std::vector<std::string_view> words;
    const uint32_t max = head.depth == 1 ? 0xFF : 0xFFFF;
    for (uint64_t n = 0; n < nodes; ++n) {
        if (!in.ReadLine(line)) return ClutFileRefused("CLUT file: ends before the last node");
        uint32_t node = 0;
        if (ReadPlainRow(line, head.outputs, max, node, values)) {
            if (node != n) return ClutFileRefused("CLUT file: a data line is not the next node's");
            continue;
        }
        // Reached only by rows that are not plain numbers. The words are views into line, valid
        // until the next ReadLine changes it; the list itself is reused from row to row.
        SplitWords(line, words);
        if (words.size() < 1 + uint64_t(head.outputs) || !ParseUnsigned(words[0], node) ||
            node != n)
            return ClutFileRefused("CLUT file: a data line is not the next node's");
        for (uint32_t c = 0; c < head.outputs; ++c) {
            uint32_t value = 0;
            // ReadPlainRow knows nothing of fault, so a value out of range has to come through
            // here to be refused with its place.
            if (!CheckBoundedValue(in, words[1 + c], max, fault, value))
                return ClutFileRefused("CLUT file: a value is larger than ByteDepth allows");
            values.push_back(uint16_t(value));
        }
    }
    // Besides a cut file, this refuses one with more rows than the grid has nodes.
    if (!in.ReadLine(line) || !StartsWith(line, "Data_End"))
        return ClutFileRefused("CLUT file: no Data_End line");
    return kStatusOk;
}

}  // namespace

// Parses the whole file into local lists before SetLayout touches the table, so a malformed file
// leaves the old table as it was. The chain of status.ok() tests is also an order of need: the
// grid needs the input count, the node count needs the grid, and the values need the node count.
iccStatus iccMlutClut::ReadTextFile(const std::string& path, iccTextFault* fault) {
    try {
        iccTextLineReader in;
        if (in.Open(path).failed()) return ClutFileRefused("CLUT file: cannot be opened");
        ClutFileHead head;
        std::vector<uint8_t> grid;
        std::vector<uint16_t> values;
        uint64_t nodes = 0;
        iccStatus status = ReadClutHead(in, head);
        if (status.ok()) status = ReadClutGrid(in, head.inputs, fault, grid);
        if (status.ok()) status = ClutNodes(head, grid, nodes);
        if (status.ok()) status = ReadClutValues(in, head, nodes, fault, values);
        if (status.ok())
            status = SetLayout(head.inputs, head.outputs, uint8_t(head.depth), grid.data());
        if (status.failed()) return status;
        // SetLayout computes valueCount as nodes times outputs, the same number that
        // ReadClutValues collected, so the index stays within values.
        for (uint32_t k = 0; k < valueCount; ++k) SetValue(k, values[k]);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}
