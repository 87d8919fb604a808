// Start-up: prisolt-cli as a fresh process, next to its anchors in the same run. The anchors
// are ArgyllCMS's iccdump dumping the same profile (a fresh process that reads and prints a
// profile without any image library, as a user's other dumper does) and an empty main() (the
// floor any process start costs on this machine). Run with --benchmark_repetitions to see
// the spread; the figures vary with what else the machine does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// A small profile of Debian's packages (libgs-common), about 2.6 KB.
constexpr const char* kSmallProfile = "/usr/share/color/icc/ghostscript/default_rgb.icc";

// Runs argv with its output thrown away; the exit status, or -1 when it could not be started.
// cpuSeconds grows by the processor time the process took (user and system), which a loaded
// machine disturbs less than the wall-clock time.
int RunQuietly(const std::vector<std::string>& argv, double& cpuSeconds) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WEXITSTATUS(status);
}

void StartUp(benchmark::State& state, std::vector<std::string> argv) {
    if (access(kSmallProfile, R_OK) != 0) {
        state.SkipWithError("the profile of libgs-common is not installed");
        return;
    }
    double cpuSeconds = 0;
    if (RunQuietly(argv, cpuSeconds) != 0) {
        state.SkipWithError((argv[0] + " is not installed or fails").c_str());
        return;
    }
    cpuSeconds = 0;
    for (auto _ : state) {
        if (RunQuietly(argv, cpuSeconds) != 0) {
            state.SkipWithError((argv[0] + " failed").c_str());
            return;
        }
    }
    // The child's processor time per run, in milliseconds.
    state.counters["child_cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1e3 / double(state.iterations()));
}

}  // namespace

BENCHMARK_CAPTURE(StartUp, anchor_empty_main, std::vector<std::string>{PRISOLT_EMPTY_MAIN})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(StartUp, anchor_iccdump_small_profile,
                  std::vector<std::string>{"iccdump", kSmallProfile})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(StartUp, prisolt_cli_version, std::vector<std::string>{PRISOLT_CLI, "--version"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(StartUp, prisolt_cli_dump_small_profile,
                  std::vector<std::string>{PRISOLT_CLI, "dump", kSmallProfile})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
