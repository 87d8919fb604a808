// Curve text files: the exact text written, the round trip of every corpus curve, and the
// refusal of broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/profile.h"
#include "model/text_line_reader.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/text_files.h"

namespace {

// Exercises the curve text format in both directions. LoadCurve puts tag bytes into an iccCurve
// for export, Import turns text into one, and RawOf gives back file-order bytes, so results are
// compared as whole tags. Refused input is checked at three depths: the status, the reason it
// carries, and the fault record with path, line and value. The last test ties both directions
// together by exporting and importing each curve of the corpus.
constexpr uint32_t kCurv = MakeSignature("curv");
constexpr uint32_t kPara = MakeSignature("para");

// GoogleTest builds a new fixture object for each test, so each one works in its own folder_.
class CurveTextFile : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return folder_.File(name); }

    // Reads text written to a file into a fresh holder.
    iccStatus Import(const std::string& text, iccCurve& holder) {
        // The name is fixed, so each import overwrites the text of the one before it. Tests that
        // need the path afterwards, to check a fault, write their own file instead.
        const std::string path = PathOf("in.txt");
        WriteText(path, text);
        return holder.ReadTextFile(path);
    }

    static iccStatus LoadCurve(iccCurve& holder, const std::vector<uint8_t>& bytes) {
        // The byte-order conversion works in place, so it runs on a copy; callers still compare
        // against the original bytes. It must come before SetFromImage, which is given the
        // host-order image.
        std::vector<uint8_t> image = bytes;
        const iccStatus status = CurveImageToHostOrder(image.data(), uint32_t(image.size()));
        if (status != kStatusOk) return status;
        return holder.SetFromImage(image.data(), uint32_t(image.size()));
    }

    TempFolder folder_{"prisolt-curve-text"};
};

TEST_F(CurveTextFile, WritesTheDocumentedLines) {
    struct Case {
        const char* name;
        std::vector<uint8_t> tag;
        std::string text;
    };
    // A single entry is a gamma in 1/256 steps and is written without a position: 0x0233 is 563,
    // and 563 / 256 = 2.19921875 prints as 2.199219. Longer tables write position and code.
    // Parameters are rounded to the nearest s15Fixed16 code, not cut: 0.04045 * 65536 = 2650.93
    // becomes 2651, which prints as 0.040451.
    const std::vector<Case> cases = {
        {"identity", CurvTag({}), "Data_Type: curv\nCount: 0\n"},
        {"gamma", CurvTag({0x0233}), "Data_Type: curv\nCount: 1\n2.199219\n"},
        {"table", CurvTag({0, 32768, 65535}), "Data_Type: curv\nCount: 3\n0 0\n1 32768\n2 65535\n"},
        // 2.4 is stored as the s15Fixed16 code 157286, which is 2.399994.
        {"para", ParaTag(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}),
         "Data_Type: para\nType: 3\nCount: 5\n0 2.399994\n1 0.947861\n2 0.052139\n"
         "3 0.077393\n4 0.040451\n"},
    };
    for (const auto& c : cases) {
        iccCurve holder;
        ASSERT_EQ(LoadCurve(holder, c.tag), kStatusOk) << c.name;
        const std::string path = PathOf(std::string(c.name) + ".txt");
        ASSERT_EQ(holder.WriteTextFile(path), kStatusOk) << c.name;
        EXPECT_EQ(ReadText(path), c.text) << c.name;
    }
}

