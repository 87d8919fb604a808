// One run measures every figure a user waits for next to its anchor (Little CMS, OpenSSL, plain
// to_chars/from_chars loops, an empty window of the same layer) and prints the two times and
// their ratio. The two sides run alternately, a batch each per round; the ratio shown is the
// median of the rounds' ratios, so that a slow moment of the machine hits both sides alike.
//
//   prisolt_ratios [--quick] [--rounds N] [--only TEXT]
#define OPENSSL_SUPPRESS_DEPRECATED
#include <fcntl.h>
#include <lcms2.h>
#include <malloc.h>
#include <openssl/md5.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/prisolt_app.h"
#include "app/prisolt_dlg.h"
#include "cli/profile_check.h"
#include "colour/round_trip.h"
#include "model/curve_type.h"
#include "model/lut_type.h"
#include "model/md5.h"
#include "model/mlut_type.h"
#include "model/multi_localized_type.h"
#include "model/parametric_curve_type.h"
#include "model/profile.h"
#include "model/profile_sequence_type.h"
#include "model/text_type.h"
#include "model/xyz_type.h"
#include "platform/test_driver.h"
#include "platform/win_app.h"
#include "reports/hex_dlg.h"
#include "resources/dialog_template.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// The quick mode sets rounds to 1 and batchSeconds to 0, which makes Compare run batches of one
// call. The keep flag leaves the scratch folder in place at the end.
struct Options {
    int rounds = 21;
    double batchSeconds = 0.05;
    bool quick = false;
    bool keep = false;
    std::string only;
};
Options options;

// Keeps results alive so that the compiler cannot drop the work that made them.
volatile uint64_t sink = 0;
// Figures that could not be measured; the program then ends with status 1.
int failures = 0;

// Sorts its own copy, so the caller's order is kept. The values must not be empty. An odd count
// gives the middle one, {3, 1, 2} giving 2; an even count the mean of the middle two, {4, 1, 3, 2}
// giving 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The mean time of one call, the clock being read only around the whole batch, so that its own
// cost is spread over the calls. times must be at least 1, which Compare ensures.
double SecondsOf(const std::function<void()>& body, int times) {
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i) body();
    return std::chrono::duration<double>(Clock::now() - start).count() / times;
}

// The ratio has a field of its own because it is the median of the rounds' ratios, which need not
// equal ours divided by anchor. A goal of 0 means that there is none.
struct Row {
    std::string figure;
    double ours = 0;
    double anchor = 0;
    double ratio = 0;
    double goal = 0;
    bool bytes = false;  // a memory figure instead of a time
};
std::vector<Row> rows;

// Matches a case-sensitive part of the name. Callers such as Md5 ask with the short name before
// preparing data, and Compare asks again with the full one, so a filter that fits only the added
// counts selects nothing there.
bool Selected(const std::string& figure) {
    return options.only.empty() || figure.find(options.only) != std::string::npos;
}

void Compare(const std::string& figure, double goal, const std::function<void()>& ours,
             const std::function<void()>& anchor) {
    if (!Selected(figure)) return;
    // One call each warms caches and sizes the batch: the slower side takes batchSeconds.
    const double slowest = std::max(SecondsOf(ours, 1), SecondsOf(anchor, 1));
    // A slower side of 2 ms gives 0.05 / 0.002 = 25 calls; one of 200 ms gives 0, which is raised
    // to 1. The floor of 1e-9 avoids a division by zero and caps the batch at fifty million calls,
    // within the range of int.
    const int batch = std::max(1, int(options.batchSeconds / std::max(slowest, 1e-9)));
    std::vector<double> oursTimes, anchorTimes, ratios;
    for (int round = 0; round < options.rounds; ++round) {
        // The side that runs first alternates as well.
        double a, b;
        if (round % 2) {
            a = SecondsOf(ours, batch);
            b = SecondsOf(anchor, batch);
        } else {
            b = SecondsOf(anchor, batch);
            a = SecondsOf(ours, batch);
        }
        oursTimes.push_back(a);
        anchorTimes.push_back(b);
        // Pairs two batches timed right after each other, which is what lets a slow moment cancel
        // out.
        ratios.push_back(a / b);
    }
    rows.push_back({figure, Median(oursTimes), Median(anchorTimes), Median(ratios), goal});
    std::fprintf(stderr, "  measured %s\n", figure.c_str());
}

// The unit follows the size of the value: 0.0123 becomes "12.300 ms", and exactly 0.001 is still
// shown in milliseconds.
std::string TimeText(double seconds) {
    char text[32];
    if (seconds >= 1)
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    return text;
}

std::string SizeText(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f MiB", bytes / (1024.0 * 1024.0));
    return text;
}

void PrintTable() {
    std::printf("| %-58s | %12s | %12s | %6s | %6s |\n", "figure", "Prisolt", "anchor", "ratio",
                "goal");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(60, '-').c_str(), std::string(14, '-').c_str(),
                std::string(14, '-').c_str(), std::string(8, '-').c_str(),
                std::string(8, '-').c_str());
    for (const Row& row : rows) {
        const std::string ours = row.bytes ? SizeText(row.ours) : TimeText(row.ours);
        const std::string anchor = row.bytes ? SizeText(row.anchor) : TimeText(row.anchor);
        // Stays an empty string for a row without a goal, so the column is blank rather than 0.00.
        char goal[16] = "";
        if (row.goal > 0) std::snprintf(goal, sizeof goal, "%.2f", row.goal);
        std::printf("| %-58s | %12s | %12s | %6.3f | %6s |%s\n", row.figure.c_str(), ours.c_str(),
                    anchor.c_str(), row.ratio, goal,
                    row.goal > 0 && row.ratio > row.goal ? " above goal" : "");
    }
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The profiles a Debian package installs.
std::vector<std::string> PackageProfiles(const std::string& package) {
    // Collects the .icc and .icm paths that dpkg lists, whatever the case of the ending. An
    // uninstalled package prints nothing to the pipe, its message being discarded, and gives an
    // empty list.
    std::vector<std::string> paths;
    const std::string command = "dpkg -L " + package + " 2>/dev/null";
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string path(line);
            path.erase(path.find_last_not_of("\r\n") + 1);
            std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            // The list may name files that are no longer on the disk, so each is checked before it
            // is kept.
            if ((ext == ".icc" || ext == ".icm") && fs::is_regular_file(path))
                paths.push_back(path);
        }
        pclose(pipe);
    }
    // A fixed order keeps the choice among profiles of equal size the same from run to run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

