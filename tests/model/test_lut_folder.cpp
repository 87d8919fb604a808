// The lut8/lut16 folder: header.txt, matrix.txt, InputCurves.txt, OutputCurves.txt and
// clut.txt as written by the export, read back by the import, and broken folders refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/lut_folder.h"
#include "model/lut_type.h"
#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/text_files.h"

namespace fs = std::filesystem;

namespace {

// Round-trip tests for the lut8 and lut16 text folders: a table is built in memory or loaded from
// a corpus tag, exported, perhaps edited on disk, imported again and compared with the source byte
// by byte. Lines and JoinLines turn a file into rows and back, so that a case can change one row
// of an otherwise good export. The shape checks lean on the tag sizes, 48 + 256i + g^i·o + 256o
// bytes for lut8 and 52 + 2(in + g^i·o + om) for lut16. Refused imports must report a file error,
// and where the target is inspected it must be unchanged.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Ends every row with a newline, the last one included, so an empty list gives an empty file and a
// list cut short gives a file that simply stops after a whole row.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// A small lut8 with distinct entries: 2 inputs, 2 outputs, 3 grid points; negative and
// fractional matrix elements.
void MakeSmallLut8(iccLut8Type& lut) {
    // The shape comes first because it sets the table counts the loops below run over: 512 input
    // entries, 3^2 * 2 = 18 CLUT values and 512 output entries, a tag of 48 + 512 + 18 + 512 =
    // 1090 bytes.
    EXPECT_EQ(lut.SetDimensions(2, 2, 3), kStatusOk);
    // The cast keeps the low byte, so the values run over the whole 8-bit range: k = 36 gives 253,
    // k = 37 gives 260, which is stored as 4.
    for (uint32_t k = 0; k < lut.inputTableCount; ++k) lut.inputTables[k] = uint8_t(k * 7 + 1);
    for (uint32_t k = 0; k < lut.clutCount; ++k) lut.clut[k] = uint8_t(k * 13 + 2);
    // At k = 256 the unsigned subtraction wraps round and the low byte is 255 again, so each
    // output channel is a full descending ramp.
    for (uint32_t k = 0; k < lut.outputTableCount; ++k) lut.outputTables[k] = uint8_t(255 - k);
    // 1/65536 is the smallest step of s15Fixed16. The export writes six decimals, here 0.000015,
    // and 0.000015 * 65536 = 0.983, so the exact byte comparison holds only if the import rounds
    // to the nearest step; cutting the fraction off would give 0.
    const std::array<double, 9> matrix = {1.5, -0.25, 0, 1.0 / 65536, -1.0 / 65536, 2, -3, 0, 1};
    EXPECT_EQ(lut.SetMatrixValues(matrix), kStatusOk);
}

// Fills whatever shape the table already has, so SetDimensions must have run before. Products past
// 65535 wrap in the cast: output entry 8 is 72008 and is stored as 6472.
void FillLut16(iccLut16Type& lut) {
    for (uint32_t k = 0; k < lut.inputTableCount; ++k) lut.inputTables[k] = uint16_t(k * 4099);
    for (uint32_t k = 0; k < lut.clutCount; ++k) lut.clut[k] = uint16_t(65535 - k * 311);
    for (uint32_t k = 0; k < lut.outputTableCount; ++k) lut.outputTables[k] = uint16_t(k * 9001);
    // -32767.5 lies next to the lower end of s15Fixed16, which is -32768, so sign and range are
    // tried along with plain fractions.
    const std::array<double, 9> matrix = {0.75, 0, -0.5, 0, 1, 0, 0.125, 0, -32767.5};
    EXPECT_EQ(lut.SetMatrixValues(matrix), kStatusOk);
}

// The folder carries neither the reserved bytes 4-7 nor the pad byte 11: the import writes
// them 0, as every tag should hold them.
std::vector<uint8_t> WithZeroReserved(std::vector<uint8_t> bytes) {
    // The checked access throws on a vector shorter than 12 bytes instead of writing past its end.
    for (size_t k : {4, 5, 6, 7, 11}) bytes.at(k) = 0;
    return bytes;
}

// Meant for a tag that ends with its tables. The folder carries nothing beyond them, so the
// imported tag would come out shorter than a padded source and the comparison would fail. An
// ASSERT here leaves only this helper; the calling test goes on.
template <typename Lut>
void ExpectRoundTrip(Lut& lut, const std::string& what) {
    SCOPED_TRACE(what);
    const uint8_t* encoded = lut.EncodedBytes().bytes.data();
    ASSERT_NE(encoded, nullptr);
    // The bytes are copied before the export, so the comparison at the end is against the tag as
    // it stood at the start.
    const std::vector<uint8_t> before(encoded, encoded + lut.size);
    TempFolder folder("prisolt-lut");
    ASSERT_EQ(lut.ExportToFolder(folder.path), kStatusOk);
    // A fresh object, so that every byte compared below comes from the folder or from the import's
    // own defaults and none from the source table.
    Lut back;
    ASSERT_EQ(back.ImportFromFolder(folder.path), kStatusOk);
    const uint8_t* bytes = back.EncodedBytes().bytes.data();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + back.size), WithZeroReserved(before));
}