TEST_F(CurveTextFile, ImportsValuesAsDocumented) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint8_t> tag;
    };
    // Gamma text is scaled back by 256: 2.199219 * 256 = 563.00006, so code 563. Table values are
    // rounded, then held within 0 to 65535. Pairs are read word by word regardless of line ends:
    // "0 1.4 1", "2.6", "2 3" gives entries 1, 3 and 3, and text after the last expected pair is
    // ignored. A leading UTF-8 byte-order mark is skipped.
    const std::vector<Case> cases = {
        {"gamma rounds to its code", "Data_Type: curv\nCount: 1\n2.199219\n", CurvTag({563})},
        {"values clamp", "Data_Type: curv\nCount: 2\n0 -5\n1 70000.4\n", CurvTag({0, 65535})},
        {"pairs across lines", "Data_Type: curv\nCount: 3\n0 1.4 1\n2.6\n2 3\ntrailing words\n",
         CurvTag({1, 3, 3})},
        {"carriage returns", "Data_Type: curv\r\nCount: 2\r\n0 10\r\n1 20\r\n", CurvTag({10, 20})},
        {"identity", "Data_Type: curv\nCount: 0\n", CurvTag({})},
        {"para", "Data_Type: para\nType: 1\nCount: 3\n0 2.2\n1 1.5\n2 -0.5\n",
         ParaTag(1, {2.2, 1.5, -0.5})},
        {"byte-order mark before the first line",
         "\xEF\xBB\xBF"
         "Data_Type: curv\nCount: 2\n0 10\n1 20\n",
         CurvTag({10, 20})},
        {"byte-order mark before a para",
         "\xEF\xBB\xBF"
         "Data_Type: para\nType: 0\nCount: 1\n0 2\n",
         ParaTag(0, {2.0})},
        {"largest gamma", "Data_Type: curv\nCount: 1\n255.996094\n", CurvTag({65535})},
    };
    for (const auto& c : cases) {
        iccCurve holder;
        ASSERT_EQ(Import(c.text, holder), kStatusOk) << c.name;
        // The size is the exact tag length without padding: two entries take 12 header bytes plus
        // 4, so 16.
        EXPECT_EQ(holder.size, c.tag.size()) << c.name;
        EXPECT_EQ(RawOf(holder), c.tag) << c.name;
    }
}

TEST_F(CurveTextFile, RefusesBrokenFiles) {
    // Well past the 1022 characters a line may have, so the length is refused whichever line it
    // stands on.
    const std::string longLine(2000, '7');
    struct Case {
        const char* name;
        std::string text;
        iccStatus status;
    };
    // Nearly every refusal is a file error. The exception is type 3 with four parameters: its
    // lines are well formed, but that function type needs five, so the result is not supported. A
    // count of 8 is more than any function type takes and is refused as a file error before the
    // parameters matter.
    const std::vector<Case> cases = {
        {"empty file", "", kStatusFileError},
        {"unknown kind", "Data_Type: none\nCount: 0\n", kStatusFileError},
        {"no count line", "Data_Type: curv\n", kStatusFileError},
        {"wrong count word", "Data_Type: curv\nNumber: 2\n0 1\n1 2\n", kStatusFileError},
        {"count without number", "Data_Type: curv\nCount:\n", kStatusFileError},
        {"count above 65536", "Data_Type: curv\nCount: 65537\n", kStatusFileError},
        {"count that overflows", "Data_Type: curv\nCount: 99999999999\n", kStatusFileError},
        {"missing gamma", "Data_Type: curv\nCount: 1\n", kStatusFileError},
        {"gamma not a number", "Data_Type: curv\nCount: 1\nabc\n", kStatusFileError},
        {"second pair numbered 2", "Data_Type: curv\nCount: 2\n0 1\n2 2\n", kStatusFileError},
        {"missing pair", "Data_Type: curv\nCount: 3\n0 1\n1 2\n", kStatusFileError},
        {"missing value", "Data_Type: curv\nCount: 2\n0 1\n1\n", kStatusFileError},
        {"huge declared count, no data", "Data_Type: curv\nCount: 4096\n0 1\n", kStatusFileError},
        {"line of 2000 characters", "Data_Type: curv\nCount: 2\n0 " + longLine + "\n1 2\n",
         kStatusFileError},
        {"first line of 2000 characters", "Data_Type: curv" + longLine + "\n", kStatusFileError},
        {"para type 3 with 4 parameters",
         "Data_Type: para\nType: 3\nCount: 4\n0 1\n1 1\n2 0\n3 1\n", kStatusNotSupported},
        {"para count 8", "Data_Type: para\nType: 4\nCount: 8\n", kStatusFileError},
        {"para count 0", "Data_Type: para\nType: 0\nCount: 0\n", kStatusFileError},
        {"para missing type", "Data_Type: para\nCount: 1\n0 1\n", kStatusFileError},
        {"para missing line", "Data_Type: para\nType: 1\nCount: 3\n0 1\n1 1\n", kStatusFileError},
        {"para wrong position", "Data_Type: para\nType: 0\nCount: 1\n1 2.2\n", kStatusFileError},
        {"para value missing", "Data_Type: para\nType: 0\nCount: 1\n0\n", kStatusFileError},
        {"para long line", "Data_Type: para\nType: 0\nCount: 1\n0 " + longLine + "\n",
         kStatusFileError},
    };
    for (const auto& c : cases) {
        // A fresh holder per case keeps a curve from an earlier case from influencing the result.
        iccCurve holder;
        EXPECT_EQ(Import(c.text, holder), c.status) << c.name;
    }
    iccCurve holder;
    EXPECT_EQ(holder.ReadTextFile(PathOf("absent.txt")), kStatusFileError);
}

