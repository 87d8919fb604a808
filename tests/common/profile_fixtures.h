// Whole profiles for the validator's tests: one clean profile of each device class and
// version, built from the tag builders, that a fault can then be put into.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/md5.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"

// A lut16 ('mft2') tag of in to out channels: identity matrix, two-entry tables, a grid of
// two points.
inline std::vector<uint8_t> Lut16Tag(uint8_t in, uint8_t out) {
    std::vector<uint8_t> b;
    AppendText(b, "mft2");
    AppendBE32(b, 0);
    b.insert(b.end(), {in, out, 2, 0});
    for (int k = 0; k < 9; ++k) AppendBE32(b, k % 4 == 0 ? 0x10000 : 0);
    AppendBE16(b, 2);
    AppendBE16(b, 2);
    for (uint32_t c = 0; c < in; ++c) {
        AppendBE16(b, 0);
        AppendBE16(b, 0xFFFF);
    }
    for (uint32_t node = 0; node < (1u << in) * out; ++node) AppendBE16(b, uint16_t(node * 97));
    for (uint32_t c = 0; c < out; ++c) {
        AppendBE16(b, 0);
        AppendBE16(b, 0xFFFF);
    }
    return b;
}

// A lut16 of in to out channels on a grid of points, with 256-entry tables and a grid of
// varied values: a table of the size large printer profiles carry.
inline std::vector<uint8_t> LargeLut16Tag(uint8_t in, uint8_t out, uint8_t points) {
    std::vector<uint8_t> b;
    AppendText(b, "mft2");
    AppendBE32(b, 0);
    b.insert(b.end(), {in, out, points, 0});
    for (int k = 0; k < 9; ++k) AppendBE32(b, k % 4 == 0 ? 0x10000 : 0);
    AppendBE16(b, 256);
    AppendBE16(b, 256);
    for (uint32_t c = 0; c < in; ++c)
        for (uint32_t e = 0; e < 256; ++e) AppendBE16(b, uint16_t(e * 257));
    uint64_t nodes = out;
    for (int k = 0; k < in; ++k) nodes *= points;
    b.reserve(b.size() + nodes * 2 + out * 512);
    for (uint64_t v = 0; v < nodes; ++v) AppendBE16(b, uint16_t(v * 40503u));
    for (uint32_t c = 0; c < out; ++c)
        for (uint32_t e = 0; e < 256; ++e) AppendBE16(b, uint16_t(e * 257));
    return b;
}

// An empty 'pseq' tag and an 'ncl2' tag without colours.
inline std::vector<uint8_t> EmptySequenceTag() {
    std::vector<uint8_t> b;
    AppendText(b, "pseq");
    AppendBE32(b, 0);
    AppendBE32(b, 0);
    return b;
}

inline std::vector<uint8_t> EmptyNamedColorTag() {
    std::vector<uint8_t> b;
    AppendText(b, "ncl2");
    AppendBE32(b, 0);
    AppendBE32(b, 0);
    AppendBE32(b, 0);
    AppendBE32(b, 0);
    b.resize(b.size() + 64, 0);
    return b;
}

// A text tag of the version's kind: 'desc' for version 2, 'mluc' for version 4.
inline std::vector<uint8_t> DescriptionTag(const std::string& text, bool version4) {
    if (!version4) return DescTag({text});
    return MlucTag({{"en", "US", std::u16string(text.begin(), text.end())}});
}

inline std::vector<uint8_t> CopyrightTag(bool version4) {
    return version4 ? DescriptionTag("No copyright", true) : TextTag("No copyright");
}

// The D50-adapted sRGB colorants, which sum to D50, and one tone curve the three channels
// share; first is the index the first of them gets in the tag table.
inline std::vector<TestTag> MatrixTrcTags(int first) {
    return {{"rXYZ", XyzTag(0x6FA2, 0x38F5, 0x0390)},
            {"gXYZ", XyzTag(0x6299, 0xB785, 0x18DA)},
            {"bXYZ", XyzTag(0x24A0, 0x0F84, 0xB6CF)},
            {"rTRC", CurvTag({0, 16384, 65535})},
            {"gTRC", {}, first + 3},
            {"bTRC", {}, first + 3}};
}

struct ProfileShape {
    std::string deviceClass;
    std::string colorSpace;
    std::string pcs;
    bool version4 = false;
};

