// prisolt-cli edit end to end: every operation written to a new file, in place and into a copy
// of an image, read back by Little CMS with exactly the edit and every other tag's bytes as
// they were; the dry run, JSON and the refusals with their reasons.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_command.h"
#include "cli/profile_file.h"
#include "images/image_profile.h"
#include "model/profile.h"
#include "tests/cli/cli_run.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"
#include "tests/images/image_samples.h"

namespace {

// The array reference accepts a literal of exactly four characters and its NUL, so a signature of
// another length does not compile. Shorter signatures need their padding spaces written out, as in
// "RGB ".
constexpr uint32_t S(const char (&t)[5]) {
    return MakeSignature(t);
}

std::string LcmsText(cmsHPROFILE h, uint32_t signature, const char* language = "en",
                     const char* country = "US") {
    const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(h, cmsTagSignature(signature)));
    if (!mlu) return "<none>";
    // Zero filling leaves an empty, terminated string if Little CMS writes nothing for the locale.
    char text[4096] = {};
    cmsMLUgetASCII(mlu, language, country, text, sizeof text);
    return text;
}

// The first RGB display profile of the corpus of that version, with rTRC, gTRC and bTRC
// sharing one block or not.
std::string CorpusProfile(bool version4, bool sharedTrc = false) {
    for (const auto& path : CorpusProfiles()) {
        iccProfileRW p;
        // A profile that fails to load is skipped, not reported, so one bad corpus file does not
        // stop the search. The colour space needs its trailing space to match.
        if (p.LoadFromFile(path) != kStatusOk || p.IsVersion4() != version4 ||
            p.header.colorSpace != S("RGB ") || p.header.deviceClass != S("mntr"))
            continue;
        // The tests read their results back through Little CMS, so a profile it cannot open is of
        // no use as a source.
        LcmsProfile lcms(path);
        if (!lcms.handle) continue;
        const int32_t r = p.FindTag(S("rTRC")), g = p.FindTag(S("gTRC"));
        // sharedIndex holds, for gTRC's entry, the index of the tag whose block it uses, so the
        // two share when that is rTRC's index. A profile lacking either curve counts as not
        // shared. The sign tests must come first, because a negative index may not be used as a
        // subscript.
        const bool shared = r >= 0 && g >= 0 && p.sharedIndex[size_t(g)] == r;
        if (shared == sharedTrc && p.FindTag(S("desc")) >= 0 && p.FindTag(S("cprt")) >= 0)
            return path;
    }
    // No profile fitted. A test can assert on the empty path and so report an absent corpus before
    // it runs the command.
    return {};
}

// Every tag of a as Little CMS reads it equals b's, but for the signatures named.
void ExpectOtherTagsEqual(cmsHPROFILE a, cmsHPROFILE b, const std::set<uint32_t>& except) {
    // Only a's signatures are walked, so the original goes in as a: a tag lost by the edit is then
    // still looked up in the result. A tag that only b has is not reported, which lets an edit add
    // tags without naming them in except.
    for (uint32_t s : LcmsSignatures(a)) {
        if (except.count(s)) continue;
        EXPECT_EQ(LcmsRawTag(a, s), LcmsRawTag(b, s)) << SignatureToText(s);
    }
}

