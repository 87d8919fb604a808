// prisolt-cli check end to end: exit codes, texts, JSON Lines and folders walked.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_exit_codes.h"
#include "tests/cli/cli_run.h"
#include "tests/common/profile_fixtures.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The three profiles below share this shape. The faulty two each change one header field of the
// clean one, so a finding can be traced to that change.
const ProfileShape kDisplay = {"mntr", "RGB", "XYZ", false};

std::vector<uint8_t> CleanProfile() {
    return BuildShapedProfile(kDisplay, CleanTags(kDisplay));
}

// Byte 110 lies in the reserved end of the 128-byte header, which must be zero. A nonzero value
// there is a warning and the profile still loads.
std::vector<uint8_t> WarningProfile() {
    return BuildShapedProfile(kDisplay, CleanTags(kDisplay), [](auto& b) { b[110] = 1; });
}

// The rendering intent is the big-endian number at byte 64 and may be 0 to 3, so 5 is an error.
std::vector<uint8_t> ErrorProfile() {
    return BuildShapedProfile(kDisplay, CleanTags(kDisplay), [](auto& b) { PutBE32(b, 64, 5); });
}

// Takes complete lines only: a last piece without a newline is dropped, so the callers' count of
// lines also shows that each object was ended properly. For "{}\n{}\n" the ends found are 2 and 5,
// and the loop stops with start at 6. A line that is not JSON throws and fails the test.
std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> objects;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        if (end == std::string::npos) break;
        objects.push_back(json::parse(out.substr(start, end - start)));
        start = end + 1;
    }
    return objects;
}

class CheckTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("prisolt-cli-check"); }
    void TearDown() override { fs::remove_all(dir_); }
    // Creates the folders in name as needed, so "top/deeper/still/b.ICM" works, and returns the
    // full path as the program is expected to print it.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_ + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string dir_;
};

// Warnings change the exit code only under --strict, while errors do so with or without it. With
// several files the worst one decides, so a clean file and a warning beside an error still give
// kExitErrors. A missing file counts as an error.
TEST_F(CheckTest, ExitCodesFollowTheWorstSeverity) {
    const std::string clean = Write("clean.icc", CleanProfile());
    const std::string warning = Write("warning.icc", WarningProfile());
    const std::string error = Write("error.icc", ErrorProfile());
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"check", clean}, kExitOk},
        {{"check", "--strict", clean}, kExitOk},
        {{"check", warning}, kExitOk},
        {{"check", "--strict", warning}, kExitWarnings},
        {{"check", error}, kExitErrors},
        {{"check", "--strict", clean, warning, error}, kExitErrors},
        {{"check", dir_ + "/missing.icc"}, kExitErrors},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << "\n" << run.out << run.err;
    }
}

TEST_F(CheckTest, TextNamesSeverityCodeTagMessageAndClause) {
    const std::string clean = Write("clean.icc", CleanProfile());
    const std::string error = Write("error.icc", ErrorProfile());
    const CliRun run = RunCli({"check", clean, error});
    // The whole output is compared, so files must be reported in the order given and a clean one
    // still gets its line. The finding is about the header, so no tag is named.
    EXPECT_EQ(run.out, clean + ": no findings\n" + error +
                           ": error rendering-intent-invalid: rendering intent 5 is not 0 to 3 "
                           "(ICC.1:2010 7.2.15)\n");
}

TEST_F(CheckTest, JsonLinesOnePerFileParseBackWithEveryField) {
    const std::string warning = Write("warning.icc", WarningProfile());
    const std::string missing = dir_ + "/missing.icc";
    const CliRun run = RunCli({"check", "--json", warning, missing});
    EXPECT_EQ(run.exitCode, kExitErrors);
    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0]["file"], warning);
    EXPECT_EQ(lines[0]["errors"], 0);
    EXPECT_EQ(lines[0]["warnings"], 1);
    ASSERT_EQ(lines[0]["findings"].size(), 1u);
    const json& f = lines[0]["findings"][0];
    EXPECT_EQ(f["severity"], "warning");
    EXPECT_EQ(f["code"], "header-reserved-nonzero");
    EXPECT_TRUE(f["tag"].is_null());
    EXPECT_EQ(f["clause"], "ICC.1:2010 7.2.19");
    EXPECT_NE(f["message"].get<std::string>().find("first at 110"), std::string::npos);
    // A file that cannot be read still gets its own line, with the failure as a finding, so
    // readers can match lines to files one to one.
    EXPECT_EQ(lines[1]["findings"][0]["code"], "profile-unreadable");
    EXPECT_NE(lines[1]["findings"][0]["message"].get<std::string>().find("status -100"),
              std::string::npos);
}

TEST_F(CheckTest, ARefusedProfileIsCheckedFromItsBytes) {
    std::vector<uint8_t> cut = CleanProfile();
    // Six bytes are more than the three that padding to a multiple of 4 can add, so the cut
    // reaches tag data. The tag table still gives the old extent and now points past the end.
    cut.resize(cut.size() - 6);
    std::vector<uint8_t> magic = CleanProfile();
    // Bytes 36 to 39 hold 'acsp'; this turns them into 'Xcsp', the text quoted in the message
    // checked at the end.
    magic[36] = 'X';
    const std::string cutPath = Write("cut.icc", cut);
    const std::string magicPath = Write("magic.icc", magic);
    const CliRun run = RunCli({"check", "--json", cutPath, magicPath});
    EXPECT_EQ(run.exitCode, kExitErrors);
    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const struct {
        const char* reason;
        const char* detail;
    } expected[] = {
        {"tag table: an entry's data ends past the end of the file", "tag-outside-file"},
        {"header: magic field is not 'acsp'", "magic-invalid"},
    };
    for (size_t i = 0; i < 2; ++i) {
        const json& findings = lines[i]["findings"];
        // The first finding gives the reason the profile was refused, and those after it come from
        // checking the bytes. The expected detail may stand anywhere among them, so the loop
        // searches for it by code.
        ASSERT_GE(findings.size(), 2u) << lines[i];
        EXPECT_EQ(findings[0]["code"], "profile-damaged");
        EXPECT_NE(findings[0]["message"].get<std::string>().find(expected[i].reason),
                  std::string::npos)
            << findings[0];
        bool detail = false;
        for (const json& f : findings) detail |= f["code"] == expected[i].detail;
        EXPECT_TRUE(detail) << lines[i];
    }
    const CliRun text = RunCli({"check", magicPath});
    EXPECT_NE(text.out.find(magicPath +
                            ": error magic-invalid: the profile file signature is 'Xcsp' instead "
                            "of 'acsp' (ICC.1:2010 7.2.9)\n"),
              std::string::npos)
        << text.out;
}

// The file three folders down ends in ".ICM", so both the depth and the capital letters must be
// handled. The text file must leave no line, which the count of two shows.
TEST_F(CheckTest, FoldersAreWalkedRecursivelyForProfilesOnly) {
    const std::string a = Write("top/a.icc", CleanProfile());
    const std::string b = Write("top/deeper/still/b.ICM", ErrorProfile());
    Write("top/deeper/notes.txt", {'h', 'i'});
    const CliRun run = RunCli({"check", "--json", "--threads", "3", dir_ + "/top"});
    EXPECT_EQ(run.exitCode, kExitErrors);
    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    // Compared as a set, so the test does not depend on the order in which the threads finish or
    // the folders are listed.
    std::set<std::string> files = {lines[0]["file"], lines[1]["file"]};
    EXPECT_EQ(files, (std::set<std::string>{a, b}));
}

}  // namespace
