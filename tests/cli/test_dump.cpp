// prisolt-cli as a user runs it: help, version, exit codes, the dump as text and as JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_command.h"
#include "tests/cli/cli_run.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

using nlohmann::json;

// A display profile with a description, a white point and three curves sharing one block.
std::vector<uint8_t> SharedCurveProfile() {
    // An XYZ tag made by hand: type signature, reserved word, then three 16.16 numbers. 0xF6D6 is
    // 63190 / 65536 = 0.964203, the X that the text dump is expected to show.
    std::vector<uint8_t> wtpt;
    AppendText(wtpt, "XYZ ");
    AppendBE32(wtpt, 0);
    for (uint32_t v : {0x0000F6D6u, 0x00010000u, 0x0000D32Du}) AppendBE32(wtpt, v);
    // The type zzzz is one the dump cannot decode, so these twelve bytes have to come back as
    // hexadecimal.
    std::vector<uint8_t> unknown;
    AppendText(unknown, "zzzz");
    AppendBE32(unknown, 0);
    AppendBE32(unknown, 0x01020304);
    // The 2 given for gTRC and bTRC is the position of rTRC in this list, whose data they share. A
    // tag put in front of rTRC would change that number, and the tests below also rely on these
    // positions.
    return BuildProfile({{"cprt", TextTag("No copyright")},
                         {"wtpt", wtpt},
                         {"rTRC", CurvTag({0, 32768, 65535})},
                         {"gTRC", {}, 2},
                         {"bTRC", {}, 2},
                         {"priv", unknown}},
                        0x04300000);
}

class DumpTest : public ::testing::Test {
protected:
    // Each test gets its own directory with the profile already written, so tests can add further
    // files beside it without meeting those of another test.
    void SetUp() override {
        dir_ = MakeTempDir("prisolt-cli-dump");
        path_ = dir_ + "/shared.icc";
        WriteFileBytes(path_, SharedCurveProfile());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_, path_;
};

TEST(Cli, HelpAndVersionOnProgramAndEverySubcommand) {
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, kExitOk);
    EXPECT_NE(help.out.find("dump"), std::string::npos) << help.out;
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, kExitOk);
    // rfind with position 0 can match only at the start, so this checks that the output begins
    // with the program's name.
    EXPECT_EQ(version.out.rfind("prisolt-cli ", 0), 0u) << version.out;
    // The loop runs over the registered commands themselves, so a newly registered one is checked
    // without a change here. Its help must contain its summary, and its version text must equal
    // the program's.
    for (const CliCommand& command : RegisteredCommands()) {
        SCOPED_TRACE(command.name);
        const CliRun subHelp = RunCli({command.name, "--help"});
        EXPECT_EQ(subHelp.exitCode, kExitOk);
        EXPECT_NE(subHelp.out.find(command.summary), std::string::npos) << subHelp.out;
        EXPECT_EQ(RunCli({command.name, "--version"}).out, version.out);
    }
}

TEST(Cli, WrongCommandLinesExitWithTheUsageCode) {
    // The four cases are no command, an unknown command, a command without its file and an unknown
    // flag. The first element spells out its type because the loop cannot deduce one from nested
    // braces alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"nosuchcommand"}, {"dump"}, {"dump", "--nosuchflag", "x"}}) {
        const CliRun run = RunCli(args);
        // The first case has no element 0, so the message must test for empty before it reads
        // args[0].
        EXPECT_EQ(run.exitCode, kExitUsage) << (args.empty() ? "" : args[0]);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
}

