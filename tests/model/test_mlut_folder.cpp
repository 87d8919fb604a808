// The lutAToB/lutBToA folder format: the exact files written, round trips back to the same
// tag bytes, and the refusal of broken folders.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/mlut_type.h"
#include "model/profile.h"
#include "model/text_line_reader.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/text_files.h"

namespace {

namespace fs = std::filesystem;

// The fourth character is a space that belongs to the signature, so it ends up as the last of the
// four bytes at the start of the tag and as the blank after mBA in header.txt.
constexpr uint32_t kMAB = MakeSignature("mAB ");
constexpr uint32_t kMBA = MakeSignature("mBA ");

// A tag stored in the order B, matrix, M, CLUT, A with every element padded to 4 bytes.
std::vector<uint8_t> MakeTag(uint32_t signature, uint8_t inputs, uint8_t outputs,
                             const std::vector<std::vector<uint8_t>>& b,
                             const std::vector<double>& matrix,
                             const std::vector<std::vector<uint8_t>>& m,
                             const std::vector<uint8_t>& grid, uint8_t precision,
                             const std::vector<uint16_t>& values,
                             const std::vector<std::vector<uint8_t>>& a) {
    // Offsets are taken from bytes.size() at the moment an element is appended, so the calls below
    // fix both the order in the tag and the numbers in the header. Nothing is checked here: the
    // caller must pass as many curves as the channel counts ask for, twelve matrix numbers or
    // none, and a value count that fits the grid and the outputs.
    std::vector<uint8_t> bytes;
    AppendBE32(bytes, signature);
    AppendBE32(bytes, 0);
    bytes.push_back(inputs);
    bytes.push_back(outputs);
    // The 32-byte header has to reach its full length before the first element, because the
    // offsets are written in place at bytes 12, 16, 20, 24 and 28. The zeros left there mark an
    // element as absent.
    bytes.resize(32, 0);
    // One slot holds the position of the first curve of a set. Later curves have no offset of
    // their own and are found by walking over the earlier ones, which is why each is padded
    // separately: an 18-byte curve with three entries takes 20 bytes.
    const auto curves = [&](const std::vector<std::vector<uint8_t>>& set, size_t slot) {
        if (set.empty()) return;
        PutBE32(bytes, slot, uint32_t(bytes.size()));
        for (const auto& c : set) {
            bytes.insert(bytes.end(), c.begin(), c.end());
            PadTo4(bytes);
        }
    };
    curves(b, 12);
    if (!matrix.empty()) {
        PutBE32(bytes, 16, uint32_t(bytes.size()));
        // Each number is rounded to a multiple of 1/65536, so 0.3 becomes 19661/65536, about
        // 0.300003, while 1.5 and -0.25 are kept exactly.
        for (double v : matrix) AppendBE32(bytes, uint32_t(DoubleToS15Fixed16(v)));
    }
    curves(m, 20);
    if (!grid.empty()) {
        PutBE32(bytes, 24, uint32_t(bytes.size()));
        // The CLUT starts with 16 bytes of grid counts, one per input and zero for unused ones,
        // then the bytes per value at index 16 and three zero bytes. A grid of more than 16
        // entries would run into the precision byte.
        std::vector<uint8_t> clut(20, 0);
        std::copy(grid.begin(), grid.end(), clut.begin());
        clut[16] = precision;
        bytes.insert(bytes.end(), clut.begin(), clut.end());
        for (uint16_t v : values) {
            if (precision == 2) {
                AppendBE16(bytes, v);
            } else {
                // With one byte per value just the low 8 bits are kept, so 8-bit tables must be
                // given numbers from 0 to 255.
                bytes.push_back(uint8_t(v));
            }
        }
        // Matters for 8-bit tables and odd value counts: six one-byte values make 26 bytes with
        // the CLUT header, and two zeros bring the A curves to a multiple of 4.
        PadTo4(bytes);
    }
    curves(a, 28);
    return bytes;
}

// An 'mBA ' with three inputs and two outputs holding every element and every curve kind.
std::vector<uint8_t> FullTag() {
    // In an 'mBA ' the B and M curves go with the three inputs and the A curves with the two
    // outputs. The grid of 2, 1 and 2 points has 4 nodes, hence 8 values for two outputs. Many
    // tests below quote text and line numbers derived from these numbers, so a change here has to
    // be followed there.
    return MakeTag(kMBA, 3, 2, {CurvTag({0, 30000, 65535}), ParaTag(0, {2.2}), CurvTag({})},
                   {1.5, -0.25, 0.125, 0, 1, 0, 0.3, 0.3, 0.4, 0.01, -0.02, 0.5},
                   {ParaTag(4, {2.4, 0.947867, 0.052133, 0.077399, 0.04045, 0.001, -0.002}),
                    CurvTag({0x01CD}), ParaTag(2, {1.8, 1.0, 0.0, 0.1})},
                   {2, 1, 2}, 2, {0, 1, 65535, 4000, 5, 6, 7, 8}, {CurvTag({5, 6}), CurvTag({})});
}

// Gives each test a temporary directory of its own. The tests export a good tag into a folder
// inside it, damage one file as text, import the folder and check the status or the bytes that
// come back.
class MlutFolder : public ::testing::Test {
protected:
    // Only the parent is made here. The folder below it is left to ExportToFolder, so exporting
    // also tests that a folder which does not exist yet gets created.
    void SetUp() override { dir_ = MakeTempDir("prisolt-mlut-folder"); }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Folder(const std::string& name = "lut") const { return dir_ + "/" + name; }