const std::vector<std::string> kPackages = {"icc-profiles-free", "colord-data", "libgs-common",
                                            "argyll-ref"};

// ---- load + decode ----

// Decodes entry index with the tag class of its type; false for a type without one.
bool DecodeTag(iccProfileRW& profile, int32_t index, iccStatus& status) {
    // Each case passes a temporary, which dies when the case's statement ends, so the figure
    // includes building and releasing the tag object as well as decoding.
    const auto decode = [&](auto&& tag) { status = tag.LoadFromProfile(index, profile); };
    // status is written only by a case that matches. The default leaves it as it was, so callers
    // that need it must look at the return value first.
    switch (profile.GetTagTypeSignature(index)) {
        case MakeSignature("curv"):
            decode(iccCurveType{});
            return true;
        case MakeSignature("para"):
            decode(iccParametricCurveType{});
            return true;
        case MakeSignature("XYZ "):
            decode(iccXYZType{});
            return true;
        case MakeSignature("sf32"):
            decode(iccS15Fixed16ArrayType{});
            return true;
        case MakeSignature("text"):
            decode(iccTextType{});
            return true;
        case MakeSignature("desc"):
            decode(iccTextDescriptionType{});
            return true;
        case MakeSignature("mluc"):
            decode(iccMultiLocalizedUnicodeType{});
            return true;
        case MakeSignature("pseq"):
            decode(iccProfileSequenceDescType{});
            return true;
        case MakeSignature("mft1"):
            decode(iccLut8Type{});
            return true;
        case MakeSignature("mft2"):
            decode(iccLut16Type{});
            return true;
        case MakeSignature("mAB "):
        case MakeSignature("mBA "):
            decode(iccMlutType{});
            return true;
        default:
            return false;
    }
}

// The two vectors run in parallel: signatures[k] names the same tag as indexes[k], since both grow
// together.
struct CorpusProfile {
    Bytes bytes;
    std::vector<int32_t> indexes;  // entries both sides decode
    std::vector<cmsTagSignature> signatures;
};

std::vector<CorpusProfile> DecodableCorpus(const std::string& package) {
    std::vector<CorpusProfile> corpus;
    for (const std::string& path : PackageProfiles(package)) {
        CorpusProfile entry{ReadBytes(path), {}, {}};
        iccProfileRW profile;
        if (profile.LoadFromMemory(entry.bytes.data(), entry.bytes.size()).failed()) continue;
        cmsHPROFILE h =
            cmsOpenProfileFromMem(entry.bytes.data(), cmsUInt32Number(entry.bytes.size()));
        if (!h) continue;
        for (int32_t i = 0; i < profile.tagCount; ++i) {
            iccStatus status = kStatusOk;
            if (!DecodeTag(profile, i, status) || status.failed()) continue;
            const auto signature = cmsTagSignature(profile.tags[size_t(i)].signature);
            // Only the first entry of a signature is what Little CMS reads.
            if (profile.FindTag(profile.tags[size_t(i)].signature) != i) continue;
            if (!cmsReadTag(h, signature)) continue;
            entry.indexes.push_back(i);
            entry.signatures.push_back(signature);
        }
        cmsCloseProfile(h);
        corpus.push_back(std::move(entry));
    }
    return corpus;
}

// Rows a child process measured, one a line: figure, ours, anchor, ratio and goal, by tabs.
void PrintChildRows() {
    for (const Row& row : rows)
        std::printf("%s\t%.9g\t%.9g\t%.9g\t%.9g\n", row.figure.c_str(), row.ours, row.anchor,
                    row.ratio, row.goal);
}

// Runs this program again with arguments and takes the rows it prints.
void RowsOfChild(const std::string& arguments) {
    std::string command = "/proc/" + std::to_string(::getpid()) + "/exe " + arguments +
                          " --rounds " + std::to_string(options.rounds);
    if (options.quick) command += " --quick";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ++failures;
        return;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        Row row;
        char* tab = std::strchr(line, '\t');
        if (!tab) continue;
        row.figure.assign(line, tab);
        if (std::sscanf(tab + 1, "%lf\t%lf\t%lf\t%lf", &row.ours, &row.anchor, &row.ratio,
                        &row.goal) == 4)
            rows.push_back(row);
    }
    if (pclose(pipe) != 0) ++failures;
}

// Each load of prisolt-cli and of the window is a process's first: the allocator's mmap and
// trim thresholds stand at their starting values, so a large block is mapped and faulted in
// afresh and given back when freed. A process that has freed a large block before (as this
// program does when it writes its 16 MiB profile) has raised both thresholds and keeps such
// blocks at hand, which no user's load meets; so every load figure runs in a fresh process
// whose thresholds are held at their starting values, and each file gets a new profile object,
// as prisolt-cli gives it.
void HoldFreshHeapThresholds() {
    constexpr int kStartingThreshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kStartingThreshold);
    mallopt(M_TRIM_THRESHOLD, kStartingThreshold);
}

void LoadAndDecodePackage(const std::string& package) {
    const std::string figure = "load + decode every tag, " + package;
    const std::vector<CorpusProfile> corpus = DecodableCorpus(package);
    if (corpus.empty()) return;
    size_t tags = 0;
    for (const auto& p : corpus) tags += p.indexes.size();
    Compare(
        figure + " (" + std::to_string(corpus.size()) + " files, " + std::to_string(tags) +
            " tags)",
        0.12,
        [&] {
            for (const CorpusProfile& p : corpus) {
                iccProfileRW profile;
                iccStatus status = profile.LoadFromMemory(p.bytes.data(), p.bytes.size());
                for (int32_t index : p.indexes) DecodeTag(profile, index, status);
                sink = sink + uint64_t(status.code());
            }
        },
        [&] {
            for (const CorpusProfile& p : corpus) {
                cmsHPROFILE h =
                    cmsOpenProfileFromMem(p.bytes.data(), cmsUInt32Number(p.bytes.size()));
                for (cmsTagSignature signature : p.signatures)
                    sink = sink + (cmsReadTag(h, signature) != nullptr);
                cmsCloseProfile(h);
            }
        });
}