// Each test gets a folder of its own, made before it and removed with its contents afterwards, so
// tests can use fixed names such as out.icc without meeting each other's files.
class CliEdit : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("prisolt-cli-edit"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(CliEdit, SetsDescriptionAndCopyrightOfBothVersions) {
    for (bool v4 : {false, true}) {
        const std::string source = CorpusProfile(v4);
        ASSERT_FALSE(source.empty()) << "corpus packages missing";
        SCOPED_TRACE(source);
        // One name per version, so the second pass cannot read back a file the first pass left
        // behind.
        const std::string out = Path(v4 ? "v4.icc" : "v2.icc");
        const CliRun run =
            RunCli({"edit", source, "-o", out, "--set-description", "First", "--set-copyright",
                    "Copyright 2027 Tester", "--set-description", "New description"});
        ASSERT_EQ(run.exitCode, kExitOk) << run.err;
        // Without --json or --dry-run, a successful edit prints nothing to standard output.
        EXPECT_EQ(run.out, "");
        LcmsProfile edited(out), original(source);
        ASSERT_NE(edited.handle, nullptr);
        // The options apply in order: the later description wins.
        EXPECT_EQ(LcmsText(edited.handle, S("desc")), "New description");
        EXPECT_EQ(LcmsText(edited.handle, S("cprt")), "Copyright 2027 Tester");
        ExpectOtherTagsEqual(original.handle, edited.handle, {S("desc"), S("cprt")});
        // ExpectOtherTagsEqual does not see tags that were added, so the equal counts complete the
        // proof that the set of tags has not grown.
        EXPECT_EQ(LcmsSignatures(edited.handle).size(), LcmsSignatures(original.handle).size());
        if (!v4) {
            // The dump shows the Unicode part up to its terminating NUL, not the NUL.
            const CliRun dump = RunCli({"dump", out});
            EXPECT_NE(dump.out.find("Unicode: New description\n"), std::string::npos);
            // A std::string can hold NUL bytes, so this search finds one anywhere in the captured
            // output, not just at its end.
            EXPECT_EQ(dump.out.find('\0'), std::string::npos);
        }
        const CliRun check = RunCli({"check", source, out});
        // The source may have findings of its own, so the edited file is held to the source's exit
        // code, not to kExitOk. The joint run above only supplies the text shown on failure.
        EXPECT_EQ(RunCli({"check", out}).exitCode, RunCli({"check", source}).exitCode) << check.out;
    }
}

TEST_F(CliEdit, AppliesTagOperationsInOrder) {
    // Version 4 is needed here: --set-mluc and --set-meta are refused for version 2 profiles, as
    // RefusesWithTheReason shows.
    const std::string source = CorpusProfile(true);
    ASSERT_FALSE(source.empty());
    const std::string bin = Path("tag.bin");
    // The file holds the tag's complete data, and the same bytes are expected back under the last
    // name the tag is given.
    WriteFileBytes(bin, TextTag("raw tag"));
    const std::string out = Path("out.icc");
    // Each tag step needs the one before it: zzzz is added, becomes zyyy, is duplicated as zxxx,
    // and then zyyy is removed, so of the three names only zxxx remains.
    const CliRun run = RunCli({"edit",         source,
                               "-o",           out,
                               "--add-tag",    "zzzz=" + bin,
                               "--rename",     "zzzz=zyyy",
                               "--duplicate",  "zyyy=zxxx",
                               "--remove-tag", "zyyy",
                               "--set-meta",   "KEY=value",
                               "--set-mluc",   "dmnd:fr_FR=Fabricant",
                               "--set-text",   "targ=reference",
                               "--set-header", "manufacturer=TEST",
                               "--set-header", "intent=saturation",
                               "--set-header", "date=2026-12-31 23:59:58"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    LcmsProfile edited(out), original(source);
    ASSERT_NE(edited.handle, nullptr);
    EXPECT_FALSE(cmsIsTag(edited.handle, cmsTagSignature(S("zzzz"))));
    EXPECT_FALSE(cmsIsTag(edited.handle, cmsTagSignature(S("zyyy"))));
    EXPECT_EQ(LcmsRawTag(edited.handle, S("zxxx")), TextTag("raw tag"));
    EXPECT_EQ(LcmsText(edited.handle, S("dmnd"), "fr", "FR"), "Fabricant");
    EXPECT_EQ(cmsGetHeaderManufacturer(edited.handle), S("TEST"));
    // The ICC header numbers the intents perceptual 0, relative 1, saturation 2 and absolute 3.
    EXPECT_EQ(cmsGetHeaderRenderingIntent(edited.handle), 2u);
    struct tm date = {};
    ASSERT_TRUE(cmsGetHeaderCreationDateTime(edited.handle, &date));
    // struct tm counts years from 1900 and months from 0, so 2026 is held as 126 and December as
    // 11.
    EXPECT_EQ(date.tm_year + 1900, 2026);
    EXPECT_EQ(date.tm_mon + 1, 12);
    EXPECT_EQ(date.tm_mday, 31);
    EXPECT_EQ(date.tm_hour, 23);
    EXPECT_EQ(date.tm_sec, 58);
    auto* dict = static_cast<cmsHANDLE>(cmsReadTag(edited.handle, cmsSigMetaTag));
    ASSERT_NE(dict, nullptr);
    // The source's own meta tag may already hold entries, so the new pair is searched for in the
    // whole list and not expected at a fixed place.
    bool found = false;
    for (const cmsDICTentry* e = cmsDictGetEntryList(dict); e; e = cmsDictNextEntry(e))
        found = found || (std::wstring(e->Name) == L"KEY" && std::wstring(e->Value) == L"value");
    EXPECT_TRUE(found);
    // zxxx needs no exception, because the original does not hold it and only the original's tags
    // are walked.
    ExpectOtherTagsEqual(original.handle, edited.handle, {S("meta"), S("dmnd"), S("targ")});

    // The same operations in another order: the rename finds no tag.
    const CliRun reversed = RunCli({"edit", source, "-o", Path("no.icc"), "--rename", "zzzz=zyyy",
                                    "--add-tag", "zzzz=" + bin});
    EXPECT_EQ(reversed.exitCode, kExitTrouble);
    // The message quotes the option as it was typed and then the reason, which tells the user
    // which of several operations failed.
    EXPECT_NE(
        reversed.err.find("--rename zzzz=zyyy: " +
                          StatusText(kStatusFailed.Because("tag table: no tag of that signature"))),
        std::string::npos)
        << reversed.err;
    // One failed operation prevents the whole output, although the --add-tag after it would have
    // succeeded alone.
    EXPECT_FALSE(std::filesystem::exists(Path("no.icc")));
}

TEST_F(CliEdit, CopiesATagAndUnsharesOnRequest) {
    const std::string shared = CorpusProfile(true, true);
    const std::string other = CorpusProfile(false);
    ASSERT_FALSE(shared.empty() || other.empty());
    // Both inputs are opened once for the two passes, as each pass writes to a file of its own and
    // leaves them unchanged.
    LcmsProfile from(other), original(shared);
    for (bool unshare : {false, true}) {
        SCOPED_TRACE(unshare);
        const std::string out = Path(unshare ? "only.icc" : "all.icc");
        std::vector<std::string> args = {"edit",       shared, "-o",     out,
                                         "--copy-tag", "gTRC", "--from", other};
        // Without --unshare the copied curve replaces the block that all three tags use, so rTRC
        // and bTRC change with gTRC. With it, gTRC gets a block of its own and the other two keep
        // the original curve.
        if (unshare) args.push_back("--unshare");
        const CliRun run = RunCli(args);
        ASSERT_EQ(run.exitCode, kExitOk) << run.err;
        LcmsProfile edited(out);
        ASSERT_NE(edited.handle, nullptr);
        const auto copied = LcmsRawTag(from.handle, S("gTRC"));
        EXPECT_EQ(LcmsRawTag(edited.handle, S("gTRC")), copied);
        for (uint32_t s : {S("rTRC"), S("bTRC")})
            EXPECT_EQ(LcmsRawTag(edited.handle, s),
                      unshare ? LcmsRawTag(original.handle, s) : copied);
        // The three curves are left out because they were compared above, with an expectation that
        // depends on the pass.
        ExpectOtherTagsEqual(original.handle, edited.handle, {S("rTRC"), S("gTRC"), S("bTRC")});
    }
}

TEST_F(CliEdit, InPlaceReplacesTheFileAndDryRunWritesNothing) {
    const std::string source = CorpusProfile(false);
    ASSERT_FALSE(source.empty());
    const std::string file = Path("profile.icc");
    // The edit in place needs a copy, since it would otherwise overwrite the corpus file that
    // later tests use.
    WriteFileBytes(file, ReadFileBytes(source));
    const CliRun dry = RunCli({"edit", file, "--dry-run", "--set-description", "Dry"});
    ASSERT_EQ(dry.exitCode, kExitOk) << dry.err;
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(source));
    EXPECT_NE(dry.out.find("tag 'desc' changed"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("+ Dry"), std::string::npos) << dry.out;

    const CliRun json = RunCli({"edit", file, "--dry-run", "--json", "--set-description", "J"});
    ASSERT_EQ(json.exitCode, kExitOk) << json.err;
    const auto object = nlohmann::json::parse(json.out);
    // Comparing the whole array also proves that no second edit was recorded.
    EXPECT_EQ(object["edits"], nlohmann::json::array({"Set Description"}));

    // The two dry runs left the file as it was, so this edit still starts from the source's bytes,
    // and the comparison below can use the source as original.
    const CliRun run = RunCli({"edit", file, "--in-place", "--json", "--set-description", "Wet"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    const auto written = nlohmann::json::parse(run.out);
    EXPECT_EQ(written["output"], file);
    LcmsProfile edited(file), original(source);
    EXPECT_EQ(LcmsText(edited.handle, S("desc")), "Wet");
    ExpectOtherTagsEqual(original.handle, edited.handle, {S("desc")});
    // Nothing but the profile is left in the folder.
    size_t entries = 0;
    // The loop variable is there only for counting. A temporary file left beside the profile would
    // make the count 2.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(CliEdit, EditsTheProfileInsideAnImageAndKeepsItsPixels) {
    const std::string source = CorpusProfile(true);
    ASSERT_FALSE(source.empty());
    const auto profile = ReadFileBytes(source);
    const auto jpeg = MakeJpeg(TestPixels(64, 48, 3), profile);
    const std::string image = Path("photo.jpg");
    WriteFileBytes(image, jpeg);
    const std::string out = Path("photo-fixed.jpg");
    const CliRun run = RunCli({"edit", image, "-o", out, "--set-description", "In the image"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    // With -o the input image stays byte for byte the same.
    EXPECT_EQ(ReadFileBytes(image), jpeg);
    const auto copy = ReadFileBytes(out);
    // Equal coefficients mean that the picture data was carried over without being decoded and
    // compressed again, which would alter them.
    EXPECT_EQ(JpegCoefficients(copy), JpegCoefficients(jpeg));
    EXPECT_EQ(JpegOtherMarkers(copy), JpegOtherMarkers(jpeg));
    std::vector<uint8_t> embedded;
    ASSERT_TRUE(ExtractProfile(copy, embedded).ok());
    LcmsProfile edited(embedded), original(profile);
    ASSERT_NE(edited.handle, nullptr);
    EXPECT_EQ(LcmsText(edited.handle, S("desc")), "In the image");
    ExpectOtherTagsEqual(original.handle, edited.handle, {S("desc")});
}

TEST_F(CliEdit, RefusesWithTheReason) {
    // The refusals of --set-mluc and --set-meta below depend on this being a version 2 profile.
    const std::string v2 = CorpusProfile(false);
    ASSERT_FALSE(v2.empty());
    struct Refusal {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // A well-formed option that the edit itself refuses ends in kExitTrouble, and this includes
    // unknown header fields and bad header values. A malformed value, a missing companion option,
    // an unreadable tag file or no edit at all ends in kExitUsage.
    const std::vector<Refusal> refusals = {
        {{"--set-mluc", "desc:fr_FR=x"},
         kExitTrouble,
         "--set-mluc desc:fr_FR=x: " +
             StatusText(kStatusNotSupported.Because(
                 "multiLocalizedUnicode: not a type of version 2 profiles"))},
        {{"--rename", "rTRC=gTRC"},
         kExitTrouble,
         "--rename rTRC=gTRC: " +
             StatusText(kStatusFailed.Because("tag table: the new signature is already present"))},
        {{"--set-meta", "k=v"}, kExitTrouble, "meta: not a tag of version 2 profiles"},
        {{"--set-header", "date=2020-01-01"}, kExitTrouble, "header: not a value of that field"},
        {{"--set-header", "date=2020-13-01 00:00:00"},
         kExitTrouble,
         "header: not a value of that field"},
        {{"--set-header", "colour=RGB"}, kExitTrouble, "header: no field of that name"},
        {{"--set-header", "intent=7"}, kExitTrouble, "header: not a value of that field"},
        {{"--set-text", "rTRC"}, kExitUsage, "--set-text rTRC: expected = in the value"},
        {{"--set-mluc", "desc:english=x"}, kExitUsage, "'english' is not a locale like en_US"},
        {{"--remove-tag", "toolong"}, kExitUsage, "is not a signature of 1 to 4 characters"},
        {{"--copy-tag", "desc"}, kExitUsage, "--copy-tag needs --from OTHER.icc"},
        {{"--add-tag", "zzzz=/nonexistent/tag.bin"}, kExitUsage, "cannot be read"},
        {{}, kExitUsage, "edit names no edit"},
    };
    for (const Refusal& r : refusals) {
        // The output is given in each case, so a missing -o cannot be the reason for the refusal.
        std::vector<std::string> args = {"edit", v2, "-o", Path("out.icc")};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, r.exitCode) << r.message;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(Path("out.icc"))) << r.message;
        // EXPECT does not stop the loop, so a file written by one failing case is removed before
        // it can make the following cases fail too.
        std::filesystem::remove(Path("out.icc"));
    }
    const CliRun noOutput = RunCli({"edit", v2, "--set-description", "x"});
    EXPECT_EQ(noOutput.exitCode, kExitUsage);
    EXPECT_NE(noOutput.err.find("edit needs -o OUT, --in-place or --dry-run"), std::string::npos);
}

TEST_F(CliEdit, RemovingARequiredTagWarns) {
    const std::string source = CorpusProfile(false);
    // Removing a required tag is permitted: the file is written and the exit code is kExitOk, with
    // the consequence stated on standard error only.
    const CliRun run = RunCli({"edit", source, "-o", Path("out.icc"), "--remove-tag", "wtpt"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_NE(run.err.find("warning: Removing 'wtpt' leaves the profile without a tag its class "
                           "needs"),
              std::string::npos)
        << run.err;
}

}  // namespace
