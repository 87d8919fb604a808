#include "reports/report_flood.h"

#include "reports/report_format.h"

std::string FloodText(size_t count, const char* what, const std::vector<std::string>& texts) {
    size_t total = 0;
    for (const std::string& text : texts) total += text.size() + 1;
    std::string joined = FormatText("%zu %s shown in one window.\n\n", count, what);
    joined.reserve(joined.size() + total);
    for (size_t k = 0; k < texts.size(); ++k) {
        if (k > 0) joined += '\n';
        joined += texts[k];
    }
    return joined;
}