void LoadAndDecode() {
    for (const std::string& package : kPackages)
        if (Selected("load + decode every tag, " + package)) RowsOfChild("--load-child " + package);
}

// ---- MD5 ----

void Md5() {
    // A fixed seed gives every run the same bytes to hash.
    std::mt19937_64 random(1321);
    // The sizes are 1 KiB, 1 MiB and 64 MiB; the quick mode leaves out the last.
    for (size_t size : {size_t(1) << 10, size_t(1) << 20, size_t(64) << 20}) {
        if (options.quick && size > (size_t(1) << 20)) continue;
        const std::string figure =
            "MD5 of " + (size >= (1 << 20) ? std::to_string(size >> 20) + " MiB"
                                           : std::to_string(size >> 10) + " KiB");
        if (!Selected(figure)) continue;
        Bytes data(size);
        for (uint8_t& byte : data) byte = uint8_t(random());
        uint8_t digest[16];
        Compare(
            figure + " (OpenSSL MD5())", 1.0,
            [&] {
                static_cast<void>(ComputeMD5(digest, data.data(), data.size()));
                sink = sink + digest[0];
            },
            [&] {
                MD5(data.data(), data.size(), digest);
                sink = sink + digest[0];
            });
    }
}

// ---- load + save ----

// The largest version 4 profile of the corpus that has a description and a copyright tag, so
// that both sides write the same tags.
std::string LargestVersion4Profile() {
    std::string best;
    uintmax_t bestSize = 0;
    for (const std::string& package : kPackages)
        for (const std::string& path : PackageProfiles(package)) {
            const Bytes bytes = ReadBytes(path);
            iccProfileRW profile;
            if (profile.LoadFromMemory(bytes.data(), bytes.size()).failed() ||
                !profile.IsVersion4())
                continue;
            if (profile.FindTag(MakeSignature("desc")) < 0 ||
                profile.FindTag(MakeSignature("cprt")) < 0)
                continue;
            if (bytes.size() > bestSize) {
                best = path;
                bestSize = bytes.size();
            }
        }
    return best;
}

void LoadAndSave() {
    const std::string figure = "load + save with the version 4 ID";
    if (!Selected(figure)) return;
    const std::string path = LargestVersion4Profile();
    if (path.empty()) return;
    const Bytes bytes = ReadBytes(path);
    static iccProfileRW profile;
    // Both output buffers live outside the timed calls, so after the first call neither side has
    // to grow its buffer again.
    std::vector<uint8_t> out;
    Bytes lcmsOut;
    Compare(
        figure + ", " + fs::path(path).filename().string() + " (" +
            std::to_string(bytes.size() / 1024) + " KiB)",
        1.0,
        [&] {
            iccStatus status = profile.LoadFromMemory(bytes.data(), bytes.size());
            status = profile.SaveToMemory(out);
            sink = sink + uint64_t(status.code()) + out.size();
        },
        [&] {
            cmsHPROFILE h = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
            // Has to come before the save, since it stores the ID in the profile's header, which
            // the save then writes.
            cmsMD5computeID(h);
            cmsUInt32Number n = 0;
            // A null buffer asks only for the size; the second call fills the buffer resized to
            // it.
            cmsSaveProfileToMem(h, nullptr, &n);
            lcmsOut.resize(n);
            cmsSaveProfileToMem(h, lcmsOut.data(), &n);
            cmsCloseProfile(h);
            sink = sink + n;
        });
}

// ---- text export and import ----

// The numbers of one text file as the export wrote them: integers, or decimals with the
// number of digits after the point they were written with.
struct TextNumber {
    double value;
    int decimals;  // -1: an integer
};
using TextNumbers = std::vector<std::vector<TextNumber>>;  // per file

// Scans each file for everything that reads as a number and skips all other text, keeping one list
// per file in the order given. The anchor's writer later puts the same values into files of its
// own.
TextNumbers NumbersOfFolder(const std::vector<std::string>& files) {
    TextNumbers numbers;
    for (const std::string& file : files) {
        const Bytes bytes = ReadBytes(file);
        const char* p = reinterpret_cast<const char*>(bytes.data());
        const char* end = p + bytes.size();
        std::vector<TextNumber> values;
        while (p < end) {
            // from_chars skips no leading white space, so the scan moves to a character that can
            // start a number first.
            if (!((*p >= '0' && *p <= '9') || *p == '-' || *p == '.')) {
                ++p;
                continue;
            }
            const char* start = p;
            double value = 0;
            const auto result = std::from_chars(p, end, value);
            if (result.ec != std::errc()) {
                // A lone '-' or '.' starts no number; stepping over it keeps the loop from
                // stalling.
                ++p;
                continue;
            }
            const char* point = std::find(start, result.ptr, '.');
            // For "12.50" the point is at position 2 and the number ends at 5, giving 5 - 2 - 1 =
            // 2 decimals. For "17" no point is found and -1 marks an integer.
            values.push_back({value, point == result.ptr ? -1 : int(result.ptr - point - 1)});
            p = result.ptr;
        }
        numbers.push_back(std::move(values));
    }
    return numbers;
}

std::vector<std::string> FilesOf(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    // directory_iterator promises no order, so sorting makes the list the same each time.
    std::sort(files.begin(), files.end());
    return files;
}

