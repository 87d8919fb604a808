// prisolt-cli behaves like its neighbours on the command line: standard input and any stream
// read once, "-o -", every write checked, each subcommand's own exit codes, the system's
// reason with a failing file, folders it cannot enter, file names kept exactly in JSON,
// --quiet and --verbose, and completions and a manual page made from the help's own table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "images/image_profile.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/json_schema_check.h"
#include "tests/common/corpus.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

// What a dump prints after its first line, which names the file.
std::string AfterFirstLine(const std::string& text) {
    // Text without a newline has nothing after its first line, so the result is empty.
    const size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(end + 1);
}

// The search goes on behind each replacement, so a new text that contains the old one is not
// replaced again. The text to replace must not be empty: it would be found at every position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Only text closed by a newline counts as a line: "a\nb\n" gives a and b, while "a\nb" gives just
// a. A program that leaves its last line open therefore comes out one line short.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class CliConventions : public ::testing::Test {
protected:
    // Prepares a corpus RGB profile, a JPEG that carries the same bytes, and the dump of the
    // profile read by path. That dump is the reference the tests compare other ways of reading
    // with. A failed assertion here keeps the test body from running.
    void SetUp() override {
        profilePath_ = CorpusProfileOf("RGB ");
        ASSERT_FALSE(profilePath_.empty()) << "corpus packages missing";
        profile_ = ReadFileBytes(profilePath_);
        dir_ = MakeTempDir("prisolt-cli-conventions");
        image_ = MakeJpeg(TestPixels(40, 24, 3), profile_);
        imagePath_ = dir_ + "/photo.jpg";
        WriteFileBytes(imagePath_, image_);
        fromFile_ = RunCli({"dump", profilePath_});
        ASSERT_EQ(fromFile_.exitCode, kExitOk) << fromFile_.err;
    }
    void TearDown() override {
        // Adds the owner's rights to whatever bits a test has set, since entries can be removed
        // only from a folder its owner may write and enter. It changes this folder alone, not what
        // lies in it.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir_);
    }
    std::string profilePath_, dir_, imagePath_;
    std::vector<uint8_t> profile_, image_;
    CliRun fromFile_;
};

// Each script feeds the same profile through another kind of stream, and the dump must match the
// one read by path. The FIFO's writer runs in the background because opening a FIFO for writing
// blocks until a reader opens it. A run that hangs is ended by timeout, whose exit code then fails
// the test.
TEST_F(CliConventions, StandardInputPipesFifosAndProcessSubstitutionAreReadOnce) {
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string script;
    };
    // Quoted for the shell, so blanks in the path do not split it. This holds as long as the path
    // has no single quote in it.
    const std::string p = "'" + profilePath_ + "'";
    // A stream opened twice would wait for a second writer, so each runs under a timeout.
    const Case cases[] = {
        {"- from a file", "timeout 20 $CLI dump - < " + p},
        {"- from a pipe", "cat " + p + " | timeout 20 $CLI dump -"},
        {"/dev/stdin", "cat " + p + " | timeout 20 $CLI dump /dev/stdin"},
        {"process substitution", "timeout 20 $CLI dump <(cat " + p + ")"},
        {"a FIFO with one writer",
         "(cat " + p + " > " + fifo + " &); timeout 20 $CLI dump " + fifo},
        {"an image from a pipe", "cat '" + imagePath_ + "' | timeout 20 $CLI dump -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = RunShell(c.script);
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        // The first line is left out because it names the input, which differs from case to case.
        // The image case must match as well: the dump shows the profile the JPEG carries.
        EXPECT_EQ(AfterFirstLine(run.out), AfterFirstLine(fromFile_.out));
    }
    // check and roundtrip read standard input too; diff takes it for one side.
    const CliRun check = RunShell("$CLI check - < " + p);
    // Each finding starts with the file's name, which is "-" for standard input. Once the path of
    // the ordinary run is replaced by it, the two outputs must be equal.
    EXPECT_EQ(check.out,
              ReplaceAll(RunCli({"check", profilePath_}).out, profilePath_ + ": ", "-: "));
    const CliRun diff = RunShell("$CLI diff - " + p + " < " + p);
    EXPECT_EQ(diff.exitCode, kExitOk) << diff.err;
    // Both sides are the same bytes, so there is no difference to print.
    EXPECT_EQ(diff.out, "");
    // One stream cannot supply both sides, as the first read would use it up. The command line is
    // therefore refused as a usage error.
    const CliRun both = RunShell("$CLI diff - - < " + p);
    EXPECT_EQ(both.exitCode, kExitUsage);
}

