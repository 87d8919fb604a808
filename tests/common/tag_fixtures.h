// Builders of tags in file order and readers of tag bytes, shared by the model tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/profile.h"
#include "model/tag_type.h"
#include "model/text_type.h"
#include "tests/common/corpus.h"

// The bytes a tag holds.
inline std::vector<uint8_t> Bytes(const iccTagData& tag) {
    return std::vector<uint8_t>(tag.raw.get(), tag.raw.get() + tag.size);
}

// The encoded bytes of a tag or curve holder, empty when it cannot encode.
template <class T>
std::vector<uint8_t> RawOf(T& holder) {
    const uint8_t* bytes = holder.EncodedBytes().bytes.data();
    return bytes ? std::vector<uint8_t>(bytes, bytes + holder.size) : std::vector<uint8_t>{};
}

// Fills a tag from bytes in file order.
template <class T>
iccStatus LoadTagBytes(T& tag, const std::vector<uint8_t>& bytes) {
    return tag.SetRawData(bytes.data(), uint32_t(bytes.size()));
}

inline void PadTo4(std::vector<uint8_t>& bytes) {
    while (bytes.size() % 4) bytes.push_back(0);
}

// A 'text' tag holding the text, by default with its NUL.
inline std::vector<uint8_t> TextTag(const std::string& text, bool withNul = true) {
    std::vector<uint8_t> b;
    AppendText(b, "text");
    AppendBE32(b, 0);
    b.insert(b.end(), text.begin(), text.end());
    if (withNul) b.push_back(0);
    return b;
}

// A 'curv' tag holding the given entries.
inline std::vector<uint8_t> CurvTag(const std::vector<uint16_t>& entries) {
    std::vector<uint8_t> bytes;
    AppendText(bytes, "curv");
    AppendBE32(bytes, 0);
    AppendBE32(bytes, uint32_t(entries.size()));
    for (uint16_t e : entries) AppendBE16(bytes, e);
    return bytes;
}

// A 'para' tag with the parameters stored as s15Fixed16.
inline std::vector<uint8_t> ParaTag(uint16_t type, const std::vector<double>& parameters) {
    std::vector<uint8_t> bytes;
    AppendText(bytes, "para");
    AppendBE32(bytes, 0);
    AppendBE16(bytes, type);
    AppendBE16(bytes, 0);
    for (double p : parameters) AppendBE32(bytes, uint32_t(DoubleToS15Fixed16(p)));
    return bytes;
}

// An 'XYZ ' tag of one s15Fixed16 triple.
inline std::vector<uint8_t> XyzTag(int32_t x, int32_t y, int32_t z) {
    std::vector<uint8_t> bytes;
    AppendText(bytes, "XYZ ");
    AppendBE32(bytes, 0);
    for (int32_t v : {x, y, z}) AppendBE32(bytes, uint32_t(v));
    return bytes;
}

struct DescParts {
    std::string ascii;  // stored with a NUL added
    std::vector<uint16_t> unicode = {};
    uint8_t scriptCount = 0;
};

// A 'desc' tag: the ASCII text, the Unicode text without its language code, and an empty
// ScriptCode block that claims scriptCount characters.
inline std::vector<uint8_t> DescTag(const DescParts& parts) {
    std::vector<uint8_t> bytes;
    AppendText(bytes, "desc");
    AppendBE32(bytes, 0);
    AppendBE32(bytes, uint32_t(parts.ascii.size() + 1));
    bytes.insert(bytes.end(), parts.ascii.begin(), parts.ascii.end());
    bytes.push_back(0);
    AppendBE32(bytes, 0);
    AppendBE32(bytes, uint32_t(parts.unicode.size()));
    for (uint16_t u : parts.unicode) AppendBE16(bytes, u);
    AppendBE16(bytes, 0);
    bytes.push_back(parts.scriptCount);
    bytes.resize(bytes.size() + kScriptCodeBytes, 0);
    return bytes;
}

struct MlucRecord {
    std::string language;
    std::string country;
    std::u16string text;
    int32_t offset = -1;  // -1: right after the previous string
};

// An 'mluc' tag; strings with an explicit offset are placed there, the tag growing to hold
// them.
inline std::vector<uint8_t> MlucTag(const std::vector<MlucRecord>& records,
                                    uint32_t recordSize = 12) {
    std::vector<uint8_t> b;
    AppendText(b, "mluc");
    AppendBE32(b, 0);
    AppendBE32(b, uint32_t(records.size()));
    AppendBE32(b, recordSize);
    const size_t table = b.size();
    b.resize(table + 12 * records.size(), 0);
    size_t next = b.size();
    for (size_t i = 0; i < records.size(); ++i) {
        const MlucRecord& r = records[i];
        const size_t at = r.offset >= 0 ? size_t(r.offset) : next;
        const size_t end = at + 2 * r.text.size();
        if (b.size() < end) b.resize(end, 0);
        for (size_t k = 0; k < r.text.size(); ++k) {
            b[at + 2 * k] = uint8_t(r.text[k] >> 8);
            b[at + 2 * k + 1] = uint8_t(r.text[k]);
        }
        const size_t entry = table + 12 * i;
        b[entry] = uint8_t(r.language[0]);
        b[entry + 1] = uint8_t(r.language[1]);
        b[entry + 2] = uint8_t(r.country[0]);
        b[entry + 3] = uint8_t(r.country[1]);
        PutBE32(b, entry + 4, uint32_t(2 * r.text.size()));
        PutBE32(b, entry + 8, uint32_t(at));
        next = std::max(next, end);
    }
    return b;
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

// A tag of a type no decoder reads ('priv'), holding the text after its reserved bytes and
// zero bytes up to size when that is longer; private tags of this kind show as bytes.
inline std::vector<uint8_t> UndecodedTag(const std::string& text, size_t size = 0) {
    std::vector<uint8_t> b;
    AppendText(b, "priv");
    AppendBE32(b, 0);
    b.insert(b.end(), text.begin(), text.end());
    if (b.size() < size) b.resize(size, 0);
    return b;
}