// The anchor's writer: every number through to_chars into one buffer, one write per file.
void WriteNumbers(const std::string& folder, const TextNumbers& numbers) {
    std::string buffer;
    for (size_t f = 0; f < numbers.size(); ++f) {
        buffer.clear();
        char text[64];
        for (const TextNumber& n : numbers[f]) {
            // Integers go through int64_t so that they come out without a point; the others get
            // back the number of digits they were read with, so 12.50 is written as 12.50 and not
            // 12.5.
            const auto result = n.decimals < 0
                                    ? std::to_chars(text, text + sizeof text, int64_t(n.value))
                                    : std::to_chars(text, text + sizeof text, n.value,
                                                    std::chars_format::fixed, n.decimals);
            buffer.append(text, result.ptr);
            buffer += ' ';
        }
        const std::string path = folder + "/" + std::to_string(f) + ".txt";
        // O_TRUNC empties the file left by the previous call, so repeated batches do not leave old
        // text behind the new.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        sink = sink + uint64_t(::write(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
}

// The anchor's reader: every file in one piece, every number through from_chars. The values of
// LUTs and curves are integers, so a number is read as one, and as a decimal only when a point
// or an exponent follows: the fastest way to read these files, not a decimal parse of each.
void ReadNumbers(const std::string& folder, size_t files, std::vector<double>& values) {
    std::string buffer;
    for (size_t f = 0; f < files; ++f) {
        values.clear();
        const std::string path = folder + "/" + std::to_string(f) + ".txt";
        const int fd = ::open(path.c_str(), O_RDONLY);
        buffer.resize(size_t(fs::file_size(path)));
        sink = sink + uint64_t(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
        const char* p = buffer.data();
        const char* end = p + buffer.size();
        while (p < end) {
            int64_t integer;
            auto result = std::from_chars(p, end, integer);
            if (result.ec != std::errc()) {
                ++p;
                continue;
            }
            if (result.ptr < end && (*result.ptr == '.' || *result.ptr == 'e')) {
                double value;
                result = std::from_chars(p, end, value);
                values.push_back(value);
            } else {
                values.push_back(double(integer));
            }
            p = result.ptr;
        }
        sink = sink + values.size();
    }
}

// Both functions take a folder; the case of a single curve adds its own file name to it.
struct TextCase {
    std::string name;
    std::function<iccStatus(const std::string&)> exportTo;
    std::function<iccStatus(const std::string&)> importFrom;
};

void TextExportImport(const std::vector<TextCase>& cases, const std::string& scratch) {
    for (const TextCase& c : cases) {
        const std::string ours = scratch + "/" + c.name + "-ours";
        const std::string anchor = scratch + "/" + c.name + "-anchor";
        fs::create_directories(ours);
        fs::create_directories(anchor);
        if (c.exportTo(ours).failed()) {
            std::fprintf(stderr, "  %s: the export failed\n", c.name.c_str());
            ++failures;
            continue;
        }
        const std::vector<std::string> files = FilesOf(ours);
        const TextNumbers numbers = NumbersOfFolder(files);
        size_t count = 0;
        for (const auto& file : numbers) count += file.size();
        const std::string what = c.name + " (" + std::to_string(files.size()) + " files, " +
                                 std::to_string(count) + " numbers)";
        Compare(
            "text export, " + what, 1.3, [&] { sink = sink + uint64_t(c.exportTo(ours).code()); },
            [&] { WriteNumbers(anchor, numbers); });
        std::vector<double> values;
        WriteNumbers(anchor, numbers);
        Compare(
            "text import, " + what, 1.3, [&] { sink = sink + uint64_t(c.importFrom(ours).code()); },
            [&] { ReadNumbers(anchor, numbers.size(), values); });
    }
}

// The entry of the corpus's largest tag of a type, and its profile.
bool LargestTagOfType(uint32_t type, Bytes& profileBytes, uint32_t& signature) {
    uint32_t bestSize = 0;
    for (const std::string& package : kPackages)
        for (const std::string& path : PackageProfiles(package)) {
            const Bytes bytes = ReadBytes(path);
            iccProfileRW profile;
            if (profile.LoadFromMemory(bytes.data(), bytes.size()).failed()) continue;
            for (int32_t i = 0; i < profile.tagCount; ++i) {
                if (profile.GetTagTypeSignature(i) != type) continue;
                if (profile.GetTagDataSize(i) <= bestSize) continue;
                if (profile.FindTag(profile.tags[size_t(i)].signature) != i) continue;
                bestSize = profile.GetTagDataSize(i);
                profileBytes = bytes;
                signature = profile.tags[size_t(i)].signature;
            }
        }
    return bestSize > 0;
}

// A version 4 profile whose A2B0 is an lutAToB that Little CMS wrote: curves, a 17-point
// 3-to-4 grid, curves.
Bytes LittleCmsAToBProfile() {
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, 4.3);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, cmsSigCmykData);
    cmsSetPCS(h, cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 4);
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    // The same curve fills every slot: cmsStageAllocToneCurves duplicates what it is given, so the
    // one original is freed once at the end.
    cmsToneCurve* in[3] = {curve, curve, curve};
    cmsToneCurve* out[4] = {curve, curve, curve, curve};
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, in));
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 17, 3, 4, nullptr);
    // Fills the grid nodes with values that differ between channels. For input (1000, 200, 30),
    // channel k = 1 gets 1000 * 2 + 200 * 3 + 30 = 2630. The largest sum, 65535 * 8, fits an int,
    // and the remainder brings it back to 16 bits. Returning nonzero lets the sampling go on.
    cmsStageSampleCLut16bit(
        clut,
        [](const cmsUInt16Number input[], cmsUInt16Number output[], void*) -> cmsInt32Number {
            for (int k = 0; k < 4; ++k)
                output[k] = cmsUInt16Number((input[0] * (k + 1) + input[1] * 3 + input[2]) % 65536);
            return 1;
        },
        nullptr, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, out));
    cmsWriteTag(h, cmsSigAToB0Tag, pipeline);
    // cmsWriteTag keeps its own copy, so the pipeline can go before the profile is saved. Freeing
    // it also frees the stages that were inserted.
    cmsPipelineFree(pipeline);
    cmsFreeToneCurve(curve);
    cmsUInt32Number n = 0;
    cmsSaveProfileToMem(h, nullptr, &n);
    Bytes bytes(n);
    cmsSaveProfileToMem(h, bytes.data(), &n);
    cmsCloseProfile(h);
    return bytes;
}

