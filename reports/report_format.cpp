/*
 * Formats in two passes, one to measure and one to print, and spells signatures out as characters.
 */
#include "reports/report_format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the printing pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (needed > 0) {
        // One byte more for the closing NUL, which assign then leaves out.
        std::vector<char> buffer(size_t(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), size_t(needed));
    }
    va_end(again);
    return text;
}

std::string SignatureChars(uint32_t signature) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(signature >> shift);
        if (c == 0) break;
        text += c;
    }
    return text;
}
