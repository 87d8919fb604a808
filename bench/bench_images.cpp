// Embedding a profile into a 24-megapixel JPEG and extracting it again, as prisolt-cli does
// it, next to exiftool and exiv2 doing the same work on the same file; and prisolt-cli's peak
// memory against the size of the profile.
//
// The anchor is fair: each side is one fresh process that reads the same image from the same
// folder and writes the same result there, so start-up, reading and writing are in every
// figure. exiv2 writes into the image itself, so each of its rounds first gets a fresh copy
// of the image outside the timing, which favours it. A tool that is not installed is skipped
// with a note (scripts/install-deps.sh installs both for the tests).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t BE32(const Bytes& bytes, size_t at) {
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
           (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

// The first installed RGB profile (in path order) whose header gives its own size.
Bytes InstalledRgbProfile() {
    std::vector<fs::path> paths;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator("/usr/share/color/icc", error)) {
        if (entry.is_regular_file()) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        Bytes bytes = ReadBytes(path.string());
        if (bytes.size() >= 132 && BE32(bytes, 0) == bytes.size() &&
            std::memcmp(bytes.data() + 16, "RGB ", 4) == 0) {
            return bytes;
        }
    }
    return {};
}

// profile grown to size bytes by zeros after its tags, its size field made to match.
Bytes Padded(Bytes profile, size_t size) {
    profile.resize(std::max(size, profile.size()), 0);
    const uint32_t n = uint32_t(profile.size());
    for (int i = 0; i < 4; ++i) profile[size_t(i)] = uint8_t(n >> (24 - 8 * i));
    return profile;
}