void TextFiles(const std::string& scratch) {
    std::vector<TextCase> cases;
    static iccProfileRW curveProfile, mft1Profile, mft2Profile, mabProfile;
    static iccCurveType curve;
    static iccLut8Type lut8;
    static iccLut16Type lut16;
    static iccMlutType mab;
    Bytes bytes;
    uint32_t signature = 0;
    if (LargestTagOfType(MakeSignature("curv"), bytes, signature) &&
        curveProfile.LoadFromMemory(bytes.data(), bytes.size()).ok() &&
        curve.LoadFromProfileBySignature(signature, curveProfile).ok())
        cases.push_back(
            {"curve of " + std::to_string(curve.entryCount) + " entries",
             [](const std::string& f) { return curve.WriteTextFile(f + "/curve.txt"); },
             [](const std::string& f) { return curve.ReadTextFile(f + "/curve.txt"); }});
    if (LargestTagOfType(MakeSignature("mft1"), bytes, signature) &&
        mft1Profile.LoadFromMemory(bytes.data(), bytes.size()).ok() &&
        lut8.LoadFromProfileBySignature(signature, mft1Profile).ok())
        cases.push_back({"largest lut8",
                         [](const std::string& f) { return lut8.ExportToFolder(f); },
                         [](const std::string& f) { return lut8.ImportFromFolder(f); }});
    if (LargestTagOfType(MakeSignature("mft2"), bytes, signature) &&
        mft2Profile.LoadFromMemory(bytes.data(), bytes.size()).ok() &&
        lut16.LoadFromProfileBySignature(signature, mft2Profile).ok())
        cases.push_back({"largest lut16",
                         [](const std::string& f) { return lut16.ExportToFolder(f); },
                         [](const std::string& f) { return lut16.ImportFromFolder(f); }});
    bytes = LittleCmsAToBProfile();
    if (mabProfile.LoadFromMemory(bytes.data(), bytes.size()).ok() &&
        mab.LoadFromProfileBySignature(MakeSignature("A2B0"), mabProfile).ok())
        cases.push_back({"lutAToB 17-point 3-to-4 grid",
                         [](const std::string& f) { return mab.ExportToFolder(f); },
                         [](const std::string& f) { return mab.ImportFromFolder(f); }});
    TextExportImport(cases, scratch);
}

// ---- a 16 MiB profile: window and memory ----

