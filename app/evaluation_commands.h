// The main window's evaluation commands: the gamut view and its 3D solid, the colour calculator
// and the round-trip report, each on the profile in memory (edits included, nothing saved).
#pragma once

#include <string>

#include "platform/win_types.h"

class CPrisoltDlg;
class CMenu;

// Items of the window menu, after About.
inline constexpr UINT kIdmGamutView = 0x0020;
inline constexpr UINT kIdmColourCalculator = 0x0030;
inline constexpr UINT kIdmRoundTrip = 0x0040;
inline constexpr UINT kIdmGamut3d = 0x0050;
inline constexpr const char* kGamutViewItem = "&Gamut...";
inline constexpr const char* kGamut3dItem = "Gamut &3D...";
inline constexpr const char* kColourCalculatorItem = "Colour &Calculator...";
inline constexpr const char* kRoundTripItem = "&Round-Trip Accuracy...";
inline constexpr const char* kNothingToEvaluateText = "Open a profile first.";
// View > Image: the image the profile came from, or one the user chooses.
inline constexpr UINT kIdmImageView = 0xE1A0;
inline constexpr const char* kImageViewItem = "&Image...";

void AppendEvaluationCommands(CMenu& menu);
// Runs the command of id; false when id is none of them.
bool RunEvaluationCommand(CPrisoltDlg& window, UINT id);

void ShowGamutView(CPrisoltDlg& window);
void ShowGamut3d(CPrisoltDlg& window);
void ShowColourCalculator(CPrisoltDlg& window);
void ShowRoundTripReport(CPrisoltDlg& window);
// The image window on the image the main window's profile came from, described by the profile
// in memory so that an edit shows at once; on an image the user chooses when the profile came
// from a profile file.
void ShowImageView(CPrisoltDlg& window);
// The report text: the profile in memory, then the file as it was opened when it differs.
std::string RoundTripReportText(const std::string& inMemory, const std::string& asOpened);