TEST_F(CliConventions, DashAsOutputWritesToStandardOutput) {
    const CliRun extracted = RunShell("$CLI extract '" + imagePath_ + "' -o - | cat");
    EXPECT_EQ(extracted.exitCode, kExitOk) << extracted.err;
    // The output arrives as a string and is turned into bytes for the comparison, so zero bytes
    // inside the profile count like any others.
    EXPECT_EQ(std::vector<uint8_t>(extracted.out.begin(), extracted.out.end()), profile_);
    EXPECT_FALSE(std::filesystem::exists("-"));

    const std::string bare = dir_ + "/bare.jpg";
    WriteFileBytes(bare, MakeJpeg(TestPixels(40, 24, 3), {}));
    const std::string toFile = dir_ + "/with.jpg";
    // Written to a file first, as the reference for the two runs that write to standard output.
    // They take the profile and then the image from standard input.
    ASSERT_EQ(RunCli({"embed", profilePath_, bare, "-o", toFile}).exitCode, kExitOk);
    const CliRun embedded = RunShell("$CLI embed - '" + bare + "' -o - < '" + profilePath_ + "'");
    EXPECT_EQ(embedded.exitCode, kExitOk) << embedded.err;
    EXPECT_EQ(std::vector<uint8_t>(embedded.out.begin(), embedded.out.end()),
              ReadFileBytes(toFile));
    // The image from standard input as well.
    const CliRun piped = RunShell("cat '" + bare + "' | $CLI embed '" + profilePath_ + "' - -o -");
    EXPECT_EQ(piped.exitCode, kExitOk) << piped.err;
    EXPECT_EQ(piped.out, embedded.out);
}

// fix, convert and edit write to standard output what -o FILE would have written, for a profile
// and for an image, their report on standard error; nothing is written to a file named "-".
TEST_F(CliConventions, DashAsOutputOfTheRewritingCommandsWritesToStandardOutput) {
    const std::string p = "'" + profilePath_ + "'";
    const std::string i = "'" + imagePath_ + "'";
    // Byte 8 of an ICC header is the major version. Convert refuses a profile that has the wanted
    // version already, so the target is the other one: a profile with 2 there goes to 4, one with
    // 4 goes to 2.
    const std::string otherVersion = profile_.at(8) >= 4 ? "2" : "4";
    // A date on the command line, so that both writes of the edit carry the same one.
    const std::string edit =
        "edit --set-copyright 'Made by the tests' --set-header 'date=2024-05-06 07:08:09' ";
    const std::pair<const char*, std::string> cases[] = {
        {"fix a profile", "fix " + p},
        {"fix an image", "fix " + i},
        {"convert a profile", "convert --to-version " + otherVersion + " " + p},
        {"convert an image", "convert --to-version " + otherVersion + " " + i},
        {"edit a profile", edit + p},
        {"edit an image", edit + i},
    };
    const std::string out = dir_ + "/out";
    for (const auto& [what, command] : cases) {
        SCOPED_TRACE(what);
        // Runs inside the test's folder, so a file wrongly named "-" would land where the check
        // below looks for it.
        const CliRun toFile =
            RunShell("cd '" + dir_ + "' && $CLI " + command + " -o '" + out + "'");
        ASSERT_EQ(toFile.exitCode, kExitOk) << toFile.err;
        const std::vector<uint8_t> written = ReadFileBytes(out);
        ASSERT_FALSE(written.empty());
        // With pipefail a failure of the program shows in the exit code; without it the shell
        // would give the exit code of cat, which ends the pipeline.
        const CliRun piped =
            RunShell("set -o pipefail; cd '" + dir_ + "' && $CLI " + command + " -o - | cat");
        EXPECT_EQ(piped.exitCode, kExitOk) << piped.err;
        EXPECT_EQ(std::vector<uint8_t>(piped.out.begin(), piped.out.end()), written);
        // What the command reports went to standard error instead.
        EXPECT_EQ(piped.err, toFile.out);
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/-"));
        // JSON and the result would share one stream and spoil each other, so the pair is refused
        // before anything is printed there.
        const CliRun json = RunShell("cd '" + dir_ + "' && $CLI " + command + " --json -o -");
        EXPECT_EQ(json.exitCode, kExitUsage);
        EXPECT_NE(json.err.find("--json and -o - would both write to standard output"),
                  std::string::npos)
            << json.err;
        EXPECT_TRUE(json.out.empty());
        // Taken away so that the next command cannot pass on the file this one left behind.
        std::filesystem::remove(out);
    }
}

