// prisolt-cli fix end to end: every fixable fault put into a corpus profile is mended and
// nothing else changes; exit codes, the dry run, JSON, and profiles inside images.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_exit_codes.h"
#include "images/image_profile.h"
#include "tests/cli/cli_run.h"
#include "tests/common/repair_faults.h"
#include "tests/images/image_samples.h"

namespace {

using namespace repair_faults;
namespace fs = std::filesystem;

class FixTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("prisolt-cli-fix"); }
    void TearDown() override { fs::remove_all(dir_); }
    // Returns the full path, so a call can stand directly inside a list of arguments.
    std::string Write(const std::string& name, const FileBytes& bytes) {
        const std::string path = dir_ + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string dir_;
};

TEST_F(FixTest, MendsEveryFixableFaultOfTheCorpusAndNothingElse) {
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(fault.name);
        const FileBytes base = ReadFileBytes(*fault.base);
        const FileBytes faulty = Faulty(fault);
        // The fault must add its own code and no other before the command runs. Otherwise a
        // failure further down could come from the prepared file and not from the mend.
        ASSERT_EQ(AddedCodes(base, faulty), std::set<std::string>{fault.code});
        const std::string in = Write(std::string(fault.name) + ".icc", faulty);
        const std::string out = dir_ + "/" + fault.name + "-fixed.icc";
        // --only limits the run to this fault's code, so findings that the base profile already
        // had are left alone and the result can be compared with the base.
        const CliRun run =
            RunCli({"fix", in, "-o", out, "--only", fault.code, "--copyright", kCopyright});
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_NE(run.out.find(in + ": mended "), std::string::npos) << run.out;
        // The faulty input must survive, since the mended profile goes to another file.
        EXPECT_EQ(ReadFileBytes(in), faulty);
        ExpectMendedOnly(fault, base, faulty, ReadFileBytes(out));
    }
}

TEST_F(FixTest, ExitCodesSayWhatIsLeft) {
    const std::string out = dir_ + "/out.icc";
    // Errors no mend can take away: output tables missing.
    const std::string missing = Write("missing.icc", ReadFileBytes(kVersion4Output));
    // The cases share one output path, which is harmless because only exit codes are compared. A
    // profile with errors left over gives kExitNeedsPerson, unreadable input or an unwritable
    // output gives kExitTrouble, and an unknown code or no output gives kExitUsage.
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"fix", Write("clean.icc", ReadFileBytes(kVersion4)), "-o", out}, kExitOk},
        {{"fix", missing, "-o", out}, kExitNeedsPerson},
        {{"fix", Write("garbage.icc", FileBytes(300, 0x41)), "-o", out}, kExitTrouble},
        {{"fix", dir_ + "/absent.icc", "-o", out}, kExitTrouble},
        {{"fix", missing, "-o", dir_ + "/no/such/folder/out.icc"}, kExitTrouble},
        {{"fix", missing, "--only", "no-such-code", "-o", out}, kExitUsage},
        {{"fix", missing}, kExitUsage},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1] << "\n" << run.out << run.err;
    }
}

TEST_F(FixTest, DryRunWritesNothingAndShowsTheDiff) {
    FileBytes faulty = ReadFileBytes(kVersion2);
    // The reserved bytes of a version 2 header start at offset 100, so byte 110 is the eleventh.
    // The diff therefore shows ten zero bytes, or twenty hex zeros, before 07.
    faulty[110] = 7;
    const std::string in = Write("reserved.icc", faulty);
    const std::string out = dir_ + "/out.icc";
    // -o is given together with --dry-run to show that the dry run prevails and the named file is
    // not created.
    const CliRun run = RunCli({"fix", "--dry-run", in, "-o", out});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(run.out.find(in + ": mended warning header-reserved-nonzero"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("+++ " + in + " (repaired)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("header reserved: 00000000000000000000070000"), std::string::npos)
        << run.out;
}

TEST_F(FixTest, OnlyLeavesTheOtherMendsUndoneAndJsonListsEachFate) {
    FileBytes faulty = ReadFileBytes(kVersion2);
    faulty[110] = 7;
    // The flags are a big-endian number at bytes 44 to 47, so this sets bit 2 in the lowest byte
    // and keeps the other bits as they are.
    faulty[47] |= 0x04;
    const std::string in = Write("two.icc", faulty);
    const std::string out = dir_ + "/out.icc";
    const CliRun run = RunCli({"fix", "--json", "--only", "flags-reserved-nonzero", in, "-o", out});
    // The exit code is kExitOk even though findings remain, as the remaining list below shows.
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["written"], true);
    std::map<std::string, std::string> fates;
    // A code that is absent from the findings reads back from the map as an empty string, so the
    // comparisons below fail with a message and do not throw.
    for (const auto& f : j["findings"]) fates[f["code"]] = f["fate"];
    EXPECT_EQ(fates["flags-reserved-nonzero"], "mended");
    EXPECT_EQ(fates["header-reserved-nonzero"], "not chosen");
    // This finding belongs to the base profile, as the test changes only bytes 110 and 47.
    EXPECT_EQ(fates["platform-unknown"], "needs a person");
    std::set<std::string> left;
    for (const auto& f : j["remaining"]) left.insert(f["code"]);
    EXPECT_EQ(left, (std::set<std::string>{"platform-unknown", "header-reserved-nonzero"}));
    const FileBytes written = ReadFileBytes(out);
    EXPECT_EQ(written[110], 7);
    // The chosen mend cleared its bit, while byte 110 still holds the 7 that was not chosen.
    EXPECT_EQ(written[47] & 0x04, 0);
}

TEST_F(FixTest, RepairsTheProfileInsideAnImageIntoACopy) {
    FileBytes faulty = ReadFileBytes(kVersion4);
    // Offset 68 holds the X of the header's illuminant as a 16.16 fixed-point number. 0xF6D6 is
    // 63190 / 65536, about 0.9642, the X of D50, and adding 5 moves it by less than 0.0001: near
    // D50 but not equal to it.
    PutBE32(faulty, 68, 0xF6D6 + 5);
    // This has to follow the change, because a version 4 profile ID is a digest of the profile's
    // bytes, the illuminant included.
    fault::StoreId(faulty);
    const FileBytes image = MakeJpeg(TestPixels(64, 48, 3), faulty);
    const std::string in = Write("photo.jpg", image);
    const std::string out = dir_ + "/photo-fixed.jpg";
    const CliRun run = RunCli({"fix", in, "-o", out});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(ReadFileBytes(in), image);
    const FileBytes copy = ReadFileBytes(out);
    FileBytes embedded;
    ASSERT_TRUE(ExtractProfile(copy, embedded).ok());
    EXPECT_EQ(Codes(Findings(embedded)).count("illuminant-near-d50"), 0u);
    EXPECT_EQ(fault::Be32(embedded, 68), 0xF6D6u);
    // The pixels are compared as stored coefficients, which would differ had the picture been
    // compressed again.
    EXPECT_EQ(JpegCoefficients(copy), JpegCoefficients(image));
    LcmsProfile lcms(embedded);
    EXPECT_NE(lcms.handle, nullptr);
}

}  // namespace