    // Exports a tag to Folder() and returns the folder.
    std::string Export(const std::vector<uint8_t>& tag) {
        iccMlutType lut;
        // EXPECT is used because the ASSERT macros need a function returning void. After a failure
        // the folder name is still returned and the calling test goes on.
        EXPECT_EQ(lut.SetRawData(tag.data(), uint32_t(tag.size())), kStatusOk);
        EXPECT_EQ(lut.ExportToFolder(Folder()), kStatusOk);
        return Folder();
    }

    // Changes the first match only, so the searched text must be long enough to hit the intended
    // line. A text that is not found fails the test instead of leaving the file intact, but ASSERT
    // leaves just this helper, not the test that called it.
    static void Replace(const std::string& path, const std::string& from, const std::string& to) {
        std::string text = ReadText(path);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << path << ": " << from;
        text.replace(at, from.size(), to);
        WriteText(path, text);
    }

    std::string dir_;
};

TEST_F(MlutFolder, WritesTheDocumentedFiles) {
    const std::string folder = Export(FullTag());
    // The offsets follow from the padded sizes: B curves of 20, 16 and 12 bytes put the matrix at
    // 32 + 48 = 80, its 48 bytes put the M curves at 128, their 40 + 16 + 28 put the CLUT at 212,
    // its 20 + 16 put the A curves at 248, and 16 + 12 more end the tag at 276.
    EXPECT_EQ(ReadText(folder + "/header.txt"),
              "icTagTypeSignature: mBA \nTag_Bytes: 276\nInputChan: 3\nOutputChan: 2\n"
              "Offset_BCurve: 32\nOffset_Matrix: 80\nOffset_MCurve: 128\nOffset_CLut: 212\n"
              "Offset_ACurve: 248\nNumber_BCurve: 3\nNumber_MCurve: 3\nNumber_ACurve: 2\n");
    // A data line is the node number followed by one value per output, with a blank after each
    // value. Data_Begine is spelled this way in the format, and there is no line break after
    // Data_End.
    EXPECT_EQ(ReadText(folder + "/clut.txt"),
              "Data_Type: none\nInputChan: 3\nOutputChan: 2\nByteDepth: 2\nLUT_Size:\n"
              "InputChan: 0 2\nInputChan: 1 1\nInputChan: 2 2\nData_Begine:\n0 0 1 \n1 65535 4000 "
              "\n2 5 6 \n3 7 8 \nData_End");
    const std::string matrix = ReadText(folder + "/matrix.txt");
    // The first 40 characters cover elements 0 to 2 and the start of element 3. Elements such as
    // 0.3 print as their rounded value and are not compared here.
    EXPECT_EQ(matrix.substr(0, 40), "0 1.500000\n1 -0.250000\n2 0.125000\n3 0.00");
    EXPECT_NE(matrix.find("\n11 0.500000\n"), std::string::npos);
    EXPECT_EQ(ReadText(folder + "/BCurve_0.txt"),
              "Data_Type: curv\nCount: 3\n0 0\n1 30000\n2 65535\n");
    // A curv with a single entry is a gamma in 1/256 steps: 0x01CD is 461, and 461 / 256 =
    // 1.800781. Curves with more entries, like BCurve_0, are listed as index and raw value.
    EXPECT_EQ(ReadText(folder + "/MCurve_1.txt"), "Data_Type: curv\nCount: 1\n1.800781\n");
    EXPECT_EQ(ReadText(folder + "/ACurve_1.txt"), "Data_Type: curv\nCount: 0\n");
    // File numbers start at 0 in each set, so three M curves end at MCurve_2 and two A curves at
    // ACurve_1.
    EXPECT_TRUE(fs::exists(folder + "/MCurve_2.txt"));
    EXPECT_FALSE(fs::exists(folder + "/ACurve_2.txt"));
}

TEST_F(MlutFolder, RoundTripsToTheSameBytes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> tag;
    };
    // The cases cover different sets of elements, since an absent one must come back with offset
    // 0. For 'mAB ' the B curves go with the outputs and the A curves with the inputs. The 8-bit
    // case has 3 nodes of 2 outputs, six bytes in all, so its padding must be restored too.
    const std::vector<Case> cases = {
        {"all elements", FullTag()},
        {"B curves only",
         MakeTag(kMAB, 3, 3, {CurvTag({0x0100}), CurvTag({0x0120}), CurvTag({0x0140})}, {}, {}, {},
                 0, {}, {})},
        {"matrix path",
         MakeTag(kMAB, 3, 3, {CurvTag({}), CurvTag({}), CurvTag({})},
                 {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                 {CurvTag({1, 2}), CurvTag({3, 4}), CurvTag({5, 6})}, {}, 0, {}, {})},
        {"CLUT path, 8 bits", MakeTag(kMAB, 1, 2, {CurvTag({}), CurvTag({})}, {}, {}, {3}, 1,
                                      {1, 2, 3, 4, 255, 0}, {ParaTag(1, {1.0, 2.0, -1.0})})},
    };
    for (const auto& c : cases) {
        // Clears out the files of the previous case, so that a curve or matrix file left from a
        // larger tag cannot take part in this import.
        fs::remove_all(Folder());
        const std::string folder = Export(c.tag);
        iccMlutType back;
        ASSERT_EQ(back.ImportFromFolder(folder), kStatusOk) << c.name;
        // Six decimals are enough for equal bytes: they are off by at most 0.0000005, while
        // neighbouring s15Fixed16 numbers lie about 0.000015 apart, so rounding finds the stored
        // number again.
        EXPECT_EQ(RawOf(back), c.tag) << c.name;
    }
}

TEST_F(MlutFolder, CarriageReturnsAreAccepted) {
    const std::string folder = Export(FullTag());
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string text = ReadText(entry.path().string()), crlf;
        for (char ch : text) {
            // Puts a carriage return before each line feed. The last line of clut.txt has no line
            // feed and stays as it is, so both kinds of line ending up to Data_End are read in one
            // import.
            if (ch == '\n') crlf += '\r';
            crlf += ch;
        }
        WriteText(entry.path().string(), crlf);
    }
    iccMlutType back;
    ASSERT_EQ(back.ImportFromFolder(folder), kStatusOk);
    EXPECT_EQ(RawOf(back), FullTag());
}

