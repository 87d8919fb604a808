// prisolt-cli dump: header, tag table and the text of every tag of each profile named.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_io.h"
#include "cli/profile_dump.h"
#include "cli/profile_file.h"

namespace {

// Prints each readable profile as text or as one line of JSON, in a single pass over the names
// given. RunDump hands ForEachProfileFile two callbacks, one for a profile that was read and one
// for a failure, and its result decides the exit code. A failure therefore does not keep the other
// profiles from being dumped.
struct DumpOptions {
    std::vector<std::string> files;
    bool json = false;
};

int RunDump(const DumpOptions& options) {
    bool first = true;
    // In JSON every file named has its object, an unreadable one an error object.
    const auto failed = [&](const ProfileFile& file) {
        if (!options.json) return;
        PrintOut(JsonText(DumpErrorJson(file.path, file.status, ReadFailureText(file))) + "\n");
    };
    const bool allRead = ForEachProfileFile(
        options.files,
        [&](const std::string& path, ProfileFile& file) {
            if (options.json) {
                PrintOut(JsonText(DumpJson(*file.profile, path, file.fileLength)) + "\n");
            } else {
                // The blank line goes before a dump and not after it, and a failed file leaves
                // first alone. With a good, a bad and a good file, exactly one blank line is
                // printed, between the two dumps.
                if (!first) PrintOut("\n");
                WriteDumpText(*file.profile, path, file.fileLength, PrintOut);
            }
            first = false;
        },
        failed);
    return allRead ? kExitOk : kExitTrouble;
}

void SetUpDump(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<DumpOptions>();
    sub.add_option("FILE", options->files,
                   "Profiles, or images carrying one (- for standard input)")
        ->required();
    sub.add_flag("--json", options->json, "One JSON object per file, one per line");
    sub.callback([options, &exitCode] { exitCode = RunDump(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("dump", "Print the header, tag table and every tag of each profile", SetUpDump);