// Compares the tables through their raw pointers and leaves the bytes outside matrix and tables to
// the caller.
template <typename Lut>
void ExpectSameTables(const Lut& back, const Lut& lut) {
    // Must stop here on a mismatch: the comparisons below read as many entries from the second
    // table as the first one has, and would run past the end of a smaller one.
    ASSERT_TRUE(back.SameShape(lut));
    EXPECT_EQ(back.matrix, lut.matrix);
    EXPECT_TRUE(
        std::equal(lut.inputTables, lut.inputTables + lut.inputTableCount, back.inputTables));
    EXPECT_TRUE(std::equal(lut.clut, lut.clut + lut.clutCount, back.clut));
    EXPECT_TRUE(
        std::equal(lut.outputTables, lut.outputTables + lut.outputTableCount, back.outputTables));
}

// Export, import and write the tables back into the tag, as the inspector does: a tag with
// bytes after its tables gives a folder of its tables alone, which imports; taking the
// imported tables keeps the bytes after them.
template <typename Lut>
void ExpectRoundTripKeepsTrailingBytes(Lut& lut, const std::string& what) {
    SCOPED_TRACE(what);
    // Kept as a copy because TakeTables rewrites the tag at the end of this helper, and the result
    // is measured against the bytes from before.
    const std::vector<uint8_t> stored = Bytes(lut);
    // Guards the iterator arithmetic further down, which takes the first GetRequiredSize() bytes
    // of this copy.
    ASSERT_GE(stored.size(), lut.GetRequiredSize());
    TempFolder folder("prisolt-lut");
    ASSERT_EQ(lut.ExportToFolder(folder.path), kStatusOk);
    const auto header = Lines(ReadText(folder.File("header.txt")));
    ASSERT_GE(header.size(), 2u);
    // The header states the size of the tables, not the stored size. For a lut16 of 116 bytes with
    // 7 more behind it the row says 116, and the import can then check it against the counts.
    EXPECT_EQ(header[1], "Tag_Bytes: " + std::to_string(lut.GetRequiredSize()));
    Lut back;
    iccTextFault fault;
    ASSERT_EQ(back.ImportFromFolder(folder.path, &fault), kStatusOk)
        << fault.path << ":" << fault.line << " " << fault.value << " " << fault.reason;
    ExpectSameTables(back, lut);
    EXPECT_EQ(back.size, lut.GetRequiredSize());
    // The imported tag equals the front part of the stored one; the bytes after the tables are cut
    // off from the expected value, not from the result.
    EXPECT_EQ(Bytes(back),
              WithZeroReserved(std::vector<uint8_t>(stored.begin(), stored.begin() + back.size)));
    // The only step that changes the source table, so it comes after all comparisons with it.
    // Reserved bytes turn 0 as in the import, while the tail must survive.
    ASSERT_EQ(lut.TakeTables(back), kStatusOk);
    EXPECT_EQ(Bytes(lut), WithZeroReserved(stored));
}

// Loads the profile again for each tag and adds to one of the two counters, which the calling test
// uses to prove that both kinds of tag were met. The exact byte round trip runs only for tags
// without a tail; the other check covers both kinds.
template <typename Lut>
void CheckCorpusRoundTrip(const std::string& file, int32_t index, int& exact, int& padded) {
    iccProfileRW profile;
    ASSERT_GE(profile.LoadFromFile(file), 0);
    Lut lut;
    ASSERT_EQ(lut.LoadFromProfile(index, profile), kStatusOk);
    const std::string what =
        BaseName(file) + " " + SignatureToText(profile.GetTagEntry(index)->signature);
    if (lut.size == lut.GetRequiredSize()) {
        ++exact;
        ExpectRoundTrip(lut, what);
    } else {
        ++padded;
    }
    ExpectRoundTripKeepsTrailingBytes(lut, what);
}

}  // namespace

