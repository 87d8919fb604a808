/*
 * Copies the text in one pass, completing lone line-break characters and leaving existing pairs
 * intact.
 */
#include "reports/line_endings.h"

std::string ToCrLfLineEndings(const std::string& text) {
    std::string out;
    out.reserve(2 * text.size() + 10);
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        // The i > 0 test also keeps out.back() from running on an empty string.
        if (c == '\n' && i > 0 && out.back() != '\r') {
            out += "\r\n";
            continue;
        }
        out += c;
        if (c == '\r' && i + 1 < n && text[i + 1] != '\n') out += '\n';
    }
    return out;
}
