/*
 * Turns repair plans and version conversions into the texts their windows show. These functions
 * only read their arguments and keep no state, so a row or summary can be rebuilt after each tick.
 */
#include "app/repair_text.h"

#include "model/encoding.h"

RepairRow RepairRowFor(const iccRepair& repair, bool chosen) {
    const iccFinding& f = repair.finding;
    RepairRow row;
    // A finding without a mend shows kMendNone whatever chosen says; the tick matters only for the
    // others.
    row.mark = !repair.Mendable() ? kMendNone : chosen ? kMendChosen : kMendLeft;
    row.severity = SeverityName(f.severity);
    row.code = f.code;
    // A tag of 0 means the finding has no tag to name, and its cell stays empty.
    row.tag = f.tag ? SignatureToText(f.tag) : "";
    row.action = repair.text;
    return row;
}

namespace {

// Only exactly 1 takes the singular: "1 finding", but "0 findings" and "2 findings".
std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Each line brings its own leading line break, so the result follows straight after a colon, and
// an empty list adds nothing.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n- " + line;
    return text;
}

}  // namespace

std::string RepairSummary(const std::vector<iccRepair>& plan, const std::vector<bool>& chosen) {
    if (plan.empty()) return "No findings: there is nothing to mend.";
    size_t mendable = 0, picked = 0;
    for (size_t i = 0; i < plan.size(); ++i) {
        if (!plan[i].Mendable()) continue;
        ++mendable;
        // The bool adds 0 or 1. A chosen list shorter than plan counts its missing places as not
        // chosen.
        picked += i < chosen.size() && chosen[i];
    }
    return Count(plan.size(), "finding", "findings") + ": " + std::to_string(mendable) +
           " can be mended, " + std::to_string(picked) +
           " chosen. Space or a double-click chooses a mend; the preview shows what changes.";
}

std::string ConversionQuestion(const iccConversion& conversion) {
    return "Saving as version " + std::to_string(conversion.targetVersion) +
           " changes:" + Lines(conversion.changes) +
           "\n\nThe profile in memory stays as it is. "
           "Save the converted copy?";
}

std::string ConversionRefusal(const iccConversion& conversion) {
    return "The profile cannot be saved as version " + std::to_string(conversion.targetVersion) +
           ":" + Lines(conversion.refusals);
}