// Each refusal of a broken file names the part of the format that refused it.
TEST_F(CurveTextFile, RefusalsOfBrokenFilesSayWhatIsWrong) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The prefix tells which part refused the text. The Data_Type line belongs to the curve
    // reader, so an unknown kind is reported as "curve text", while anything after "Data_Type:
    // para" is "parametric text". A table line that ends before its position and one that ends
    // before its value have separate reasons.
    const std::vector<Case> cases = {
        {"empty file", "", "curve text: the file is empty"},
        {"unknown kind", "Data_Type: none\nCount: 0\n",
         "curve text: the first line is neither Data_Type: curv nor Data_Type: para"},
        {"no count line", "Data_Type: curv\n", "curve text: no Count line after Data_Type"},
        {"count above 65536", "Data_Type: curv\nCount: 65537\n", "curve text: Count out of range"},
        {"missing gamma", "Data_Type: curv\nCount: 1\n",
         "curve text: no finite gamma after Count: 1"},
        {"gamma out of range", "Data_Type: curv\nCount: 1\n300\n",
         "curve text: gamma out of range"},
        {"second pair numbered 2", "Data_Type: curv\nCount: 2\n0 1\n2 2\n",
         "curve text: table positions out of order"},
        {"missing pair", "Data_Type: curv\nCount: 3\n0 1\n1 2\n",
         "curve text: a table line without its position"},
        {"missing value", "Data_Type: curv\nCount: 2\n0 1\n1\n",
         "curve text: a table line without a finite value"},
        {"para missing type", "Data_Type: para\nCount: 1\n0 1\n",
         "parametric text: no Type line after Data_Type"},
        {"para type above 65535", "Data_Type: para\nType: 70000\nCount: 1\n0 1\n",
         "parametric text: Type out of range"},
        {"para missing count", "Data_Type: para\nType: 0\n",
         "parametric text: no Count line after Type"},
        {"para count 8", "Data_Type: para\nType: 4\nCount: 8\n",
         "parametric text: Count out of range"},
        {"para missing line", "Data_Type: para\nType: 1\nCount: 3\n0 1\n1 1\n",
         "parametric text: fewer parameter lines than Count"},
        {"para wrong position", "Data_Type: para\nType: 0\nCount: 1\n1 2.2\n",
         "parametric text: a parameter line without its position and value, or out of order"},
        {"para not a number", "Data_Type: para\nType: 0\nCount: 1\n0 x\n",
         "parametric text: a parameter is not a finite number"},
        {"para out of range", "Data_Type: para\nType: 0\nCount: 1\n0 40000\n",
         "parametric text: a parameter out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        iccCurve holder;
        const iccStatus status = Import(c.text, holder);
        // Equality with kStatusFileError holds whatever reason the status carries, so the reason
        // needs its own checks below.
        EXPECT_EQ(status, kStatusFileError);
        ASSERT_NE(status.reason(), nullptr);
        EXPECT_STREQ(status.reason(), c.reason);
    }
    // A file that cannot be opened gives the system's cause.
    iccCurve holder;
    const iccStatus absent = holder.ReadTextFile(PathOf("absent.txt"));
    EXPECT_EQ(absent, kStatusFileError);
    ASSERT_NE(absent.reason(), nullptr);
    EXPECT_STREQ(absent.reason(), "the file does not exist");
}