// On Linux every write to /dev/full fails as if the disk were full, and ">&-" starts the program
// with standard output closed. Output is often buffered, so such a failure may show only when the
// stream is flushed; the exit code must still report it.
TEST_F(CliConventions, EveryWriteIsCheckedAndAFailedOneExitsWithTheReason) {
    const std::string p = "'" + profilePath_ + "'";
    const std::string i = "'" + imagePath_ + "'";
    struct Case {
        const char* what;
        std::string script;
        const char* reason;
    };
    const Case cases[] = {
        {"dump to a full disk", "$CLI dump " + p + " > /dev/full", "No space left on device"},
        {"dump --json to a full disk", "$CLI dump --json " + p + " > /dev/full",
         "No space left on device"},
        {"dump to a closed output", "$CLI dump " + p + " >&-", "Bad file descriptor"},
        {"check to a full disk", "$CLI check " + p + " > /dev/full", "No space left on device"},
        {"help to a full disk", "$CLI dump --help > /dev/full", "No space left on device"},
        {"extract -o - to a full disk", "$CLI extract " + i + " -o - > /dev/full",
         "No space left on device"},
        {"extract into a missing folder", "$CLI extract " + i + " -o " + dir_ + "/none/x.icc",
         "the folder does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = RunShell(c.script);
        // A lost write counts as trouble even for check and --help, which have nothing else to
        // complain of here.
        EXPECT_EQ(run.exitCode, kExitTrouble);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

// For most commands the expected text is the shared list of exit codes. Two have a meaning of
// their own for code 1: diff says the files differ, check says there are warnings only.
TEST_F(CliConventions, EachSubcommandsHelpListsItsOwnExitCodes) {
    struct Case {
        const char* command;
        const char* exitCodes;
    };
    const Case cases[] = {
        {"dump", kCommonExitCodesText},  {"extract", kCommonExitCodesText},
        {"embed", kCommonExitCodesText}, {"roundtrip", kCommonExitCodesText},
        {"diff", "1 they differ"},       {"check", "1 warnings only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const CliRun run = RunCli({c.command, "--help"});
        EXPECT_EQ(run.exitCode, kExitOk);
        EXPECT_NE(run.out.find(c.exitCodes), std::string::npos) << run.out;
        // Exactly one list of exit codes, none of another subcommand.
        const size_t first = run.out.find("Exit codes:");
        // Searches again from just behind the first heading, so a second list anywhere in the help
        // is found.
        EXPECT_EQ(run.out.find("Exit codes:", first + 1), std::string::npos) << run.out;
        // The option belongs to check; its name in another help would mean that check's text had
        // leaked there.
        if (std::string(c.command) != "check") {
            EXPECT_EQ(run.out.find("--strict"), std::string::npos) << run.out;
        }
    }
}

TEST_F(CliConventions, UnknownSubcommandsAreNamed) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"dupm", "x.icc"}, {"--quiet", "frobnicate"}}) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, kExitUsage);
        // The unknown word is the first argument, or the second when --quiet stands before it.
        // That case also shows that a global option is not mistaken for the subcommand.
        const std::string& word = arguments[arguments[0] == "--quiet" ? 1 : 0];
        EXPECT_NE(run.err.find("unknown subcommand '" + word + "'"), std::string::npos) << run.err;
        // Neither wrong word contains "dump", so the name can come only from the program pointing
        // to a subcommand it knows.
        EXPECT_NE(run.err.find("dump"), std::string::npos) << run.err;
    }
    const CliRun none = RunCli({});
    EXPECT_EQ(none.exitCode, kExitUsage);
}