// The type is read from the tag's data, not from its tag signature, because the same tag may hold
// either a lut8 or a lut16.
TEST(LutFolder, EveryCorpusTagRoundTrips) {
    int exact = 0, padded = 0;
    for (const auto& path : CorpusProfiles()) {
        iccProfileRW profile;
        // A negative result means the profile did not load; such corpus files have no tags to try
        // and are passed over.
        if (profile.LoadFromFile(path) < 0) continue;
        for (int32_t k = 0; k < profile.tagCount; ++k) {
            const uint32_t type = profile.GetTagTypeSignature(k);
            if (type == kLut8Signature)
                CheckCorpusRoundTrip<iccLut8Type>(path, k, exact, padded);
            else if (type == kLut16Signature)
                CheckCorpusRoundTrip<iccLut16Type>(path, k, exact, padded);
        }
    }
    // Without these two checks an empty corpus, or one where no profile loads, would let the test
    // pass without having compared anything.
    EXPECT_GT(exact, 0);
    // Five corpus tags are stored with padding bytes after their tables.
    EXPECT_GT(padded, 0);
}

// Tags whose stored size goes past their tables: the folder holds the tables alone and
// imports, and taking the imported tables gives back the tag's bytes, those after the tables
// included.
TEST(LutFolder, TagsWithBytesAfterTheirTablesRoundTrip) {
    // Seven nonzero bytes: the count is no multiple of four, and a tail that was zeroed instead of
    // kept would show.
    const std::vector<uint8_t> trailing = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03};
    iccLut16Type built16;
    ASSERT_EQ(built16.SetDimensions(2, 3, 2, 4, 3), kStatusOk);
    FillLut16(built16);
    std::vector<uint8_t> bytes16 = RawOf(built16);
    bytes16.insert(bytes16.end(), trailing.begin(), trailing.end());
    iccLut16Type lut16;
    ASSERT_EQ(LoadTagBytes(lut16, bytes16), kStatusOk);
    // Confirms the loaded tag still counts the tail in its size: the tables need 52 + 2 * (6 + 18
    // + 8) = 116 bytes, and the tag holds 123.
    ASSERT_EQ(lut16.size, lut16.GetRequiredSize() + trailing.size());
    ExpectRoundTripKeepsTrailingBytes(lut16, "lut16 2/3/2/4/3 with 7 bytes after its tables");

    iccLut8Type built8;
    MakeSmallLut8(built8);
    std::vector<uint8_t> bytes8 = RawOf(built8);
    bytes8.insert(bytes8.end(), trailing.begin(), trailing.begin() + 1);
    iccLut8Type lut8;
    ASSERT_EQ(LoadTagBytes(lut8, bytes8), kStatusOk);
    ExpectRoundTripKeepsTrailingBytes(lut8, "lut8 2/2/3 with 1 byte after its tables");

    // Tables of another shape are not taken, and the tag is left as it was.
    iccLut16Type other;
    // Differs from the tag in the grid alone, 2 points instead of 3, which already makes the CLUT
    // 8 values instead of 18.
    ASSERT_EQ(other.SetDimensions(2, 3, 2, 4, 2), kStatusOk);
    EXPECT_EQ(lut16.TakeTables(other), kStatusFailed);
    // The reserved bytes are expected as 0 because the round trip above has already taken tables
    // into this tag once; the refused call must add no further change.
    EXPECT_EQ(Bytes(lut16), WithZeroReserved(bytes16));
}

TEST(LutFolder, BuiltTablesRoundTrip) {
    iccLut8Type lut8;
    MakeSmallLut8(lut8);
    ExpectRoundTrip(lut8, "lut8 2/2/3");
    iccLut8Type noGrid;
    // A grid of 0 points means no CLUT at all: the tag is 48 + 768 + 768 = 1584 bytes.
    ASSERT_EQ(noGrid.SetDimensions(3, 3, 0), kStatusOk);
    ExpectRoundTrip(noGrid, "lut8 without CLUT");
    iccLut16Type lut16;
    ASSERT_EQ(lut16.SetDimensions(3, 5, 2, 7, 4), kStatusOk);
    FillLut16(lut16);
    ExpectRoundTrip(lut16, "lut16 3/5/2/7/4");
    iccLut16Type noOutputs;
    // With 0 output channels both the CLUT and the output tables hold no values, so only the two
    // input entries follow the fixed part: 52 + 2 * 2 = 56 bytes.
    ASSERT_EQ(noOutputs.SetDimensions(1, 2, 0, 3, 2), kStatusOk);
    ExpectRoundTrip(noOutputs, "lut16 without outputs");
}

