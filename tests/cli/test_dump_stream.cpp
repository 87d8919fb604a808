// dump prints each profile's text a tag at a time as it makes it: what reaches standard output
// is the text DumpText makes whole, byte for byte, for the corpus, damaged files and a profile
// of 48 MiB.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/profile_dump.h"
#include "cli/profile_file.h"
#include "tests/cli/cli_run.h"
#include "tests/common/corpus.h"
#include "tests/common/profile_fixtures.h"

namespace {

namespace fs = std::filesystem;

// The text of a dump of every path that reads, one blank line between them, made whole.
std::string WholeDumpText(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        ProfileFile file = ReadProfileFile(path);
        if (file.status.failed()) continue;
        if (!text.empty()) text += "\n";
        text += DumpText(*file.profile, path, file.fileLength);
    }
    return text;
}

TEST(DumpStream, PrintedTextIsTheWholeTextOfEveryFile) {
    const std::string dir = MakeTempDir("prisolt-dump-stream");
    const ProfileShape display = {"mntr", "RGB", "XYZ", false};
    std::vector<uint8_t> cut = BuildShapedProfile(display, CleanTags(display));
    cut.resize(cut.size() - 6);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"large.icc", LargePrinterProfile(3)},
        {"clean.icc", BuildShapedProfile(display, CleanTags(display))},
        {"cut.icc", cut}};
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) {
        paths.push_back(dir + "/" + name);
        WriteFileBytes(paths.back(), bytes);
    }
    for (const std::string& path : CorpusProfiles()) paths.push_back(path);
    std::vector<std::string> arguments = {"dump"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    const CliRun run = RunCli(arguments);
    // The cut file does not read: reported, and the others dumped all the same.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cut.icc"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, WholeDumpText(paths));
    EXPECT_NE(run.out.find("Tag 3: 'A2B0'"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