// Each script makes the system refuse a file for a known reason, and the message must carry it.
// The locked file has no permission bits at all, and it is read through $AS_USER because root
// could open it regardless.
TEST_F(CliConventions, FileFailuresCarryTheSystemsReason) {
    const std::string locked = dir_ + "/locked.icc";
    WriteFileBytes(locked, profile_);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Lets a user other than the owner pass through the folder, so the refusal comes from the
    // locked file itself and not from the way to it.
    std::filesystem::permissions(dir_, std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    struct Case {
        std::string script;
        const char* reason;
    };
    const Case cases[] = {
        {"$CLI dump " + dir_ + "/missing.icc", "No such file or directory"},
        {"$CLI dump " + dir_, "Is a directory"},
        {"$AS_USER $CLI dump " + locked, "Permission denied"},
        {"$CLI roundtrip " + dir_ + "/missing.icc", "No such file or directory"},
        {"$CLI diff " + profilePath_ + " " + dir_ + "/missing.icc", "No such file or directory"},
        {"$CLI check " + dir_ + "/missing.icc", "No such file or directory"},
        {"$CLI extract " + dir_ + "/missing.jpg -o " + dir_ + "/x.icc", "the file does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const CliRun run = RunShell(c.script);
        EXPECT_EQ(run.exitCode, kExitTrouble) << run.err;
        // Both streams are searched because check reports an unreadable file as a finding, while a
        // message may also go to standard error.
        EXPECT_NE((run.err + run.out).find(c.reason), std::string::npos) << run.err << run.out;
    }
}

// The tree has one folder open to other users and one shut, with a profile in each. Check must go
// on with what it can reach, name the folder it cannot enter, and still end with the exit code for
// trouble. A folder without profiles is no failure, just a note on standard error.
TEST_F(CliConventions, CheckReportsFoldersItCannotEnterAndFoldersWithNothing) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ + "/tree/open");
    fs::create_directories(dir_ + "/tree/shut");
    fs::create_directories(dir_ + "/empty/sub");
    WriteFileBytes(dir_ + "/tree/open/a.icc", profile_);
    WriteFileBytes(dir_ + "/tree/shut/b.icc", profile_);
    // Another user needs the read right to list a folder and the execute right to enter it. The
    // rights are added on each folder along the way, since one gap would stop the walk before it
    // reaches the shut folder.
    fs::permissions(dir_, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    for (const char* folder : {"/tree", "/tree/open", "/empty", "/empty/sub"})
        fs::permissions(dir_ + folder, fs::perms::others_exec | fs::perms::others_read,
                        fs::perm_options::add);
    fs::permissions(dir_ + "/tree/open/a.icc", fs::perms::others_read, fs::perm_options::add);
    // Without an option the call replaces the bits instead of adding to them: the owner keeps full
    // access, so the cleanup works, and group and others lose theirs.
    fs::permissions(dir_ + "/tree/shut", fs::perms::owner_all);

    const CliRun run = RunShell("$AS_USER $CLI check " + dir_ + "/tree");
    EXPECT_EQ(run.exitCode, kExitTrouble);
    // Equal to the check of the open profile alone, so the output holds that file's findings and
    // nothing about the profile in the shut folder.
    EXPECT_EQ(run.out, RunCli({"check", dir_ + "/tree/open/a.icc"}).out);
    EXPECT_NE(run.out, "");
    EXPECT_EQ(run.err,
              "prisolt-cli: " + dir_ + "/tree/shut: cannot enter the folder: Permission denied\n");

    const CliRun empty = RunCli({"check", dir_ + "/empty"});
    EXPECT_EQ(empty.exitCode, kExitOk);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "prisolt-cli: " + dir_ + "/empty: no .icc or .icm file in the folder\n");
}