TEST_F(MlutFolder, ImportLaysTheTagOutAgain) {
    const std::string folder = Export(FullTag());
    // The stored size and offsets only say which elements exist.
    Replace(folder + "/header.txt", "Tag_Bytes: 276", "Tag_Bytes: 5");
    Replace(folder + "/header.txt", "Offset_Matrix: 80", "Offset_Matrix: 1");
    // Three blanks come before the signature and the one after it is gone. The import has to skip
    // the former and fill the three letters up to 'mBA ' by itself.
    Replace(folder + "/header.txt", "icTagTypeSignature: mBA ", "icTagTypeSignature:   mBA");
    iccMlutType back;
    ASSERT_EQ(back.ImportFromFolder(folder), kStatusOk);
    // Size and offset come from the new layout, 276 and 80 as in the exported header, and not from
    // the edited lines.
    EXPECT_EQ(back.size, 276u);
    EXPECT_EQ(back.offsetMatrix, 80u);
    EXPECT_EQ(RawOf(back), FullTag());
}

TEST_F(MlutFolder, RefusesBrokenFolders) {
    // Appended after text that is valid by itself, so the excessive length of the line is what
    // these cases add.
    const std::string longLine(2000, '1');
    // One edit of one file of the FullTag folder, applied by Replace, and the status the import
    // must then return.
    struct Case {
        const char* name;
        const char* file;
        std::string from, to;
        iccStatus status;
    };
    // Several cases keep the rest of the file plausible. Two grid channels of 2 points still give
    // the 4 nodes listed, so the disagreement with the 3 inputs in the header is left to refuse.
    // The 255-point grid asks for 255 * 255 * 255 = 16581375 nodes but brings four lines, and
    // 4000000000 still fits 32 bits, so a count has to be refused for its missing data and not for
    // failing to parse.
    const std::vector<Case> cases = {
        {"lower-case signature", "header.txt", "mBA \n", "mba\n", kStatusFileError},
        {"longer signature", "header.txt", "mBA \n", "mBAX\n", kStatusFileError},
        {"wrong first word", "header.txt", "icTagTypeSignature", "TagType", kStatusFileError},
        {"missing header line", "header.txt", "Offset_CLut: 212\n", "", kStatusFileError},
        {"swapped header words", "header.txt", "InputChan: 3\nOutputChan: 2",
         "OutputChan: 3\nInputChan: 2", kStatusFileError},
        {"header number missing", "header.txt", "OutputChan: 2", "OutputChan:", kStatusFileError},
        {"too many channels", "header.txt", "InputChan: 3", "InputChan: 300", kStatusFileError},
        {"header line of 2000 characters", "header.txt", "Tag_Bytes: 276",
         "Tag_Bytes: 276 " + longLine, kStatusFileError},
        {"curve file broken", "BCurve_2.txt", "Count: 0", "Count: x", kStatusFileError},
        {"matrix index out of order", "matrix.txt", "\n3 ", "\n4 ", kStatusFileError},
        {"matrix value missing", "matrix.txt", "\n11 0.500000\n", "\n11\n", kStatusFileError},
        {"byte depth 3", "clut.txt", "ByteDepth: 2", "ByteDepth: 3", kStatusFileError},
        {"node out of order", "clut.txt", "\n2 5 6", "\n3 5 6", kStatusFileError},
        {"node value missing", "clut.txt", "\n2 5 6", "\n2 5", kStatusFileError},
        {"no Data_End", "clut.txt", "\nData_End", "", kStatusFileError},
        {"no Data_Begine", "clut.txt", "Data_Begine:", "Data:", kStatusFileError},
        {"grid channel out of order", "clut.txt", "InputChan: 1 1", "InputChan: 2 1",
         kStatusFileError},
        {"node line of 2000 characters", "clut.txt", "\n2 5 6 ", "\n2 5 6 " + longLine,
         kStatusFileError},
        {"huge grid without its data", "clut.txt", "InputChan: 0 2\nInputChan: 1 1\nInputChan: 2 2",
         "InputChan: 0 255\nInputChan: 1 255\nInputChan: 2 255", kStatusFileError},
        {"output count without its data", "clut.txt", "OutputChan: 2", "OutputChan: 4000000000",
         kStatusFileError},
        {"table outputs other than the tag's", "clut.txt", "OutputChan: 2", "OutputChan: 1",
         kStatusFileError},
        {"table inputs other than the tag's", "clut.txt",
         "InputChan: 3\nOutputChan: 2\nByteDepth: 2\nLUT_Size:\nInputChan: 0 2\nInputChan: 1 1\n"
         "InputChan: 2 2\n",
         "InputChan: 2\nOutputChan: 2\nByteDepth: 2\nLUT_Size:\nInputChan: 0 2\nInputChan: 1 2\n",
         kStatusFileError},
        {"17 grid inputs", "clut.txt", "InputChan: 3\n", "InputChan: 17\n", kStatusNotSupported},
        {"input count without its lines", "clut.txt", "InputChan: 3\n", "InputChan: 4000000000\n",
         kStatusFileError},
    };
    for (const auto& c : cases) {
        fs::remove_all(Folder());
        // A fresh export per case keeps the edits from adding up.
        const std::string folder = Export(FullTag());
        std::string to = c.to;
        // The case is picked out by its name, so the string here must stay equal to the one in the
        // table.
        if (std::string(c.name) == "17 grid inputs") {
            // Seventeen well-formed grid lines so that only the channel count is at fault.
            Replace(folder + "/clut.txt", "InputChan: 2 2\n", [] {
                std::string lines = "InputChan: 2 2\n";
                // Channels 3 to 16 get one grid point each. The node count stays 2 * 1 * 2 = 4, so
                // the four data lines still match the grid.
                for (int k = 3; k < 17; ++k) lines += "InputChan: " + std::to_string(k) + " 1\n";
                return lines;
            }());
        }
        Replace(folder + "/" + c.file, c.from, to);
        iccMlutType back;
        const iccStatus status = back.ImportFromFolder(folder);
        EXPECT_EQ(status, c.status) << c.name;
        // Every refusal says which file or line of the folder refused it.
        EXPECT_NE(status.reason(), nullptr) << c.name;
    }
}