void PutBE32(Bytes& bytes, size_t offset, uint32_t value) {
    // Stores the highest byte first, as ICC files do: 0x02100000 becomes 02 10 00 00. The vector
    // must already reach offset + 4.
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

struct TagBlock {
    const char* signature;
    Bytes bytes;
};

Bytes TagOfType(const char* type, size_t size) {
    Bytes b(size, 0);
    std::memcpy(b.data(), type, 4);
    return b;
}

// The description, copyright and white point every profile here carries.
std::vector<TagBlock> CommonTags() {
    Bytes desc = TagOfType("desc", 12 + 6 + 8 + 3 + 67);
    PutBE32(desc, 8, 6);
    std::memcpy(desc.data() + 12, "large", 6);
    Bytes cprt = TagOfType("text", 8 + 5);
    std::memcpy(cprt.data() + 8, "none", 5);
    Bytes wtpt = TagOfType("XYZ ", 20);
    PutBE32(wtpt, 8, 0x0000F6D6);
    PutBE32(wtpt, 12, 0x00010000);
    PutBE32(wtpt, 16, 0x0000D32D);
    std::vector<TagBlock> tags;
    tags.push_back({"desc", std::move(desc)});
    tags.push_back({"cprt", std::move(cprt)});
    tags.push_back({"wtpt", std::move(wtpt)});
    return tags;
}

// A version 2 profile of the class and colour spaces given, holding the tags in their order.
Bytes ProfileOf(const char* classAndSpaces, const std::vector<TagBlock>& tags) {
    Bytes out(128 + 4 + 12 * tags.size(), 0);
    PutBE32(out, 8, 0x02100000);
    std::memcpy(out.data() + 12, classAndSpaces, 12);
    std::memcpy(out.data() + 36, "acsp", 4);
    PutBE32(out, 68, 0x0000F6D6);
    PutBE32(out, 72, 0x00010000);
    PutBE32(out, 76, 0x0000D32D);
    PutBE32(out, 128, uint32_t(tags.size()));
    size_t total = out.size();
    for (const TagBlock& tag : tags) total += (tag.bytes.size() + 3) / 4 * 4;
    out.reserve(total);
    size_t entry = 132;
    for (const TagBlock& tag : tags) {
        while (out.size() % 4) out.push_back(0);
        std::memcpy(out.data() + entry, tag.signature, 4);
        PutBE32(out, entry + 4, uint32_t(out.size()));
        PutBE32(out, entry + 8, uint32_t(tag.bytes.size()));
        out.insert(out.end(), tag.bytes.begin(), tag.bytes.end());
        entry += 12;
    }
    while (out.size() % 4) out.push_back(0);
    PutBE32(out, 0, uint32_t(out.size()));
    return out;
}

// Bytes that no compressor or decoder shortcut can guess, the same in every run.
void FillNoise(uint8_t* bytes, size_t n, uint64_t seed) {
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (size_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes[i] = uint8_t(state >> 24);
    }
}

// A display profile of total bytes: a description, a copyright, a white point and one large
// private tag that only the hexadecimal dump shows.
Bytes PrivateTagProfile(size_t total) {
    std::vector<TagBlock> tags = CommonTags();
    tags.push_back({"zzzz", {}});
    const size_t others = ProfileOf("mntrRGB XYZ ", tags).size();
    Bytes& block = tags.back().bytes;
    block.resize(total > others ? total - others : 8);
    FillNoise(block.data(), block.size(), total);
    std::memcpy(block.data(), "zzzz", 4);
    std::memset(block.data() + 4, 0, 4);
    return ProfileOf("mntrRGB XYZ ", tags);
}

// A lut16 of the channels and grid points given: identity matrix, tables of 256 entries, a
// grid of noise.
Bytes Lut16Tag(uint8_t inputs, uint8_t outputs, uint8_t points, uint64_t seed) {
    constexpr uint32_t kEntries = 256;
    uint64_t grid = outputs;
    for (int i = 0; i < inputs; ++i) grid *= points;
    const size_t tables = 52 + size_t(inputs + outputs) * kEntries * 2;
    Bytes b = TagOfType("mft2", tables + size_t(grid) * 2);
    b[8] = inputs;
    b[9] = outputs;
    b[10] = points;
    for (int k = 0; k < 3; ++k) PutBE32(b, 12 + size_t(k) * 16, 0x00010000);
    b[48] = kEntries >> 8;
    b[50] = kEntries >> 8;
    uint8_t* table = b.data() + 52;
    for (int t = 0; t < inputs; ++t, table += kEntries * 2)
        for (uint32_t e = 0; e < kEntries; ++e) {
            table[2 * e] = uint8_t(e);
            table[2 * e + 1] = uint8_t(e);
        }
    FillNoise(table, size_t(grid) * 2, seed);
    table += size_t(grid) * 2;
    for (int t = 0; t < outputs; ++t, table += kEntries * 2)
        for (uint32_t e = 0; e < kEntries; ++e) {
            table[2 * e] = uint8_t(e);
            table[2 * e + 1] = uint8_t(e);
        }
    return b;
}

// A CMYK printer profile of the large kind users have: a B2A0 of a 128-point grid (16 MiB), and
// with four tables the A2B0, A2B1 and A2B2 of 41-point grids as well (64 MiB in all).
Bytes LutProfile(int tables) {
    std::vector<TagBlock> tags = CommonTags();
    const char* forward[] = {"A2B0", "A2B1", "A2B2"};
    for (int t = 0; t + 1 < tables && t < 3; ++t)
        tags.push_back({forward[t], Lut16Tag(4, 3, 41, uint64_t(t) + 1)});
    tags.push_back({"B2A0", Lut16Tag(3, 4, 128, 7)});
    return ProfileOf("prtrCMYKLab ", tags);
}

// Opens the main window on path (none: empty), double-clicks row (-1: none) and closes the
// dump that opens and then the window, all through the test driver.
void RunMainWindow(TestDriver& driver, CPrisoltApp& app, const std::string& path, int row) {
    app.commandLineFile = path;
    CPrisoltDlg dialog;
    // Registered before DoModal, which does not return until the dialog is closed. The answer to
    // the hex dump is in turn registered before the double-click that opens it.
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Run([&](CWnd& window) {
        if (row < 0) return;
        driver.AnswerDialog(IDD_HEX);
        static_cast<void>(DriveDoubleClickRow(window, kIdcTagList, row));
    });
    sink = sink + uint64_t(dialog.DoModal());
}

// The sizes of profile the window figures open, from a small one to the largest users have.
struct SizedProfile {
    std::string label;  // "16 MiB"
    size_t bytes;
};
const std::vector<SizedProfile> kWindowSizes = {
    {"3 KiB", size_t(3) << 10}, {"16 MiB", size_t(16) << 20}, {"64 MiB", size_t(64) << 20}};

std::string WindowProfilePath(const std::string& scratch, const SizedProfile& size) {
    return scratch + "/private-" + std::to_string(size.bytes) + ".icc";
}

std::string WindowFigure(const SizedProfile& size) {
    return "open a " + size.label + " profile in the main window (anchor: the window empty)";
}

const std::string kDumpWindowFigure = "open a 16 MiB profile in the main window and its hex dump";

bool WindowFiguresSelected() {
    bool any = Selected(kDumpWindowFigure);
    for (const SizedProfile& size : kWindowSizes) any = any || Selected(WindowFigure(size));
    return any;
}

// Runs in a fresh process (see HoldFreshHeapThresholds): the window meets the allocator as a
// user's first open does.
void OpenInWindow(const std::string& scratch) {
    EnsureQtApplication();
    UseSettingsFolder(scratch + "/settings");
    CPrisoltApp app;
    app.SetRegistryKey(kRegistryKey);
    TestDriver driver;
    for (const SizedProfile& size : kWindowSizes) {
        const std::string path = WindowProfilePath(scratch, size);
        if (!Selected(WindowFigure(size))) continue;
        Compare(
            WindowFigure(size), 1.1, [&] { RunMainWindow(driver, app, path, -1); },
            [&] { RunMainWindow(driver, app, "", -1); });
    }
    if (Selected(kDumpWindowFigure)) {
        const std::string path = WindowProfilePath(scratch, kWindowSizes[1]);
        Compare(
            kDumpWindowFigure + " (anchor: both windows empty)", 1.3,
            [&] { RunMainWindow(driver, app, path, 3); },
            [&] {
                RunMainWindow(driver, app, "", -1);
                CHexDlg dump(nullptr, 0);
                driver.AnswerDialog(IDD_HEX);
                sink = sink + uint64_t(dump.DoModal());
            });
    }
    driver.ClearLog();
}

void WindowFigures(const std::string& scratch) {
    if (!WindowFiguresSelected()) return;
    for (const SizedProfile& size : kWindowSizes)
        WriteBytes(WindowProfilePath(scratch, size), PrivateTagProfile(size.bytes));
    std::string only = options.only.empty() ? "" : " --only '" + options.only + "'";
    RowsOfChild("--window-child '" + scratch + "'" + only);
}

// Finds the line that starts with key and lets atol skip the blanks and stop at the unit: "VmRSS:
// 1234 kB" gives 1234. Returns -1 when no line matches.
long StatusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0) return std::atol(line.c_str() + length);
    return -1;
}

// How a fresh process of this program reads the profile at path: "prisolt", "lcms" (the bytes
// of every tag) or "lcms-decode" (every tag decoded, what a dump or a check needs at least).
void ReadForPeak(const std::string& reader, const std::string& path) {
    if (reader == "prisolt") {
        iccProfileRW profile;
        sink = sink + uint64_t(profile.LoadFromFile(path).code());
        return;
    }
    if (reader == "lcms-decode") {
        cmsHPROFILE h = cmsOpenProfileFromFile(path.c_str(), "r");
        for (cmsInt32Number i = 0; h && i < cmsGetTagCount(h); ++i)
            sink = sink + (cmsReadTag(h, cmsGetTagSignature(h, cmsUInt32Number(i))) != nullptr);
        if (h) cmsCloseProfile(h);
        return;
    }
    // Little CMS holding the bytes of every tag, as the profile object does.
    cmsHPROFILE h = cmsOpenProfileFromFile(path.c_str(), "r");
    std::vector<Bytes> tags;
    for (cmsInt32Number i = 0; i < cmsGetTagCount(h); ++i) {
        const cmsTagSignature signature = cmsGetTagSignature(h, cmsUInt32Number(i));
        Bytes& tag = tags.emplace_back(cmsReadRawTag(h, signature, nullptr, 0));
        cmsReadRawTag(h, signature, tag.data(), cmsUInt32Number(tag.size()));
    }
    cmsCloseProfile(h);
}

