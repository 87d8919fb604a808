/*
 * Supplies test input from two sources: profiles installed by Debian packages and small profiles
 * assembled in memory. The installed ones are listed through dpkg, filtered by extension and file
 * type, and kept in a list built once per process. The assembled ones come from big-endian helpers
 * that either append to a byte vector or overwrite part of it; BuildProfile uses both kinds to lay
 * out header, tag table and data. The remaining helpers read and write whole files, make temporary
 * folders and derive test names.
 */
#include "tests/common/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

// The extension is lowered first, so .ICM is accepted like .icm.
bool IsProfileName(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    return ext == ".icc" || ext == ".icm";
}

std::vector<std::string> ListPackageFiles() {
    // One command lists all packages. Its errors are discarded and its exit status is not looked
    // at, so a package that is not installed just adds no files; if the command cannot start, the
    // list is empty.
    std::string command = "dpkg -L";
    for (const auto& package : kCorpusPackages) command += " " + package;
    command += " 2>/dev/null";
    std::vector<std::string> files;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string path(line);
            while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
            files.push_back(path);
        }
        pclose(pipe);
    }
    return files;
}

}  // namespace

const std::vector<std::string>& CorpusProfiles() {
    // A function-local static is initialised once, so dpkg runs a single time and later callers
    // share the same list in the same order.
    static const std::vector<std::string> profiles = [] {
        std::set<std::string> unique;
        for (const auto& path : ListPackageFiles()) {
            std::error_code error;
            // Package listings also name folders. With the error code argument, a path that cannot
            // be examined counts as no regular file instead of throwing.
            if (!IsProfileName(path) || !fs::is_regular_file(path, error)) continue;
            // Resolving symbolic links makes a file and a link to it the same string, which the
            // set keeps once. The set also does the sorting.
            unique.insert(fs::canonical(path, error).string());
        }
        return std::vector<std::string>(unique.begin(), unique.end());
    }();
    return profiles;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string MakeTempDir(const std::string& stem) {
    std::random_device seed;
    for (;;) {
        fs::path dir = fs::temp_directory_path() / (stem + "-" + std::to_string(seed()));
        // False means the folder already exists, so another random number is tried. Other
        // failures, such as a missing parent folder, throw and so end the loop.
        if (fs::create_directory(dir)) return dir.string();
    }
}

std::string BaseName(const std::string& path) {
    return fs::path(path).filename().string();
}

std::string CorpusTestName(const std::string& path, size_t index) {
    std::string name = BaseName(path);
    // The cast matters because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(index);
}

// Overwrites four existing bytes, highest first, without growing the vector: offset + 4 must not
// exceed its size.
void PutBE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (24 - 8 * i));
}

void AppendBE32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (24 - 8 * i)));
}

void AppendBE16(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}

// Exactly four bytes are added: longer text is cut and shorter text is filled with zeros.
void AppendText(std::vector<uint8_t>& bytes, const std::string& fourChars) {
    for (size_t i = 0; i < 4; ++i)
        bytes.push_back(i < fourChars.size() ? uint8_t(fourChars[i]) : 0);
}

std::vector<uint8_t> BuildProfile(const std::vector<TestTag>& tags, uint32_t version) {
    std::vector<uint8_t> out(128, 0);
    PutBE32(out, 8, version);
    PutBE32(out, 12, 0x6D6E7472);  // 'mntr'
    PutBE32(out, 16, 0x52474220);  // 'RGB '
    PutBE32(out, 20, 0x58595A20);  // 'XYZ '
    PutBE32(out, 36, 0x61637370);  // 'acsp'
    PutBE32(out, 68, 0x0000F6D6);
    PutBE32(out, 72, 0x00010000);
    PutBE32(out, 76, 0x0000D32D);
    AppendBE32(out, uint32_t(tags.size()));
    const size_t tableStart = out.size();
    // The table gets its room before any data, so entries can be filled in place and offsets are
    // final once taken. With one tag the data begins at 128 + 4 + 12 = 144.
    out.resize(tableStart + 12 * tags.size());
    std::vector<uint32_t> offsets(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].sharesWith >= 0) {
            // The tag shared with must come earlier in the list, since later offsets are not
            // filled in yet. It should also have bytes of its own, because the length below is
            // taken from that tag directly and no chain is followed.
            offsets[i] = offsets[size_t(tags[i].sharesWith)];
        } else {
            while (out.size() % 4) out.push_back(0);
            // Taken after padding to a multiple of four: a 5-byte tag at 144 puts the next one at
            // 152, while its entry keeps the length 5.
            offsets[i] = uint32_t(out.size());
            out.insert(out.end(), tags[i].bytes.begin(), tags[i].bytes.end());
        }
        const size_t entry = tableStart + 12 * i;
        uint32_t sig = 0;
        for (size_t k = 0; k < 4; ++k)
            sig = (sig << 8) | (k < tags[i].signature.size() ? uint8_t(tags[i].signature[k]) : 0);
        PutBE32(out, entry, sig);
        PutBE32(out, entry + 4, offsets[i]);
        const auto& data =
            tags[i].sharesWith >= 0 ? tags[size_t(tags[i].sharesWith)].bytes : tags[i].bytes;
        PutBE32(out, entry + 8, uint32_t(data.size()));
    }
    // The total size is known only now. The last tag gets no padding, so it need not be a multiple
    // of four.
    PutBE32(out, 0, uint32_t(out.size()));
    return out;
}

std::vector<uint8_t> PatternBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 12345;
    for (auto& b : bytes) {
        // Unsigned arithmetic wraps at 32 bits, and the fixed start makes each run alike, a short
        // pattern being the beginning of a longer one. The byte comes from bits 16 to 23 because
        // the low bits of such a generator repeat quickly.
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return bytes;
}