// The bytes of a percent-encoded name: "%XX" is the byte XX.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the sign; a percent sign closer to the end is copied as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST_F(CliConventions, FileNamesThatAreNotUtf8AreKeptExactlyInJson) {
    // The first two names end in a lone byte that is not valid UTF-8, and differ in that byte
    // alone. The third is valid UTF-8 with a plain percent sign. The fourth holds the three bytes
    // of an encoded surrogate, which UTF-8 forbids, followed by a literal "%41" that must not be
    // taken for an encoded byte.
    const std::vector<std::string> names = {dir_ + "/caf\xE9.icc", dir_ + "/caf\xE8.icc",
                                            dir_ + "/caf\xC3\xA9 100%.icc",
                                            dir_ + "/\xED\xA0\x80%41.icc"};
    // Runs parallel to the names: true where the name can stand in JSON as it is.
    const bool utf8[] = {false, false, true, false};
    const JsonSchemaCheck dumpSchema(LoadJsonSchema("prisolt-dump-1.json"));
    for (const std::string& name : names) WriteFileBytes(name, profile_);
    for (const char* command : {"dump", "check"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> arguments = {command, "--json"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        // There is one line for each file, in the order given, so the index of a line is also that
        // of its name. The assertion guards the indexing below.
        ASSERT_EQ(lines.size(), names.size());
        for (size_t k = 0; k < names.size(); ++k) {
            SCOPED_TRACE(k);
            // Every line parses as strict JSON.
            const nlohmann::json object = nlohmann::json::parse(lines[k]);
            if (utf8[k]) {
                EXPECT_EQ(object["file"], names[k]);
                // A valid name needs no second form, and the percent sign in this one stays as it
                // is.
                EXPECT_FALSE(object.contains("fileBytes"));
            } else {
                ASSERT_TRUE(object.contains("fileBytes")) << lines[k];
                // The round trip back to the exact bytes is the point: the readable "file" field
                // cannot hold them, so a caller opens the file by this one.
                EXPECT_EQ(PercentDecoded(object["fileBytes"]), names[k]);
                EXPECT_NE(object["file"], names[k]);
            }
            if (std::string(command) == "dump") {
                EXPECT_EQ(dumpSchema.Problems(object), std::vector<std::string>{});
            }
        }
        // The two names differ in one invalid byte, which a replacement character would hide; the
        // encoded form must keep them apart.
        EXPECT_NE(nlohmann::json::parse(lines[0])["fileBytes"],
                  nlohmann::json::parse(lines[1])["fileBytes"]);
        EXPECT_NE(lines[0].find("\"fileBytes\":\"" + dir_ + "/caf%E9.icc\""), std::string::npos);
        // Slashes stay readable, invalid bytes become codes, and the name's own percent sign
        // becomes "%25", so that decoding gives back "%41" and not "A".
        EXPECT_NE(lines[3].find("/%ED%A0%80%2541.icc\""), std::string::npos) << lines[3];
    }
}

// The quiet option is tried before and after the subcommand. It silences the message, yet the exit
// code still reports the trouble, so a script can tell.
TEST_F(CliConventions, QuietKeepsStandardErrorEmptyAndVerboseSaysWhatWasRead) {
    const std::string missing = dir_ + "/missing.icc";
    const CliRun normal = RunCli({"dump", missing});
    EXPECT_NE(normal.err, "");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--quiet", "dump", missing},
          {"dump", "-q", missing},
          {"-q", "check", missing}}) {
        const CliRun quiet = RunCli(arguments);
        EXPECT_EQ(quiet.exitCode, kExitTrouble);
        EXPECT_EQ(quiet.err, "");
    }
    const CliRun verbose = RunCli({"--verbose", "dump", profilePath_});
    EXPECT_EQ(verbose.exitCode, kExitOk);
    // The extra line goes to standard error alone; what a caller reads from standard output does
    // not change.
    EXPECT_EQ(verbose.out, fromFile_.out);
    EXPECT_EQ(verbose.err, "prisolt-cli: " + profilePath_ + ": read " +
                               std::to_string(profile_.size()) + " bytes\n");
    // Quiet and verbose contradict each other, so together they are a usage error.
    EXPECT_EQ(RunCli({"-q", "-v", "dump", profilePath_}).exitCode, kExitUsage);
}

