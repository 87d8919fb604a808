// What the findings window shows: the check of the profile in memory, one row per finding
// and the summary above them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/validate.h"

inline constexpr const char* kValidateItem = "&Validate...";
inline constexpr const char* kFindingsCaption = "Validation";

struct FindingsColumn {
    const char* heading;
    int width;  // pixels at the dialog font's size
};
inline constexpr FindingsColumn kFindingsColumns[] = {
    {"Severity", 60}, {"Code", 150}, {"Tag", 45}, {"Message", 330}, {"Clause", 165},
};
// The column of the messages, which widens to its longest message.
inline constexpr int kFindingsMessageColumn = 3;

struct FindingRow {
    std::string severity, code, tag, message, clause;
    // The tag table entry the finding concerns, -1 for the header and the whole file.
    int32_t tagIndex = -1;
};

std::vector<FindingRow> FindingRows(const std::vector<iccFinding>& findings);

// "2 errors, 1 warning and 3 notes." or "No findings: the profile passes every check.",
// followed, for a profile with unsaved changes, by what the check of the file adds.
std::string FindingsSummary(const std::vector<iccFinding>& findings, bool unsavedChanges);

// The bytes of the profile file at path, or of the profile inside the image it is; empty when
// there are none to read.
std::vector<uint8_t> ProfileBytesAsRead(const std::string& path);

// The check as the window runs it: with the file's bytes while the profile in memory is the
// file as opened, so that it finds what the command line finds; without them (the layout is
// made anew on saving) once it holds changes.
std::vector<iccFinding> CheckProfileInMemory(iccProfileRW& profile, const std::string& path,
                                             bool unsavedChanges);
