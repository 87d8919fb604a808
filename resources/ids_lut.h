// Dialog and control ids of the lookup-table inspectors' pages and their folder dialog.
#pragma once

#include <array>
#include <cstddef>

#include "resources/standard_ids.h"

// The most input or output channels a page shows.
inline constexpr int kLutPageChannels = 12;
using ChannelIds = std::array<int, kLutPageChannels>;

// lut8/lut16 "LUT Info" page.
inline constexpr int IDD_LUT_INFO_PAGE = 104;
inline constexpr int kIdcLutType = 1019;
inline constexpr int kIdcLutInputChannels = 1020;
inline constexpr int kIdcLutInputEntries = 1021;
inline constexpr int kIdcLutOutputChannels = 1022;
inline constexpr int kIdcLutOutputEntries = 1023;
inline constexpr int kIdcLutGridPoints = 1024;
inline constexpr int kIdcLutMatrix0 = 1025;  // 1025 to 1033, column by column
inline constexpr int kIdcLutExport = 1130;
inline constexpr int kIdcLutImport = 1195;
// The label that shows matrix element e(row, column).
constexpr int LutMatrixControlId(int row, int column) {
    return kIdcLutMatrix0 + 3 * column + row;
}

// lut8/lut16 input and output table plots.
inline constexpr int IDD_LUT_INPUT_PAGE = 105;
inline constexpr int IDD_LUT_OUTPUT_PAGE = 107;

// lut8/lut16 "CLUT" page.
inline constexpr int IDD_LUT_CLUT_PAGE = 106;
inline constexpr int kIdcLutMaxIndex = 1035;
inline constexpr int kIdcAcceptChange = 1227;
inline constexpr ChannelIds kClutScrollBars = {1034, 1037, 1038, 1039, 1040, 1041,
                                               1055, 1056, 1232, 1233, 1234, 1235};
inline constexpr ChannelIds kLutIndexEdits = {1211, 1212, 1213, 1214, 1215, 1216,
                                              1217, 1218, 1236, 1237, 1238, 1239};
inline constexpr ChannelIds kLutValueEdits = {1219, 1220, 1221, 1222, 1223, 1224,
                                              1225, 1226, 1240, 1241, 1242, 1243};
inline constexpr ChannelIds kLutValueLabels = {1048, 1049, 1050, 1051, 1052, 1053,
                                               1059, 1060, 1244, 1246, 1247, 1248};

// lutAToB/lutBToA "LUT Info" page.
inline constexpr int IDD_MLUT_INFO_PAGE = 112;
inline constexpr int kIdcMlutType = 1137;
inline constexpr int kIdcMlutChain = 1131;
inline constexpr int kIdcMlutInputChannels = 1150;
inline constexpr int kIdcMlutOutputChannels = 1151;
// B curves, matrix, M curves, CLUT, A curves.
inline constexpr std::array<int, 5> kMlutOffsetFields = {1132, 1133, 1134, 1135, 1136};
inline constexpr int kIdcMlutExport = 1194;
inline constexpr int kIdcMlutImport = 1195;

// lutAToB/lutBToA curve plots.
inline constexpr int IDD_MLUT_B_CURVE_PAGE = 113;
inline constexpr int IDD_MLUT_M_CURVE_PAGE = 115;
inline constexpr int IDD_MLUT_A_CURVE_PAGE = 117;

// lutAToB/lutBToA "Matrix" page: e1 ... e12.
inline constexpr int IDD_MLUT_MATRIX_PAGE = 114;
inline constexpr ChannelIds kMlutMatrixFields = {1149, 1138, 1139, 1140, 1141, 1142,
                                                 1143, 1144, 1145, 1146, 1147, 1148};

// lutAToB/lutBToA "Multidimensional LUT" page.
inline constexpr int IDD_MLUT_CLUT_PAGE = 116;
inline constexpr int kIdcMlutPrecision = 1152;
inline constexpr int kIdcMlutMinIndex = 1169;
inline constexpr ChannelIds kMlutScrollBars = kClutScrollBars;
inline constexpr ChannelIds kMlutPositionLabels = {1036, 1043, 1044, 1045, 1046, 1047,
                                                   1057, 1058, 1257, 1258, 1259, 1260};
inline constexpr ChannelIds kMlutMaxIndexLabels = {1161, 1162, 1163, 1164, 1165, 1166,
                                                   1167, 1168, 1253, 1254, 1255, 1256};
inline constexpr ChannelIds kMlutValueFields = kLutValueLabels;

// Folder dialog of the export and import.
inline constexpr int IDD_DUMP_CLUT = 132;
inline constexpr int kIdcClutFolder = 1118;
inline constexpr int kIdcClutBrowse = 1119;
inline constexpr int kIdcHeaderFile = 1197;
inline constexpr int kIdcInputCurveLabel = 1199;
inline constexpr int kIdcInputCurveFile = 1126;
inline constexpr int kIdcMatrixFile = 1127;
inline constexpr int kIdcMCurveFile = 1201;
inline constexpr int kIdcClutFile = 1128;
inline constexpr int kIdcOutputCurveLabel = 1200;
inline constexpr int kIdcOutputCurveFile = 1129;

// Node browser of a multi-process tag's CLUT elements (IDD_MPET_CLUT): the element, its grid,
// per input channel a label, an index edit, a scroll bar and the index range, then the node
// and the values of its output channels. Channel slots come in two columns of eight.
inline constexpr int IDD_MPET_CLUT = 138;
inline constexpr int kIdcMpetClutElement = 1450;
inline constexpr int kIdcMpetClutGrid = 1451;
inline constexpr int kIdcMpetClutNode = 1452;
inline constexpr int kIdcMpetClutValues = 1453;
inline constexpr int kMpetClutChannelSlots = 16;
inline constexpr int kMpetClutSlotRows = 8;
using MpetChannelIds = std::array<int, kMpetClutChannelSlots>;
// Ids first, first + 1, ... of one kind of control, channel 0 first.
constexpr MpetChannelIds MpetChannelIdsFrom(int first) {
    MpetChannelIds ids{};
    for (int k = 0; k < kMpetClutChannelSlots; ++k) ids[std::size_t(k)] = first + k;
    return ids;
}
inline constexpr MpetChannelIds kMpetClutChannelLabels = MpetChannelIdsFrom(1460);
inline constexpr MpetChannelIds kMpetClutIndexEdits = MpetChannelIdsFrom(1480);
inline constexpr MpetChannelIds kMpetClutScrollBars = MpetChannelIdsFrom(1500);
inline constexpr MpetChannelIds kMpetClutRanges = MpetChannelIdsFrom(1520);