TEST_F(CurveTextFile, LineLimitIs1022Characters) {
    // The longest accepted line: 1022 characters (here a value padded with leading zeros).
    const std::string fits = "0 " + std::string(1022 - 4, '0') + "12";
    // One zero more than the line above: 2 + 1019 + 2 = 1023 characters, the first length that is
    // refused.
    const std::string tooLong = "0 " + std::string(1023 - 4, '0') + "12";
    iccCurve holder;
    // The carriage return does not count towards the limit, since this line has 1022 characters
    // before it. Getting 12 back shows that the line was read to its end; a cut line would have
    // lost the final digits.
    ASSERT_EQ(Import("Data_Type: curv\nCount: 2\n" + fits + "\r\n1 5\n", holder), kStatusOk);
    EXPECT_EQ(RawOf(holder), CurvTag({12, 5}));
    EXPECT_EQ(Import("Data_Type: curv\nCount: 2\n" + tooLong + "\n1 5\n", holder),
              kStatusFileError);
}

TEST_F(CurveTextFile, WriteFailuresAndEmptyHolders) {
    iccCurve empty;
    // An empty holder fails for lack of a curve, which has a different status from the file errors
    // below.
    EXPECT_EQ(empty.WriteTextFile(PathOf("empty.txt")), kStatusFailed);
    iccCurve holder;
    ASSERT_EQ(LoadCurve(holder, CurvTag({1, 2})), kStatusOk);
    // Export does not create missing folders.
    EXPECT_EQ(holder.WriteTextFile(PathOf("no/such/folder/curve.txt")), kStatusFileError);
    // A write that fails after the file was opened is reported, not taken for success.
    if (std::filesystem::exists("/dev/full")) {
        // On Linux this device opens normally but refuses every write for lack of space. With so
        // little text, a buffered writer may notice only when it flushes or closes, so those steps
        // must be checked too. Systems without the device skip this.
        EXPECT_EQ(holder.WriteTextFile("/dev/full"), kStatusFileError);
    }
    // A 'para' of a type without parameters has nothing that could be read back.
    iccCurve unknown;
    // Loading accepts the unknown function type, so it is the export that has to refuse it.
    ASSERT_EQ(LoadCurve(unknown, ParaTag(9, {})), kStatusOk);
    EXPECT_EQ(unknown.WriteTextFile(PathOf("unknown.txt")), kStatusNotSupported);
}

TEST_F(CurveTextFile, EveryTableATagHoldsExportsAndImportsBack) {
    for (const size_t count : {size_t(4097), size_t(5000), size_t(kMaxCurveEntries)}) {
        std::vector<uint16_t> entries(count);
        // Keeping the low 16 bits makes the values wrap: k = 8 gives 63352, k = 9 gives 71271 -
        // 65536 = 5735. As 7919 is odd, no value repeats within 65536 entries, so a lost or
        // shifted entry changes the comparison.
        for (size_t k = 0; k < count; ++k) entries[k] = uint16_t(k * 7919);
        iccCurve holder;
        ASSERT_EQ(LoadCurve(holder, CurvTag(entries)), kStatusOk) << count;
        const std::string path = PathOf("large.txt");
        ASSERT_EQ(holder.WriteTextFile(path), kStatusOk) << count;
        iccCurve back;
        ASSERT_EQ(back.ReadTextFile(path), kStatusOk) << count;
        EXPECT_EQ(RawOf(back), CurvTag(entries)) << count;
    }
}

