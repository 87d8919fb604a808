// The subcommands of prisolt-cli. Each lives in a cmd_<name>.cpp of its own that registers it
// with PRISOLT_CLI_COMMAND; the program adds them in the order of their names.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/cli_exit_codes.h"

// Adds the subcommand's options to sub and sets its callback, which stores the subcommand's
// exit code in exitCode.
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
