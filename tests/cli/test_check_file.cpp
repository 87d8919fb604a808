// check reads a profile file once, into the profile its checks look at: the findings, their
// texts and their JSON are those of the file's bytes checked in memory, byte for byte, for the
// corpus, for damaged files and for profiles of 16 and 64 MiB.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/profile_check.h"
#include "model/validate.h"
#include "tests/common/corpus.h"
#include "tests/common/profile_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Takes the bytes by value, so the caller's copy stays whole. The minimum matters because resize
// would otherwise pad a short input with zeros: a length of 60 keeps 60 bytes, and a length beyond
// the end keeps them as they are.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(std::min(bytes.size(), length));
    return bytes;
}

// Holds a builder instead of the bytes, so a profile of many megabytes exists only while its own
// case runs.
struct FileCase {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
};

const ProfileShape kDisplay = {"mntr", "RGB", "XYZ", false};

const FileCase kCases[] = {
    {"Clean", [] { return BuildShapedProfile(kDisplay, CleanTags(kDisplay)); }},
    {"Empty", [] { return std::vector<uint8_t>{}; }},
    {"CutInTheHeader", [] { return Cut(BuildShapedProfile(kDisplay, CleanTags(kDisplay)), 60); }},
    {"CutBeforeTheCount",
     [] { return Cut(BuildShapedProfile(kDisplay, CleanTags(kDisplay)), 130); }},
    {"CutInTheLastTag",
     [] {
         const std::vector<uint8_t> b = BuildShapedProfile(kDisplay, CleanTags(kDisplay));
         // Counted from the end, so the cut stays near the last tag's data whatever the tags
         // before it take up.
         return Cut(b, b.size() - 6);
     }},
    {"BadMagic",
     [] {
         std::vector<uint8_t> b = BuildShapedProfile(kDisplay, CleanTags(kDisplay));
         // Bytes 36 to 39 of an ICC header hold the signature 'acsp'; this turns it into 'bcsp'
         // and leaves the rest as built.
         b[36] = 'b';
         return b;
     }},
    {"TrailingBytes",
     [] {
         std::vector<uint8_t> b = BuildShapedProfile(kDisplay, CleanTags(kDisplay));
         // Appended after the profile is built, so its header was written without counting these
         // ten bytes.
         b.insert(b.end(), 10, uint8_t(0xAB));
         return b;
     }},
    {"PrinterOf16MiB", [] { return LargePrinterProfile(1); }},
    {"PrinterOf48MiBCut",
     [] {
         const std::vector<uint8_t> b = LargePrinterProfile(3);
         return Cut(b, b.size() - 1000);
     }},
};

class CheckFile : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("prisolt-check-file"); }
    void TearDown() override { fs::remove_all(dir_); }

    // The check of the file next to the check of its bytes in memory: texts and JSON equal.
    void ExpectSameAsBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        const FileCheck fromFile = CheckProfileFile(path);
        // Carries the same path as the file's check, so the two texts can differ only through
        // their findings.
        const FileCheck fromBytes{path, ValidateBytes(bytes)};
        EXPECT_EQ(CheckText(fromFile), CheckText(fromBytes)) << path;
        EXPECT_EQ(CheckJson(fromFile).dump(), CheckJson(fromBytes).dump()) << path;
        iccStatus readStatus = kStatusFailed;
        // A second way from file to findings, held to the same text. The comparison rests on the
        // findings; the status is not looked at.
        const std::vector<iccFinding> direct = ValidateFile(path, readStatus);
        EXPECT_EQ(CheckText({path, direct}), CheckText(fromBytes)) << path;
    }
    std::string dir_;
};

TEST_F(CheckFile, FindingsOfAFileAreThoseOfItsBytes) {
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = c.bytes();
        const std::string path = dir_ + "/" + c.name + ".icc";
        WriteFileBytes(path, bytes);
        ExpectSameAsBytes(path, bytes);
    }
}

TEST_F(CheckFile, FindingsOfEveryCorpusProfileAreThoseOfItsBytes) {
    const std::vector<std::string>& corpus = CorpusProfiles();
    if (corpus.empty()) GTEST_SKIP() << "no Debian profiles installed";
    for (const std::string& path : corpus) ExpectSameAsBytes(path, ReadFileBytes(path));
}

TEST_F(CheckFile, TheReadKeepsTheFileBytesForTheChecksOfItsLayout) {
    const std::vector<uint8_t> bytes = LargePrinterProfile(1);
    const std::string path = dir_ + "/large.icc";
    WriteFileBytes(path, bytes);
    iccProfileRW profile;
    // Asserted, since the comparisons below mean nothing without a successful load.
    ASSERT_EQ(profile.LoadFromFile(path), kStatusOk);
    const std::span<const uint8_t> read = profile.BytesRead();
    // The sizes must agree first: std::equal walks the length of the read bytes and would run past
    // the end of a shorter expected vector.
    ASSERT_EQ(read.size(), bytes.size());
    EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin()));
    // A read that fails takes in nothing it could be mistaken for.
    EXPECT_EQ(profile.LoadFromFile(dir_ + "/missing.icc"), kStatusFileError);
    // The same object held a whole profile a moment ago, so an empty span shows that the failed
    // load dropped the earlier bytes too.
    EXPECT_TRUE(profile.BytesRead().empty());
}

TEST_F(CheckFile, AFileThatCannotBeReadStillNamesTheSystemsReason) {
    const FileCheck missing = CheckProfileFile(dir_ + "/missing.icc");
    // Asserted, because the next line indexes the first finding.
    ASSERT_EQ(missing.findings.size(), 1u);
    EXPECT_NE(missing.findings[0].message.find("No such file or directory"), std::string::npos)
        << missing.findings[0].message;
}

}  // namespace