TEST_F(MlutFolder, OutOfRangeValuesAreRefusedNamingFileLineAndValue) {
    // Here the import must also fill an iccTextFault: the file, the line counted from 1, and the
    // refused number exactly as it is written in the text.
    struct Case {
        const char* name;
        const char* file;
        std::string from, to;
        uint64_t line;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"grid count of 256", "clut.txt", "InputChan: 0 2", "InputChan: 0 256", 6, "256"},
        {"16-bit value of 65536", "clut.txt", "\n2 5 6", "\n2 65536 6", 12, "65536"},
        {"8-bit value of 4000", "clut.txt", "ByteDepth: 2", "ByteDepth: 1", 11, "65535"},
        {"300 input channels", "header.txt", "InputChan: 3", "InputChan: 300", 3, "300"},
        {"matrix element nan", "matrix.txt", "\n3 0.000000", "\n3 nan", 4, "nan"},
        {"matrix element 1e309", "matrix.txt", "\n3 0.000000", "\n3 1e309", 4, "1e309"},
        {"para type of 65536", "BCurve_1.txt", "Type: 0", "Type: 65536", 2, "65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Folder());
        const std::string folder = Export(FullTag());
        Replace(folder + "/" + c.file, c.from, c.to);
        iccMlutType back;
        iccTextFault fault;
        EXPECT_EQ(back.ImportFromFolder(folder, &fault), kStatusFileError);
        // The path is compared as a string, so the import must join folder and file name with a
        // single slash, as done here.
        EXPECT_EQ(fault.path, folder + "/" + c.file);
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.value, c.value);
    }
}

