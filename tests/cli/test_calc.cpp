// prisolt-cli calc: colours through a profile in each intent, checked against Little CMS's own
// transforms of the same profile, as text and as JSON, and its refusals.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_run.h"
#include "tests/cli/json_schema_check.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"

namespace {

// Each test gets a fresh directory holding one sRGB profile at srgb_; tests that need another
// profile write it beside that one.
class CalcCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("prisolt-cli-calc");
        srgb_ = dir_ + "/srgb.icc";
        WriteFileBytes(srgb_, SrgbBytes());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_, srgb_;
};

// Little CMS's answer for one colour, computed here from the profile's bytes.
std::vector<double> LcmsTransform(const std::vector<uint8_t>& bytes, bool toPcs, bool lab,
                                  int intent, std::vector<double> in) {
    LcmsProfileHandle device(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    LcmsProfileHandle pcs(lab ? cmsCreateLab4Profile(nullptr) : cmsCreateXYZProfile());
    const cmsUInt32Number pcsFormat = lab ? TYPE_Lab_DBL : TYPE_XYZ_DBL;
    // With toPcs the device profile is the source and the answer is Lab or XYZ; otherwise the two
    // change places and in must be given in the connection space. Both directions use doubles, so
    // neither side is rounded to 8 or 16 bits.
    LcmsTransformHandle transform(
        toPcs ? cmsCreateTransform(device.get(), TYPE_RGB_DBL, pcs.get(), pcsFormat,
                                   cmsUInt32Number(intent), cmsFLAGS_NOCACHE)
              : cmsCreateTransform(pcs.get(), pcsFormat, device.get(), TYPE_RGB_DBL,
                                   cmsUInt32Number(intent), cmsFLAGS_NOCACHE));
    std::vector<double> out(3, 0.0);
    // If Little CMS cannot build the transform, the answer stays 0, 0, 0.
    if (transform) cmsDoTransform(transform.get(), in.data(), out.data(), 1);
    return out;
}

// A tolerance of 0 asks for exact equality, which the tests use for input values that the program
// repeats in its answer. The size is asserted first because the loop indexes values by the length
// of expected. That assertion leaves this helper only, and the calling test goes on.
void ExpectNear(const nlohmann::json& values, const std::vector<double>& expected, double within) {
    ASSERT_EQ(values.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(values[k].get<double>(), expected[k], within) << k;
}

}  // namespace

// Without --intent the program answers for all four intents. Their order must follow Little CMS's
// numbers, 0 perceptual, 1 relative, 2 saturation and 3 absolute, because the loop uses one index
// both to pick the answer and to ask Little CMS for the same intent.
TEST_F(CalcCliTest, DeviceValuesGiveLittleCmssLabAndXyzInEveryIntent) {
    const CliRun run = RunCli({"calc", "--json", srgb_, "0.5,0.5,0.5", "0.8,0.6,0.2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_TRUE(JsonSchemaCheck(LoadJsonSchema("prisolt-calc-1.json")).Problems(j).empty());
    EXPECT_EQ(j["from"], "device");
    ASSERT_EQ(j["colours"].size(), 2u);
    const std::vector<std::vector<double>> inputs = {{0.5, 0.5, 0.5}, {0.8, 0.6, 0.2}};
    for (size_t c = 0; c < inputs.size(); ++c) {
        const nlohmann::json& answers = j["colours"][c]["answers"];
        ASSERT_EQ(answers.size(), 4u);
        for (int intent = 0; intent < 4; ++intent) {
            SCOPED_TRACE(answers[intent]["intent"].get<std::string>());
            ExpectNear(answers[intent]["device"], inputs[c], 0);
            // The tolerances follow the scales: L* runs to 100 and is held to 0.01, while Y of
            // white is 1 and XYZ is held to 0.0001.
            ExpectNear(answers[intent]["lab"],
                       LcmsTransform(SrgbBytes(), true, true, intent, inputs[c]), 0.01);
            ExpectNear(answers[intent]["xyz"],
                       LcmsTransform(SrgbBytes(), true, false, intent, inputs[c]), 0.0001);
        }
    }
    // sRGB's middle grey is about L* 53.4, neutral.
    EXPECT_NEAR(j["colours"][0]["answers"][1]["lab"][0].get<double>(), 53.39, 0.05);
}

// Goes from Lab to device values, then feeds the XYZ reported for that Lab back in as a second
// run. Both runs must reach the same device values, which ties the two input spaces to each other
// as well as to Little CMS.
TEST_F(CalcCliTest, LabAndXyzGoBackToTheDeviceValuesLittleCmsFinds) {
    const CliRun lab =
        RunCli({"calc", "--json", "--from", "lab", "--intent", "relative", srgb_, "60,20,-30"});
    ASSERT_EQ(lab.exitCode, 0) << lab.err;
    const nlohmann::json l = nlohmann::json::parse(lab.out);
    const nlohmann::json& answer = l["colours"][0]["answers"][0];
    EXPECT_EQ(answer["intent"], "relative");
    // Intent 1 is Little CMS's number for the "relative" asked for above. The Lab in the answer is
    // the input itself, so it must match exactly.
    ExpectNear(answer["device"], LcmsTransform(SrgbBytes(), false, true, 1, {60, 20, -30}), 1e-4);
    ExpectNear(answer["lab"], {60, 20, -30}, 0);
    // The XYZ of that Lab, and from that XYZ the same device values.
    const nlohmann::json xyzValues = answer["xyz"];
    // std::to_string keeps six decimals, so each XYZ value may be off by up to 0.0000005. That is
    // why the Lab computed from it is compared within 1e-3 below and not exactly.
    const std::string xyzText = std::to_string(xyzValues[0].get<double>()) + "," +
                                std::to_string(xyzValues[1].get<double>()) + "," +
                                std::to_string(xyzValues[2].get<double>());
    // The intent is given as a number this time, so the test covers both spellings of the same
    // intent.
    const CliRun xyz = RunCli({"calc", "--json", "--from", "xyz", "--intent", "1", srgb_, xyzText});
    ASSERT_EQ(xyz.exitCode, 0) << xyz.err;
    const nlohmann::json x = nlohmann::json::parse(xyz.out)["colours"][0]["answers"][0];
    ExpectNear(x["device"], answer["device"].get<std::vector<double>>(), 1e-4);
    ExpectNear(x["lab"], {60, 20, -30}, 1e-3);
}

TEST_F(CalcCliTest, TextShowsEachIntentOnALine) {
    const CliRun run = RunCli({"calc", "--intent", "perceptual", srgb_, "1,1,1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), srgb_);
    EXPECT_NE(
        run.out.find(
            "\n  device 1,1,1\n    perceptual  device 1.000000 1.000000 1.000000  Lab 100.0000"),
        std::string::npos)
        << run.out;
    // Three lines in all: the file's path, the colour as typed, and one answer, since a single
    // intent was asked for. A second intent or colour would add lines.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
}

// Exit code 64 stands for a wrong command line and 2 for a profile that cannot be read. As text,
// the message goes to standard error and standard output must stay empty, so a script reading the
// answers never meets half a result. The trailing comma in "0.5,0.5,0.5," is refused although
// three good numbers come before it.
TEST_F(CalcCliTest, RefusalsSayWhatIsWrong) {
    const std::string missing = dir_ + "/missing.icc";
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"calc", srgb_, "0.5,0.5"}, 64, "holds 2 values; 3 are needed"},
        {{"calc", srgb_, "0.5,x,0.5"}, 64, "is not a list of numbers separated by commas"},
        {{"calc", srgb_, "0.5,0.5,0.5,"}, 64, "is not a list of numbers separated by commas"},
        {{"calc", "--from", "rgb", srgb_, "0.5,0.5,0.5"}, 64, "--from takes device, lab or xyz"},
        {{"calc", "--intent", "9", srgb_, "0.5,0.5,0.5"}, 64, "--intent takes perceptual"},
        {{"calc", missing, "0.5,0.5,0.5"}, 2, "missing.icc"},
        {{"calc", srgb_}, 64, "VALUES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // With --json the refusal is an object on standard output. It must fit the same schema as an
    // answer and name the file, whether the colour or the file is at fault, while the exit codes
    // stay those of the text form.
    const CliRun json = RunCli({"calc", "--json", srgb_, "1,2"});
    EXPECT_EQ(json.exitCode, 64);
    const nlohmann::json error = nlohmann::json::parse(json.out);
    EXPECT_TRUE(JsonSchemaCheck(LoadJsonSchema("prisolt-calc-1.json")).Problems(error).empty());
    EXPECT_EQ(error["file"], srgb_);
    const CliRun unreadable = RunCli({"calc", "--json", missing, "1,1,1"});
    EXPECT_EQ(unreadable.exitCode, 2);
    const nlohmann::json missingError = nlohmann::json::parse(unreadable.out);
    EXPECT_TRUE(
        JsonSchemaCheck(LoadJsonSchema("prisolt-calc-1.json")).Problems(missingError).empty());
    EXPECT_EQ(missingError["file"], missing);
}

TEST_F(CalcCliTest, BpcTakesAVersion2ProfilesRaisedBlackToTheLittleCmsCompensatedBlack) {
    const std::string path = dir_ + "/raised-black.icc";
    const std::vector<uint8_t> bytes = LutProfileWithRaisedBlack();
    WriteFileBytes(path, bytes);
    LcmsProfileHandle device(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    LcmsProfileHandle pcs(cmsCreateLab4Profile(nullptr));
    // The reference is the same perceptual transform to Lab with black point compensation switched
    // on, made straight from the profile's bytes.
    LcmsTransformHandle compensated(
        cmsCreateTransform(device.get(), TYPE_RGB_DBL, pcs.get(), TYPE_Lab_DBL, INTENT_PERCEPTUAL,
                           cmsFLAGS_NOCACHE | cmsFLAGS_BLACKPOINTCOMPENSATION));
    ASSERT_TRUE(compensated);
    // A dark colour just off black. Black alone would only show that the lowest point lands on 0;
    // this one also has to match how the colours above it are rescaled.
    const std::vector<double> in = {0.1, 0.05, 0.0};
    std::vector<double> expected(3);
    cmsDoTransform(compensated.get(), in.data(), expected.data(), 1);

    // The two runs differ in --bpc, so the black's move from L* 15.16 to 0 comes from that option.
    // The second run also takes the dark colour, which is compared with the reference.
    const CliRun own = RunCli({"calc", "--json", "--intent", "perceptual", path, "0,0,0"});
    const CliRun on =
        RunCli({"calc", "--json", "--bpc", "--intent", "perceptual", path, "0,0,0", "0.1,0.05,0"});
    ASSERT_EQ(own.exitCode, 0) << own.err;
    ASSERT_EQ(on.exitCode, 0) << on.err;
    // Without compensation the table's own black, L* 15.16 as the profile was built.
    const nlohmann::json ownBlack = nlohmann::json::parse(own.out)["colours"][0]["answers"][0];
    EXPECT_NEAR(ownBlack["lab"][0].get<double>(), 15.16, 0.01);
    const nlohmann::json onJson = nlohmann::json::parse(on.out);
    EXPECT_NEAR(onJson["colours"][0]["answers"][0]["lab"][0].get<double>(), 0.0, 0.05);
    ExpectNear(onJson["colours"][1]["answers"][0]["lab"], expected, 0.01);
}

TEST_F(CalcCliTest, AbsoluteWhiteChoosesTheMediaWhiteOfAVersion2DisplayProfile) {
    // A version 2 display profile whose media white point tag holds D65.
    const std::string path = dir_ + "/v2-display.icc";
    const cmsCIEXYZ d65{0.9505, 1.0, 1.089};
    WriteFileBytes(path, MatrixProfileWithWhite(2.1, cmsSigDisplayClass, d65));
    cmsCIELab tagWhite;
    // The b* that white must show when the tag is followed, measured against D50. With Z at 1.089
    // against D50's 0.8249, the ratio is about 1.32 and its cube root about 1.097, so b* is 200 *
    // (1 - 1.097), about -19.4. That is far from the 0 expected under Little CMS's convention, so
    // the two cannot be confused within 0.01.
    cmsXYZ2Lab(cmsD50_XYZ(), &tagWhite, &d65);
    // The first two rows expect the same convention and the same b*, so leaving the option out
    // means "tag". The third must give a neutral white from the same profile.
    const struct {
        std::vector<std::string> options;
        const char* convention;
        double whiteB;
        const char* note;
    } cases[] = {
        {{}, "mediaWhiteTag", tagWhite.b, "ICC-absolute scales by the media white point tag"},
        {{"--absolute-white", "tag"}, "mediaWhiteTag", tagWhite.b, "Little CMS takes D50"},
        {{"--absolute-white", "lcms"}, "littleCms", 0.0, "ICC-absolute follows Little CMS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.convention);
        std::vector<std::string> json = {"calc", "--json", "--intent", "absolute"};
        json.insert(json.end(), c.options.begin(), c.options.end());
        // The colour is device white, so the Lab that comes back is the white point itself and its
        // third value can be compared with whiteB.
        json.insert(json.end(), {path, "1,1,1"});
        const CliRun run = RunCli(json);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json j = nlohmann::json::parse(run.out);
        EXPECT_TRUE(JsonSchemaCheck(LoadJsonSchema("prisolt-calc-1.json")).Problems(j).empty());
        EXPECT_EQ(j["absoluteWhite"]["convention"], c.convention);
        // This holds in each row, whichever convention was chosen: it describes the profile and
        // not the option.
        EXPECT_TRUE(j["absoluteWhite"]["conventionsDiffer"].get<bool>());
        EXPECT_NEAR(j["colours"][0]["answers"][0]["lab"][2].get<double>(), c.whiteB, 0.01);
        std::vector<std::string> text = {"calc", "--intent", "absolute"};
        text.insert(text.end(), c.options.begin(), c.options.end());
        text.insert(text.end(), {path, "1,1,1"});
        const CliRun textRun = RunCli(text);
        ASSERT_EQ(textRun.exitCode, 0) << textRun.err;
        EXPECT_NE(textRun.out.find(c.note), std::string::npos) << textRun.out;
    }
    // Relative answers carry no note; a profile where the conventions agree neither.
    EXPECT_EQ(RunCli({"calc", "--intent", "relative", path, "1,1,1"}).out.find("ICC-absolute"),
              std::string::npos);
    EXPECT_EQ(RunCli({"calc", "--intent", "absolute", srgb_, "1,1,1"}).out.find("ICC-absolute"),
              std::string::npos);
    // Both commands take the option, so both must refuse an unknown word with the same message.
    for (const char* command : {"calc", "roundtrip"}) {
        const CliRun wrong = RunCli({command, "--absolute-white", "d50", path, "1,1,1"});
        EXPECT_EQ(wrong.exitCode, 64) << command;
        EXPECT_NE(wrong.err.find("--absolute-white takes tag or lcms"), std::string::npos)
            << wrong.err;
    }
}
