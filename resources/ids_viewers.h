// Dialog and control ids of the curve, XYZ, named colour and multi-localized text viewers.
#pragma once

#include "resources/standard_ids.h"

// Curve viewer.
inline constexpr int IDD_CURVE = 108;
inline constexpr int kIdcCurveExport = 1194;
inline constexpr int kIdcCurveImport = 1195;

// Curve set viewer: the channel curves of a video card gamma tag or a multi-process curve set.
inline constexpr int IDD_CURVE_SET = 120;
inline constexpr int kIdcCurveSetValues = 1440;
inline constexpr int kIdcCurveSetBytes = 1441;
// Shown for a multi-process tag with CLUT elements: opens their node browser.
inline constexpr int kIdcCurveSetClutNodes = 1442;

// XYZ viewer.
inline constexpr int IDD_CIE_XYZ = 109;
inline constexpr int kIdcXyzX = 1202;
inline constexpr int kIdcXyzY = 1203;
inline constexpr int kIdcXyzZ = 1204;
inline constexpr int kIdcChromaticityX = 1205;
inline constexpr int kIdcChromaticityY = 1206;

// Named colour viewer.
inline constexpr int IDD_NAMED_COLOR = 131;
inline constexpr int kIdcColourScroll = 1083;
inline constexpr int kIdcVendorFlag = 1084;
inline constexpr int kIdcColourCount = 1085;
inline constexpr int kIdcNamePrefix = 1086;
inline constexpr int kIdcNameSuffix = 1087;
inline constexpr int kIdcColourIndex = 1088;
inline constexpr int kIdcRootName = 1089;
inline constexpr int kIdcPcsValue0 = 1090;  // 1090 to 1092
inline constexpr int kPcsValues = 3;
inline constexpr int kIdcDeviceValue0 = 1093;  // 1093 to 1100
inline constexpr int kDeviceValueRows = 8;
inline constexpr int kIdcDeviceCount = 1101;
inline constexpr int kIdcPcsLabel0 = 1107;      // 1107 to 1109
inline constexpr int kIdcChannelLabel0 = 1110;  // 1110 to 1117

// Multi-localized text viewer.
inline constexpr int IDD_MULTI_LOCALIZED = 133;
inline constexpr int kIdcRecordCount = 1085;
inline constexpr int kIdcRecordSize = 1177;
inline constexpr int kIdcRecordScroll = 1178;
inline constexpr int kIdcLanguage = 1180;
inline constexpr int kIdcCountry = 1181;
inline constexpr int kIdcLength = 1182;
inline constexpr int kIdcOffset = 1183;
inline constexpr int kIdcStringList = 1184;
inline constexpr int kIdcRecordGroup = 1185;
inline constexpr int kIdcLastRecord = 1186;
inline constexpr int kIdcRecordShown = 1187;
inline constexpr int kIdcRecordText = 1179;  // the record's string as text
// Shown when the viewer may edit: closes it to edit the record shown.
inline constexpr int kIdcRecordEdit = 1457;
