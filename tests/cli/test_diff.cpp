// prisolt-cli diff end to end: silent on the same profile, and each kind of difference named.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_exit_codes.h"
#include "tests/cli/cli_run.h"
#include "tests/common/profile_fixtures.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The same shape is passed to CleanTags and to BuildShapedProfile, so the tag set and the header
// of a built profile agree.
const ProfileShape kDisplay = {"mntr", "RGB", "XYZ", false};
const ProfileShape kPrinter = {"prtr", "CMYK", "Lab", false};

// Offset of the data of the tag with that signature in a built profile.
uint32_t TagOffset(const std::vector<uint8_t>& bytes, const char* signature) {
    // The tag count is the big-endian word right after the 128-byte header, and the 12-byte
    // entries from byte 132 hold signature, offset and size. Entry 2 starts at 156, so its offset
    // is read from byte 160.
    const uint32_t count = LoadBE32(&bytes[128]);
    for (uint32_t i = 0; i < count; ++i)
        if (LoadBE32(&bytes[132 + 12 * i]) == TextToSignature(signature))
            return LoadBE32(&bytes[132 + 12 * i + 4]);
    // ADD_FAILURE records the missing signature without ending the test, so a value still has to
    // be returned.
    ADD_FAILURE() << signature;
    return 0;
}

class DiffTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("prisolt-cli-diff"); }
    void TearDown() override { fs::remove_all(dir_); }
    // Returns the full path because the tests pass that string on the command line and then look
    // for it in the output.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_ + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string dir_;
};

TEST_F(DiffTest, AProfileAgainstItselfPrintsNothingAndExitsZero) {
    const std::string a = Write("a.icc", BuildShapedProfile(kDisplay, CleanTags(kDisplay)));
    // One built profile and two corpus files go through the same checks; front() and back() need a
    // corpus of at least one file.
    for (const std::string& path : {a, CorpusProfiles().front(), CorpusProfiles().back()}) {
        const CliRun run = RunCli({"diff", path, path});
        EXPECT_EQ(run.exitCode, kExitOk) << path;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        // In JSON the same two profiles give the object that says so.
        const CliRun js = RunCli({"diff", "--json", path, path});
        EXPECT_EQ(js.exitCode, kExitOk) << path;
        EXPECT_EQ(js.err, "");
        const json same = json::parse(js.out);
        EXPECT_EQ(same["same"], true);
        EXPECT_EQ(same["a"], path);
        EXPECT_TRUE(same["header"].empty());
        EXPECT_TRUE(same["tags"].empty());
    }
}

TEST_F(DiffTest, OneEditedXyzValueNamesExactlyThatTagAndValue) {
    const std::vector<uint8_t> before = BuildShapedProfile(kDisplay, CleanTags(kDisplay));
    std::vector<uint8_t> after = before;
    // XYZ tag data is a type signature, four reserved bytes, then X, Y and Z at 8, 12 and 16 in
    // 16.16 fixed point, so 0x8000 is 32768 / 65536 = 0.5. No header byte changes, hence the empty
    // header list below.
    PutBE32(after, TagOffset(after, "gXYZ") + 12, 0x8000);  // Y 0.716873 -> 0.5
    const std::string a = Write("a.icc", before), b = Write("b.icc", after);

    const CliRun text = RunCli({"diff", a, b});
    EXPECT_EQ(text.exitCode, kExitDiffer);
    // The whole output is compared, so an extra line about X, Z or another tag fails the test.
    EXPECT_EQ(text.out,
              "--- " + a + "\n+++ " + b + "\ntag 'gXYZ' changed\n  Y 0.716873 -> 0.500000\n");

    const CliRun js = RunCli({"diff", "--json", a, b});
    EXPECT_EQ(js.exitCode, kExitDiffer);
    const json diff = json::parse(js.out);
    EXPECT_EQ(diff["same"], false);
    EXPECT_TRUE(diff["header"].empty());
    ASSERT_EQ(diff["tags"].size(), 1u);
    const json& tag = diff["tags"][0];
    EXPECT_EQ(tag["signature"], "gXYZ");
    EXPECT_EQ(tag["kind"], "changed");
    // X and Z are equal in both files and are left out. Y holds the pair before and after, so
    // index 1 is the new value.
    EXPECT_EQ(tag["decoded"]["values"].size(), 1u);
    EXPECT_DOUBLE_EQ(tag["decoded"]["values"]["Y"][1].get<double>(), 0.5);
}

TEST_F(DiffTest, CurvesDifferByTheirLargestCodeValueDifference) {
    std::vector<TestTag> tags = CleanTags(kDisplay);
    const std::string a = Write("a.icc", BuildShapedProfile(kDisplay, tags));
    // Replacing the bytes of rTRC is enough to change all three channels. The middle of three
    // entries lies at input 1 / 2 = 0.5, and 20384 - 16384 = 4000.
    for (TestTag& t : tags)
        if (t.signature == "rTRC") t.bytes = CurvTag({0, 20384, 65535});  // mid: 16384 -> 20384
    const std::string b = Write("b.icc", BuildShapedProfile(kDisplay, tags));
    const CliRun run = RunCli({"diff", a, b});
    EXPECT_EQ(run.exitCode, kExitDiffer);
    // The three channels share the one curve.
    for (const char* sig : {"'rTRC'", "'gTRC'", "'bTRC'"})
        EXPECT_NE(run.out.find(std::string("tag ") + sig +
                               " changed\n  largest curve difference 4000 code values (of 65535), "
                               "at input 0.5000: 16384 -> 20384\n"),
                  std::string::npos)
            << run.out;
}

