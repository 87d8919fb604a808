/*
 * Joins report texts under a heading, first measuring how many fit and then copying those.
 */
#include "reports/report_flood.h"

#include "reports/report_format.h"

std::string FloodText(size_t count, const char* what, const std::vector<std::string>& texts) {
    std::string joined = FormatText("%zu %s shown in one window.\n\n", count, what);
    size_t shown = 0;
    size_t total = joined.size();
    // The added byte pays for the separator. The first text that does not fit ends the selection,
    // even if a later one is shorter.
    while (shown < texts.size() && total + texts[shown].size() + 1 <= kMostFloodTextBytes)
        total += texts[shown++].size() + 1;
    joined.reserve(total);
    for (size_t k = 0; k < shown; ++k) {
        if (k > 0) joined += '\n';
        joined += texts[k];
    }
    if (shown < texts.size())
        joined += FormatText("\n... %zu more %s not shown.\n", texts.size() - shown, what);
    return joined;
}
