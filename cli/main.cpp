// prisolt-cli: the profile inspector's command-line program.
#include "cli/cli_command.h"

#ifndef PRISOLT_VERSION
// Stands in when the build defines no version, so --version still has something to print.
#define PRISOLT_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    return RunCliProgram(argc, argv, CliVersionText(PRISOLT_VERSION));
}