// A photograph's worth of coded data: 6000 x 4000 pixels of gradients and grain at quality 90.
Bytes MakePhoto(const Bytes& profile) {
    constexpr uint32_t kWidth = 6000, kHeight = 4000;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    jpeg_write_icc_profile(&info, profile.data(), unsigned(profile.size()));
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    uint32_t noise = 2463534242u;
    while (info.next_scanline < kHeight) {
        const uint32_t y = info.next_scanline;
        for (uint32_t x = 0; x < kWidth; ++x) {
            for (uint32_t c = 0; c < 3; ++c) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                row[x * 3 + c] = uint8_t((x / 24 + y / 16) * (c + 1) + (noise & 31));
            }
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

bool Installed(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Run {
    bool ok = false;
    double peakMiB = 0;
};

// Runs argv with its output to outPath; its exit and peak memory.
Run RunChild(const std::vector<std::string>& argv, const std::string& outPath) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = ::open("/dev/null", O_WRONLY);
        ::dup2(out, 1);
        ::dup2(none, 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    }
    return run;
}

// The tools are started by a small process forked before the figures allocate anything: a
// child's peak memory includes that of the process it was forked from, so a tool started by
// the bench itself, which holds the photo, would be charged its size. Every tool is charged
// this process's few MiB alike.
class Spawner {
public:
    Spawner() {
        int requests[2], replies[2];
        if (::pipe(requests) != 0 || ::pipe(replies) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(requests[1]);
            ::close(replies[0]);
            Serve(requests[0], replies[1]);
            ::_exit(0);
        }
        ::close(requests[0]);
        ::close(replies[1]);
        requests_ = requests[1];
        replies_ = replies[0];
    }
    ~Spawner() {
        if (pid_ <= 0) return;
        ::close(requests_);
        ::close(replies_);
        ::waitpid(pid_, nullptr, 0);
    }

    Run Spawn(const std::vector<std::string>& argv, const std::string& outPath) {
        std::vector<std::string> words = argv;
        words.push_back(outPath);
        Run run;
        if (pid_ <= 0 || !SendWords(requests_, words) || !ReadAll(replies_, &run, sizeof run)) {
            return {};
        }
        return run;
    }

private:
    static bool ReadAll(int fd, void* data, size_t n) {
        auto* bytes = static_cast<char*>(data);
        while (n > 0) {
            const ssize_t got = ::read(fd, bytes, n);
            if (got <= 0) return false;
            bytes += got;
            n -= size_t(got);
        }
        return true;
    }
    static bool WriteAll(int fd, const void* data, size_t n) {
        const auto* bytes = static_cast<const char*>(data);
        while (n > 0) {
            const ssize_t put = ::write(fd, bytes, n);
            if (put <= 0) return false;
            bytes += put;
            n -= size_t(put);
        }
        return true;
    }
    static bool SendWords(int fd, const std::vector<std::string>& words) {
        const uint32_t count = uint32_t(words.size());
        if (!WriteAll(fd, &count, sizeof count)) return false;
        for (const std::string& word : words) {
            const uint32_t length = uint32_t(word.size());
            if (!WriteAll(fd, &length, sizeof length) || !WriteAll(fd, word.data(), length)) {
                return false;
            }
        }
        return true;
    }
    static void Serve(int requests, int replies) {
        for (;;) {
            uint32_t count = 0;
            if (!ReadAll(requests, &count, sizeof count) || count < 2) return;
            std::vector<std::string> words(count);
            for (std::string& word : words) {
                uint32_t length = 0;
                if (!ReadAll(requests, &length, sizeof length)) return;
                word.resize(length);
                if (!ReadAll(requests, word.data(), length)) return;
            }
            const std::string outPath = words.back();
            words.pop_back();
            const Run run = RunChild(words, outPath);
            if (!WriteAll(replies, &run, sizeof run)) return;
        }
    }

    pid_t pid_ = -1;
    int requests_ = -1, replies_ = -1;
};

Spawner theSpawner;

Run Spawn(const std::vector<std::string>& argv, const std::string& outPath = "/dev/null") {
    return theSpawner.Spawn(argv, outPath);
}

// The files every figure works on, made once.
struct Scene {
    std::string folder;
    std::string photo;      // the 24 MP JPEG with one profile
    std::string profile;    // another profile, to embed
    std::string exiv2Work;  // exiv2's copy of the photo and, beside it, the profile to insert
    Bytes photoBytes;
    bool ready = false;

    Scene() {
        folder =
            (fs::temp_directory_path() / ("prisolt-bench-images-" + std::to_string(::getpid())))
                .string();
        fs::create_directories(folder);
        const Bytes rgb = InstalledRgbProfile();
        if (rgb.empty()) return;
        photo = folder + "/photo.jpg";
        photoBytes = MakePhoto(rgb);
        WriteBytes(photo, photoBytes);
        profile = folder + "/other.icc";
        WriteBytes(profile, Padded(rgb, rgb.size() + 4096));
        exiv2Work = folder + "/exiv2.jpg";
        fs::copy_file(profile, folder + "/exiv2.icc", fs::copy_options::overwrite_existing);
        ready = true;
    }
    ~Scene() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Measure(benchmark::State& state, const std::vector<std::string>& argv,
             const std::string& outPath, const std::function<void()>& before = {}) {
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no RGB profile installed under /usr/share/color/icc");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before();
            state.ResumeTiming();
        }
        const Run run = Spawn(argv, outPath);
        if (!run.ok) {
            state.SkipWithError(("failed: " + argv[0]).c_str());
            return;
        }
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["image_MiB"] = double(scene.photoBytes.size()) / (1 << 20);
}

bool SkipUnlessInstalled(benchmark::State& state, const std::string& tool) {
    if (Installed(tool)) return false;
    state.SkipWithError((tool + " is not installed; the anchor is skipped").c_str());
    return true;
}

void EmbedPrisolt(benchmark::State& state) {
    const Scene& s = TheScene();
    Measure(state, {PRISOLT_CLI, "embed", s.profile, s.photo, "-o", s.folder + "/prisolt.jpg"},
            "/dev/null");
}

void EmbedExiftool(benchmark::State& state) {
    if (SkipUnlessInstalled(state, "exiftool")) return;
    const Scene& s = TheScene();
    const std::string out = s.folder + "/exiftool.jpg";
    Measure(state, {"exiftool", "-q", "-ICC_Profile<=" + s.profile, "-o", out, s.photo},
            "/dev/null", [out] { fs::remove(out); });
}

void EmbedExiv2(benchmark::State& state) {
    if (SkipUnlessInstalled(state, "exiv2")) return;
    const Scene& s = TheScene();
    Measure(state, {"exiv2", "-q", "-iC", s.exiv2Work}, "/dev/null",
            [&s] { fs::copy_file(s.photo, s.exiv2Work, fs::copy_options::overwrite_existing); });
}

void ExtractPrisolt(benchmark::State& state) {
    const Scene& s = TheScene();
    Measure(state, {PRISOLT_CLI, "extract", s.photo, "-o", s.folder + "/prisolt.icc"}, "/dev/null");
}

void ExtractExiftool(benchmark::State& state) {
    if (SkipUnlessInstalled(state, "exiftool")) return;
    const Scene& s = TheScene();
    Measure(state, {"exiftool", "-b", "-ICC_Profile", s.photo}, s.folder + "/exiftool.icc");
}

void ExtractExiv2(benchmark::State& state) {
    if (SkipUnlessInstalled(state, "exiv2")) return;
    const Scene& s = TheScene();
    const std::string out = s.folder + "/exiv2-out";
    fs::create_directories(out);
    Measure(state, {"exiv2", "-q", "-f", "-eC", "-l", out, s.photo}, "/dev/null");
}

// Peak memory of one embed and one extract of a profile of range(0) KiB in the 24 MP photo.
void MemoryAgainstProfile(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("no RGB profile installed under /usr/share/color/icc");
        return;
    }
    const size_t profileBytes = size_t(state.range(0)) << 10;
    const std::string profile = s.folder + "/sized.icc", tagged = s.folder + "/sized.jpg";
    WriteBytes(profile, Padded(ReadBytes(s.profile), profileBytes));
    Run embed, extract;
    for (auto _ : state) {
        embed = Spawn({PRISOLT_CLI, "embed", profile, s.photo, "-o", tagged});
        extract = Spawn({PRISOLT_CLI, "extract", tagged, "-o", s.folder + "/sized-out.icc"});
        if (!embed.ok || !extract.ok) {
            state.SkipWithError("prisolt-cli failed");
            return;
        }
    }
    state.counters["profile_MiB"] = double(profileBytes) / (1 << 20);
    state.counters["image_MiB"] = double(s.photoBytes.size()) / (1 << 20);
    state.counters["embed_peak_MiB"] = embed.peakMiB;
    state.counters["extract_peak_MiB"] = extract.peakMiB;
    state.counters["extract_over_profile_MiB"] = extract.peakMiB - double(profileBytes) / (1 << 20);
}

}  // namespace

BENCHMARK(EmbedPrisolt)
    ->Name("embed 24 MP JPEG/prisolt-cli")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(EmbedExiftool)
    ->Name("embed 24 MP JPEG/exiftool")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(EmbedExiv2)
    ->Name("embed 24 MP JPEG/exiv2")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(ExtractPrisolt)
    ->Name("extract 24 MP JPEG/prisolt-cli")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(ExtractExiftool)
    ->Name("extract 24 MP JPEG/exiftool")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(ExtractExiv2)
    ->Name("extract 24 MP JPEG/exiv2")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(MemoryAgainstProfile)
    ->Name("peak memory against profile KiB")
    ->Arg(4)
    ->Arg(1024)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
