/*
 * Runs a program with its standard output and error sent to two files in a temporary directory,
 * waits for it to end, and reads both files into a CliRun. RunCli and RunShell only build the
 * command line; Spawn does the rest, so exit codes and output are gathered alike for both. Because
 * the output goes to files, a child that prints a lot never blocks waiting for a reader.
 */
#include "tests/cli/cli_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/common/corpus.h"

extern char** environ;

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

namespace {

CliRun Spawn(const char* program, const std::vector<std::string>& arguments) {
    const std::string dir = MakeTempDir("prisolt-cli-run");
    const std::string outPath = dir + "/out";
    const std::string errPath = dir + "/err";

    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of argv, so argv must stay unchanged until the spawn.
    // The null pointer marks the end of the list.
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    CliRun run;
    pid_t pid = 0;
    // The program is looked up in PATH, which "bash" relies on. A failed start or a death by
    // signal leaves exitCode at -1.
    if (posix_spawnp(&pid, program, &actions, nullptr, pointers.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadWhole(outPath);
    run.err = ReadWhole(errPath);
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& arguments) {
    return Spawn(PRISOLT_CLI_PATH, arguments);
}

CliRun RunShell(const std::string& script) {
    const std::string asUser =
        geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups" : "";
    const std::string prelude =
        "CLI='" + std::string(PRISOLT_CLI_PATH) + "'; AS_USER='" + asUser + "'; ";
    return Spawn("bash", {"-c", prelude + script});
}