// Pins the text format itself, which a round trip cannot do, since export and import could change
// together and still agree.
TEST(LutFolder, ExportWritesTheFiveFiles) {
    iccLut8Type lut;
    ASSERT_EQ(lut.SetDimensions(3, 3, 9), kStatusOk);
    lut.inputTables[2 * 256 + 1] = 200;  // channel 2, entry 1
    lut.outputTables[255] = 77;          // channel 0, entry 255
    // The last input channel varies fastest: node {0, 0, 1} has index 0 * 81 + 0 * 9 + 1 = 1, so
    // the value set here is expected in the row numbered 1 of clut.txt.
    const uint32_t node[] = {0, 0, 1};
    lut.GetClutNode(node)[2] = 9;
    const std::array<double, 9> matrix = {1, 0, -0.5, 0, 1, 0, 0, 0, 1.0 / 3};
    ASSERT_EQ(lut.SetMatrixValues(matrix), kStatusOk);
    TempFolder folder("prisolt-lut");
    ASSERT_EQ(lut.ExportToFolder(folder.path), kStatusOk);

    // 3771 = 48 + 256 * 3 + 9^3 * 3 + 256 * 3.
    EXPECT_EQ(ReadText(folder.File("header.txt")),
              "icTagTypeSignature: mft1\nTag_Bytes: 3771\nInputChan: 3\nOutputChan: 3\n"
              "Clut_Size: 9\n");
    const auto matrixLines = Lines(ReadText(folder.File("matrix.txt")));
    ASSERT_EQ(matrixLines.size(), 9u);
    EXPECT_EQ(matrixLines[0], "0 1.000000");
    EXPECT_EQ(matrixLines[2], "2 -0.500000");
    EXPECT_EQ(matrixLines[8], "8 0.333328");  // 21845 / 65536
    const auto input = Lines(ReadText(folder.File("InputCurves.txt")));
    // One row per table entry and one column per channel, although memory holds the channels one
    // after another: offset 2 * 256 + 1 becomes the third value of row 1.
    ASSERT_EQ(input.size(), 256u);
    EXPECT_EQ(input[0], "0 0 0 0 ");
    EXPECT_EQ(input[1], "1 0 0 200 ");
    const auto output = Lines(ReadText(folder.File("OutputCurves.txt")));
    ASSERT_EQ(output.size(), 256u);
    EXPECT_EQ(output[255], "255 77 0 0 ");
    const auto clut = Lines(ReadText(folder.File("clut.txt")));
    // One row per grid node, 9^3 = 729, numbered from 0 to 728.
    ASSERT_EQ(clut.size(), 729u);
    EXPECT_EQ(clut[1], "1 0 0 9 ");
    EXPECT_EQ(clut[728], "728 0 0 0 ");

    iccLut16Type lut16;
    // The smallest shape with different entry counts, so swapped Input_Entries and Output_Entries
    // would show. Its size is 52 + 2 * (2 + 0 + 3) = 62.
    ASSERT_EQ(lut16.SetDimensions(1, 2, 1, 3, 0), kStatusOk);
    TempFolder folder16("prisolt-lut");
    ASSERT_EQ(lut16.ExportToFolder(folder16.path), kStatusOk);
    EXPECT_EQ(ReadText(folder16.File("header.txt")),
              "icTagTypeSignature: mft2\nTag_Bytes: 62\nInputChan: 1\nOutputChan: 1\n"
              "Input_Entries: 2\nOutput_Entries: 3\nClut_Size: 0\n");
    EXPECT_EQ(ReadText(folder16.File("clut.txt")), "");
    EXPECT_EQ(Lines(ReadText(folder16.File("OutputCurves.txt"))).size(), 3u);
}

// The files that remain show the order of writing: header, matrix, input curves, output curves,
// CLUT. The export stops at the first failure and leaves what it has already written.
TEST(LutFolder, ExportStopsAtAFileItCannotCreate) {
    iccLut8Type lut;
    MakeSmallLut8(lut);
    TempFolder folder("prisolt-lut");
    // A folder in the place of OutputCurves.txt: the files before it stay, none after it.
    fs::create_directory(folder.File("OutputCurves.txt"));
    const iccStatus blocked = lut.ExportToFolder(folder.path);
    EXPECT_EQ(blocked, kStatusFileError);
    ASSERT_NE(blocked.reason(), nullptr);
    EXPECT_STREQ(blocked.reason(), "it is a folder");
    EXPECT_TRUE(fs::exists(folder.File("header.txt")));
    EXPECT_TRUE(fs::exists(folder.File("matrix.txt")));
    EXPECT_TRUE(fs::exists(folder.File("InputCurves.txt")));
    EXPECT_FALSE(fs::exists(folder.File("clut.txt")));
    // A folder whose parent is missing cannot be created, nor any file in it.
    EXPECT_EQ(lut.ExportToFolder(folder.File("missing/inner")), kStatusFileError);
    // An object that holds no tag has nothing to write.
    iccLut16Type empty;
    // kStatusFailed, not kStatusFileError: the object itself is the cause here and not the file
    // system.
    EXPECT_EQ(empty.ExportToFolder(folder.File("empty")), kStatusFailed);
}

