// Small builders of curve tags and text files shared by the curve and lookup-table tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/profile.h"
#include "tests/common/corpus.h"

// A 'curv' tag in file order holding the given entries.
inline std::vector<uint8_t> MakeCurv(const std::vector<uint16_t>& entries) {
    std::vector<uint8_t> bytes;
    AppendText(bytes, "curv");
    AppendBE32(bytes, 0);
    AppendBE32(bytes, uint32_t(entries.size()));
    for (uint16_t e : entries) AppendBE16(bytes, e);
    return bytes;
}

// A 'para' tag in file order with raw s15Fixed16 parameters.
inline std::vector<uint8_t> MakePara(uint16_t type, const std::vector<double>& parameters) {
    std::vector<uint8_t> bytes;
    AppendText(bytes, "para");
    AppendBE32(bytes, 0);
    AppendBE16(bytes, type);
    AppendBE16(bytes, 0);
    for (double p : parameters) AppendBE32(bytes, uint32_t(DoubleToS15Fixed16(p)));
    return bytes;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One tag of a corpus profile, found by its type signature.
struct CorpusTag {
    std::string profile;
    uint32_t signature = 0;
    uint32_t typeSignature = 0;
    // The bytes the profile holds for the tag (the table entry's size).
    std::vector<uint8_t> bytes;
};

// Every tag of the corpus profiles whose type signature is one of types.
inline std::vector<CorpusTag> CorpusTagsOfType(const std::vector<uint32_t>& types) {
    std::vector<CorpusTag> found;
    for (const auto& path : CorpusProfiles()) {
        iccProfileRW profile;
        if (profile.LoadFromFile(path) < 0) continue;
        for (int32_t i = 0; i < profile.tagCount; ++i) {
            const uint32_t type = profile.GetTagTypeSignature(i);
            if (std::find(types.begin(), types.end(), type) == types.end()) continue;
            const uint8_t* data = profile.GetTagData(i);
            const uint32_t n = profile.GetTagDataSize(i);
            found.push_back(
                {path, profile.tags[i].signature, type, std::vector<uint8_t>(data, data + n)});
        }
    }
    return found;
}
