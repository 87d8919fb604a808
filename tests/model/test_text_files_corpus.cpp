// The text files of every curve and lookup table of the corpus: the writers give the bytes the
// formats define (checked against renderings made here with printf), the line and token
// reader sees in them exactly what a character-by-character reader sees, and each folder reads
// back into the tag it came from.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/curve_type.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "model/parametric_curve_type.h"
#include "model/profile.h"
#include "model/text_line_reader.h"
#include "tests/common/corpus.h"

namespace fs = std::filesystem;

namespace {

// A reader that takes one character at a time with getc and splits words with isspace: the
// plainest reading of the line rules (byte-order mark, carriage return, line limit).
class CharacterReader {
public:
    // Binary mode keeps carriage returns as they are in the file. A file that does not open leaves
    // a null handle, and ReadLine then returns false.
    explicit CharacterReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~CharacterReader() {
        if (file_) std::fclose(file_);
    }

    bool ReadLine(std::string& line) {
        line.clear();
        if (!file_ || failed_) return false;
        // Counted before anything is read, so the call that finds the end of the file raises the
        // number as well. The other reader is held to the same count.
        ++lineNumber_;
        bool sawAny = false;
        for (;;) {
            const int c = std::getc(file_);
            if (c == EOF) break;
            sawAny = true;
            if (c == '\n') break;
            // Lets one character more than the limit through, since it may be the carriage return
            // that is dropped below. A line of exactly kMaxTextLine characters ending in CR LF is
            // therefore accepted; without the CR, the check after the stripping refuses the extra
            // character.
            if (line.size() > kMaxTextLine) {
                failed_ = true;
                return false;
            }
            line.push_back(char(c));
        }
        // Only one is removed: of two carriage returns before the line feed, the first stays in
        // the line and counts towards the limit.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNumber_ == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (line.size() > kMaxTextLine) failed_ = true;
        if (failed_) return false;
        // Tells an empty line from the end of the file: "\n" gives one empty line and then false,
        // an empty file gives false at once, and a last line without a line feed is still
        // returned.
        return sawAny;
    }

    // Takes words from pending_, the current line, and fetches the next line when only white space
    // is left, so blank lines are skipped and a token never spans two lines. The cast to unsigned
    // char is needed because isspace is undefined for negative values.
    bool NextToken(std::string& token) {
        for (;;) {
            while (pos_ < pending_.size() && std::isspace((unsigned char)pending_[pos_])) ++pos_;
            if (pos_ < pending_.size()) break;
            pos_ = 0;
            if (!ReadLine(pending_)) return false;
        }
        const size_t start = pos_;
        while (pos_ < pending_.size() && !std::isspace((unsigned char)pending_[pos_])) ++pos_;
        token.assign(pending_, start, pos_ - start);
        return true;
    }

