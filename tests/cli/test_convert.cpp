// prisolt-cli convert end to end: exit codes, the refusal lines, the dry run, JSON, the
// dropping options and profiles inside images.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_exit_codes.h"
#include "images/image_profile.h"
#include "tests/cli/cli_run.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/profile_fixtures.h"
#include "tests/common/type_fixtures.h"
#include "tests/images/image_samples.h"

namespace {

namespace fs = std::filesystem;

// Profiles installed by system packages, one of each major version. The tests read them in place
// and write their results to a folder of their own.
const std::string kVersion2 = "/usr/share/color/icc/ghostscript/srgb.icc";
const std::string kVersion4 = "/usr/share/color/icc/colord/sRGB.icc";

class ConvertTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("prisolt-cli-convert"); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_ + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string dir_;
};

// Each case has its own exit code. The conversion to version 2 is refused because the 'para' curve
// type came with version 4, and a profile already at version 4 is refused as well. A version other
// than 2 or 4, no version, or no output is a usage error; an absent input is trouble. The dry run
// succeeds yet writes nothing.
TEST_F(ConvertTest, ExitCodesAndWhatIsWritten) {
    const std::string out = dir_ + "/out.icc";
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string printed;
        bool writes;
    } cases[] = {
        {{"convert", "--to-version", "4", kVersion2, "-o", out},
         kExitOk,
         ": change version 2.1.0 becomes 4.4.0",
         true},
        {{"convert", "--to-version", "2", kVersion4, "-o", out},
         kExitRefused,
         ": refused: 'rTRC' of type 'para'",
         false},
        {{"convert", "--to-version", "4", kVersion4, "-o", out},
         kExitRefused,
         ": refused: the profile is version 4 already",
         false},
        {{"convert", "--to-version", "3", kVersion2, "-o", out}, kExitUsage, "", false},
        {{"convert", kVersion2, "-o", out}, kExitUsage, "", false},
        {{"convert", "--to-version", "4", kVersion2}, kExitUsage, "", false},
        {{"convert", "--to-version", "4", dir_ + "/absent.icc", "-o", out},
         kExitTrouble,
         "",
         false},
        {{"convert", "--to-version", "4", kVersion2, "--dry-run", "-o", out},
         kExitOk,
         "+++ " + kVersion2 + " (version 4)",
         false},
    };
    for (const auto& c : cases) {
        // Each case starts without an output file, so whether one exists afterwards is the work of
        // that run alone.
        fs::remove(out);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << run.out << run.err;
        EXPECT_NE(run.out.find(c.printed), std::string::npos) << run.out;
        EXPECT_EQ(fs::exists(out), c.writes) << run.out;
        // Also guards the read below: the expectations above do not stop the test when a file that
        // should be there is missing.
        if (!c.writes || !fs::exists(out)) continue;
        const std::vector<uint8_t> written = ReadFileBytes(out);
        // Byte 8 of the header is the major version. Opening the result with Little CMS shows that
        // another ICC library accepts it too.
        EXPECT_EQ(written[8], 4);
        EXPECT_NE(LcmsProfile(written).handle, nullptr);
    }
}

TEST_F(ConvertTest, DropsVersion4OnlyTagsOnlyWhenAsked) {
    const ProfileShape display = {"mntr", "RGB", "XYZ", true};
    std::vector<TestTag> tags = CleanTags(display);
    // The shape alone has clean tags; this one is added because version 2 has no place for it,
    // which gives the refusal a single cause.
    tags.push_back({"cicp", CicpTag(1, 13, 0, 1)});
    const std::string in = Write("cicp.icc", BuildShapedProfile(display, tags));
    const std::string out = dir_ + "/v2.icc";
    const CliRun refused = RunCli({"convert", "--json", "--to-version", "2", in, "-o", out});
    EXPECT_EQ(refused.exitCode, kExitRefused);
    const nlohmann::json r = nlohmann::json::parse(refused.out);
    EXPECT_EQ(r["written"], false);
    // Exactly one refusal, so no other tag stands in the way, and the index below is valid.
    ASSERT_EQ(r["refusals"].size(), 1u);
    EXPECT_EQ(r["refusals"][0], "'cicp' is defined only in version 4 and would be lost");
    EXPECT_FALSE(fs::exists(out));
    const CliRun dropped =
        RunCli({"convert", "--json", "--drop-v4-only", "--to-version", "2", in, "-o", out});
    EXPECT_EQ(dropped.exitCode, kExitOk) << dropped.err;
    const nlohmann::json d = nlohmann::json::parse(dropped.out);
    EXPECT_EQ(d["written"], true);
    // The removal may stand anywhere among the changes, so one matching line is enough.
    bool said = false;
    for (const auto& line : d["changes"])
        said |= line == "'cicp' removed: version 2 does not define it";
    EXPECT_TRUE(said) << dropped.out;
    LcmsProfile v2(ReadFileBytes(out));
    ASSERT_NE(v2.handle, nullptr);
    // Looked up in the written file, so the report is not taken at its word.
    EXPECT_FALSE(cmsIsTag(v2.handle, cmsTagSignature(MakeSignature("cicp"))));
    // The encoded version 0x02400000 is 2.4.0: the first byte is the major version 2 and the next
    // half byte the minor version 4.
    EXPECT_EQ(cmsGetEncodedICCversion(v2.handle), 0x02400000u);
}

TEST_F(ConvertTest, ConvertsTheProfileInsideAnImageIntoACopy) {
    const std::vector<uint8_t> profile = ReadFileBytes(kVersion2);
    const std::vector<uint8_t> image = MakeJpeg(TestPixels(40, 30, 3), profile);
    const std::string in = Write("photo.jpg", image);
    const std::string out = dir_ + "/photo-v4.jpg";
    const CliRun run = RunCli({"convert", "--to-version", "4", in, "-o", out});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    // The input image must stay byte for byte as it was, since the result goes to a copy.
    EXPECT_EQ(ReadFileBytes(in), image);
    const std::vector<uint8_t> copy = ReadFileBytes(out);
    std::vector<uint8_t> embedded;
    ASSERT_TRUE(ExtractProfile(copy, embedded).ok());
    EXPECT_EQ(embedded[8], 4);
    // Equal coefficients show that the picture was not decoded and compressed again; the
    // conversion touched the profile and not the image data.
    EXPECT_EQ(JpegCoefficients(copy), JpegCoefficients(image));
}

}  // namespace
