// prisolt-cli check over the folder of Debian's profiles, next to Little CMS opening the same
// files and reading every tag of them; both spread the files over every core.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <atomic>
#include <thread>

#include "cli/profile_check.h"

namespace {

constexpr const char* kCorpusFolder = "/usr/share/color";

const std::vector<std::string>& CorpusFiles() {
    static const std::vector<std::string> files = ProfileFilesIn({kCorpusFolder});
    return files;
}

// Runs work(i) for every file index on one thread per core.
template <typename Work>
void OnEveryCore(size_t count, Work work) {
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::jthread> pool;
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
        pool.emplace_back(run);
    run();
}

void PrisoltCheckCorpus(benchmark::State& state) {
    const std::vector<std::string>& files = CorpusFiles();
    for (auto _ : state) {
        std::vector<FileCheck> checks = CheckFiles(files);
        benchmark::DoNotOptimize(checks.data());
    }
    state.counters["files"] = double(files.size());
}

void LittleCmsReadEveryTag(benchmark::State& state) {
    const std::vector<std::string>& files = CorpusFiles();
    for (auto _ : state) {
        std::atomic<size_t> tags{0};
        OnEveryCore(files.size(), [&](size_t i) {
            cmsHPROFILE profile = cmsOpenProfileFromFile(files[i].c_str(), "r");
            if (!profile) return;
            const cmsInt32Number count = cmsGetTagCount(profile);
            for (cmsInt32Number t = 0; t < count; ++t)
                tags +=
                    cmsReadTag(profile, cmsGetTagSignature(profile, cmsUInt32Number(t))) != nullptr;
            cmsCloseProfile(profile);
        });
        benchmark::DoNotOptimize(tags.load());
    }
    state.counters["files"] = double(files.size());
}

}  // namespace

BENCHMARK(PrisoltCheckCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LittleCmsReadEveryTag)->Unit(benchmark::kMillisecond)->UseRealTime();
