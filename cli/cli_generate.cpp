// Writes the files made from prisolt-cli's own command table at build time: the manual page
// and the shell completions. Usage: prisolt_cli_generate man DATE | bash | zsh | fish.
#include <cstdio>
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_io.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto program = MakeCliProgram(exitCode, "");
    const std::string what = argc > 1 ? argv[1] : "";
    std::string text;
    if (what == "man" && argc > 2)
        text = CliManualPage(*program, argv[2]);
    else if (what == "bash")
        text = CliCompletion(*program, CompletionShell::Bash);
    else if (what == "zsh")
        text = CliCompletion(*program, CompletionShell::Zsh);
    else if (what == "fish")
        text = CliCompletion(*program, CompletionShell::Fish);
    else {
        std::fprintf(stderr, "usage: %s man DATE | bash | zsh | fish\n", argv[0]);
        return kExitUsage;
    }
    PrintOut(text);
    return FinishOutput() ? kExitOk : kExitTrouble;
}
