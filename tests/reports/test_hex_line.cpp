/*
 * Checks the hex dump lines: an eight-digit offset, up to sixteen byte values with a hyphen in the
 * middle, and the same bytes as characters. FormatHexLine formats given bytes, while HexLineCount
 * and HexDumpLine split a buffer into such lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

#include "reports/hex_line.h"

// Absent values are left blank and the hyphen stays, so the characters begin in the same column as
// in a full line.
TEST(HexLine, ShortLineShowsSixteenValuesAndOnlyItsCharacters) {
    const uint8_t bytes[] = {0x41, 0x42, 0x00, 0xFF, 0x7A};
    EXPECT_EQ(FormatHexLine(0, bytes, 5),
              "00000000    41 42 00 FF 7A          -                            AB..z");
}

TEST(HexLine, FullLinesAndCharacterClasses) {
    struct Case {
        int32_t index;
        std::string bytes;
        std::string line;
    };
    // The offset is the index times sixteen, printed unsigned: 0x0FFFFFFF gives FFFFFFF0. Only
    // ASCII letters and digits appear as themselves here; the blank and the punctuation become
    // dots.
    const Case cases[] = {
        {1, "desc\0\0\0\0 Az09.-_~"s.substr(0, 16),
         "00000010    64 65 73 63 00 00 00 00 - 20 41 7A 30 39 2E 2D 5F    desc.....Az09..."},
        {0x0FFFFFFF, "\x80\xC0\xE9\xFFzzzzzzzzzzzz",
         "FFFFFFF0    80 C0 E9 FF 7A 7A 7A 7A - 7A 7A 7A 7A 7A 7A 7A 7A    ....zzzzzzzzzzzz"},
        {2, "A", "00000020    41                      -                            A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatHexLine(c.index, reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                int(c.bytes.size())),
                  c.line);
}

TEST(HexLine, DumpsSplitIntoLinesOfSixteen) {
    std::vector<uint8_t> bytes(33);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t('a' + i % 26);
    struct Case {
        int64_t count;
        int64_t lines;
    };
    // The count is rounded up, so 17 bytes need two lines and 0 bytes none.
    for (const Case c : {Case{0, 0}, {1, 1}, {16, 1}, {17, 2}, {32, 2}, {33, 3}})
        EXPECT_EQ(HexLineCount(c.count), c.lines) << c.count;

    EXPECT_EQ(HexDumpLine(bytes.data(), 32, 0).substr(0, 8), "00000000");
    EXPECT_EQ(HexDumpLine(bytes.data(), 32, 1).substr(0, 8), "00000010");
    EXPECT_EQ(HexDumpLine(bytes.data(), 32, 2), "");
    const std::string last = HexDumpLine(bytes.data(), 33, 2);
    EXPECT_EQ(last, "00000020    67                      -                            g");
    EXPECT_EQ(HexDumpLine(bytes.data(), 33, -1), "");
}