    uint64_t LineNumber() const { return lineNumber_; }

private:
    std::FILE* file_;
    bool failed_ = false;
    uint64_t lineNumber_ = 0;
    std::string pending_;
    size_t pos_ = 0;
};

// Lines, then tokens, of the file as both readers see them; every difference is a failure.
void ExpectReadersAgree(const std::string& path) {
    {
        // Each pass opens the file anew with both readers, so no position or line number carries
        // over from one way of reading to the next.
        iccTextLineReader lines;
        CharacterReader reference(path);
        ASSERT_EQ(lines.Open(path), kStatusOk) << path;
        std::string a, b;
        for (;;) {
            const bool gotA = lines.ReadLine(a);
            const bool gotB = reference.ReadLine(b);
            // Both readers have taken their step before the comparison, so they must stop on the
            // same line, whether at the end of the file or at a line that is too long.
            ASSERT_EQ(gotA, gotB) << path << " line " << reference.LineNumber();
            ASSERT_EQ(lines.LineNumber(), reference.LineNumber()) << path;
            if (!gotA) break;
            ASSERT_EQ(a, b) << path << " line " << reference.LineNumber();
        }
    }
    {
        iccTextLineReader tokens;
        CharacterReader reference(path);
        ASSERT_EQ(tokens.Open(path), kStatusOk) << path;
        std::string a, b;
        for (;;) {
            const bool gotA = tokens.NextToken(a);
            const bool gotB = reference.NextToken(b);
            ASSERT_EQ(gotA, gotB) << path << " line " << reference.LineNumber();
            ASSERT_EQ(tokens.LineNumber(), reference.LineNumber()) << path;
            if (!gotA) break;
            ASSERT_EQ(a, b) << path << " line " << reference.LineNumber();
        }
    }
    {
        // Numbers of up to 999 taken as numbers, every other token as a word: each number is
        // the reference's token of digits, and a token not taken is left whole for NextToken.
        iccTextLineReader numbers;
        CharacterReader reference(path);
        ASSERT_EQ(numbers.Open(path), kStatusOk) << path;
        std::string a, b;
        for (;;) {
            uint32_t value = 0;
            const bool number = numbers.NextShortUnsigned(999, value);
            // NextToken runs only if no number was taken; calling it after a number would put this
            // reader one token ahead of the reference.
            const bool gotA = number || numbers.NextToken(a);
            const bool gotB = reference.NextToken(b);
            ASSERT_EQ(gotA, gotB) << path << " line " << reference.LineNumber();
            ASSERT_EQ(numbers.LineNumber(), reference.LineNumber()) << path;
            if (!gotA) break;
            if (number) {
                // At most nine digits also keeps stoul below from overflowing. Leading zeros are
                // allowed: "007" is taken as 7.
                ASSERT_TRUE(!b.empty() && b.size() <= 9 &&
                            b.find_first_not_of("0123456789") == std::string::npos)
                    << b;
                ASSERT_EQ(value, std::stoul(b)) << path << " line " << reference.LineNumber();
                ASSERT_LE(value, 999u);
            } else {
                ASSERT_EQ(a, b) << path << " line " << reference.LineNumber();
            }
        }
    }
    // Whole lines read between tokens: the tokens left on a line half taken still follow.
    CharacterReader reference(path);
    iccTextLineReader mixed;
    ASSERT_EQ(mixed.Open(path), kStatusOk) << path;
    std::string a, b;
    for (int step = 0;; ++step) {
        // Two tokens, then a whole line. With the lines "1 2 3 4 5", "6 7 8 9 10", "11 12 13 14
        // 15" and "16 17 18", the steps give 1, 2, the second line, 3, 4, the third line, 5, and
        // then 16 from the fourth.
        const bool line = step % 3 == 2;
        const bool gotA = line ? mixed.ReadLine(a) : mixed.NextToken(a);
        const bool gotB = line ? reference.ReadLine(b) : reference.NextToken(b);
        ASSERT_EQ(gotA, gotB) << path << " step " << step;
        ASSERT_EQ(mixed.LineNumber(), reference.LineNumber()) << path;
        // A line read that fails does not end the loop, because tokens of an earlier line may
        // still be waiting; only a failed token read does.
        if (!gotA && !line) break;
        if (gotA) {
            ASSERT_EQ(a, b) << path << " step " << step;
        }
    }
}

// snprintf cuts a longer text at the buffer's end, so each call should format only a few numbers;
// longer renderings are joined from several calls.
std::string Printf(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string FileText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A count of 1 means a gamma, printed with six decimals and no index; otherwise each entry gets a
// line with its index and value.
std::string CurveRendering(const iccCurveType& curve) {
    std::string text = "Data_Type: curv\n" + Printf("Count: %u\n", curve.entryCount);
    if (curve.entryCount == 1) return text + Printf("%f\n", curve.gamma);
    for (size_t i = 0; i < curve.entries.size(); ++i)
        text += Printf("%u %u\n", unsigned(i), unsigned(curve.entries[i]));
    return text;
}

std::string ParametricRendering(const iccParametricCurveType& curve) {
    std::string text = "Data_Type: para\n" + Printf("Type: %u\n", unsigned(curve.functionType)) +
                       Printf("Count: %u\n", unsigned(curve.parameterCount));
    for (int32_t i = 0; i < curve.parameterCount; ++i)
        text += Printf("%d %f\n", int(i), curve.parameters[size_t(i)]);
    return text;
}

// The table holds one channel after another, while a file row shows one entry across all channels.
// With 256 rows and 3 columns, row 5 takes elements 5, 261 and 517. The index is widened to 64
// bits before multiplying, and the space after the last number is part of the format.
template <class Entry>
std::string RowsRendering(uint32_t rows, uint32_t columns, const Entry* table) {
    std::string text;
    for (uint32_t r = 0; r < rows; ++r) {
        text += Printf("%u ", r);
        for (uint32_t c = 0; c < columns; ++c)
            text += Printf("%u ", unsigned(table[uint64_t(c) * rows + r]));
        text += "\n";
    }
    return text;
}

template <class Lut>
void ExpectLutFiles(Lut& lut, const std::string& folder) {
    std::string matrix;
    for (uint32_t k = 0; k < kLutMatrixSize; ++k)
        matrix += Printf("%u %f\n", k, S15Fixed16ToDouble(lut.matrix[k]));
    EXPECT_EQ(FileText(folder + "/matrix.txt"), matrix);
    EXPECT_EQ(FileText(folder + "/InputCurves.txt"),
              RowsRendering(lut.inputEntries, lut.inputChannels, lut.inputTables));
    EXPECT_EQ(FileText(folder + "/OutputCurves.txt"),
              RowsRendering(lut.outputEntries, lut.outputChannels, lut.outputTables));
    std::string clut;
    // The test for zero channels avoids a division by zero. A CLUT of 14739 values with 3 outputs
    // has 4913 nodes, that is 17 * 17 * 17.
    const uint32_t nodes = lut.outputChannels ? lut.clutCount / lut.outputChannels : 0;
    for (uint32_t node = 0; node < nodes; ++node) {
        clut += Printf("%u ", node);
        // Unlike the curve tables, the CLUT keeps all outputs of a node side by side, so the node
        // number is what gets multiplied.
        for (uint32_t k = 0; k < lut.outputChannels; ++k)
            clut += Printf("%u ", unsigned(lut.clut[uint64_t(node) * lut.outputChannels + k]));
        clut += "\n";
    }
    EXPECT_EQ(FileText(folder + "/clut.txt"), clut);
}

std::string ClutRendering(const iccMlutClut& clut) {
    std::string text = "Data_Type: none\n" + Printf("InputChan: %u\n", clut.inputChannels) +
                       Printf("OutputChan: %u\n", clut.outputChannels) +
                       Printf("ByteDepth: %d\n", int(clut.GetPrecision())) + "LUT_Size:\n";
    for (uint32_t k = 0; k < clut.inputChannels; ++k)
        text += Printf("InputChan: %u %d\n", k, int(clut.GetGridPoints(k)));
    // The spelling is what the file holds and has to match to the letter. No line feed follows, as
    // each node row brings its own in front; the text likewise ends without one after Data_End.
    text += "Data_Begine:";
    // For any byte depth other than 1 or 2 the rows hold just their node numbers.
    const bool hasValues = clut.GetPrecision() == 1 || clut.GetPrecision() == 2;
    // Runs on across all nodes, since GetValue takes a position in the whole table and not one
    // within a node.
    uint32_t k = 0;
    for (uint64_t n = 0; n < clut.NodeCount(); ++n) {
        // uint64_t is unsigned long on some platforms, so the cast is needed to match %llu.
        text += Printf("\n%llu ", static_cast<unsigned long long>(n));
        if (!hasValues) continue;
        for (uint32_t c = 0; c < clut.outputChannels; ++c)
            text += Printf("%u ", clut.GetValue(k++));
    }
    return text + "\nData_End";
}

template <class Entry>
void ExpectSameTables(const Entry* a, const Entry* b, uint32_t count) {
    // Null tables are accepted only with a count of zero; otherwise the vectors below would read
    // through them.
    ASSERT_TRUE(count == 0 || (a && b));
    EXPECT_EQ(std::vector<Entry>(a, a + count), std::vector<Entry>(b, b + count));
}

std::vector<uint8_t> Raw(iccTagType& tag) {
    // The encode runs before tag.size is read, so the length belongs to the bytes just encoded.
    // Refused bytes give an empty vector.
    const uint8_t* bytes = tag.EncodedBytes().bytes.data();
    return bytes ? std::vector<uint8_t>(bytes, bytes + tag.size) : std::vector<uint8_t>{};
}

// Each profile's test gets a temporary folder of its own, removed with everything in it even after
// a failed assertion.
class CorpusTextFiles : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { folder_ = MakeTempDir("corpus-text"); }
    void TearDown() override { fs::remove_all(folder_); }

    // A fresh folder for one tag's files.
    std::string Folder(int32_t index) {
        // Entry indices are unique within a profile, so files of one tag cannot be mistaken for
        // those of another.
        const std::string path = folder_ + "/" + std::to_string(index);
        fs::create_directory(path);
        return path;
    }

    void ExpectEveryFileReadAlike(const std::string& folder) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) ExpectReadersAgree(entry.path().string());
    }

    std::string folder_;
};

