// Control ids of the About box and the main window. Every id a window addresses is defined
// once, here or in the other ids_*.h headers (one section per window); the templates, the
// windows and the tests use these names, never the numbers.
#pragma once

#include "resources/standard_ids.h"

// About box (IDD_ABOUTBOX): only OK is addressed.

// Main window (IDD_PRISOLT_DIALOG).
inline constexpr int kIdcBrowse = 1000;
inline constexpr int kIdcTagList = 1002;
inline constexpr int kIdcFilePath = 1075;
inline constexpr int kIdcSaveAs = 1196;
inline constexpr int kIdcModify = 1292;
inline constexpr int kIdcTagTableGroup = 1189;
inline constexpr int kIdcDecimal = 1190;
inline constexpr int kIdcHexadecimal = 1191;
// The header panel's value fields; the header editor shows some of them too.
inline constexpr int kIdcSize = 1004;
inline constexpr int kIdcCmmType = 1003;
inline constexpr int kIdcVersion = 1005;
inline constexpr int kIdcDeviceClass = 1006;
inline constexpr int kIdcColorSpace = 1007;
inline constexpr int kIdcPcs = 1008;
inline constexpr int kIdcDate = 1009;
inline constexpr int kIdcMagic = 1010;
inline constexpr int kIdcPlatform = 1011;
inline constexpr int kIdcFlags = 1012;
inline constexpr int kIdcManufacturer = 1013;
inline constexpr int kIdcModel = 1014;
inline constexpr int kIdcAttributes = 1015;
inline constexpr int kIdcIntent = 1018;
inline constexpr int kIdcIlluminant = 1017;
inline constexpr int kIdcCreator = 1016;
inline constexpr int kIdcProfileId = 1188;