TEST(LutFolder, PathsThatDoNotFitTheBufferAreRefused) {
    std::string path;
    EXPECT_EQ(LutFolderPath("/tmp/a", "header.txt", path), kStatusOk);
    EXPECT_EQ(path, "/tmp/a/header.txt");
    // folder + '/' + name + NUL must fit 1024 bytes.
    const std::string name = "header.txt";
    // With a 10-character name the folder gets 1024 - 10 - 2 = 1012 characters. Adding '/' and the
    // name gives 1023, and the final NUL fills the buffer exactly, so one more character must be
    // refused.
    const std::string fits(kLutPathBufferSize - name.size() - 2, 'f');
    EXPECT_EQ(LutFolderPath(fits, name.c_str(), path), kStatusOk);
    EXPECT_EQ(path.size(), kLutPathBufferSize - 1);
    EXPECT_EQ(LutFolderPath(fits + "f", name.c_str(), path), kStatusFileError);

    const std::string tooLong = "/tmp/" + std::string(1100, 'x');
    iccLut8Type lut;
    MakeSmallLut8(lut);
    EXPECT_EQ(lut.ExportToFolder(tooLong), kStatusFileError);
    EXPECT_EQ(lut.ImportFromFolder(tooLong), kStatusFileError);

    // An empty folder names no folder: nothing is written at the root of the file system.
    EXPECT_EQ(LutFolderPath("", "header.txt", path), kStatusFileError);
    // Compares before and after instead of demanding that the file be absent, since the machine
    // running the test may already have one there.
    const bool rootHeld = fs::exists("/header.txt");
    EXPECT_EQ(lut.ExportToFolder(""), kStatusFileError);
    EXPECT_EQ(fs::exists("/header.txt"), rootHeld);
    EXPECT_EQ(lut.ImportFromFolder(""), kStatusFileError);
}

// Each case spoils one row of a good export and checks that the fault names the right file, row
// and token. A value such as 4294967296 would become 0 in a 32-bit variable and pass, so the range
// must be checked before narrowing.
TEST(LutFolder, ValuesBeyondTheirFieldAreRefusedNamingFileLineAndValue) {
    struct Case {
        const char* what;
        bool lut8;
        const char* file;
        size_t line;  // counted from 0 in the exported file
        // Replaces the whole row, its index or key included, so the rest of the row has to stay
        // valid for the fault to fall on the intended value.
        std::string text;
        std::string value;
    };
    // The folders of a lut8 2/2/3 and of a lut16 1/4/2/2/2.
    const std::vector<Case> cases = {
        {"lut8 input value of 300", true, "InputCurves.txt", 3, "3 300 1 ", "300"},
        {"lut8 input value of 256", true, "InputCurves.txt", 0, "0 1 256 ", "256"},
        {"lut8 output value past 32 bits", true, "OutputCurves.txt", 7, "7 4294967296 0 ",
         "4294967296"},
        {"lut8 clut value of 511", true, "clut.txt", 8, "8 0 511 ", "511"},
        {"lut16 clut value of 70000", false, "clut.txt", 1, "1 70000 65535", "70000"},
        {"lut16 input value of 65536", false, "InputCurves.txt", 0, "0 65536 ", "65536"},
        {"matrix element past s15Fixed16", true, "matrix.txt", 4, "4 32768", "32768"},
        {"matrix element nan", false, "matrix.txt", 0, "0 nan", "nan"},
        {"matrix element inf", false, "matrix.txt", 8, "8 inf", "inf"},
        {"matrix element 1e309", true, "matrix.txt", 2, "2 1e309", "1e309"},
        {"matrix element with a decimal comma", true, "matrix.txt", 1, "1 0,5", "0,5"},
        {"InputChan of 256", true, "header.txt", 2, "InputChan: 256", "256"},
        {"Input_Entries of 65536", false, "header.txt", 4, "Input_Entries: 65536", "65536"},
        {"Clut_Size of 256", false, "header.txt", 6, "Clut_Size: 256", "256"},
        {"Tag_Bytes of another table", false, "header.txt", 1, "Tag_Bytes: 1000", "1000"},
    };
    iccLut8Type lut8;
    MakeSmallLut8(lut8);
    iccLut16Type lut16;
    // The rows named in the cases depend on this shape: seven header rows with Clut_Size last, and
    // a tag of 52 + 2 * (4 + 4 + 4) = 76 bytes, which the claimed 1000 contradicts.
    ASSERT_EQ(lut16.SetDimensions(1, 4, 2, 2, 2), kStatusOk);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("prisolt-lut");
        ASSERT_EQ(c.lut8 ? lut8.ExportToFolder(folder.path) : lut16.ExportToFolder(folder.path),
                  kStatusOk);
        auto lines = Lines(ReadText(folder.File(c.file)));
        lines.at(c.line) = c.text;
        WriteText(folder.File(c.file), JoinLines(lines));
        iccTextFault fault;
        iccLut8Type back8;
        iccLut16Type back16;
        EXPECT_EQ(c.lut8 ? back8.ImportFromFolder(folder.path, &fault)
                         : back16.ImportFromFolder(folder.path, &fault),
                  kStatusFileError);
        EXPECT_EQ(fault.path, folder.File(c.file));
        // The case counts rows from 0, the fault from 1.
        EXPECT_EQ(fault.line, c.line + 1);
        EXPECT_EQ(fault.value, c.value);
        EXPECT_FALSE(fault.reason.empty());
    }
}

