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
