// Template and control ids of the evaluation windows: the gamut view and the colour
// calculator. The templates and the windows both take them from here.
#pragma once

inline constexpr int IDD_GAMUT_VIEW = 160;
inline constexpr int kIdcGamutIntent = 1400;
inline constexpr int kIdcGamutPlotKind = 1401;
inline constexpr int kIdcGamutLightness = 1402;
inline constexpr int kIdcGamutFigures = 1403;
inline constexpr int kIdcGamutSecondProfile = 1404;

inline constexpr int IDD_COLOUR_CALCULATOR = 161;
inline constexpr int kIdcCalcDirection = 1411;
inline constexpr int kIdcCalcInputLabel = 1412;
inline constexpr int kIdcCalcInput = 1413;
inline constexpr int kIdcCalcCalculate = 1414;
inline constexpr int kIdcCalcResults = 1415;

// The items of the combo boxes, in their order.
inline constexpr const char* kIntentItems[] = {"Perceptual", "Media-Relative Colorimetric",
                                               "Saturation", "ICC-Absolute Colorimetric"};
inline constexpr int kPlotKindChromaticity = 0;
inline constexpr int kPlotKindAbSlice = 1;
