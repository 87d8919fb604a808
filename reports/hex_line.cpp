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
    uint8_t b[kHexLineBytes] = {};
    if (bytes && count > 0) std::memcpy(b, bytes, size_t(count));
    char text[96];
    // %08X and %02X: eight and two upper-case digits with leading zeros.
    std::snprintf(text, sizeof text,
                  "%08X    %02X %02X %02X %02X %02X %02X %02X %02X - "
                  "%02X %02X %02X %02X %02X %02X %02X %02X    ",
                  uint32_t(lineIndex) * 16u, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8],
                  b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    std::string line = text;
    for (int i = 0; i < count; ++i) line += IsPrintableInDump(b[i]) ? char(b[i]) : '.';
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