// The same folder with other white space must give the same tag, byte for byte: the import reads
// tokens and does not depend on how the export laid them out.
TEST(LutFolder, LineBreaksAndSpacingAreFree) {
    iccLut16Type lut;
    ASSERT_EQ(lut.SetDimensions(2, 3, 2, 2, 2), kStatusOk);
    FillLut16(lut);
    const uint8_t* encoded = lut.EncodedBytes().bytes.data();
    ASSERT_NE(encoded, nullptr);
    const std::vector<uint8_t> expected(encoded, encoded + lut.size);
    TempFolder folder("prisolt-lut");
    ASSERT_EQ(lut.ExportToFolder(folder.path), kStatusOk);
    for (const char* name :
         {"header.txt", "matrix.txt", "InputCurves.txt", "OutputCurves.txt", "clut.txt"}) {
        std::string text = ReadText(folder.File(name)), crlf;
        // Turns each newline into CR LF, so every last token of a row is followed by a carriage
        // return that must not become part of the number.
        for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        WriteText(folder.File(name), crlf);
    }
    // The matrix on one line, with tabs and trailing tokens that are not read.
    std::string matrix;
    // Splitting at newlines leaves the carriage returns in place, so the joined text separates its
    // tokens with CR, tab and space together.
    for (const auto& line : Lines(ReadText(folder.File("matrix.txt")))) matrix += line + "\t ";
    // The matrix is complete after the pairs 0 to 8; a reader that went on to the end of the file
    // would fail on the word here.
    WriteText(folder.File("matrix.txt"), matrix + "9 99 junk");
    iccLut16Type back;
    ASSERT_EQ(back.ImportFromFolder(folder.path), kStatusOk);
    EXPECT_EQ(Bytes(back), expected);
}

