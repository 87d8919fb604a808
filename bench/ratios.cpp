// One run measures every figure a user waits for next to its anchor (Little CMS, OpenSSL, plain
// to_chars/from_chars loops, an empty window of the same layer) and prints the two times and
// their ratio. The two sides run alternately, a batch each per round; the ratio shown is the
// median of the rounds' ratios, so that a slow moment of the machine hits both sides alike.
//
//   prisolt_ratios [--quick] [--rounds N] [--only TEXT]
#define OPENSSL_SUPPRESS_DEPRECATED
#include <fcntl.h>
#include <lcms2.h>
#include <openssl/md5.h>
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
#include <vector>

#include "app/prisolt_app.h"
#include "app/prisolt_dlg.h"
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double SecondsOf(const std::function<void()>& body, int times) {
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i) body();
    return std::chrono::duration<double>(Clock::now() - start).count() / times;
}

struct Row {
    std::string figure;
    double ours = 0;
    double anchor = 0;
    double ratio = 0;
    double goal = 0;
    bool bytes = false;  // a memory figure instead of a time
};
std::vector<Row> rows;

bool Selected(const std::string& figure) {
    return options.only.empty() || figure.find(options.only) != std::string::npos;
}

void Compare(const std::string& figure, double goal, const std::function<void()>& ours,
             const std::function<void()>& anchor) {
    if (!Selected(figure)) return;
    // One call each warms caches and sizes the batch: the slower side takes batchSeconds.
    const double slowest = std::max(SecondsOf(ours, 1), SecondsOf(anchor, 1));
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
        ratios.push_back(a / b);
    }
    rows.push_back({figure, Median(oursTimes), Median(anchorTimes), Median(ratios), goal});
    std::fprintf(stderr, "  measured %s\n", figure.c_str());
}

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
    std::vector<std::string> paths;
    const std::string command = "dpkg -L " + package + " 2>/dev/null";
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string path(line);
            path.erase(path.find_last_not_of("\r\n") + 1);
            std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if ((ext == ".icc" || ext == ".icm") && fs::is_regular_file(path))
                paths.push_back(path);
        }
        pclose(pipe);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

const std::vector<std::string> kPackages = {"icc-profiles-free", "colord-data", "libgs-common",
                                            "argyll-ref"};

// ---- load + decode ----

