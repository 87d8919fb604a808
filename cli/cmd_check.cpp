// prisolt-cli check: the validator's findings for each profile, and for every profile below
// each folder named.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_io.h"
#include "cli/profile_check.h"

namespace {

// The parser writes straight into these fields, and once it is done the callback hands them to
// RunCheck and stores the result in exitCode. RunCheck turns the names into a file list, checks
// the files, prints one result per file and lets folder problems raise the exit code. The callback
// holds the shared_ptr because SetUpCheck has returned by the time the fields are filled and read.
struct CheckOptions {
    std::vector<std::string> names;
    bool json = false;
    bool strict = false;
    unsigned threads = 0;
};

int RunCheck(const CheckOptions& options) {
    const ProfileFileList list = FindProfileFiles(options.names);
    for (const std::string& problem : list.problems) ReportError(problem);
    // An empty folder is reported but does not raise the exit code here, unlike an entry in
    // list.problems, which does so at the end.
    for (const std::string& folder : list.emptyFolders)
        ReportError(folder + ": no .icc or .icm file in the folder");
    ReportProgress("checking " + std::to_string(list.files.size()) + " files");
    const std::vector<FileCheck> checks = CheckFiles(list.files, options.threads);
    for (const FileCheck& check : checks)
        PrintOut(options.json ? JsonText(CheckJson(check)) + "\n" : CheckText(check));
    // The max below needs kExitTrouble to be the larger code: warnings under --strict give 1,
    // which becomes 2 when a folder failed, while a 2 stays 2.
    const int exitCode = CheckExitCode(checks, options.strict);
    // A folder that could not be walked is a file that could not be read.
    return list.problems.empty() ? exitCode : std::max(exitCode, kExitTrouble);
}

void SetUpCheck(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<CheckOptions>();
    sub.add_option("FILE_OR_FOLDER", options->names,
                   "Profiles, or folders whose .icc and .icm files are checked recursively")
        ->required();
    sub.add_flag("--json", options->json, "One JSON object per file, one per line");
    sub.add_flag("--strict", options->strict, "Exit with 1 when there are warnings");
    sub.add_option("--threads", options->threads, "Files checked at once (default: one per core)");
    sub.footer(
        "Exit codes: 0 no errors (and with --strict no warnings); 1 warnings only, with "
        "--strict; 2 errors, a file or folder that cannot be read, or output that cannot be "
        "written; 64 wrong command line.");
    sub.callback([options, &exitCode] { exitCode = RunCheck(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("check", "Check profiles against the ICC format and report findings",
                    SetUpCheck);