// The peak resident memory a read adds to the floor of a fresh process of this program (its
// libraries loaded, nothing else done): the peak mark is reset to the resident size just
// before the read, and the difference printed in bytes.
int PeakChild(const std::string& reader, const std::string& path) {
    // The order counts: the floor is read, the peak mark is reset, the profile is read and only
    // then is the peak taken. A floor of 20000 KiB and a peak of 36500 print 16500 * 1024 =
    // 16896000.
    const long floor = StatusKiB("VmRSS:");
    {
        // The inner block closes the stream, which flushes the write, so the reset has happened
        // before the read starts.
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    ReadForPeak(reader, path);
    std::printf("%ld\n", (StatusKiB("VmHWM:") - floor) * 1024);
    return 0;
}

double PeakBytesOf(const std::string& reader, const std::string& path) {
    // The process number is spelled out because popen runs the command through a shell, where
    // /proc/self would mean that shell or its child. The quotes keep a path with spaces in one
    // piece.
    const std::string command =
        "/proc/" + std::to_string(::getpid()) + "/exe --peak-child " + reader + " '" + path + "'";
    // Remains -1 when the pipe cannot be opened or the child prints no number, which PeakMemory
    // counts as a failure.
    double bytes = -1;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &bytes) != 1) bytes = -1;
        pclose(pipe);
    }
    return bytes;
}

void PeakMemory(const std::string& path) {
    const std::string figure = "peak memory of reading a 16 MiB profile";
    if (!Selected(figure)) return;
    std::vector<double> ours, anchor, ratios;
    // Each run starts two new processes, one per reader, so no run inherits memory from an earlier
    // one.
    const int runs = options.quick ? 1 : 5;
    for (int run = 0; run < runs; ++run) {
        const double a = PeakBytesOf("prisolt", path);
        const double b = PeakBytesOf("lcms", path);
        // A figure that is zero or negative cannot be put in a ratio; the whole comparison is
        // dropped without a row, and the exit status reports it.
        if (a <= 0 || b <= 0) {
            ++failures;
            return;
        }
        ours.push_back(a);
        anchor.push_back(b);
        ratios.push_back(a / b);
    }
    const double size = double(fs::file_size(path));
    // The last value marks a memory row, so the table shows MiB. The 0 gives the comparison with
    // Little CMS no goal; the one with the file's size below has 1.1.
    rows.push_back(
        {figure + " (anchor: Little CMS)", Median(ours), Median(anchor), Median(ratios), 0, true});
    rows.push_back({figure + " (anchor: the file's size)", Median(ours), size, Median(ours) / size,
                    1.1, true});
}

// The peak resident memory of prisolt-cli running arguments, its output thrown away, in bytes;
// -1 when it could not be run. GNU time forks it from its own small process, so that none of
// this program's memory is charged to it.
double CliPeakBytes(const std::string& arguments, const std::string& scratch) {
    const std::string out = scratch + "/peak.txt";
    const std::string command =
        "/usr/bin/time -f %M -o '" + out + "' " PRISOLT_CLI " " + arguments + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) return -1;
    // The figure is the last line: a command that exits with findings has a line about its
    // status first.
    std::ifstream in(out);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    const double kib = std::atof(last.c_str());
    return kib > 0 ? kib * 1024 : -1;
}

struct PeakCase {
    std::string label;  // "a 16 MiB CMYK profile of lut16 tables"
    std::string path;
};

// What dump and check add to prisolt-cli's floor (the same command on a 3 KiB profile) for
// each profile, against the file's size (what one copy of the bytes costs) and against Little
// CMS decoding every tag of it in a fresh process.
void CommandPeaks(const std::string& scratch) {
    const std::vector<std::string> commands = {"dump", "check"};
    bool any = false;
    for (const std::string& command : commands) any = any || Selected("peak memory of " + command);
    if (!any) return;
    const std::string small = scratch + "/small.icc";
    WriteBytes(small, PrivateTagProfile(size_t(3) << 10));
    std::vector<PeakCase> cases = {
        {"a 16 MiB CMYK profile of lut16 tables", scratch + "/lut-16.icc"},
        {"a 64 MiB CMYK profile of lut16 tables", scratch + "/lut-64.icc"},
        {"a 64 MiB profile of a private tag", scratch + "/private-64.icc"}};
    WriteBytes(cases[0].path, LutProfile(1));
    WriteBytes(cases[1].path, LutProfile(4));
    WriteBytes(cases[2].path, PrivateTagProfile(size_t(64) << 20));
    const int runs = options.quick ? 1 : 3;
    for (const std::string& command : commands) {
        const std::string figure = "peak memory of " + command;
        if (!Selected(figure)) continue;
        const double floor = CliPeakBytes(command + " '" + small + "'", scratch);
        for (const PeakCase& c : cases) {
            std::vector<double> ours, anchor;
            for (int run = 0; run < runs; ++run) {
                const double peak = CliPeakBytes(command + " '" + c.path + "'", scratch);
                const double lcms = PeakBytesOf("lcms-decode", c.path);
                if (floor <= 0 || peak <= 0 || lcms <= 0) {
                    ++failures;
                    return;
                }
                ours.push_back(std::max(0.0, peak - floor));
                anchor.push_back(lcms);
            }
            const double size = double(fs::file_size(c.path));
            const double added = Median(ours);
            rows.push_back({figure + ", " + c.label + " (anchor: Little CMS)", added,
                            Median(anchor), added / Median(anchor), 0, true});
            rows.push_back({figure + ", " + c.label + " (anchor: the file's size)", added, size,
                            added / size, 1.5, true});
        }
    }
}

