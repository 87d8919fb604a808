// Template and control ids of the image window. The template and the window both take them
// from here.
#pragma once

inline constexpr int IDD_IMAGE_VIEW = 190;
inline constexpr int kIdcImageMode = 1900;
inline constexpr int kIdcImageIntent = 1901;
inline constexpr int kIdcImageBlackPoint = 1902;
inline constexpr int kIdcImageProofProfile = 1903;
inline constexpr int kIdcImageProofName = 1904;
inline constexpr int kIdcImageGamutWarning = 1905;
inline constexpr int kIdcImageOpen = 1906;
inline constexpr int kIdcImagePicker = 1907;
inline constexpr int kIdcImageZoomOut = 1908;
inline constexpr int kIdcImageZoomIn = 1909;
inline constexpr int kIdcImageZoomFit = 1910;
inline constexpr int kIdcImageZoomText = 1911;
inline constexpr int kIdcImageStatus = 1912;

// The items of the view box, in the order of ViewMode.
inline constexpr const char* kImageModeItems[] = {"As tagged", "Untagged (sRGB assumed)",
                                                  "Proof for..."};