// Decodes entry index with the tag class of its type; false for a type without one.
bool DecodeTag(iccProfileRW& profile, int32_t index, iccStatus& status) {
    const auto decode = [&](auto&& tag) { status = tag.LoadFromProfile(index, profile); };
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

void LoadAndDecode() {
    // One profile object read again and again, as the main window keeps one.
    static iccProfileRW profile;
    for (const std::string& package : kPackages) {
        const std::string figure = "load + decode every tag, " + package;
        if (!Selected(figure)) continue;
        const std::vector<CorpusProfile> corpus = DecodableCorpus(package);
        if (corpus.empty()) continue;
        size_t tags = 0;
        for (const auto& p : corpus) tags += p.indexes.size();
        Compare(
            figure + " (" + std::to_string(corpus.size()) + " files, " + std::to_string(tags) +
                " tags)",
            0.12,
            [&] {
                for (const CorpusProfile& p : corpus) {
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
}

// ---- MD5 ----

void Md5() {
    std::mt19937_64 random(1321);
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
            cmsMD5computeID(h);
            cmsUInt32Number n = 0;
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

TextNumbers NumbersOfFolder(const std::vector<std::string>& files) {
    TextNumbers numbers;
    for (const std::string& file : files) {
        const Bytes bytes = ReadBytes(file);
        const char* p = reinterpret_cast<const char*>(bytes.data());
        const char* end = p + bytes.size();
        std::vector<TextNumber> values;
        while (p < end) {
            if (!((*p >= '0' && *p <= '9') || *p == '-' || *p == '.')) {
                ++p;
                continue;
            }
            const char* start = p;
            double value = 0;
            const auto result = std::from_chars(p, end, value);
            if (result.ec != std::errc()) {
                ++p;
                continue;
            }
            const char* point = std::find(start, result.ptr, '.');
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
            const auto result = n.decimals < 0
                                    ? std::to_chars(text, text + sizeof text, int64_t(n.value))
                                    : std::to_chars(text, text + sizeof text, n.value,
                                                    std::chars_format::fixed, n.decimals);
            buffer.append(text, result.ptr);
            buffer += ' ';
        }
        const std::string path = folder + "/" + std::to_string(f) + ".txt";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        sink = sink + uint64_t(::write(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
}

// The anchor's reader: every file in one piece, every number through from_chars.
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
            double value;
            const auto result = std::from_chars(p, end, value);
            if (result.ec != std::errc()) {
                ++p;
                continue;
            }
            values.push_back(value);
            p = result.ptr;
        }
        sink = sink + values.size();
    }
}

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
            "text import, " + what, 1.5, [&] { sink = sink + uint64_t(c.importFrom(ours).code()); },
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
    cmsToneCurve* in[3] = {curve, curve, curve};
    cmsToneCurve* out[4] = {curve, curve, curve, curve};
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, in));
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 17, 3, 4, nullptr);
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
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

// A version 2 profile of 16 MiB: a description, a copyright, a white point and one large
// private tag that only the hexadecimal dump shows.
Bytes SixteenMiBProfile() {
    const auto tag = [](const char* type, size_t size) {
        Bytes b(size, 0);
        std::memcpy(b.data(), type, 4);
        return b;
    };
    Bytes desc = tag("desc", 12 + 6 + 8 + 3 + 67);
    PutBE32(desc, 8, 6);
    std::memcpy(desc.data() + 12, "large", 6);
    Bytes cprt = tag("text", 8 + 5);
    std::memcpy(cprt.data() + 8, "none", 5);
    Bytes wtpt = tag("XYZ ", 20);
    PutBE32(wtpt, 8, 0x0000F6D6);
    PutBE32(wtpt, 12, 0x00010000);
    PutBE32(wtpt, 16, 0x0000D32D);
    const std::vector<std::pair<const char*, Bytes*>> tags = {
        {"desc", &desc}, {"cprt", &cprt}, {"wtpt", &wtpt}};
    const size_t total = size_t(16) << 20;
    Bytes out(128 + 4 + 12 * 4, 0);
    PutBE32(out, 8, 0x02100000);
    std::memcpy(out.data() + 12, "mntrRGB XYZ ", 12);
    std::memcpy(out.data() + 36, "acsp", 4);
    PutBE32(out, 68, 0x0000F6D6);
    PutBE32(out, 72, 0x00010000);
    PutBE32(out, 76, 0x0000D32D);
    PutBE32(out, 128, 4);
    size_t entry = 132;
    for (const auto& [signature, bytes] : tags) {
        while (out.size() % 4) out.push_back(0);
        std::memcpy(out.data() + entry, signature, 4);
        PutBE32(out, entry + 4, uint32_t(out.size()));
        PutBE32(out, entry + 8, uint32_t(bytes->size()));
        out.insert(out.end(), bytes->begin(), bytes->end());
        entry += 12;
    }
    while (out.size() % 4) out.push_back(0);
    const size_t privateSize = total - out.size();
    std::memcpy(out.data() + entry, "zzzz", 4);
    PutBE32(out, entry + 4, uint32_t(out.size()));
    PutBE32(out, entry + 8, uint32_t(privateSize));
    std::mt19937 random(16);
    const size_t start = out.size();
    out.resize(total);
    for (size_t i = start; i < total; ++i) out[i] = uint8_t(random());
    std::memcpy(out.data() + start, "zzzz", 4);
    PutBE32(out, 0, uint32_t(out.size()));
    return out;
}

// Opens the main window on path (none: empty), double-clicks row (-1: none) and closes the
// dump that opens and then the window, all through the test driver.
void RunMainWindow(TestDriver& driver, CPrisoltApp& app, const std::string& path, int row) {
    app.commandLineFile = path;
    CPrisoltDlg dialog;
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Run([&](CWnd& window) {
        if (row < 0) return;
        driver.AnswerDialog(IDD_HEX);
        static_cast<void>(DriveDoubleClickRow(window, kIdcTagList, row));
    });
    sink = sink + uint64_t(dialog.DoModal());
}

void OpenInWindow(const std::string& path) {
    const std::string alone = "open a 16 MiB profile in the main window (anchor: the window empty)";
    const std::string figure = "open a 16 MiB profile in the main window and its hex dump";
    if (!Selected(alone) && !Selected(figure)) return;
    EnsureQtApplication();
    UseSettingsFolder(fs::path(path).parent_path().string() + "/settings");
    CPrisoltApp app;
    app.SetRegistryKey(kRegistryKey);
    TestDriver driver;
    Compare(
        alone, 1.3, [&] { RunMainWindow(driver, app, path, -1); },
        [&] { RunMainWindow(driver, app, "", -1); });
    Compare(
        figure + " (anchor: both windows empty)", 1.3, [&] { RunMainWindow(driver, app, path, 3); },
        [&] {
            RunMainWindow(driver, app, "", -1);
            CHexDlg dump(nullptr, 0);
            driver.AnswerDialog(IDD_HEX);
            sink = sink + uint64_t(dump.DoModal());
        });
    driver.ClearLog();
}

long StatusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0) return std::atol(line.c_str() + length);
    return -1;
}

// How a fresh process of this program reads the profile at path: "prisolt" or "lcms".
void ReadForPeak(const std::string& reader, const std::string& path) {
    if (reader == "prisolt") {
        iccProfileRW profile;
        sink = sink + uint64_t(profile.LoadFromFile(path).code());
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
    const long floor = StatusKiB("VmRSS:");
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    ReadForPeak(reader, path);
    std::printf("%ld\n", (StatusKiB("VmHWM:") - floor) * 1024);
    return 0;
}

double PeakBytesOf(const std::string& reader, const std::string& path) {
    const std::string command =
        "/proc/" + std::to_string(::getpid()) + "/exe --peak-child " + reader + " '" + path + "'";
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
    const int runs = options.quick ? 1 : 5;
    for (int run = 0; run < runs; ++run) {
        const double a = PeakBytesOf("prisolt", path);
        const double b = PeakBytesOf("lcms", path);
        if (a <= 0 || b <= 0) {
            ++failures;
            return;
        }
        ours.push_back(a);
        anchor.push_back(b);
        ratios.push_back(a / b);
    }
    const double size = double(fs::file_size(path));
    rows.push_back(
        {figure + " (anchor: Little CMS)", Median(ours), Median(anchor), Median(ratios), 0, true});
    rows.push_back({figure + " (anchor: the file's size)", Median(ours), size, Median(ours) / size,
                    1.1, true});
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            options.quick = true;
            options.rounds = 1;
            options.batchSeconds = 0;
        } else if (arg == "--peak-child" && i + 2 < argc) {
            return PeakChild(argv[i + 1], argv[i + 2]);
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
    const fs::path scratch =
        fs::temp_directory_path() / ("prisolt-ratios-" + std::to_string(::getpid()));
    fs::create_directories(scratch / "settings");
    const std::string large = (scratch / "large.icc").string();
    WriteBytes(large, SixteenMiBProfile());

    LoadAndDecode();
    Md5();
    LoadAndSave();
    TextFiles(scratch.string());
    OpenInWindow(large);
    PeakMemory(large);

    std::error_code ignored;
    if (!options.keep) fs::remove_all(scratch, ignored);
    PrintTable();
    return failures ? 1 : 0;
}