TEST_F(MlutFolder, ARefusedClutFileSaysWhatIsWrongWithIt) {
    // A small valid table: two inputs of 2 points give 4 nodes with one 8-bit output each. It is
    // read by iccMlutClut directly, with no header.txt to compare the channel counts against.
    const std::string good =
        "Data_Type: none\nInputChan: 2\nOutputChan: 1\nByteDepth: 1\nLUT_Size:\n"
        "InputChan: 0 2\nInputChan: 1 2\nData_Begine:\n0 1 \n1 2 \n2 3 \n3 4 \nData_End";
    struct Case {
        std::string from, to;
        const char* reason;
    };
    // Each edit breaks one rule and leaves the lines before it valid, so the reader gets as far as
    // the check whose reason is listed. The case that ends inside LUT_Size cuts the file after
    // channel 0, and 256 is the first value that does not fit one byte.
    const Case cases[] = {
        {"Data_Type: none", "Data: none", "CLUT file: the first line is not Data_Type"},
        {"OutputChan: 1", "Outputs: 1", "CLUT file: InputChan, OutputChan or ByteDepth missing"},
        {"ByteDepth: 1", "ByteDepth: 3", "CLUT file: ByteDepth is neither 1 nor 2"},
        {"LUT_Size:", "Size:", "CLUT file: no LUT_Size line"},
        {"InputChan: 1 2\nData_Begine:\n0 1 \n1 2 \n2 3 \n3 4 \nData_End", "",
         "CLUT file: ends inside LUT_Size"},
        {"InputChan: 1 2", "InputChan: 2 2",
         "CLUT file: a LUT_Size line is not the next channel's"},
        {"InputChan: 1 2", "InputChan: 1 256", "CLUT file: a grid-point count is not 0 to 255"},
        {"\n3 4 \nData_End", "", "CLUT file: ends before the last node"},
        {"Data_Begine:", "Data:", "CLUT file: no Data_Begine line"},
        {"3 4 ", "4 4 ", "CLUT file: a data line is not the next node's"},
        {"2 3 ", "2 256 ", "CLUT file: a value is larger than ByteDepth allows"},
        {"Data_End", "Data_Stop", "CLUT file: no Data_End line"},
    };
    const std::string path = dir_ + "/CLUT.txt";
    WriteText(path, good);
    iccMlutClut table;
    ASSERT_EQ(table.ReadTextFile(path), kStatusOk);
    EXPECT_EQ(table.valueCount, 4u);
    for (const Case& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        WriteText(path, text);
        // A new object per case, so nothing read earlier can influence the result.
        iccMlutClut refused;
        const iccStatus status = refused.ReadTextFile(path);
        EXPECT_EQ(status, kStatusFileError) << c.reason;
        ASSERT_NE(status.reason(), nullptr) << c.reason;
        EXPECT_STREQ(status.reason(), c.reason);
    }
    const iccStatus absent = iccMlutClut().ReadTextFile(dir_ + "/absent.txt");
    EXPECT_EQ(absent, kStatusFileError);
    EXPECT_STREQ(absent.reason(), "CLUT file: cannot be opened");
}

