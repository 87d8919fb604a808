// Test helpers: the profiles Debian's packages ship, whole files, and small profile builders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Packages whose profiles form the test corpus.
inline const std::vector<std::string> kCorpusPackages = {"icc-profiles-free", "colord-data",
                                                         "libgs-common", "argyll-ref"};

// Every .icc/.icm file the corpus packages install, sorted, each path once.
const std::vector<std::string>& CorpusProfiles();

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh empty folder under the system's temporary folder, removed by the caller.
std::string MakeTempDir(const std::string& stem);

// The last path component, for test names.
std::string BaseName(const std::string& path);
// The name of the test of corpus profile index: its file name with every character other than
// a letter or digit made '_', then "_" and the index.
std::string CorpusTestName(const std::string& path, size_t index);

// size bytes of a fixed pseudo-random pattern, for dumps and large tags.
std::vector<uint8_t> PatternBytes(size_t size);

// Builds a minimal profile in file order: a header and tags laid out after the table.
struct TestTag {
    std::string signature;
    std::vector<uint8_t> bytes;
    // When >= 0, the entry points at the data of that earlier tag instead of its own.
    int sharesWith = -1;
};
std::vector<uint8_t> BuildProfile(const std::vector<TestTag>& tags, uint32_t version = 0x02100000);

void PutBE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void AppendBE32(std::vector<uint8_t>& bytes, uint32_t value);
void AppendBE16(std::vector<uint8_t>& bytes, uint16_t value);
void AppendText(std::vector<uint8_t>& bytes, const std::string& fourChars);