TEST(LutFolder, BrokenFoldersAreRefused) {
    using Edit = std::function<void(const TempFolder&)>;
    // The three helpers build an edit now and run it later on an exported folder. They capture by
    // copy because their parameters are gone by the time the edit runs.
    auto replaceLine = [](const std::string& name, size_t line, const std::string& text) {
        return Edit([=](const TempFolder& f) {
            auto lines = Lines(ReadText(f.File(name)));
            lines.at(line) = text;
            WriteText(f.File(name), JoinLines(lines));
        });
    };
    // Keeps the first rows and drops the rest: 8 on matrix.txt leaves the indices 0 to 7. The
    // number must not exceed the rows present, or resize would append empty ones.
    auto dropLines = [](const std::string& name, size_t keep) {
        return Edit([=](const TempFolder& f) {
            auto lines = Lines(ReadText(f.File(name)));
            lines.resize(keep);
            WriteText(f.File(name), JoinLines(lines));
        });
    };
    auto remove = [](const std::string& name) {
        return Edit([=](const TempFolder& f) { fs::remove(f.File(name)); });
    };
    // A well-formed start followed by 2000 digits, 2002 characters in all. The header case pads a
    // valid count with spaces instead, so there the length alone has to cause the refusal.
    const std::string longLine = "0 " + std::string(2000, '1');
    struct Case {
        const char* what;
        Edit edit;
    };
    // The folder of a lut16 with i = 2, n = 3, o = 2, m = 2, g = 2 (Tag_Bytes 52 + 2 * 18).
    const std::vector<Case> cases = {
        {"no header.txt", remove("header.txt")},
        {"no InputCurves.txt", remove("InputCurves.txt")},
        {"no OutputCurves.txt", remove("OutputCurves.txt")},
        {"no matrix.txt", remove("matrix.txt")},
        {"no clut.txt", remove("clut.txt")},
        {"empty header", dropLines("header.txt", 0)},
        {"header without Clut_Size", dropLines("header.txt", 6)},
        {"wrong signature key", replaceLine("header.txt", 0, "TagTypeSignature: mft2")},
        {"lut8 signature", replaceLine("header.txt", 0, "icTagTypeSignature: mft1")},
        {"signature without value", replaceLine("header.txt", 0, "icTagTypeSignature:")},
        {"Tag_Bytes with padding", replaceLine("header.txt", 1, "Tag_Bytes: 100")},
        {"Tag_Bytes not a number", replaceLine("header.txt", 1, "Tag_Bytes: many")},
        {"wrong key order", replaceLine("header.txt", 2, "OutputChan: 2")},
        {"InputChan of 256", replaceLine("header.txt", 2, "InputChan: 256")},
        {"negative InputChan", replaceLine("header.txt", 2, "InputChan: -2")},
        {"Input_Entries of 65536", replaceLine("header.txt", 4, "Input_Entries: 65536")},
        {"header line of 2000 characters",
         replaceLine("header.txt", 2, "InputChan: 2 " + std::string(2000, ' '))},
        {"input row out of order", replaceLine("InputCurves.txt", 1, "2 0 0 ")},
        {"input row missing", dropLines("InputCurves.txt", 2)},
        {"input value missing", replaceLine("InputCurves.txt", 2, "2 0")},
        {"input value not a number", replaceLine("InputCurves.txt", 0, "0 x 0 ")},
        {"negative input value", replaceLine("InputCurves.txt", 0, "0 -5 0 ")},
        {"input value past 32 bits", replaceLine("InputCurves.txt", 0, "0 4294967296 0 ")},
        {"input line of 2000 characters", replaceLine("InputCurves.txt", 0, longLine)},
        {"output row out of order", replaceLine("OutputCurves.txt", 0, "1 0 0 ")},
        {"output row missing", dropLines("OutputCurves.txt", 1)},
        {"matrix index out of order", replaceLine("matrix.txt", 4, "5 0.000000")},
        {"matrix value missing", dropLines("matrix.txt", 8)},
        {"matrix value not a number", replaceLine("matrix.txt", 3, "3 half")},
        {"matrix value with two signs", replaceLine("matrix.txt", 3, "3 +-1.000000")},
        {"clut node out of order", replaceLine("clut.txt", 2, "3 0 0 ")},
        {"clut node missing", dropLines("clut.txt", 3)},
        {"clut line of 2000 characters", replaceLine("clut.txt", 3, "3 " + longLine)},
    };
    // The cases rely on this shape: 3 input rows, 2 output rows, 9 matrix rows and 2^2 = 4 CLUT
    // rows, with a Tag_Bytes of 88.
    iccLut16Type source;
    ASSERT_EQ(source.SetDimensions(2, 3, 2, 2, 2), kStatusOk);
    FillLut16(source);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("prisolt-lut");
        // Exported anew into its own folder for each case, so that one edit never hides behind the
        // damage of another.
        ASSERT_EQ(source.ExportToFolder(folder.path), kStatusOk);
        c.edit(folder);
        iccLut16Type target;
        const iccStatus status = target.ImportFromFolder(folder.path);
        EXPECT_EQ(status, kStatusFileError);
        // The refusal names the file, or the system's cause of a file that cannot be read.
        EXPECT_NE(status.reason(), nullptr);
    }

    // A lut16 folder is not a lut8 folder.
    TempFolder folder("prisolt-lut");
    // The folder is intact this time; its header names mft2, and that must be enough for the lut8
    // import to refuse it.
    ASSERT_EQ(source.ExportToFolder(folder.path), kStatusOk);
    iccLut8Type lut8;
    EXPECT_EQ(lut8.ImportFromFolder(folder.path), kStatusFileError);
}