TEST_F(CliConventions, ExtractWritesEachImagesProfileIntoAFolder) {
    // A CMYK profile describes four channels, so it goes into the JPEG that is made with four.
    const std::vector<uint8_t> cmyk = ReadFileBytes(CorpusProfileOf("CMYK"));
    const Pixels rgb = TestPixels(16, 16, 3);
    const std::string png = dir_ + "/b.png";
    WriteFileBytes(png, MakePng(rgb, profile_));
    const std::string cmykJpeg = dir_ + "/c.jpg";
    WriteFileBytes(cmykJpeg, MakeJpeg(TestPixels(16, 16, 4), cmyk));
    const std::string bare = dir_ + "/d.webp";
    WriteFileBytes(bare, MakeWebP(rgb, {}));
    const std::string out = dir_ + "/out";
    std::filesystem::create_directory(out);

    const CliRun run = RunCli({"extract", "--json", "-d", out, imagePath_, png, cmykJpeg, bare});
    // One image without a profile makes the whole run end with trouble, but the profiles of the
    // others are still written.
    EXPECT_EQ(run.exitCode, kExitTrouble) << "d.webp carries no profile";
    EXPECT_EQ(ReadFileBytes(out + "/photo.icc"), profile_);
    EXPECT_EQ(ReadFileBytes(out + "/b.icc"), profile_);
    EXPECT_EQ(ReadFileBytes(out + "/c.icc"), cmyk);
    EXPECT_FALSE(std::filesystem::exists(out + "/d.icc"));
    const std::vector<std::string> lines = Lines(run.out);
    // The failed image has a line as well, which makes four. The assertion guards the indexing
    // below.
    ASSERT_EQ(lines.size(), 4u) << run.out;
    const std::pair<std::string, std::string> expected[] = {{imagePath_, out + "/photo.icc"},
                                                            {png, out + "/b.icc"},
                                                            {cmykJpeg, out + "/c.icc"},
                                                            {bare, out + "/d.icc"}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NE(lines[k].find("\"image\":\"" + expected[k].first + "\""), std::string::npos);
        // The line of the failed image names the file it would have written; its profile size of
        // zero is what tells that there is none.
        EXPECT_NE(lines[k].find("\"output\":\"" + expected[k].second + "\""), std::string::npos);
    }
    EXPECT_NE(lines[3].find("\"profileBytes\":0"), std::string::npos) << lines[3];

    // Two images of one name would write one file: the second is refused, the first kept.
    std::filesystem::create_directory(dir_ + "/other");
    const std::string twin = dir_ + "/other/photo.png";
    // Has to differ from the first profile, or the check below could not tell which image the kept
    // file came from.
    const std::vector<uint8_t> otherRgb =
        ReadFileBytes(CorpusProfileOf("RGB ", profile_.size() + 1));
    ASSERT_NE(otherRgb, profile_);
    WriteFileBytes(twin, MakePng(rgb, otherRgb));
    // photo.jpg and photo.png both lead to photo.icc. The message must name the second image, the
    // one refused.
    const CliRun twice = RunCli({"extract", "-d", out, imagePath_, twin});
    EXPECT_EQ(twice.exitCode, kExitTrouble);
    EXPECT_EQ(ReadFileBytes(out + "/photo.icc"), profile_);
    EXPECT_NE(twice.err.find(twin), std::string::npos) << twice.err;

    // A single output file cannot take two profiles, and an image without -o or -d has nowhere to
    // go; both are usage errors.
    EXPECT_EQ(RunCli({"extract", imagePath_, png, "-o", out + "/x.icc"}).exitCode, kExitUsage);
    EXPECT_EQ(RunCli({"extract", imagePath_}).exitCode, kExitUsage);
}

// The subcommands and options the program's help lists: what completions and the manual page
// must hold.
struct HelpTable {
    std::vector<std::string> commands;
    std::vector<std::pair<std::string, std::vector<std::string>>> options;  // per command
};

// Builds the program without parsing a command line, so the table comes from the same definitions
// as the help and follows them when a subcommand or option is added.
HelpTable TableOfTheProgram() {
    int exitCode = 0;
    const auto program = MakeCliProgram(exitCode, "test");
    HelpTable table;
    // The empty filter makes CLI11 return every subcommand. Called without an argument, it would
    // return those found by a parse, and none has run.
    for (const CLI::App* sub : program->get_subcommands({})) {
        table.commands.push_back(sub->get_name());
        std::vector<std::string> options;
        // Takes the long names alone, with their dashes put back. Positional arguments and options
        // with just a short name have no long one and add nothing.
        for (const CLI::Option* option : sub->get_options())
            for (const std::string& name : option->get_lnames()) options.push_back("--" + name);
        table.options.emplace_back(sub->get_name(), options);
    }
    return table;
}

// Puts a blank where each newline was and keeps the length, so that an option can be searched for
// with a blank on both sides.
std::string Words(const std::string& text) {
    std::string words = text;
    std::replace(words.begin(), words.end(), '\n', ' ');
    return words;
}

