// Builders of tags of the newer types in file order, and checks shared by their tests: the
// encoding of a decoded tag, and the refusal of broken ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/mpet_type.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"

inline void AppendFloat(std::vector<uint8_t>& b, float value) {
    AppendBE32(b, BitsOfFloat(value));
}

inline std::vector<uint8_t> TagStart(const char (&type)[5]) {
    std::vector<uint8_t> b;
    AppendText(b, type);
    AppendBE32(b, 0);
    return b;
}

// A 'chrm' tag of the points (u16Fixed16 pairs) with the colorant code.
inline std::vector<uint8_t> ChrmTag(uint16_t colorant,
                                    const std::vector<std::pair<double, double>>& xy) {
    std::vector<uint8_t> b = TagStart("chrm");
    AppendBE16(b, uint16_t(xy.size()));
    AppendBE16(b, colorant);
    for (const auto& [x, y] : xy) {
        AppendBE32(b, uint32_t(x * 65536.0 + 0.5));
        AppendBE32(b, uint32_t(y * 65536.0 + 0.5));
    }
    return b;
}

// A 'cicp' tag in the 12-byte layout.
inline std::vector<uint8_t> CicpTag(uint8_t primaries, uint8_t transfer, uint8_t matrix,
                                    uint8_t full) {
    std::vector<uint8_t> b = TagStart("cicp");
    for (uint8_t code : {primaries, transfer, matrix, full}) b.push_back(code);
    return b;
}

inline void AppendUtf16(std::vector<uint8_t>& b, const std::u16string& text) {
    for (char16_t unit : text) AppendBE16(b, uint16_t(unit));
}

struct DictFixtureEntry {
    std::u16string name;
    std::u16string value;
    std::vector<uint8_t> displayName;  // an 'mluc' tag (or body), empty for none
};

// A 'dict' tag of 24-byte records (16-byte ones when no entry has a display name); elements
// follow the records in entry order, each padded to 4 bytes.
inline std::vector<uint8_t> DictTag(const std::vector<DictFixtureEntry>& entries) {
    bool display = false;
    for (const auto& e : entries) display = display || !e.displayName.empty();
    const uint32_t width = display ? 24 : 16;
    std::vector<uint8_t> b = TagStart("dict");
    AppendBE32(b, uint32_t(entries.size()));
    AppendBE32(b, width);
    const size_t table = b.size();
    b.resize(table + width * entries.size(), 0);
    const auto place = [&](size_t record, int pair, const std::vector<uint8_t>& bytes) {
        PadTo4(b);
        PutBE32(b, table + width * record + 8 * pair, uint32_t(b.size()));
        PutBE32(b, table + width * record + 8 * pair + 4, uint32_t(bytes.size()));
        b.insert(b.end(), bytes.begin(), bytes.end());
    };
    for (size_t k = 0; k < entries.size(); ++k) {
        std::vector<uint8_t> name, value;
        AppendUtf16(name, entries[k].name);
        AppendUtf16(value, entries[k].value);
        place(k, 0, name);
        place(k, 1, value);
        if (!entries[k].displayName.empty()) place(k, 2, entries[k].displayName);
    }
    PadTo4(b);
    return b;
}

// A 'vcgt' tag of the table form.
inline std::vector<uint8_t> VcgtTableTag(uint16_t channels, uint16_t count, uint16_t width,
                                         const std::vector<uint16_t>& entries) {
    std::vector<uint8_t> b = TagStart("vcgt");
    AppendBE32(b, 0);
    AppendBE16(b, channels);
    AppendBE16(b, count);
    AppendBE16(b, width);
    for (uint16_t e : entries) {
        if (width == 1)
            b.push_back(uint8_t(e));
        else
            AppendBE16(b, e);
    }
    return b;
}

// The encoding of a tag decoded from stored: the stored bytes, less at most three bytes of zero
// padding at the end.
template <class Tag>
void ExpectEncodesAsStored(Tag& tag, const std::vector<uint8_t>& stored, const std::string& what) {
    const std::vector<uint8_t> encoded = RawOf(tag);
    ASSERT_FALSE(encoded.empty()) << what;
    ASSERT_LE(encoded.size(), stored.size()) << what;
    EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), stored.begin())) << what;
    EXPECT_LT(stored.size() - encoded.size(), 4u) << what;
    for (size_t k = encoded.size(); k < stored.size(); ++k)
        EXPECT_EQ(stored[k], 0) << what << " byte " << k;
}

// Every cut of bytes shorter than whole bytes is refused with an error status.
template <class Tag>
void ExpectCutsRefused(const std::vector<uint8_t>& bytes, size_t whole) {
    ASSERT_LE(whole, bytes.size());
    for (size_t n = 0; n < whole; ++n) {
        Tag tag;
        EXPECT_LT(tag.SetRawData(bytes.data(), uint32_t(n)), 0) << "cut to " << n << " bytes";
    }
}
