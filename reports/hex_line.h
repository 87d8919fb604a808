// One line of a hexadecimal dump: offset, sixteen byte values and the printable characters.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kHexLineBytes = 16;

// Line lineIndex of a dump, made of the count (1 to 16) bytes at bytes; the cells beyond count
// are blank, so that the characters column stays in place. Reads only the given bytes.
std::string FormatHexLine(int32_t lineIndex, const uint8_t* bytes, int count);

// How many lines a dump of byteCount bytes has (a short last line counts).
int64_t HexLineCount(int64_t byteCount);
// Line lineIndex of a dump of the byteCount bytes at bytes.
std::string HexDumpLine(const uint8_t* bytes, int64_t byteCount, int64_t lineIndex);
