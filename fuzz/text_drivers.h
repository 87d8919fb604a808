// Drivers of the text importers: the fuzz input becomes the content of the file (curve text
// files) or of the folder's files (lookup-table folders) in a scratch folder, and is read by
// the importer. What imports must export, import again and encode to the same bytes.
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/drivers.h"
#include "model/curve.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"

// Splits the input of a folder target into its files: the text up to each separator is one
// file, in the order of the folder's file names.
inline constexpr std::string_view kFileSeparator = "--8<--\n";

inline std::vector<std::string_view> SplitFiles(const uint8_t* data, size_t size) {
    std::vector<std::string_view> pieces;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (size_t at; (at = rest.find(kFileSeparator)) != std::string_view::npos;) {
        pieces.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kFileSeparator.size());
    }
    pieces.push_back(rest);
    return pieces;
}

inline void WriteTextFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
}

// Writes piece k as names[k]; a name without a piece is left out of the folder.
inline void WriteFolder(const std::filesystem::path& folder, const std::vector<std::string>& names,
                        const std::vector<std::string_view>& pieces) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    for (size_t k = 0; k < names.size() && k < pieces.size(); ++k)
        WriteTextFile(folder / names[k], pieces[k]);
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> HeldBytes(const uint8_t* bytes, uint32_t size) {
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
}

// The first count white-space-separated tokens of a text file's content, each as an
// unsigned decimal number (UINT64_MAX for a token that is none or does not fit 19 digits).
inline std::vector<uint64_t> LeadingNumbers(std::string_view text, size_t count) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<uint64_t> numbers;
    size_t at = 0;
    while (numbers.size() < count) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at >= text.size()) break;
        const size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        std::string_view token = text.substr(start, at - start);
        // As the readers take them: one plus sign and any leading zeros.
        if (!token.empty() && token.front() == '+') token.remove_prefix(1);
        while (token.size() > 1 && token.front() == '0') token.remove_prefix(1);
        uint64_t value = 0;
        bool digits = !token.empty() && token.size() <= 19;
        for (char c : token) {
            if (c < '0' || c > '9') digits = false;
            value = value * 10 + uint64_t(c - '0');
        }
        numbers.push_back(digits ? value : UINT64_MAX);
    }
    return numbers;
}

// What an import stored must be the number its file holds at that place, never a number cut
// to the field: rows of "r v0 v1 ..." against stored(r, c).
template <typename Stored>
void CheckRowsAsRead(std::string_view text, uint32_t rows, uint32_t columns, Stored stored,
                     const std::string& what, DriverReport& report) {
    const size_t perRow = size_t(columns) + 1;
    const std::vector<uint64_t> numbers = LeadingNumbers(text, size_t(rows) * perRow);
    if (numbers.size() < size_t(rows) * perRow) return;  // read across other separators
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            if (numbers[r * perRow + 1 + c] != uint64_t(stored(r, c))) {
                report.faults.push_back(what + ": row " + std::to_string(r) +
                                        " stored other than the file holds");
                return;
            }
        }
    }
}

// The function type a 'para' file names on its second line ("Type: n"), or UINT64_MAX.
inline uint64_t ParametricTypeOf(std::string_view text) {
    const size_t first = text.find('\n');
    if (first == std::string_view::npos) return UINT64_MAX;
    std::string_view line = text.substr(first + 1);
    line = line.substr(0, line.find('\n'));
    size_t at = 0;
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    const std::vector<uint64_t> number = LeadingNumbers(line.substr(at), 1);
    return number.empty() ? UINT64_MAX : number[0];
}

// A curve text file from outside, imported as the curve dialog imports it.
inline DriverReport CurveTextDriver(const uint8_t* data, size_t size,
                                    const std::filesystem::path& scratch) {
    DriverReport report;
    std::error_code ignored;
    std::filesystem::create_directories(scratch, ignored);
    const std::filesystem::path input = scratch / "curve.txt";
    WriteTextFile(input, std::string_view(reinterpret_cast<const char*>(data), size));
    iccCurve curve;
    report.status = curve.ReadTextFile(input.string());
    if (report.status.failed()) return report;
    report.filled = 1;
    volatile uint64_t sink = InspectCurve(curve);
    (void)sink;
    if (curve.parametricCurve &&
        ParametricTypeOf(std::string_view(reinterpret_cast<const char*>(data), size)) !=
            curve.parametricCurve->functionType)
        report.faults.push_back("imported function type is not the file's");
    const std::vector<uint8_t> encoded = HeldBytes(curve.EncodedBytes().bytes.data(), curve.size);
    if (encoded.size() < kTagPrefixSize) {
        report.faults.push_back("imported curve encodes " + std::to_string(encoded.size()) +
                                " bytes");
        return report;
    }
    const std::filesystem::path exported = scratch / "exported.txt";
    iccStatus status = curve.WriteTextFile(exported.string());
    if (status.failed()) {
        report.faults.push_back("imported curve does not export: " + std::to_string(status));
        return report;
    }
    iccCurve again;
    status = again.ReadTextFile(exported.string());
    if (status.failed())
        report.faults.push_back("exported curve does not import: " + std::to_string(status));
    else if (HeldBytes(again.EncodedBytes().bytes.data(), again.size) != encoded)
        report.faults.push_back("exported and imported curve encodes other bytes");
    return report;
}

inline const std::vector<std::string> kLutFolderFiles = {
    "header.txt", "matrix.txt", "InputCurves.txt", "OutputCurves.txt", "clut.txt"};

