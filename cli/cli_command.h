// The subcommands of prisolt-cli. Each lives in a cmd_<name>.cpp of its own that registers it
// with PRISOLT_CLI_COMMAND; the program adds them in the order of their names. The program's
// help, its manual page and its shell completions are all made from the one table built here.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_exit_codes.h"

// Adds the subcommand's options to sub and sets its callback, which stores the subcommand's
// exit code in exitCode. A subcommand whose exit codes differ from kCommonExitCodesText sets
// its own footer.
using CommandSetup = void (*)(CLI::App& sub, int& exitCode);

struct CliCommand {
    const char* name;
    const char* summary;
    CommandSetup setup;
};

bool RegisterCommand(const CliCommand& command);
// Every registered subcommand, sorted by name.
std::vector<CliCommand> RegisteredCommands();

#define PRISOLT_CLI_COMMAND(name, summary, setup) \
    [[maybe_unused]] static const bool kRegistered_##setup = RegisterCommand({name, summary, setup})

inline constexpr const char* kCliProgramName = "prisolt-cli";
inline constexpr const char* kCliProgramSummary = "Shows, checks and compares ICC colour profiles.";

// What --version prints: "prisolt-cli 0.1.0" and a line naming the image formats this build
// reads ("image formats: JPEG, PNG, TIFF, WebP").
std::string CliVersionText(const std::string& version);

// The whole command line: the program's own options (--quiet, --verbose, --version) and every
// registered subcommand; a subcommand's callback stores its result in exitCode.
std::unique_ptr<CLI::App> MakeCliProgram(int& exitCode, const std::string& version);

// Runs the command line as the program does: parses, runs the subcommand, checks that what it
// printed reached standard output, and gives the exit code.
int RunCliProgram(int argc, char** argv, const std::string& version);

// The manual page prisolt-cli(1) in roff, from the program's own table.
std::string CliManualPage(const CLI::App& program, const std::string& date);

enum class CompletionShell { Bash, Zsh, Fish };
// The completion script of a shell, from the program's own table.
std::string CliCompletion(const CLI::App& program, CompletionShell shell);