TEST_F(DiffTest, LookupTablesDifferByTheirNodes) {
    std::vector<TestTag> tags = CleanTags(kPrinter);
    const std::string a = Write("a.icc", BuildShapedProfile(kPrinter, tags));
    for (TestTag& t : tags) {
        if (t.signature != "A2B1") continue;
        // Node (1, 0, 1, 1) of the 2x2x2x2 grid, its second output: +300 and +5 on another.
        const size_t clut = 52 + 2 * 2 * 4;
        // The first input varies slowest, so the node is number 8 + 0 + 2 + 1 = 11 and its three
        // outputs start at value 33. The table itself starts at byte 68: 52 bytes of fixed fields,
        // then input tables of 4 channels with 2 entries of 2 bytes.
        const size_t node = (1 * 8 + 0 * 4 + 1 * 2 + 1) * 3;
        // Adds to one big-endian 16-bit value in place; value counts outputs from the start of the
        // table, not bytes.
        const auto add = [&](size_t value, int by) {
            const uint16_t v =
                uint16_t((t.bytes[clut + 2 * value] << 8 | t.bytes[clut + 2 * value + 1]) + by);
            t.bytes[clut + 2 * value] = uint8_t(v >> 8);
            t.bytes[clut + 2 * value + 1] = uint8_t(v);
        };
        add(node + 1, 300);
        // Value 9 is the first output of node 3, (0, 0, 1, 1). It makes a second node differ, by
        // less than 300, so the report has to choose the worst.
        add(3 * 3, 5);
    }
    const std::string b = Write("b.icc", BuildShapedProfile(kPrinter, tags));
    const CliRun run = RunCli({"diff", a, b});
    EXPECT_EQ(run.exitCode, kExitDiffer);
    EXPECT_NE(run.out.find("tag 'A2B1' changed\n  2 of 16 CLUT nodes differ; the worst, node (1, "
                           "0, 1, 1), by 300 code values: 3201 3298 3395 -> 3201 3598 3395\n"),
              std::string::npos)
        << run.out;
}

TEST_F(DiffTest, HeaderFieldsAndTagsAddedRemovedAndMovedAreListed) {
    std::vector<TestTag> tags = CleanTags(kDisplay);
    const std::string a = Write("a.icc", BuildShapedProfile(kDisplay, tags));
    // The insert must come before the erase: index 2 then names what was index 1, the cprt tag.
    // Tags behind it shift by one and back again.
    tags.insert(tags.begin(), {"targ", TextTag("IT8.7/2")});
    // One tag in front and cprt gone: the shared curves keep their index.
    tags.erase(tags.begin() + 2);
    // The callback edits the built bytes; the word at byte 64 of the header is the rendering
    // intent, changed here from 0 to 1.
    const std::string b = Write(
        "b.icc", BuildShapedProfile(kDisplay, tags, [](auto& bytes) { PutBE32(bytes, 64, 1); }));
    const CliRun run = RunCli({"diff", "--json", a, b});
    EXPECT_EQ(run.exitCode, kExitDiffer) << run.err;
    const json diff = json::parse(run.out);
    ASSERT_FALSE(diff["header"].empty());
    bool intent = false;
    // The intent is searched for by name, so other header fields may differ as well without
    // failing the test.
    for (const json& f : diff["header"])
        if (f["field"] == "renderingIntent") {
            intent = true;
            EXPECT_EQ(f["before"], "perceptual (0)");
            EXPECT_EQ(f["after"], "media-relative colorimetric (1)");
        }
    EXPECT_TRUE(intent) << run.out;
    // A tag that is not listed reads as an empty string from the map and fails its comparison
    // below.
    std::map<std::string, std::string> kinds;
    for (const json& t : diff["tags"]) kinds[t["signature"]] = t["kind"];
    EXPECT_EQ(kinds["targ"], "added");
    EXPECT_EQ(kinds["cprt"], "removed");
    EXPECT_EQ(kinds["desc"], "moved");
}

TEST_F(DiffTest, AnUnreadableFileIsReportedOnStandardError) {
    const std::string a = Write("a.icc", BuildShapedProfile(kDisplay, CleanTags(kDisplay)));
    const CliRun run = RunCli({"diff", a, dir_ + "/none.icc"});
    // The first file reads well, yet nothing may reach standard output when the second does not.
    EXPECT_EQ(run.exitCode, kExitTrouble);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("none.icc: cannot read the profile: status -100"), std::string::npos)
        << run.err;
}

}  // namespace