TEST_F(MlutFolder, MissingFilesAndPaths) {
    // FullTag has every kind of element, so its header calls for each of these files.
    for (const char* file :
         {"header.txt", "BCurve_1.txt", "MCurve_2.txt", "ACurve_0.txt", "matrix.txt", "clut.txt"}) {
        fs::remove_all(Folder());
        const std::string folder = Export(FullTag());
        fs::remove(folder + "/" + file);
        iccMlutType back;
        const iccStatus status = back.ImportFromFolder(folder);
        EXPECT_EQ(status, kStatusFileError) << file;
        ASSERT_NE(status.reason(), nullptr) << file;
        // The CLUT reader words its reason differently for a file it cannot open, so for clut.txt
        // it is enough that there is a reason.
        if (std::string(file) != "clut.txt") {
            EXPECT_STREQ(status.reason(), "the file does not exist") << file;
        }
    }
    iccMlutType lut;
    const std::vector<uint8_t> tag = FullTag();
    ASSERT_EQ(lut.SetRawData(tag.data(), uint32_t(tag.size())), kStatusOk);
    // Export may create the last folder of a path but not missing parents.
    EXPECT_EQ(lut.ExportToFolder(dir_ + "/no/such/parent"), kStatusFileError);
    // A path that does not fit the 1024-byte path buffer is refused before anything is done.
    const std::string deep = dir_ + "/" + std::string(1100 - dir_.size(), 'd');
    EXPECT_EQ(lut.ExportToFolder(deep), kStatusFileError);
    std::error_code error;
    // The overload with an error code is needed because the system may refuse to look up so long a
    // name, and the plain one would then throw.
    EXPECT_FALSE(fs::exists(deep, error));
    EXPECT_EQ(lut.ImportFromFolder(deep), kStatusFileError);
    // An empty folder names no folder: nothing is written at the root of the file system.
    const bool rootHeld = fs::exists("/header.txt");
    EXPECT_EQ(lut.ExportToFolder(""), kStatusFileError);
    EXPECT_EQ(fs::exists("/header.txt"), rootHeld);
    EXPECT_EQ(lut.ImportFromFolder(""), kStatusFileError);
    // Exporting into an existing folder is allowed.
    fs::remove_all(Folder());
    fs::create_directory(Folder());
    EXPECT_EQ(lut.ExportToFolder(Folder()), kStatusOk);
}

