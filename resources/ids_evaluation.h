// Template and control ids of the evaluation windows: the gamut view, its 3D solid and the
// colour calculator. The templates and the windows both take them from here.
#pragma once

inline constexpr int IDD_GAMUT_VIEW = 160;
inline constexpr int kIdcGamutIntent = 1400;
inline constexpr int kIdcGamutPlotKind = 1401;
inline constexpr int kIdcGamutLightness = 1402;
inline constexpr int kIdcGamutFigures = 1403;
inline constexpr int kIdcGamutSecondProfile = 1404;
inline constexpr int kIdcGamutBlackPoint = 1405;
inline constexpr int kIdcGamutOpen3d = 1406;

// The 3D gamut window: the solid on the left, its controls in a column on the right.
inline constexpr int IDD_GAMUT_3D = 162;
inline constexpr int kIdcGamut3dIntent = 1420;
inline constexpr int kIdcGamut3dSlice = 1421;
inline constexpr int kIdcGamut3dLightness = 1422;
inline constexpr int kIdcGamut3dBlackPoint = 1423;
inline constexpr int kIdcGamut3dFigures = 1424;
inline constexpr int kIdcGamut3dSecondProfile = 1425;
inline constexpr int kIdcGamut3dReset = 1426;
inline constexpr int kIdcGamut3dExportMesh = 1427;
inline constexpr int kIdcGamut3dSavePng = 1428;
// Where the column of controls begins, in dialog units.
inline constexpr int kGamut3dControlsColumnUnits = 330;

inline constexpr int IDD_COLOUR_CALCULATOR = 161;
inline constexpr int kIdcCalcDirection = 1411;
inline constexpr int kIdcCalcInputLabel = 1412;
inline constexpr int kIdcCalcInput = 1413;
inline constexpr int kIdcCalcCalculate = 1414;
inline constexpr int kIdcCalcResults = 1415;
inline constexpr int kIdcCalcBlackPoint = 1416;
// What the patches are painted for: the display's profile or sRGB.
inline constexpr int kIdcCalcPatchSpace = 1417;

// The check box of every window that evaluates colour: black point compensation between the
// profile and the PCS, off so that colours go through the profile's own tables.
inline constexpr const char* kBlackPointItem = "&Black point compensation";

// The items of the combo boxes, in their order.
inline constexpr const char* kIntentItems[] = {"Perceptual", "Media-Relative Colorimetric",
                                               "Saturation", "ICC-Absolute Colorimetric"};
inline constexpr int kPlotKindChromaticity = 0;
inline constexpr int kPlotKindAbSlice = 1;