// Imports the folder into a fresh Lut; what imports is exported, imported again and must
// encode to the same bytes.
template <typename Lut>
void ImportLutFolder(const std::filesystem::path& folder, const std::filesystem::path& scratch,
                     DriverReport& report) {
    Lut lut;
    if (lut.ImportFromFolder(folder.string()).failed()) return;
    ++report.filled;
    const std::string name = SignatureToText(lut.typeSignature);
    volatile uint64_t sink = InspectFilled(lut);
    (void)sink;
    CheckRowsAsRead(
        ReadWholeFile(folder / "InputCurves.txt"), lut.inputEntries, lut.inputChannels,
        [&](uint32_t r, uint32_t c) { return lut.inputTables[uint64_t(c) * lut.inputEntries + r]; },
        name + " InputCurves.txt", report);
    CheckRowsAsRead(
        ReadWholeFile(folder / "OutputCurves.txt"), lut.outputEntries, lut.outputChannels,
        [&](uint32_t r, uint32_t c) {
            return lut.outputTables[uint64_t(c) * lut.outputEntries + r];
        },
        name + " OutputCurves.txt", report);
    if (lut.outputChannels > 0)
        CheckRowsAsRead(
            ReadWholeFile(folder / "clut.txt"), lut.clutCount / lut.outputChannels,
            lut.outputChannels,
            [&](uint32_t n, uint32_t k) { return lut.clut[uint64_t(n) * lut.outputChannels + k]; },
            name + " clut.txt", report);
    const std::vector<uint8_t> encoded = HeldBytes(lut.EncodedBytes().bytes.data(), lut.size);
    if (encoded.empty() || encoded.size() < lut.GetRequiredSize()) {
        report.faults.push_back(name + ": imported table encodes " +
                                std::to_string(encoded.size()) + " bytes");
        return;
    }
    const std::filesystem::path exported = scratch / "exported";
    std::error_code ignored;
    std::filesystem::remove_all(exported, ignored);
    iccStatus status = lut.ExportToFolder(exported.string());
    if (status.failed()) {
        report.faults.push_back(name +
                                ": imported table does not export: " + std::to_string(status));
        return;
    }
    Lut again;
    status = again.ImportFromFolder(exported.string());
    if (status.failed())
        report.faults.push_back(name +
                                ": exported table does not import: " + std::to_string(status));
    else if (HeldBytes(again.EncodedBytes().bytes.data(), again.size) != encoded)
        report.faults.push_back(name + ": exported and imported table encodes other bytes");
}

// A lut8/lut16 folder from outside, imported as the table's property sheet imports it.
inline DriverReport LutFolderDriver(const uint8_t* data, size_t size,
                                    const std::filesystem::path& scratch) {
    DriverReport report;
    const std::filesystem::path folder = scratch / "lut";
    WriteFolder(folder, kLutFolderFiles, SplitFiles(data, size));
    ImportLutFolder<iccLut8Type>(folder, scratch, report);
    ImportLutFolder<iccLut16Type>(folder, scratch, report);
    return report;
}

// The files of a lutAToB/lutBToA folder in the order the input holds them: the curve files
// of the three sets by channel, so that a table of few channels needs few pieces.
inline std::vector<std::string> MlutFolderFiles() {
    std::vector<std::string> names = {"header.txt", "matrix.txt", "clut.txt"};
    for (uint32_t k = 0; k < kMaxClutInputs; ++k)
        for (const char* set : {"B", "M", "A"})
            names.push_back(std::string(set) + "Curve_" + std::to_string(k) + ".txt");
    return names;
}

// A lutAToB/lutBToA folder from outside, imported as the table's property sheet imports it;
// what imports is exported, imported again and must encode to the same bytes.
inline DriverReport MlutFolderDriver(const uint8_t* data, size_t size,
                                     const std::filesystem::path& scratch) {
    DriverReport report;
    const std::filesystem::path folder = scratch / "mlut";
    WriteFolder(folder, MlutFolderFiles(), SplitFiles(data, size));
    iccMlutType lut;
    report.status = lut.ImportFromFolder(folder.string());
    if (report.status.failed()) return report;
    report.filled = 1;
    volatile uint64_t sink = InspectFilled(lut);
    (void)sink;
    const std::vector<uint8_t> encoded = HeldBytes(lut.EncodedBytes().bytes.data(), lut.size);
    if (encoded.size() < kMlutHeaderSize) {
        report.faults.push_back("imported table encodes " + std::to_string(encoded.size()) +
                                " bytes");
        return report;
    }
    iccMlutType decoded;
    iccStatus status = decoded.SetRawData(encoded.data(), uint32_t(encoded.size()));
    if (status.failed()) {
        report.faults.push_back("imported table's bytes do not decode: " + std::to_string(status));
        return report;
    }
    const std::filesystem::path exported = scratch / "exported";
    std::error_code ignored;
    std::filesystem::remove_all(exported, ignored);
    status = lut.ExportToFolder(exported.string());
    if (status.failed()) {
        report.faults.push_back("imported table does not export: " + std::to_string(status));
        return report;
    }
    iccMlutType again;
    status = again.ImportFromFolder(exported.string());
    if (status.failed())
        report.faults.push_back("exported table does not import: " + std::to_string(status));
    else if (HeldBytes(again.EncodedBytes().bytes.data(), again.size) != encoded)
        report.faults.push_back("exported and imported table encodes other bytes");
    return report;
}

// The scratch folder of one fuzzing process, removed when it ends.
inline const std::filesystem::path& FuzzScratchFolder() {
    static const std::filesystem::path folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/prisolt-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzScratchFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}