TEST_F(DumpTest, UnreadableFileIsReportedWithItsStatusAndTheOthersStillDumped) {
    const std::string missing = dir_ + "/missing.icc";
    const std::string shortFile = dir_ + "/short.icc";
    // 100 bytes are fewer than the 128 of a header, so this file opens but cannot be parsed and
    // gives a different status from the missing one.
    WriteFileBytes(shortFile, std::vector<uint8_t>(100, 0));
    // The readable file stands after a failing one, so finding its text below shows that the run
    // goes on past a failure.
    const CliRun run = RunCli({"dump", missing, path_, shortFile});
    EXPECT_EQ(run.exitCode, kExitTrouble);
    EXPECT_NE(run.err.find(missing + ": cannot read the profile: status -100 ("), std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find(shortFile + ": cannot read the profile: status -1001 (the data is not valid): "
                                 "header: the file ends inside the 128 bytes"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("File: " + path_), std::string::npos);
}

TEST_F(DumpTest, TextNamesTheHeaderCodesAndSharedTags) {
    const CliRun run = RunCli({"dump", path_});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    // Tags are numbered from 0, so gTRC is Tag 3. Its expected text spans a line break, which pins
    // the sharing note to the line right below the tag's heading.
    for (const char* expected :
         {"Version:          4.3.0 (0x04300000)", "Device class:     display device ('mntr')",
          "Colour space:     RGB ('RGB ')", "PCS:              XYZ ('XYZ ')",
          "Rendering intent: perceptual (0)", "bit 0: not embedded", "bit 1: glossy",
          "Tag 3: 'gTRC' green TRC, type 'curv' curveType\n  shares its bytes with 'rTRC'",
          "    No copyright", "    X = 0.964203, Y = 1.000000, Z = 0.824905",
          "    3 entries, first 0, last 65535"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
    // The unknown tag is shown as its bytes.
    EXPECT_NE(run.out.find("7A 7A 7A 7A 00 00 00 00 - 01 02 03 04"), std::string::npos) << run.out;
}

TEST_F(DumpTest, JsonHasOneObjectPerFileAndEveryTagsPlaceAndDecoding) {
    // The same path is given twice and must give two objects; a repeated file is not merged.
    const CliRun run = RunCli({"dump", "--json", path_, path_});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    std::vector<json> objects;
    size_t start = 0;
    // Each object has to fit on one line and end with a newline, so every line is parsed by
    // itself. An object spread over several lines would make the parse throw.
    while (start < run.out.size()) {
        const size_t end = run.out.find('\n', start);
        // This must stop the test: npos + 1 wraps to 0, and the loop would start again from the
        // beginning.
        ASSERT_NE(end, std::string::npos);
        objects.push_back(json::parse(run.out.substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(objects.size(), 2u);
    const json& dump = objects[0];
    EXPECT_EQ(dump["file"], path_);
    EXPECT_EQ(dump["header"]["version"], "4.3.0");
    EXPECT_EQ(dump["header"]["deviceClass"]["name"], "display device");
    // The library loads the same file here, so places and sizes are compared with what it read and
    // not with fixed numbers.
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromFile(path_), kStatusOk);
    const json& tags = dump["tags"];
    ASSERT_EQ(tags.size(), size_t(profile.tagCount));
    // One value per tag in the order of SharedCurveProfile; only the last, priv with its unknown
    // type, is not decoded. A tag added there needs an entry here.
    const bool decoded[] = {true, true, true, true, true, false};
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tags[i]["signature"], SignatureToText(profile.tags[i].signature));
        EXPECT_EQ(tags[i]["type"], SignatureToText(profile.GetTagTypeSignature(i)));
        EXPECT_EQ(tags[i]["offset"], profile.tags[i].offset);
        EXPECT_EQ(tags[i]["size"], profile.tags[i].size);
        EXPECT_EQ(tags[i]["decoded"], decoded[i]);
    }
    // The tag that comes later names the earlier one whose data it shares; rTRC, the first of the
    // three, carries no such field.
    EXPECT_EQ(tags[3]["sharesWith"], "rTRC");
    EXPECT_FALSE(tags[2].contains("sharesWith"));
}

TEST(CliCorpus, EveryCorpusProfileDumpsAsTextAndAsValidJson) {
    const std::vector<std::string>& corpus = CorpusProfiles();
    ASSERT_FALSE(corpus.empty());
    // The whole corpus goes into a single run, which also checks that one file's output does not
    // disturb the next.
    std::vector<std::string> args = {"dump", "--json"};
    args.insert(args.end(), corpus.begin(), corpus.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    size_t lines = 0;
    size_t start = 0;
    while (start < run.out.size()) {
        const size_t end = run.out.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const json dump = json::parse(run.out.substr(start, end - start));
        // Line n belongs to argument n, so a skipped or reordered file shows up as a wrong name.
        EXPECT_EQ(dump["file"], corpus[lines]);
        EXPECT_TRUE(dump["tags"].is_array());
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, corpus.size());

    // Element 1 is the --json flag; without it the same list of files is dumped as text.
    args.erase(args.begin() + 1);
    const CliRun text = RunCli(args);
    EXPECT_EQ(text.exitCode, kExitOk) << text.err;
    for (const std::string& path : corpus)
        EXPECT_NE(text.out.find("File: " + path + "\nHeader\n"), std::string::npos) << path;
}

}  // namespace

// Tags of the newer types are decoded, under private signatures too; a broken one and one of a
// type nothing reads are shown as bytes.
TEST_F(DumpTest, NewerTypesAreDecodedAndBrokenOnesAreNot) {
    std::vector<uint8_t> brokenChrm = ChrmTag(1, {{0.64, 0.33}});
    // The channel count is the big-endian 16-bit number at bytes 8 and 9, so writing its low byte
    // turns 1 into 9 while the data still holds one pair of coordinates.
    brokenChrm[9] = 9;  // nine channels in a tag of one
    std::vector<uint8_t> array = TagStart("ui16");
    for (uint16_t v : {1, 2, 3}) AppendBE16(array, v);
    // Each row keeps a tag's bytes beside the expected result, and the profile is built from the
    // same rows, so index i means the same tag in both.
    const struct {
        const char* signature;
        std::vector<uint8_t> bytes;
        bool decoded;
    } tags[] = {
        {"chrm", ChrmTag(1, {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}), true},
        {"cicp", CicpTag(1, 13, 0, 1), true},
        {"meta", DictTag({{u"model", u"X1", MlucTag({{"en", "US", u"Model"}})}}), true},
        {"vcgt", VcgtTableTag(3, 2, 2, {0, 65535, 0, 65535, 0, 65535}), true},
        {"DevA", array, true},
        {"cHRM", brokenChrm, false},
        {"priv", UndecodedTag("bytes"), false},
    };
    std::vector<TestTag> built;
    for (const auto& t : tags) built.push_back({t.signature, t.bytes});
    const std::string path = dir_ + "/newer.icc";
    WriteFileBytes(path, BuildProfile(built, 0x04400000));
    const CliRun run = RunCli({"dump", "--json", path});
    // Two of the tags cannot be decoded, yet the exit code stays at success: only the tag is
    // marked, the file still counts as read.
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    const json dump = json::parse(run.out);
    ASSERT_EQ(dump["tags"].size(), std::size(tags));
    for (size_t i = 0; i < std::size(tags); ++i) {
        EXPECT_EQ(dump["tags"][i]["signature"], tags[i].signature);
        EXPECT_EQ(dump["tags"][i]["decoded"], tags[i].decoded) << tags[i].signature;
    }
    const CliRun text = RunCli({"dump", path});
    ASSERT_EQ(text.exitCode, kExitOk) << text.err;
    // Each text comes from one of the decoded tags above; "[2] 3" is the third element of the
    // array under the private signature DevA, counted from 0.
    for (const char* expected : {"Colorant: 1 (ITU-R BT.709-2)", "Transfer characteristics: 13",
                                 "1. \"model\" = \"X1\"", "Form: table", "[2] 3"})
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
}
