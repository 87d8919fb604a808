// printf-style formatting into a std::string of any length, for the report texts.
#pragma once

#include <cstdint>
#include <string>

[[gnu::format(printf, 1, 2)]] std::string FormatText(const char* format, ...);

// A signature as its four characters, first character first; stops early at a zero byte.
std::string SignatureChars(uint32_t signature);
