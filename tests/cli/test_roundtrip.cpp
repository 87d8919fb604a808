// prisolt-cli roundtrip: the figures the round-trip report shows, as text and as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/evaluation_json.h"
#include "cli/profile_dump.h"
#include "colour/round_trip.h"
#include "model/profile.h"
#include "tests/cli/cli_run.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"

namespace {

// Runs the roundtrip command and holds its output against the report the test builds itself, by
// giving the same profile bytes to a ColourEvaluator and passing the result to RoundTripText or
// RoundTripJson. A few figures and names are also checked directly, so that the command and the
// report cannot drift together unnoticed there. The fixture supplies an sRGB file in a temporary
// directory; tests that need another profile make their own directory or read an installed one.
// Further tests cover refusals, black point compensation, the choice of absolute white and ink
// limits.
class RoundTripCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("prisolt-cli-roundtrip");
        srgb_ = dir_ + "/srgb.icc";
        WriteFileBytes(srgb_, SrgbBytes());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_, srgb_;
};

}  // namespace

// The command's text is the path as given, a line break, then the report. Whole strings are
// compared, so a change in the report's layout passes while an addition by the command fails.
TEST_F(RoundTripCliTest, TextIsTheReportsText) {
    const CliRun run = RunCli({"roundtrip", srgb_});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ColourEvaluator evaluator(SrgbBytes());
    EXPECT_EQ(run.out, srgb_ + "\n" + RoundTripText(EvaluateRoundTrips(evaluator)));
}

TEST_F(RoundTripCliTest, JsonParsesBackWithEveryIntent) {
    const CliRun run = RunCli({"roundtrip", "--json", srgb_});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The object is const, and looking up a missing key or index in a const nlohmann::json is
    // undefined rather than creating an entry. That is why the number of intents is asserted
    // before the second one is taken.
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["file"], srgb_);
    EXPECT_TRUE(j["evaluated"].get<bool>());
    EXPECT_EQ(j["channels"], 3);
    ASSERT_EQ(j["intents"].size(), 4u);
    // Intents follow the ICC numbering from 0, so index 1 is media-relative colorimetric.
    const nlohmann::json& relative = j["intents"][1];
    EXPECT_EQ(relative["name"], "Media-Relative Colorimetric");
    EXPECT_EQ(relative["devicePcsDevice"]["points"], 1331);
    EXPECT_LT(relative["devicePcsDevice"]["max"].get<double>(), 0.01);
    EXPECT_EQ(relative["devicePcsDevice"]["worst"].size(), 3u);
}

// Two kinds of failure share exit code 2 but differ in output. A file that is no profile leaves
// stdout empty; a profile that loads but cannot be evaluated still prints JSON, with evaluated set
// to false, and gives the reason on stderr.
TEST_F(RoundTripCliTest, UnreadableAndUnevaluableFilesFailWithTheirReason) {
    WriteFileBytes(dir_ + "/junk.icc", {1, 2, 3});
    const CliRun junk = RunCli({"roundtrip", dir_ + "/junk.icc"});
    EXPECT_EQ(junk.exitCode, 2);
    EXPECT_NE(junk.err.find("junk.icc"), std::string::npos);
    EXPECT_TRUE(junk.out.empty());

    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    LcmsTransformHandle link(
        cmsCreateTransform(srgb.get(), TYPE_RGB_16, lab.get(), TYPE_Lab_16, INTENT_PERCEPTUAL, 0));
    // Bakes the transform from sRGB to Lab into a profile. With flags of 0, Little CMS marks it as
    // a device link; it does not guess another class from the colour spaces, which is what this
    // case depends on.
    LcmsProfileHandle linkProfile(cmsTransform2DeviceLink(link.get(), 4.3, 0));
    WriteFileBytes(dir_ + "/link.icc", SavedBytes(linkProfile.get()));
    const CliRun linkRun = RunCli({"roundtrip", "--json", dir_ + "/link.icc"});
    EXPECT_EQ(linkRun.exitCode, 2);
    EXPECT_NE(linkRun.err.find("Device links"), std::string::npos);
    // The output must still parse after a failure, so a script can read the verdict from the JSON.
    EXPECT_FALSE(nlohmann::json::parse(linkRun.out)["evaluated"].get<bool>());
}

TEST(RoundTripCli, BpcTurnsOnBlackPointCompensation) {
    // Perceptual black at L* 15.16, which compensation takes to L* 0.
    const std::string dir = MakeTempDir("prisolt-cli-roundtrip-bpc");
    const std::string path = dir + "/raised-black.icc";
    WriteFileBytes(path, LutProfileWithRaisedBlack());
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromFile(path), kStatusOk);
    const std::vector<uint8_t> bytes = EvaluationBytes(profile);
    // The second argument turns compensation on. Both evaluators get the same bytes, so a
    // difference between their reports comes from that switch.
    ColourEvaluator plain(bytes), compensated(bytes, true);
    const std::string plainJson = JsonText(RoundTripJson(EvaluateRoundTrips(plain), path));
    const std::string compensatedJson =
        JsonText(RoundTripJson(EvaluateRoundTrips(compensated), path));
    // Precondition for the rest: if the two reports were equal, the comparisons below would pass
    // even with --bpc ignored.
    ASSERT_NE(plainJson, compensatedJson);
    const CliRun off = RunCli({"roundtrip", "--json", path});
    const CliRun on = RunCli({"roundtrip", "--json", "--bpc", path});
    ASSERT_EQ(off.exitCode, 0) << off.err;
    ASSERT_EQ(on.exitCode, 0) << on.err;
    // The command ends its JSON with one line break, which JsonText does not supply. The path is
    // part of the JSON, so both sides must use the same string.
    EXPECT_EQ(off.out, plainJson + "\n");
    EXPECT_EQ(on.out, compensatedJson + "\n");
    std::filesystem::remove_all(dir);
}

