// Corpus profiles chosen by their data colour space, for the images made in the tests.
#pragma once

#include <string>

#include "tests/common/corpus.h"

// The first corpus profile of that data colour space ('RGB ', 'GRAY', 'CMYK') with at least
// minBytes bytes whose header gives its own size; empty when the corpus has none.
inline std::string CorpusProfileOf(const std::string& colourSpace, size_t minBytes = 0) {
    for (const auto& path : CorpusProfiles()) {
        const std::vector<uint8_t> bytes = ReadFileBytes(path);
        if (bytes.size() < 132 || bytes.size() < minBytes) continue;
        const uint32_t declared = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                                  (uint32_t(bytes[2]) << 8) | bytes[3];
        if (std::string(reinterpret_cast<const char*>(bytes.data() + 16), 4) == colourSpace &&
            declared == bytes.size()) {
            return path;
        }
    }
    return {};
}
