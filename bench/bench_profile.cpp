// Reading whole profiles and computing identifiers, next to Little CMS and OpenSSL.
#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/md5.h"
#include "model/profile.h"

namespace {

// The largest profile Debian's colord-data ships, a fair stand-in for big LUT profiles.
std::vector<uint8_t> LargestProfile() {
    // Stays empty when the pipe cannot be opened or no listed file has a profile's extension.
    std::vector<uint8_t> largest;
    if (std::FILE* pipe = popen("dpkg -L colord-data icc-profiles-free 2>/dev/null", "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string path(line);
            // Strips the line end that fgets keeps; a line of line ends alone becomes empty, since
            // npos + 1 is 0, and is skipped by the length check.
            path.erase(path.find_last_not_of("\r\n") + 1);
            if (path.size() < 4) continue;
            std::string ext = path.substr(path.size() - 4);
            // Lower-casing a copy of the ending lets NAME.ICC through while the path itself keeps
            // the case needed to open it.
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (ext != ".icc" && ext != ".icm") continue;
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            // The strict comparison keeps the first of several files of equal size, and a file
            // that cannot be opened yields no bytes and never wins.
            if (bytes.size() > largest.size()) largest = std::move(bytes);
        }
        pclose(pipe);
    }
    return largest;
}

// The static is filled once, and the benchmarks call this before their loops, so the file search
// is not timed.
const std::vector<uint8_t>& Profile() {
    static const std::vector<uint8_t> bytes = LargestProfile();
    return bytes;
}

void PrisoltLoad(benchmark::State& state) {
    const auto& bytes = Profile();
    for (auto _ : state) {
        // A new object each time, so its construction and destruction count towards the figure.
        iccProfileRW profile;
        benchmark::DoNotOptimize(profile.LoadFromMemory(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void LittleCmsLoadRawTags(benchmark::State& state) {
    const auto& bytes = Profile();
    // Kept across iterations so that its capacity is reused instead of allocated for each tag.
    std::vector<uint8_t> tag;
    for (auto _ : state) {
        cmsHPROFILE h = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
        const cmsInt32Number count = cmsGetTagCount(h);
        for (cmsInt32Number i = 0; i < count; ++i) {
            const cmsTagSignature sig = cmsGetTagSignature(h, cmsUInt32Number(i));
            // A null buffer makes cmsReadRawTag return the tag's size; the second call then fills
            // the buffer sized from it.
            tag.resize(cmsReadRawTag(h, sig, nullptr, 0));
            cmsReadRawTag(h, sig, tag.data(), cmsUInt32Number(tag.size()));
        }
        cmsCloseProfile(h);
    }
    // Counts the whole file's size per iteration, as PrisoltLoad does, so the two throughputs can
    // be compared.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void PrisoltMd5(benchmark::State& state) {
    const auto& bytes = Profile();
    uint8_t digest[16];
    for (auto _ : state) {
        const iccStatus status = ComputeMD5(digest, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void OpenSslMd5(benchmark::State& state) {
    const auto& bytes = Profile();
    uint8_t digest[16];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

}  // namespace

BENCHMARK(PrisoltLoad);
BENCHMARK(LittleCmsLoadRawTags);
BENCHMARK(PrisoltMd5);
BENCHMARK(OpenSslMd5);
