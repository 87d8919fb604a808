// Runs the prisolt-cli program as a user's shell would and keeps what it printed.
#pragma once

#include <string>
#include <vector>

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Each argument is passed as it stands (no shell quoting needed by the caller).
CliRun RunCli(const std::vector<std::string>& arguments);

// Runs script with bash -c, as a user types it in a shell: $CLI is the prisolt-cli program, and
// standard output and error are kept as RunCli keeps them. Run as root, "$AS_USER" before a
// command runs it as the user nobody (empty otherwise), for tests of permissions.
CliRun RunShell(const std::string& script);