TEST(LutFolder, HugeCountsFailOnTheDataNotOnAllocation) {
    struct Case {
        const char* what;
        std::string header;
    };
    // Counts whose tag would be hundreds of megabytes (with a Tag_Bytes to match), or whose
    // grid no tag size can count, over data files of one line each.
    const uint64_t bigTag = 52 + 2 * (3ull * 2 + 255ull * 255 * 255 * 15 + 15ull * 2);
    const std::vector<Case> cases = {
        {"lut16 255^3 x 15",
         "icTagTypeSignature: mft2\nTag_Bytes: " + std::to_string(bigTag) +
             "\nInputChan: 3\nOutputChan: 15\nInput_Entries: 2\nOutput_Entries: 2\n"
             "Clut_Size: 255\n"},
        {"lut16 16 inputs of 255",
         "icTagTypeSignature: mft2\nTag_Bytes: 4294967295\nInputChan: 16\nOutputChan: 3\n"
         "Input_Entries: 2\nOutput_Entries: 2\nClut_Size: 255\n"},
        {"lut8 16 inputs of 255",
         "icTagTypeSignature: mft1\nTag_Bytes: 4294967295\nInputChan: 16\nOutputChan: 3\n"
         "Clut_Size: 255\n"},
    };
    // Tag_Bytes is a 32-bit size; if the sum went past it, the first case would be refused for its
    // header and no longer reach the data.
    ASSERT_LT(bigTag, uint64_t(UINT32_MAX));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("prisolt-lut");
        WriteText(folder.File("header.txt"), c.header);
        WriteText(folder.File("matrix.txt"), "0 1\n1 0\n2 0\n3 0\n4 1\n5 0\n6 0\n7 0\n8 1\n");
        // Tables of a few rows fit; only the CLUT is short of data.
        std::string filler;
        for (int k = 0; k < 1000; ++k) filler += "0 \n";
        WriteText(folder.File("InputCurves.txt"), filler);
        WriteText(folder.File("OutputCurves.txt"), filler);
        WriteText(folder.File("clut.txt"), "0 1 2 3\n");
        iccLut16Type lut16;
        // Both targets start with a small known shape, here 52 + 2 * (2 + 2 + 2) = 64 bytes, so
        // that a rebuild begun from the huge header would show in the size or the grid.
        ASSERT_EQ(lut16.SetDimensions(1, 2, 1, 2, 2), kStatusOk);
        iccLut8Type lut8;
        MakeSmallLut8(lut8);
        // The signature in the header decides which type imports the folder, so each case meets
        // the type it was written for.
        const bool isLut8 = c.header.find("mft1") != std::string::npos;
        const iccStatus status =
            isLut8 ? lut8.ImportFromFolder(folder.path) : lut16.ImportFromFolder(folder.path);
        EXPECT_EQ(status, kStatusFileError);
        // Refused before the tag was rebuilt: the objects keep their shapes.
        EXPECT_EQ(lut16.size, 52u + 2 * (2 + 2 * 1 + 2));
        EXPECT_EQ(lut8.gridPoints, 3u);
    }
}

// Spoils the last file the import needs, after four good ones, and gives the target a shape unlike
// the source, so that any part taken over early would be seen.
TEST(LutFolder, AFailedImportLeavesTheTableAsItWas) {
    iccLut8Type source;
    MakeSmallLut8(source);
    TempFolder folder("prisolt-lut");
    ASSERT_EQ(source.ExportToFolder(folder.path), kStatusOk);
    auto clut = Lines(ReadText(folder.File("clut.txt")));
    // Row 4 now claims index 5. The file still has its nine rows for the 3 by 3 grid, so the order
    // of the indices is what fails.
    clut[4] = "5 0 0";
    WriteText(folder.File("clut.txt"), JoinLines(clut));
    iccLut8Type target;
    ASSERT_EQ(target.SetDimensions(1, 1, 0), kStatusOk);
    // A nonzero mark in a table that is otherwise left as SetDimensions made it, so clearing or
    // rebuilding the target would change its bytes.
    target.inputTables[7] = 70;
    const std::vector<uint8_t> before = Bytes(target);
    EXPECT_EQ(target.ImportFromFolder(folder.path), kStatusFileError);
    // Every file is read before the table is rebuilt: the failure at the last one changes
    // nothing, so a half-imported table can never be written back.
    EXPECT_EQ(target.gridPoints, 0u);
    EXPECT_EQ(target.inputChannels, 1u);
    EXPECT_EQ(Bytes(target), before);
}