TEST(RoundTripCli, AbsoluteWhiteIsStatedAndChosen) {
    const std::string dir = MakeTempDir("prisolt-cli-roundtrip-white");
    const std::string path = dir + "/v2-display.icc";
    // Little CMS takes D50 as the media white of a display profile older than version 4, whatever
    // its tag says. A tag with X 0.9505 and Z 1.0890 is far from D50, so the two conventions give
    // different absolute figures.
    const std::vector<uint8_t> bytes =
        MatrixProfileWithWhite(2.1, cmsSigDisplayClass, cmsCIEXYZ{0.9505, 1.0, 1.089});
    WriteFileBytes(path, bytes);
    const CliRun tag = RunCli({"roundtrip", path});
    ASSERT_EQ(tag.exitCode, 0) << tag.err;
    // The statement must come directly under the intent's heading, with four decimals: 1.089 is
    // printed as 1.0890. No option was given, so this is also the default convention.
    EXPECT_NE(tag.out.find("ICC-Absolute Colorimetric\n  ICC-absolute scales by the media white "
                           "point tag (X 0.9505, Y 1.0000, Z 1.0890)"),
              std::string::npos)
        << tag.out;
    const CliRun lcms = RunCli({"roundtrip", "--json", "--absolute-white", "lcms", path});
    ASSERT_EQ(lcms.exitCode, 0) << lcms.err;
    const nlohmann::json j = nlohmann::json::parse(lcms.out);
    EXPECT_EQ(j["absoluteWhite"]["convention"], "littleCms");
    EXPECT_TRUE(j["absoluteWhite"]["conventionsDiffer"].get<bool>());
    // False leaves compensation off, as in the run above. The third argument selects the same
    // convention as the option "lcms".
    ColourEvaluator littleCms(bytes, false, AbsoluteWhite::LittleCms);
    EXPECT_EQ(lcms.out, JsonText(RoundTripJson(EvaluateRoundTrips(littleCms), path)) + "\n");
    std::filesystem::remove_all(dir);
}

TEST(RoundTripCli, InkLimitsAreShownAndSettable) {
    const std::string cmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    ASSERT_FALSE(ReadFileBytes(cmyk).empty()) << cmyk << " (libgs-common) is missing";
    // Without limits on the command line they are estimated from the profile, and the JSON names
    // the table used and marks the total as not given.
    const CliRun estimated = RunCli({"roundtrip", "--json", cmyk});
    ASSERT_EQ(estimated.exitCode, 0) << estimated.err;
    const nlohmann::json j = nlohmann::json::parse(estimated.out);
    EXPECT_NEAR(j["inkLimit"]["total"].get<double>(), 300.39, 0.01);
    EXPECT_NEAR(j["inkLimit"]["black"].get<double>(), 90.2, 0.01);
    EXPECT_EQ(j["inkLimit"]["table"], "B2A1");
    EXPECT_FALSE(j["inkLimit"]["totalGiven"].get<bool>());
    // Given limits replace the estimates and are marked as given in the text.
    const CliRun given = RunCli({"roundtrip", "--ink-limit", "240", "--black-limit", "70", cmyk});
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_NE(given.out.find("Ink limit: total 240.0% (given), black 70.0% (given)\n"),
              std::string::npos)
        << given.out;
    // The same report the evaluation gives with those limits.
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromFile(cmyk), kStatusOk);
    ColourEvaluator evaluator(EvaluationBytes(profile));
    RoundTripSettings settings;
    // The options take percentages, the settings take fractions: 240 becomes 2.4 and 70 becomes
    // 0.7.
    settings.totalInk = 2.4;
    settings.blackInk = 0.7;
    EXPECT_EQ(given.out, cmyk + "\n" + RoundTripText(EvaluateRoundTrips(evaluator, {}, settings)));
    // RGB profiles print no inks: no limit, whatever is given.
    const std::string dir = MakeTempDir("prisolt-cli-roundtrip-ink");
    WriteFileBytes(dir + "/srgb.icc", SrgbBytes());
    const CliRun rgb = RunCli({"roundtrip", "--json", "--ink-limit", "200", dir + "/srgb.icc"});
    ASSERT_EQ(rgb.exitCode, 0) << rgb.err;
    // The key is absent, not null or zero, although a limit was passed; the option itself is
    // accepted.
    EXPECT_FALSE(nlohmann::json::parse(rgb.out).contains("inkLimit"));
    // Covers a value that is no number, one below the range and one just above it. The -5 must be
    // read as the option's value and not as another option, since the message expected is the one
    // about the range.
    const struct {
        const char* option;
        const char* value;
        const char* message;
    } refusals[] = {{"--ink-limit", "x", "--ink-limit takes a percentage from 0 to 1500"},
                    {"--ink-limit", "-5", "--ink-limit takes a percentage from 0 to 1500"},
                    {"--black-limit", "101", "--black-limit takes a percentage from 0 to 100"}};
    for (const auto& r : refusals) {
        const CliRun run = RunCli({"roundtrip", r.option, r.value, cmyk});
        // Bad option values exit with 64, unlike the 2 for files that fail, and nothing reaches
        // stdout.
        EXPECT_EQ(run.exitCode, 64) << r.value;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    std::filesystem::remove_all(dir);
}
