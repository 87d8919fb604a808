/*
 * Static initializers register subcommands into one shared table at start-up; later calls receive
 * a copy sorted by name, which leaves the table in registration order.
 */
#include "cli/cli_command.h"

#include <algorithm>
#include <cstring>

namespace {

// Built on first call, so registrations from other files' static initializers find a constructed
// vector.
std::vector<CliCommand>& Table() {
    static std::vector<CliCommand> table;
    return table;
}

}  // namespace

bool RegisterCommand(const CliCommand& command) {
    Table().push_back(command);
    return true;
}

std::vector<CliCommand> RegisteredCommands() {
    std::vector<CliCommand> sorted = Table();
    std::sort(sorted.begin(), sorted.end(), [](const CliCommand& a, const CliCommand& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    return sorted;
}
