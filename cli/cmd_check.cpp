// prisolt-cli check: the validator's findings for each profile, and for every profile below
// each folder named.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/profile_check.h"

namespace {

struct CheckOptions {
    std::vector<std::string> names;
    bool json = false;
    bool strict = false;
    // Zero, kept when --threads is absent, is handed on to CheckFiles as the default.
    unsigned threads = 0;
};

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// CheckFiles returns before the first Print, so results appear together at the end, in the order
// of its vector. The exit code is computed from that same vector.
int RunCheck(const CheckOptions& options) {
    const std::vector<FileCheck> checks =
        CheckFiles(ProfileFilesIn(options.names), options.threads);
    for (const FileCheck& check : checks)
        Print(options.json ? JsonText(CheckJson(check)) + "\n" : CheckText(check));
    return CheckExitCode(checks, options.strict);
}

void SetUpCheck(CLI::App& sub, int& exitCode) {
    // CLI11 writes into these fields during parsing, after this function has returned, so they
    // can't be locals. The callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<CheckOptions>();
    sub.add_option("FILE_OR_FOLDER", options->names,
                   "Profiles, or folders whose .icc and .icm files are checked recursively")
        ->required();
    sub.add_flag("--json", options->json, "One JSON object per file, one per line");
    sub.add_flag("--strict", options->strict, "Exit with 1 when there are warnings");
    sub.add_option("--threads", options->threads, "Files checked at once (default: one per core)");
    sub.footer(
        "Exit codes: 0 no errors (and with --strict no warnings); 1 warnings only, with "
        "--strict; 2 errors, or a file that cannot be read; 64 wrong command line.");
    // exitCode is captured by reference, so the caller's variable must outlive the parse.
    sub.callback([options, &exitCode] { exitCode = RunCheck(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("check", "Check profiles against the ICC format and report findings",
                    SetUpCheck);
