// prisolt-cli diff: what differs between two profiles; like diff(1), silent and 0 when they
// are the same.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_io.h"
#include "cli/profile_diff.h"
#include "cli/profile_file.h"

namespace {

// Reads two profiles, compares them and answers mainly through the exit code, as scripts expect of
// diff. RunDiff rejects a double standard input first, then reads both sides, and compares only
// when both could be read. Text output stays silent for equal profiles, while JSON output is
// printed either way.
struct DiffOptions {
    std::string a, b;
    bool json = false;
};

int RunDiff(const DiffOptions& options) {
    // Standard input can be read through only once, so a second read would find nothing left.
    if (options.a == kStandardStream && options.b == kStandardStream) {
        ReportError("standard input can be only one of the two profiles");
        return kExitUsage;
    }
    const ProfileFile a = ReadProfileFile(options.a);
    const ProfileFile b = ReadProfileFile(options.b);
    // The loop reports a failure on each side before giving up, so two bad paths give two messages
    // in one run. Past it, both profile pointers can be dereferenced.
    bool readable = true;
    for (const ProfileFile* file : {&a, &b}) {
        if (file->status.ok()) continue;
        ReportError(ReadFailureText(*file));
        readable = false;
    }
    if (!readable) return kExitTrouble;
    const ProfileDiff diff = DiffProfiles(*a.profile, *b.profile);
    // JSON always gives its object, with "same" telling identical profiles apart.
    if (diff.Empty() && !options.json) return kExitOk;
    PrintOut(options.json ? JsonText(DiffJson(diff, options.a, options.b)) + "\n"
                          : DiffText(diff, options.a, options.b));
    return diff.Empty() ? kExitOk : kExitDiffer;
}

void SetUpDiff(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<DiffOptions>();
    sub.add_option("A", options->a, "The first profile")->required();
    sub.add_option("B", options->b, "The second profile")->required();
    sub.add_flag("--json", options->json, "The differences as one JSON object");
    sub.footer(
        "Exit codes: 0 the profiles are the same (nothing is printed, or with --json an object "
        "whose \"same\" is true); 1 they differ; 2 a "
        "file cannot be read; 64 wrong command line.");
    sub.callback([options, &exitCode] { exitCode = RunDiff(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("diff", "Show what differs between two profiles", SetUpDiff);
