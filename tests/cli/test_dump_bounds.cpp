// The dump of a profile whose entries all name most of a large file stays a few times the
// file's size, as text and as JSON: each tag's text is capped with a count of what is left
// out, long lists of a value are cut, and overlapping entries say so.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/profile_dump.h"
#include "cli/tag_texts.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"

namespace {

constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kEntrySize = 12;

std::string FormatSignature(uint32_t i) {
    char text[5];
    std::snprintf(text, sizeof text, "T%03u", i);
    return text;
}

// A profile of count entries over one block of data: entry i starts where the block starts
// when sameStart, else 4 x i bytes into it, and runs 4 x i bytes short of its end.
std::vector<uint8_t> OverlappingProfile(const std::vector<uint8_t>& block, uint32_t count,
                                        bool sameStart) {
    const std::vector<uint8_t> one = BuildProfile({{"priv", block}}, 0x04300000);
    std::vector<uint8_t> bytes(one.begin(), one.begin() + kHeaderSize);
    AppendBE32(bytes, count);
    const uint32_t data = kHeaderSize + 4 + count * kEntrySize;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string sig = FormatSignature(i);
        AppendText(bytes, sig.c_str());
        AppendBE32(bytes, data + (sameStart ? 0 : 4 * i));
        AppendBE32(bytes, uint32_t(block.size()) - 4 * i);
    }
    bytes.insert(bytes.end(), block.begin(), block.end());
    PutBE32(bytes, 0, uint32_t(bytes.size()));
    return bytes;
}

void Load(iccProfileRW& profile, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
}

TEST(DumpBounds, CappedTextKeepsWholeLinesAndCountsTheRest) {
    const std::string line(99, 'x');
    std::string many;
    for (int i = 0; i < 2000; ++i) many += line + "\n";
    struct Case {
        const char* name;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"short", "a\nb\n", false},
        {"exactly the bound", std::string(kMostTagTextBytes - 1, 'y') + "\n", false},
        {"many lines", many, true},
        {"one long line", std::string(kMostTagTextBytes * 2, 'z'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string capped = CappedTagText(c.text);
        if (!c.cut) {
            EXPECT_EQ(capped, c.text);
            continue;
        }
        EXPECT_LT(capped.size(), kMostTagTextBytes + 100);
        const size_t last = capped.rfind("... ");
        ASSERT_NE(last, std::string::npos);
        // What is shown is the text's start, cut at the end of a line.
        EXPECT_EQ(c.text.compare(0, last, capped, 0, last), 0);
        EXPECT_TRUE(last == 0 || capped[last - 1] == '\n');
        const uint64_t leftBytes = c.text.size() - last;
        EXPECT_NE(capped.find(std::to_string(leftBytes) + " bytes of text) not shown"),
                  std::string::npos)
            << capped.substr(last);
    }
    // 2000 lines of 100 bytes, 983 of which fit.
    EXPECT_NE(CappedTagText(many).find("... 1017 more lines"), std::string::npos);
}

TEST(DumpBounds, FiftyOverlappingEntriesOfHalfAMegabyteDumpToAFewTimesTheFile) {
    const std::vector<uint8_t> block = PatternBytes(512 << 10);
    const std::vector<uint8_t> file = OverlappingProfile(block, 50, false);
    iccProfileRW profile;
    Load(profile, file);
    ASSERT_EQ(profile.tagCount, 50);
    const std::string text = DumpText(profile, "overlap.icc", file.size());
    EXPECT_LT(text.size(), 12 * file.size());
    EXPECT_GT(text.size(), 50 * (kMostTagTextBytes / 2));
    size_t notes = 0, cuts = 0;
    for (size_t at = 0;
         (at = text.find("  overlaps the bytes of 'T000'\n", at)) != std::string::npos; ++at)
        ++notes;
    for (size_t at = 0; (at = text.find("bytes of the tag) not shown\n", at)) != std::string::npos;
         ++at)
        ++cuts;
    EXPECT_EQ(notes, 49u);
    EXPECT_EQ(cuts, 50u);
    // The hexadecimal dump still starts with the tag's first bytes.
    const std::string first = HexDumpText(block.data(), 16);
    EXPECT_NE(text.find("    " + first.substr(0, first.size() - 1)), std::string::npos);

    const std::string json = JsonText(DumpJson(profile, "overlap.icc", file.size()));
    EXPECT_LT(json.size(), 16 * file.size());
    const nlohmann::json parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["tags"][1]["overlaps"], "T000");
    EXPECT_FALSE(parsed["tags"][0].contains("overlaps"));
}

// A curve of 65536 entries named by 40 entries: each value lists 4096 entries and counts
// them all; without the bound the JSON would be over a hundred times the file.
TEST(DumpBounds, ValuesOfHugeCurvesListAFewThousandEntriesAndCountThemAll) {
    std::vector<uint16_t> entries(65536);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = uint16_t(i * 65535 / (entries.size() - 1));
    std::vector<uint8_t> block = CurvTag(entries);
    // Room for the shorter entries to hold the whole curve as well.
    block.resize(block.size() + 4 * 40, 0);
    const std::vector<uint8_t> file = OverlappingProfile(block, 40, true);
    iccProfileRW profile;
    Load(profile, file);
    ASSERT_EQ(profile.tagCount, 40);
    const nlohmann::json dump =
        nlohmann::json::parse(JsonText(DumpJson(profile, "curves.icc", file.size())));
    const nlohmann::json& value = dump["tags"][0]["value"];
    ASSERT_TRUE(value.is_object()) << dump["tags"][0].dump().substr(0, 300);
    EXPECT_EQ(value["entryCount"], 65536);
    EXPECT_EQ(value["entries"].size(), 4096u);
    EXPECT_EQ(value["entries"][4095], entries[4095]);
    for (const nlohmann::json& tag : dump["tags"]) EXPECT_EQ(tag["value"]["entries"].size(), 4096u);
    EXPECT_LT(JsonText(dump).size(), 12 * file.size());
}

}  // namespace