TEST_P(CorpusTextFiles, WrittenAsTheFormatsSayReadAlikeAndReadBack) {
    const std::vector<uint8_t> bytes = ReadFileBytes(GetParam());
    iccProfileRW profile;
    // Anything but kStatusOk skips the profile, a load with a warning included.
    if (profile.LoadFromMemory(bytes.data(), bytes.size()) != kStatusOk)
        GTEST_SKIP() << "not a profile the model reads";
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const uint32_t type = profile.GetTagTypeSignature(i);
        const std::string folder = Folder(i);
        if (type == MakeSignature("curv")) {
            iccCurveType curve;
            if (curve.LoadFromProfile(i, profile) != kStatusOk) continue;
            const std::string path = folder + "/curve.txt";
            ASSERT_EQ(curve.WriteTextFile(path), kStatusOk);
            EXPECT_EQ(FileText(path), CurveRendering(curve));
            ExpectReadersAgree(path);
            iccCurve back;
            ASSERT_EQ(back.ReadTextFile(path), kStatusOk);
            ASSERT_NE(back.curve, nullptr);
            EXPECT_EQ(back.curve->entries, curve.entries);
            EXPECT_EQ(back.curve->entryCount, curve.entryCount);
        } else if (type == MakeSignature("para")) {
            iccParametricCurveType curve;
            if (curve.LoadFromProfile(i, profile) != kStatusOk) continue;
            const std::string path = folder + "/curve.txt";
            // A parametric curve that the writer refuses is passed over, whereas a 'curv' tag
            // above must be written once it has loaded.
            if (curve.WriteTextFile(path) != kStatusOk) continue;
            EXPECT_EQ(FileText(path), ParametricRendering(curve));
            ExpectReadersAgree(path);
        } else if (type == MakeSignature("mft1") || type == MakeSignature("mft2")) {
            // One body serves both table types, whose entries differ in width. An ASSERT in here
            // leaves only the lambda, so the loop goes on with the next tag.
            const auto check = [&](auto&& lut, auto&& back) {
                if (lut.LoadFromProfile(i, profile) != kStatusOk) return;
                ASSERT_EQ(lut.ExportToFolder(folder), kStatusOk);
                ExpectLutFiles(lut, folder);
                ExpectEveryFileReadAlike(folder);
                ASSERT_EQ(back.ImportFromFolder(folder), kStatusOk);
                // Six decimals are enough for an exact return: the text is off by at most
                // 0.0000005, and neighbouring s15Fixed16 values lie about 0.000015 apart.
                EXPECT_EQ(back.matrix, lut.matrix);
                ExpectSameTables(back.inputTables, lut.inputTables, lut.inputTableCount);
                ExpectSameTables(back.outputTables, lut.outputTables, lut.outputTableCount);
                ExpectSameTables(back.clut, lut.clut, lut.clutCount);
            };
            if (type == MakeSignature("mft1"))
                check(iccLut8Type{}, iccLut8Type{});
            else
                check(iccLut16Type{}, iccLut16Type{});
        } else if (type == MakeSignature("mAB ") || type == MakeSignature("mBA ")) {
            iccMlutType lut;
            if (lut.LoadFromProfile(i, profile) != kStatusOk) continue;
            if (lut.ExportToFolder(folder) != kStatusOk) continue;
            // The CLUT is optional in this type, and its file is compared only when there is one.
            if (lut.clut) {
                EXPECT_EQ(FileText(folder + "/clut.txt"), ClutRendering(*lut.clut));
            }
            ExpectEveryFileReadAlike(folder);
            iccMlutType back;
            ASSERT_EQ(back.ImportFromFolder(folder), kStatusOk);
            // Comparing the encoded bytes covers every element of the tag at once, where the older
            // table types above are compared field by field.
            EXPECT_EQ(Raw(back), Raw(lut));
        }
    }
}

