// Control ids of the hexadecimal dump, the large text window and the header editor.
#pragma once

#include "resources/ids_main_window.h"
#include "resources/standard_ids.h"

// Hexadecimal dump (IDD_HEX).
inline constexpr int kIdcHexList = 1081;

// Large text window (IDD_LARGE_TEXT).
inline constexpr int kIdcLargeText = 1261;
// Shown when the window reports a tag: opens the dump of the tag's bytes.
inline constexpr int kIdcLargeTextBytes = 1262;
// Shown when the window reports a multi-process tag with CLUT elements: opens their node
// browser.
inline constexpr int kIdcLargeTextClutNodes = 1443;
// Shown when the window's text can be made again another way (a report with an option): the
// check box of that option.
inline constexpr int kIdcLargeTextOption = 1444;
// Shown when the text can be edited: closes the window with this id to edit it (never shown
// with the option, whose place it shares).
inline constexpr int kIdcLargeTextEdit = 1445;

// Dictionary window (IDD_DICT): the entries of a 'dict' tag in a table.
inline constexpr int IDD_DICT = 137;
inline constexpr int kIdcDictList = 1263;
inline constexpr int kIdcDictValues = 1264;
inline constexpr int kIdcDictBytes = 1265;
// Shown when the window edits the profile's metadata: each closes it to add an entry, or to edit
// or remove the one selected.
inline constexpr int kIdcDictAdd = 1470;
inline constexpr int kIdcDictEdit = 1471;
inline constexpr int kIdcDictRemove = 1472;

// Header editor (IDD_EDIT_HEADER); its value fields are the main window's kIdcSize,
// kIdcDeviceClass, kIdcColorSpace, kIdcPcs, kIdcMagic, kIdcIlluminant and kIdcProfileId.
inline constexpr int kIdcEditCmm = 1277;
inline constexpr int kIdcEditVersion = 1278;
inline constexpr int kIdcEditDate = 1281;
inline constexpr int kIdcEditTime = 1293;
inline constexpr int kIdcEditPlatform = 1282;
inline constexpr int kIdcComboEmbedded = 1266;
inline constexpr int kIdcComboDependence = 1283;
inline constexpr int kIdcEditManufacturer = 1284;
inline constexpr int kIdcEditModel = 1285;
inline constexpr int kIdcComboAttribute0 = 1286;  // 1286-1289: attribute bits 0-3
inline constexpr int kIdcComboIntent = 1290;
inline constexpr int kIdcEditCreator = 1291;