// Tags written by Little CMS (A curves first) come back from their folder as the tag that
// Encode lays out, element for element.
TEST_F(MlutFolder, LittleCmsTagsRoundTripThroughTheirFolder) {
    for (const bool aToB : {true, false}) {
        // The device side has four channels and the PCS side three, so the two directions swap the
        // counts.
        const uint32_t inputs = aToB ? 4 : 3, outputs = aToB ? 3 : 4;
        cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
        std::vector<cmsToneCurve*> curves;
        for (int k = 0; k < 4; ++k) curves.push_back(cmsBuildGamma(nullptr, 1.0 + 0.3 * k));
        const cmsFloat64Number params[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        cmsToneCurve* srgb = cmsBuildParametricToneCurve(nullptr, 4, params);
        // The same curve stands at both ends. Little CMS copies the curves into the stage, so srgb
        // is still owned here and is freed once at the end.
        std::vector<cmsToneCurve*> pcsCurves = {srgb, curves[1], srgb};
        std::vector<uint32_t> grid(inputs, 3);
        std::vector<uint16_t> table;
        uint32_t nodes = 1;
        for (uint32_t g : grid) nodes *= g;
        // The table needs exactly nodes * outputs values: 81 * 3 = 243 for 'mAB ' and 27 * 4 = 108
        // for 'mBA '. The cast wraps around at 65536, so value 107 is 65591 - 65536 = 55, which
        // gives varied entries over the 16-bit range.
        for (uint32_t v = 0; v < nodes * outputs; ++v) table.push_back(uint16_t(v * 613));
        const double m[9] = {0.9, 0.1, 0, 0, 0.8, 0.2, 0.1, 0, 0.9};
        const double off[3] = {0.01, 0.02, 0.03};
        const auto deviceCurves = [&](uint32_t n) {
            return cmsStageAllocToneCurves(nullptr, n, curves.data());
        };
        // The stage belongs to the pipeline once inserted and is freed with it, so each branch
        // below inserts it once.
        cmsStage* clut =
            cmsStageAllocCLut16bitGranular(nullptr, grid.data(), inputs, outputs, table.data());
        if (aToB) {
            // Little CMS writes these tag types only for certain stage sequences: A, CLUT, M,
            // matrix, B in this direction and the reverse in the other.
            cmsPipelineInsertStage(pipeline, cmsAT_END, deviceCurves(inputs));
            cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
            cmsPipelineInsertStage(pipeline, cmsAT_END,
                                   cmsStageAllocToneCurves(nullptr, 3, pcsCurves.data()));
            cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, m, off));
            cmsPipelineInsertStage(pipeline, cmsAT_END,
                                   cmsStageAllocToneCurves(nullptr, 3, pcsCurves.data()));
        } else {
            cmsPipelineInsertStage(pipeline, cmsAT_END,
                                   cmsStageAllocToneCurves(nullptr, 3, pcsCurves.data()));
            cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, m, off));
            cmsPipelineInsertStage(pipeline, cmsAT_END,
                                   cmsStageAllocToneCurves(nullptr, 3, pcsCurves.data()));
            cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
            cmsPipelineInsertStage(pipeline, cmsAT_END, deviceCurves(outputs));
        }
        cmsHPROFILE peer = cmsCreateProfilePlaceholder(nullptr);
        // From version 4 on Little CMS stores such pipelines as 'mAB ' and 'mBA '; for older
        // versions it would choose the lut8 or lut16 types, which are not under test.
        cmsSetProfileVersion(peer, 4.3);
        cmsSetDeviceClass(peer, cmsSigOutputClass);
        cmsSetColorSpace(peer, cmsSigCmykData);
        cmsSetPCS(peer, cmsSigLabData);
        const cmsTagSignature signature = aToB ? cmsSigAToB0Tag : cmsSigBToA0Tag;
        ASSERT_TRUE(cmsWriteTag(peer, signature, pipeline));
        // The bytes must be taken before the profile is closed. The pipeline can be freed
        // afterwards because cmsWriteTag stores a copy of it.
        const std::vector<uint8_t> file = LcmsSaved(peer);
        ASSERT_FALSE(file.empty());
        cmsCloseProfile(peer);
        cmsPipelineFree(pipeline);
        for (auto* c : curves) cmsFreeToneCurve(c);
        cmsFreeToneCurve(srgb);

        iccProfileRW profile;
        ASSERT_GE(profile.LoadFromMemory(file.data(), file.size()), 0);
        iccMlutType lut;
        ASSERT_EQ(lut.LoadFromProfileBySignature(uint32_t(signature), profile), kStatusOk);
        EXPECT_EQ(lut.typeSignature, aToB ? kMAB : kMBA);
        // This layout is the reference, not the bytes in the profile: with the A curves stored
        // first there, the offsets differ although the elements are the same.
        const std::vector<uint8_t> laidOut = RawOf(lut);
        ASSERT_FALSE(laidOut.empty());
        fs::remove_all(Folder());
        ASSERT_EQ(lut.ExportToFolder(Folder()), kStatusOk);
        iccMlutType back;
        ASSERT_EQ(back.ImportFromFolder(Folder()), kStatusOk);
        EXPECT_EQ(RawOf(back), laidOut) << (aToB ? "mAB" : "mBA");
        // Four device channels: the A curves are the inputs of 'mAB ', the outputs of 'mBA '.
        EXPECT_TRUE(fs::exists(Folder() + "/ACurve_3.txt"));
    }
}

}  // namespace