// The tags a clean profile of the shape has: description, copyright, white point and what
// its class needs.
inline std::vector<TestTag> CleanTags(const ProfileShape& shape) {
    std::vector<TestTag> tags = {{"desc", DescriptionTag("A test profile", shape.version4)},
                                 {"cprt", CopyrightTag(shape.version4)}};
    const std::string& c = shape.deviceClass;
    if (c != "link") tags.push_back({"wtpt", XyzTag(0xF6D6, 0x10000, 0xD32D)});
    const uint8_t device = shape.colorSpace == "CMYK" ? 4 : shape.colorSpace == "GRAY" ? 1 : 3;
    if (c == "mntr" || c == "scnr") {
        if (shape.colorSpace == "GRAY") {
            tags.push_back({"kTRC", CurvTag({0, 16384, 65535})});
        } else {
            for (const TestTag& tag : MatrixTrcTags(int(tags.size()))) tags.push_back(tag);
        }
    } else if (c == "prtr") {
        for (const char* s : {"A2B0", "A2B1", "A2B2"}) tags.push_back({s, Lut16Tag(device, 3)});
        for (const char* s : {"B2A0", "B2A1", "B2A2"}) tags.push_back({s, Lut16Tag(3, device)});
        tags.push_back({"gamt", Lut16Tag(3, 1)});
    } else if (c == "link") {
        tags.push_back({"pseq", EmptySequenceTag()});
        tags.push_back({"A2B0", Lut16Tag(device, 4)});
    } else if (c == "spac") {
        tags.push_back({"A2B0", Lut16Tag(device, 3)});
        tags.push_back({"B2A0", Lut16Tag(3, device)});
    } else if (c == "abst") {
        tags.push_back({"A2B0", Lut16Tag(3, 3)});
    } else if (c == "nmcl") {
        tags.push_back({"ncl2", EmptyNamedColorTag()});
    }
    return tags;
}

// Gives every tag that shares another's data a copy of its own.
inline void UnshareTags(std::vector<TestTag>& tags) {
    for (TestTag& t : tags) {
        if (t.sharesWith < 0) continue;
        t.bytes = tags[size_t(t.sharesWith)].bytes;
        t.sharesWith = -1;
    }
}

// Sets the header fields BuildProfile leaves: class, spaces and a valid date.
inline void SetShape(std::vector<uint8_t>& bytes, const ProfileShape& shape) {
    auto sig = [](const std::string& s) {
        std::string padded = s;
        padded.resize(4, ' ');
        return TextToSignature(padded.c_str());
    };
    PutBE32(bytes, 12, sig(shape.deviceClass));
    PutBE32(bytes, 16, sig(shape.colorSpace));
    PutBE32(bytes, 20, sig(shape.pcs));
    const uint16_t date[6] = {2024, 5, 17, 12, 30, 0};
    for (int k = 0; k < 6; ++k) {
        bytes[24 + 2 * k] = uint8_t(date[k] >> 8);
        bytes[25 + 2 * k] = uint8_t(date[k]);
    }
}

inline void StoreProfileId(std::vector<uint8_t>& bytes) {
    (void)ComputeProfileID(bytes.data(), bytes.size());
}

// A clean profile of the shape, with the fault edit applied to its tags and then its bytes
// (before a version 4 profile's ID is computed).
inline std::vector<uint8_t> BuildShapedProfile(
    const ProfileShape& shape, std::vector<TestTag> tags,
    const std::function<void(std::vector<uint8_t>&)>& edit = nullptr) {
    std::vector<uint8_t> bytes = BuildProfile(tags, shape.version4 ? 0x04300000 : 0x02100000);
    SetShape(bytes, shape);
    PadTo4(bytes);
    PutBE32(bytes, 0, uint32_t(bytes.size()));
    if (edit) edit(bytes);
    StoreProfileId(bytes);
    return bytes;
}

// A clean version 2 printer profile whose A2B0 (and, with more tables, A2B1 and A2B2) is a
// 41-point 4-to-3 lut16: 16 MiB with one table, 48 MiB with three.
inline std::vector<uint8_t> LargePrinterProfile(int tables) {
    const ProfileShape printer = {"prtr", "CMYK", "Lab ", false};
    std::vector<TestTag> tags = CleanTags(printer);
    const char* forward[] = {"A2B0", "A2B1", "A2B2"};
    for (int t = 0; t < tables && t < 3; ++t)
        for (TestTag& tag : tags)
            if (tag.signature == forward[t]) {
                tag.bytes = LargeLut16Tag(4, 3, 41);
                tag.sharesWith = -1;
            }
    return BuildShapedProfile(printer, tags);
}