// Folders of count profiles: the corpus's profiles again and again, each file a link to one of
// them, so that ten thousand of them take no room.
std::string CheckFolder(const std::string& scratch, size_t count,
                        const std::vector<std::string>& corpus) {
    const std::string folder = scratch + "/check-" + std::to_string(count);
    fs::create_directories(folder);
    for (size_t i = 0; i < count; ++i) {
        const std::string& from = corpus[i % corpus.size()];
        char name[32];
        std::snprintf(name, sizeof name, "%05zu-", i);
        const fs::path to = fs::path(folder) / (name + fs::path(from).filename().string());
        std::error_code error;
        fs::create_hard_link(from, to, error);
        if (error) fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    }
    return folder;
}

// What check does with a folder: walk it, check every file, and make the text of every finding.
size_t CheckFolderText(const std::string& folder, unsigned threads) {
    const ProfileFileList list = FindProfileFiles({folder});
    size_t bytes = 0;
    for (const FileCheck& check : CheckFiles(list.files, threads)) bytes += CheckText(check).size();
    return bytes;
}

// check over folders of 100 to 10,000 profiles on every core, against the same check on one: the
// speed-up the cores give, whose goal is 0.8 times their number.
void CheckFolders(const std::string& scratch) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> corpus;
    for (const std::string& package : kPackages)
        for (const std::string& path : PackageProfiles(package)) corpus.push_back(path);
    if (corpus.empty()) return;
    for (size_t count : {size_t(100), size_t(1000), size_t(10000)}) {
        if (options.quick && count > 100) continue;
        const std::string figure = "check over a folder of " + std::to_string(count) +
                                   " profiles on " + std::to_string(cores) +
                                   " threads (anchor: one thread)";
        if (!Selected(figure)) continue;
        const std::string folder = CheckFolder(scratch, count, corpus);
        Compare(
            figure, 1.0 / (0.8 * cores), [&] { sink = sink + CheckFolderText(folder, cores); },
            [&] { sink = sink + CheckFolderText(folder, 1); });
    }
}

// Runs a program with its output thrown away; false when it cannot be run or fails.
bool RunQuietly(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Keeps this thread, and the threads it starts, on the processor it runs on until the end of
// the scope.
class OneCore {
public:
    OneCore() {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof saved_, &saved_); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t saved_;
};

// The round-trip report of a profile, on one core, against ArgyllCMS's invprofcheck checking the
// same intents both ways on the same device grid (-R; the PCS way takes its own 11-step Lab
// grid), a process a check as a user runs it, which starts in about a millisecond.
void RoundTrips() {
    const struct {
        const char* name;
        const char* path;
    } profiles[] = {
        {"sRGB.icc, icc-profiles-free", "/usr/share/color/icc/sRGB.icc"},
        {"default_cmyk.icc, libgs-common", "/usr/share/color/icc/ghostscript/default_cmyk.icc"}};
    constexpr const char* kArgyllIntents[kIntentCount] = {"p", "r", "s", "a"};
    for (const auto& profile : profiles) {
        const std::string figure = std::string("round trip, ") + profile.name +
                                   " (one core; anchor: ArgyllCMS invprofcheck)";
        if (!Selected(figure)) continue;
        const Bytes bytes = ReadBytes(profile.path);
        ColourEvaluator probe(bytes);
        if (bytes.empty() || !probe.usable()) {
            std::fprintf(stderr, "  cannot measure %s: %s is missing\n", figure.c_str(),
                         profile.path);
            ++failures;
            continue;
        }
        const std::string steps = std::to_string(RoundTripDeviceSteps(probe.channels()));
        std::vector<std::vector<std::string>> checks;
        for (int intent = 0; intent < kIntentCount; ++intent) {
            if (!probe.SupportsToPcs(intent) || !probe.SupportsFromPcs(intent)) continue;
            const std::string letter = kArgyllIntents[intent];
            checks.push_back({"invprofcheck", "-k", "-R", steps, "-i", letter, profile.path});
            checks.push_back({"invprofcheck", "-k", "-I", "-R", "11", "-i", letter, profile.path});
        }
        if (!RunQuietly(checks.front())) {
            std::fprintf(stderr, "  cannot measure %s: invprofcheck (argyll) does not run\n",
                         figure.c_str());
            ++failures;
            continue;
        }
        const OneCore oneCore;
        Compare(
            figure, 1.5,
            [&] {
                ColourEvaluator evaluator(bytes);
                sink = sink + EvaluateRoundTrips(evaluator).intents.size();
            },
            [&] {
                for (const auto& check : checks) sink = sink + RunQuietly(check);
            });
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string childJob, childArgument;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            options.quick = true;
            options.rounds = 1;
            options.batchSeconds = 0;
        } else if (arg == "--peak-child" && i + 2 < argc) {
            return PeakChild(argv[i + 1], argv[i + 2]);
        } else if ((arg == "--load-child" || arg == "--window-child") && i + 1 < argc) {
            HoldFreshHeapThresholds();
            childJob = arg;
            childArgument = argv[++i];
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--rounds" && i + 1 < argc) {
            options.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--only" && i + 1 < argc) {
            options.only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--rounds N] [--only TEXT]\n", argv[0]);
            return 2;
        }
    }
    if (!childJob.empty()) {
        if (childJob == "--load-child")
            LoadAndDecodePackage(childArgument);
        else
            OpenInWindow(childArgument);
        PrintChildRows();
        return failures ? 1 : 0;
    }
    const fs::path scratch =
        fs::temp_directory_path() / ("prisolt-ratios-" + std::to_string(::getpid()));
    fs::create_directories(scratch / "settings");
    const std::string large = (scratch / "large.icc").string();
    WriteBytes(large, PrivateTagProfile(size_t(16) << 20));

    LoadAndDecode();
    Md5();
    LoadAndSave();
    TextFiles(scratch.string());
    WindowFigures(scratch.string());
    PeakMemory(large);
    CommandPeaks(scratch.string());
    CheckFolders(scratch.string());
    RoundTrips();

    std::error_code ignored;
    if (!options.keep) fs::remove_all(scratch, ignored);
    PrintTable();
    return failures ? 1 : 0;
}