// One test for each corpus profile. The index goes into the naming too, as GoogleTest needs test
// names to be unique.
INSTANTIATE_TEST_SUITE_P(Debian, CorpusTextFiles, testing::ValuesIn(CorpusProfiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return CorpusTestName(info.param, info.index);
                         });

// What exports never hold but hand-edited files do: both readers still agree on every line and
// token.
TEST(TextLineReader, AgreesWithACharacterReaderOnHandEditedFiles) {
    // Exactly at the limit, so a single added character decides between a line that is accepted
    // and one that is refused.
    const std::string longLine(kMaxTextLine, '7');
    // The text with an embedded zero byte is given its length, 9, because a plain literal would
    // end at the zero. The byte-order mark is a literal of its own, since the digit after it would
    // otherwise be read as part of the last hex escape.
    const std::vector<std::string> texts = {
        "",
        "\n",
        "no line feed at the end",
        "\xEF\xBB\xBF"
        "0 1\n1 2\n",
        "0 1\r\n1 2\r\n\r\n",
        "\t0\v1\f2 \r3\n\n\n4",
        std::string("0 1\0 2\n3\n", 9),
        longLine + "\n" + longLine + "\r\n" + longLine + "8\n",
        longLine + "\r\r\n1\n",
        "\xEF\xBB\xBF" + longLine + "\n",
        "1\n" + longLine + "88\n2\n",
        std::string(200000, ' ') + "\n",
        std::string(70000, '\n') + "9",
        "0 \xA0 1\n\xC2\xA0 2\n",
        "0 12 999 1000 007 +5 -3 1.5 12a 0x1\n123456789 1234567890 4294967296\n 8\t9\r\n",
        "1 2 3 4 5\n6 7 8 9 10\n11 12 13 14 15\n16 17 18\n",
    };
    const std::string dir = MakeTempDir("reader-variants");
    for (size_t k = 0; k < texts.size(); ++k) {
        SCOPED_TRACE("text " + std::to_string(k));
        const std::string path = dir + "/" + std::to_string(k) + ".txt";
        // Written from bytes, so zero bytes and carriage returns reach the file unchanged.
        WriteFileBytes(path, std::vector<uint8_t>(texts[k].begin(), texts[k].end()));
        ExpectReadersAgree(path);
    }
    fs::remove_all(dir);
}

}  // namespace
