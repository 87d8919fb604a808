// prisolt-cli: the profile inspector's command-line program.
#include <cstdio>

#include "cli/cli_command.h"

#ifndef PRISOLT_VERSION
// Stands in when the build defines no version, so --version still has something to print.
#define PRISOLT_VERSION "unknown"
#endif

namespace {

constexpr const char* kProgramName = "prisolt-cli";
constexpr const char* kExitCodesText =
    "Exit codes: 0 success (profiles the same, no findings); 1 profiles differ, or warnings "
    "with check --strict; 2 a file could not be read, or check found errors; 64 wrong "
    "command line.";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Shows, checks and compares ICC colour profiles.", kProgramName};
    const std::string version = std::string(kProgramName) + " " + PRISOLT_VERSION;
    app.set_version_flag("--version", version);
    app.footer(kExitCodesText);
    app.require_subcommand(1);

    // Has to outlive app.parse: the setup functions keep a reference to it, and the chosen
    // command's callback stores its result here during parsing.
    int exitCode = kExitOk;
    for (const CliCommand& command : RegisteredCommands()) {
        CLI::App* sub = app.add_subcommand(command.name, command.summary);
        sub->set_version_flag("--version", version);
        command.setup(*sub, exitCode);
    }

    // Help and version requests are exceptions derived from ParseError, so they are caught first
    // and keep CLI11's own exit code.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // This call is for the message it prints; its return value is dropped in favour of
        // kExitUsage, the 64 promised in the footer.
        app.exit(e);
        return kExitUsage;
    }
    std::fflush(stdout);
    return exitCode;
}
