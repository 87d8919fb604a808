// Template and control ids of the Repair window, which lists the findings of the profile in
// memory with their mends and shows what the chosen mends change before they are applied.
#pragma once

inline constexpr int IDD_REPAIR = 172;
inline constexpr int kIdcRepairSummary = 1460;
inline constexpr int kIdcRepairList = 1461;
inline constexpr int kIdcRepairToggle = 1462;
inline constexpr int kIdcRepairCopyright = 1463;
inline constexpr int kIdcRepairPreview = 1464;