TEST_F(CurveTextFile, OutOfRangeValuesAreRefusedNamingFileLineAndValue) {
    struct Case {
        const char* name;
        std::string text;
        uint64_t line;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"para type past 16 bits", "Data_Type: para\r\nType: 65536\r\nCount: 1\r\n0 2\r\n", 2,
         "65536"},
        {"para count 8", "Data_Type: para\nType: 4\nCount: 8\n", 3, "8"},
        {"para parameter past s15Fixed16", "Data_Type: para\nType: 0\nCount: 1\n0 32768\n", 4,
         "32768"},
        {"para parameter below s15Fixed16", "Data_Type: para\nType: 0\nCount: 1\n0 -32769\n", 4,
         "-32769"},
        {"para parameter nan", "Data_Type: para\nType: 0\nCount: 1\n0 nan\n", 4, "nan"},
        {"count past the tag's limit", "Data_Type: curv\nCount: 65537\n", 2, "65537"},
        {"gamma of 300", "Data_Type: curv\nCount: 1\n300\n", 3, "300"},
        {"negative gamma", "Data_Type: curv\nCount: 1\n-1\n", 3, "-1"},
        {"gamma inf", "Data_Type: curv\nCount: 1\ninf\n", 3, "inf"},
        {"gamma 1e309", "Data_Type: curv\nCount: 1\n1e309\n", 3, "1e309"},
        {"gamma with a decimal comma", "Data_Type: curv\nCount: 1\n2,2\n", 3, "2,2"},
        {"entry nan", "Data_Type: curv\nCount: 2\n0 1\n1 NaN\n", 4, "NaN"},
        {"entry -inf", "Data_Type: curv\nCount: 2\n0 -inf\n1 1\n", 3, "-inf"},
        {"entry 1e309", "Data_Type: curv\nCount: 2\n0 1\n1 1e309\n", 4, "1e309"},
        {"entry with a decimal comma", "Data_Type: curv\nCount: 2\n0 1\n1 0,5\n", 4, "0,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("refused.txt");
        WriteText(path, c.text);
        iccCurve holder;
        // The fault record is an optional second argument; Import does not pass one, so this test
        // calls ReadTextFile directly.
        iccTextFault fault;
        EXPECT_EQ(holder.ReadTextFile(path, &fault), kStatusFileError);
        EXPECT_EQ(fault.path, path);
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.value, c.value);
        EXPECT_NE(fault.Text().find(path + ", line " + std::to_string(c.line) + ": " + c.value),
                  std::string::npos)
            << fault.Text();
    }
}

TEST_F(CurveTextFile, EveryCorpusCurveRoundTrips) {
    const auto tags = CorpusTagsOfType({kCurv, kPara});
    ASSERT_FALSE(tags.empty());
    const std::string path = PathOf("corpus.txt");
    for (const auto& tag : tags) {
        const std::string name = BaseName(tag.profile) + " " + SignatureToText(tag.signature);
        iccCurve holder;
        ASSERT_EQ(LoadCurve(holder, tag.bytes), kStatusOk) << name;
        // Taken from the holder because the profile's table entry may cover more bytes than the
        // curve itself uses.
        const std::vector<uint8_t> before = RawOf(holder);
        ASSERT_EQ(holder.WriteTextFile(path), kStatusOk) << name;
        iccCurve back;
        ASSERT_EQ(back.ReadTextFile(path), kStatusOk) << name;
        EXPECT_EQ(back.GetTypeSignature(), tag.typeSignature) << name;
        // Six decimals are enough for an exact return: neighbouring s15Fixed16 codes lie about
        // 0.000015 apart, while printing shifts a value by at most 0.0000005, so rounding finds
        // the same code. Gamma steps of 1/256 are wider still.
        EXPECT_EQ(RawOf(back), before) << name;
        // Compares only as many bytes as the holder kept, so extra bytes at the end of the table
        // entry do not count. tag.bytes must be at least that long, because std::equal does not
        // check the second range's end here.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), tag.bytes.begin())) << name;
    }
}

}  // namespace
