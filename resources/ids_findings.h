// Template and control ids of the findings window, which lists what the check of the profile
// in memory found. The template and the window both take them from here.
#pragma once

inline constexpr int IDD_FINDINGS = 170;
inline constexpr int kIdcFindingsSummary = 1430;
inline constexpr int kIdcFindingsList = 1431;
inline constexpr int kIdcFindingsOpenTag = 1432;