TEST(CliCompletion, BashAndFishCompleteEverySubcommandAndOption) {
    const std::string dir = PRISOLT_CLI_BUILD_DIR "/completions";
    const HelpTable table = TableOfTheProgram();
    // An empty table would let every loop below pass without checking anything.
    ASSERT_GE(table.commands.size(), 6u);
    // Does by hand what bash does on a Tab: it fills the word array, points to the last word and
    // calls the completion function. For "prisolt-cli dump --" there are three words, so the index
    // is 2. Sorting in the C locale gives the same order on every machine.
    auto bash = [&](const std::string& line) {
        // The words of the line as bash splits them, the last one being completed.
        return RunShell("source '" + dir + "/bash/prisolt-cli'; COMP_WORDS=(" + line +
                        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _prisolt_cli; "
                        "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort");
    };
    // Asks fish for its completions of the line. It prints a tab and a description after each
    // candidate, which cut removes.
    auto fish = [&](const std::string& line) {
        return RunShell("fish -c \"source '" + dir + "/fish/prisolt-cli.fish'; complete -C'" +
                        line + "'\" | cut -f1 | LC_ALL=C sort");
    };
    std::string all;
    for (const std::string& c : table.commands) all += c + "\n";
    // For an empty word bash offers options and subcommands together. A dash sorts before letters
    // in the C locale, so the options come first; skipping as many bytes as the options alone take
    // up leaves the subcommands. They are compared in the table's order, which must therefore be
    // the sorted one.
    EXPECT_EQ(bash("prisolt-cli ''").out.substr(Words(bash("prisolt-cli -").out).size()), all);
    EXPECT_EQ(fish("prisolt-cli ").out, all);
    for (const auto& [command, options] : table.options) {
        SCOPED_TRACE(command);
        const std::string fromBash = Words(bash("prisolt-cli " + command + " --").out);
        const std::string fromFish = Words(fish("prisolt-cli " + command + " --").out);
        for (const std::string& option : options) {
            // The blanks make the match a whole word, so "--to" would not be found inside
            // "--to-version".
            EXPECT_NE((" " + fromBash).find(" " + option + " "), std::string::npos) << fromBash;
            EXPECT_NE((" " + fromFish).find(" " + option + " "), std::string::npos) << fromFish;
        }
    }
    // A file name is completed where a file goes.
    const std::string files = MakeTempDir("prisolt-cli-complete");
    WriteFileBytes(files + "/sample.icc", {1});
    EXPECT_EQ(bash("prisolt-cli dump '" + files + "/sam'").out, files + "/sample.icc\n");
    // The same file must be offered as the value of an option, not just as a plain argument.
    EXPECT_EQ(bash("prisolt-cli extract -o '" + files + "/sam'").out, files + "/sample.icc\n");
    std::filesystem::remove_all(files);

    // zsh: a script zsh reads, naming every subcommand and option.
    const CliRun zsh =
        RunShell("zsh -n '" + dir + "/zsh/_prisolt-cli' && cat '" + dir + "/zsh/_prisolt-cli'");
    EXPECT_EQ(zsh.exitCode, 0) << zsh.err;
    for (const auto& [command, options] : table.options) {
        // The script quotes a subcommand as 'name:description' and an option as
        // '--name[description]'. Searching with the opening quote and the mark behind the name
        // avoids a match on part of a longer one.
        EXPECT_NE(zsh.out.find("'" + command + ":"), std::string::npos) << command;
        for (const std::string& option : options)
            EXPECT_NE(zsh.out.find("'" + option + "["), std::string::npos) << option;
    }
}

TEST(CliManual, TheManualPageHoldsWhatEachHelpSays) {
    // The great width keeps man from breaking paragraphs, so a sentence of the help can be found
    // as one line. "col -b" removes the overstrikes used for bold and underlined text, which would
    // split the words.
    const CliRun page = RunShell("zcat '" PRISOLT_CLI_BUILD_DIR
                                 "/prisolt-cli.1.gz' | "
                                 "MANWIDTH=2000 man --warnings -E UTF-8 -l - | col -b");
    ASSERT_EQ(page.exitCode, 0) << page.err;
    EXPECT_EQ(page.err, "") << "man's warnings";
    const HelpTable table = TableOfTheProgram();
    for (const auto& [command, options] : table.options) {
        SCOPED_TRACE(command);
        EXPECT_NE(page.out.find("   " + command + " "), std::string::npos);
        for (const std::string& option : options) {
            // These two are not asked of the page for each subcommand.
            if (option == "--help" || option == "--version") continue;
            EXPECT_NE(page.out.find(option), std::string::npos) << option;
        }
        // The exit codes as the subcommand's help gives them, on one line.
        const CliRun help = RunCli({command, "--help"});
        const size_t codes = help.out.find("Exit codes:");
        ASSERT_NE(codes, std::string::npos);
        // Runs from the heading to the end of its line; the assertion above makes sure that there
        // is a start to cut from.
        const std::string line = help.out.substr(codes, help.out.find('\n', codes) - codes);
        EXPECT_NE(page.out.find(line), std::string::npos) << line;
    }
}

}  // namespace
