#include "reports/hex_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Letters and digits print as themselves. Only ASCII ones: a dump is no place to guess the
// character set of bytes that are usually binary.
bool IsPrintableInDump(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string FormatHexLine(int32_t lineIndex, const uint8_t* bytes, int count) {
    count = std::clamp(count, 0, kHexLineBytes);
    if (!bytes) count = 0;
    char cell[16];
    // %08X and %02X: eight and two upper-case digits with leading zeros.
    std::snprintf(cell, sizeof cell, "%08X   ", uint32_t(lineIndex) * 16u);
    std::string line = cell;
    for (int i = 0; i < kHexLineBytes; ++i) {
        line += i == kHexLineBytes / 2 ? " - " : " ";
        // Past the tag's end the file holds other bytes: the cell stays blank.
        if (i < count) {
            std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
            line += cell;
        } else {
            line += "  ";
        }
    }
    line += "    ";
    for (int i = 0; i < count; ++i) line += IsPrintableInDump(bytes[i]) ? char(bytes[i]) : '.';
    return line;
}

int64_t HexLineCount(int64_t byteCount) {
    if (byteCount <= 0) return 0;
    return (byteCount + kHexLineBytes - 1) / kHexLineBytes;
}

std::string HexDumpLine(const uint8_t* bytes, int64_t byteCount, int64_t lineIndex) {
    if (lineIndex < 0 || lineIndex >= HexLineCount(byteCount)) return {};
    const int64_t start = lineIndex * kHexLineBytes;
    const int count = int(std::min<int64_t>(kHexLineBytes, byteCount - start));
    return FormatHexLine(int32_t(lineIndex), bytes + start, count);
}
