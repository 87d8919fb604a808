// The texts of the Repair window and of Save As Version: one row per finding with its mend or
// the reason it needs a person, the summary above them, and the questions and refusals of a
// conversion.
#pragma once

#include <string>
#include <vector>

#include "model/profile_repair.h"
#include "model/version_convert.h"

inline constexpr const char* kRepairItem = "&Repair...";
inline constexpr const char* kRepairCaption = "Repair";
inline constexpr const char* kSaveAsVersion2Item = "Save As Version &2...";
inline constexpr const char* kSaveAsVersion4Item = "Save As Version &4...";

// The first column: whether the mend is chosen, or that the finding has none.
inline constexpr const char* kMendChosen = "[x]";
inline constexpr const char* kMendLeft = "[ ]";
inline constexpr const char* kMendNone = "person";

struct RepairColumn {
    const char* heading;
    int width;  // pixels at the dialog font's size
};
inline constexpr RepairColumn kRepairColumns[] = {
    {"Mend", 50}, {"Severity", 60}, {"Code", 160}, {"Tag", 45}, {"Mend, or why a person", 380},
};

struct RepairRow {
    std::string mark;
    std::string severity;
    std::string code;
    std::string tag;
    std::string action;
};

RepairRow RepairRowFor(const iccRepair& repair, bool chosen);
// "3 findings: 2 can be mended, 1 chosen. Space chooses a mend." and the like.
std::string RepairSummary(const std::vector<iccRepair>& plan, const std::vector<bool>& chosen);

// What the conversion changes, with the question whether to save; or why it cannot be made.
std::string ConversionQuestion(const iccConversion& conversion);
std::string ConversionRefusal(const iccConversion& conversion);
