// Templates of the evaluation windows: the gamut view (160), the colour calculator (161), the 3D
// gamut window (162) and the image window (190).
#include "resources/ids_evaluation.h"
#include "resources/ids_image.h"
#include "resources/resource_tables.h"

namespace {

// The four dialogs of this file share this frame, so a flag added here changes all of them.
constexpr uint32_t kResizableStyle = kDlgCaption | kDlgSysMenu | kDlgModalFrame;

// The height is fixed at 60 although rows follow closely: in GamutView one list starts at 7 and
// the next at 25. The extra units are room for the opened list. The items keep the order given, so
// code that reads the choice by position depends on that order.
ControlTemplate DropList(int id, int x, int y, int cx, std::initializer_list<std::string> items) {
    return Control(id, ControlKind::ComboBox, "", x, y, cx, 60, kCtlDropList | kCtlTabStop, items);
}

// The controls form one column from 262 to 493, which leaves a margin of 7 in a width of 500 and
// keeps the area left of 262 free of controls. The positions are plain numbers, so moving the
// column means changing them one by one.
DialogTemplate GamutView() {
    DialogTemplate t = Dialog(IDD_GAMUT_VIEW, "Gamut", 500, 250, "MS Sans Serif", kResizableStyle);
    auto& c = t.controls;
    c.push_back(Label("Intent:", 262, 9, 40, 8));
    // Reads entries 0 to 3 of kIntentItems, so that table needs at least four entries. Gamut3d and
    // ImageView rely on the same four.
    c.push_back(DropList(kIdcGamutIntent, 305, 7, 118,
                         {kIntentItems[0], kIntentItems[1], kIntentItems[2], kIntentItems[3]}));
    c.push_back(Label("Plot:", 262, 27, 40, 8));
    c.push_back(DropList(kIdcGamutPlotKind, 305, 25, 118, {"CIE 1931 x,y", "a* b* at L*"}));
    c.push_back(Label("L*:", 262, 45, 40, 8));
    c.push_back(Control(kIdcGamutLightness, ControlKind::Edit, "50", 305, 43, 40, 12,
                        kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
    c.push_back(Label("Volume in CIELAB and how much of it the profile covers:", 262, 62, 231, 8));
    // The list ends at 193 (73 + 120), 5 units above the check box at 198. kCtlNoIntegralHeight
    // keeps the full height instead of cutting it down to whole lines.
    c.push_back(
        Control(kIdcGamutFigures, ControlKind::ListBox, "", 262, 73, 231, 120,
                kCtlBorder | kCtlVScroll | kCtlHScroll | kCtlNoIntegralHeight | kCtlTabStop));
    c.push_back(Control(kIdcGamutBlackPoint, ControlKind::CheckBox, kBlackPointItem, 262, 198, 231,
                        10, kCtlTabStop));
    c.push_back(Button(kIdcGamutSecondProfile, "Second &Profile...", 262, 212, 75, 14));
    c.push_back(Button(kIdcGamutOpen3d, "&3D View...", 341, 212, 60, 14));
    // 1 is the number of IDOK, so this Close button answers as OK.
    c.push_back(Button(1, "&Close", 443, 229, 50, 14, kCtlDefault));
    return t;
}

DialogTemplate Gamut3d() {
    DialogTemplate t = Dialog(IDD_GAMUT_3D, "Gamut 3D", 480, 270, "MS Sans Serif", kResizableStyle);
    auto& c = t.controls;
    // Every control is placed from x, and w is the width of the column, so the whole column moves
    // with the constant. To keep a margin of 7 in a width of 480, x may be at most 330, since 330
    // + 143 = 473.
    const int x = kGamut3dControlsColumnUnits, w = 143;
    c.push_back(Label("Intent:", x, 9, 26, 8));
    c.push_back(DropList(kIdcGamut3dIntent, x + 27, 7, w - 27,
                         {kIntentItems[0], kIntentItems[1], kIntentItems[2], kIntentItems[3]}));
    c.push_back(Control(kIdcGamut3dSlice, ControlKind::CheckBox, "&Slice at L*:", x, 27, 70, 10,
                        kCtlTabStop));
    c.push_back(Control(kIdcGamut3dLightness, ControlKind::Edit, "50", x + 74, 26, 40, 12,
                        kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
    c.push_back(Control(kIdcGamut3dBlackPoint, ControlKind::CheckBox, kBlackPointItem, x, 44, w, 10,
                        kCtlTabStop));
    c.push_back(
        Control(kIdcGamut3dFigures, ControlKind::ListBox, "", x, 60, w, 66,
                kCtlBorder | kCtlVScroll | kCtlHScroll | kCtlNoIntegralHeight | kCtlTabStop));
    // Two buttons of 70 with a gap of 3 fill the column exactly: 70 + 3 + 70 = 143. A new w
    // therefore needs new numbers in both button rows.
    c.push_back(Button(kIdcGamut3dSecondProfile, "Second &Profile...", x, 132, 70, 14));
    c.push_back(Button(kIdcGamut3dReset, "&Reset View", x + 73, 132, 70, 14));
    c.push_back(Button(kIdcGamut3dExportMesh, "&Export Mesh...", x, 150, 70, 14));
    c.push_back(Button(kIdcGamut3dSavePng, "Save P&NG...", x + 73, 150, 70, 14));
    c.push_back(Label("Drag or arrow keys: turn", x, 172, w, 8));
    c.push_back(Label("Wheel or + and -: zoom", x, 182, w, 8));
    c.push_back(Label("Home: the first view", x, 192, w, 8));
    c.push_back(Button(1, "&Close", x + w - 50, 249, 50, 14, kCtlDefault));
    return t;
}

DialogTemplate ColourCalculator() {
    DialogTemplate t = Dialog(IDD_COLOUR_CALCULATOR, "Colour Calculator", 440, 190, "MS Sans Serif",
                              kResizableStyle);
    auto& c = t.controls;
    c.push_back(Label("Direction:", 7, 9, 45, 8));
    c.push_back(DropList(kIdcCalcDirection, 55, 7, 120, {"Device to PCS", "PCS (Lab) to device"}));
    // Unlike the plain labels, this one has its own id, so code can find it and change its text.
    // The starting text fits the first direction, device to PCS.
    c.push_back(
        Control(kIdcCalcInputLabel, ControlKind::Static, "Device values (0 to 1):", 7, 27, 240, 8));
    c.push_back(Control(kIdcCalcInput, ControlKind::Edit, "", 7, 38, 240, 12,
                        kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
    // Calculate is the default button here, not Close, so Enter in the input field works out the
    // values instead of ending the window.
    c.push_back(Button(kIdcCalcCalculate, "C&alculate", 253, 37, 50, 14, kCtlDefault));
    c.push_back(Label("Every intent the profile holds:", 7, 57, 160, 8));
    c.push_back(
        Control(kIdcCalcResults, ControlKind::ListBox, "", 7, 68, 376, 95,
                kCtlBorder | kCtlVScroll | kCtlHScroll | kCtlNoIntegralHeight | kCtlTabStop));
    c.push_back(Control(kIdcCalcBlackPoint, ControlKind::CheckBox, kBlackPointItem, 7, 171, 150, 10,
                        kCtlTabStop));
    c.push_back(Control(kIdcCalcPatchSpace, ControlKind::Static, "", 160, 172, 220, 8));
    // 2 is the number of IDCANCEL, which leaves the OK number unused in this window.
    c.push_back(Button(2, "&Close", 383, 169, 50, 14));
    return t;
}

// The settings rows end at 40 and the next control starts at 228, so a band 188 units high stays
// free of controls in between.
DialogTemplate ImageView() {
    DialogTemplate t = Dialog(IDD_IMAGE_VIEW, "Image", 470, 314, "MS Sans Serif", kResizableStyle);
    auto& c = t.controls;
    c.push_back(Label("View:", 7, 9, 30, 8));
    c.push_back(DropList(kIdcImageMode, 40, 7, 110,
                         {kImageModeItems[0], kImageModeItems[1], kImageModeItems[2]}));
    c.push_back(Label("Intent:", 160, 9, 30, 8));
    c.push_back(DropList(kIdcImageIntent, 192, 7, 118,
                         {kIntentItems[0], kIntentItems[1], kIntentItems[2], kIntentItems[3]}));
    c.push_back(Control(kIdcImageBlackPoint, ControlKind::CheckBox, kBlackPointItem, 318, 8, 145,
                        10, kCtlTabStop));
    c.push_back(Button(kIdcImageProofProfile, "&Proof Profile...", 7, 26, 70, 14));
    c.push_back(
        Control(kIdcImageProofName, ControlKind::Static, "No proof profile", 82, 28, 228, 10));
    c.push_back(Control(kIdcImageGamutWarning, ControlKind::CheckBox, "&Gamut warning", 318, 28,
                        145, 10, kCtlTabStop));
    c.push_back(Control(kIdcImagePicker, ControlKind::ListBox, "", 7, 228, 300, 64,
                        kCtlBorder | kCtlVScroll | kCtlNoIntegralHeight | kCtlTabStop));
    c.push_back(Control(kIdcImageStatus, ControlKind::Static, "", 7, 297, 300, 8));
    c.push_back(Button(kIdcImageZoomOut, "-", 315, 228, 20, 14));
    // The zoom row is packed with gaps of 3: 315 to 335, 338 to 358, 361 to 391. The zoom text
    // then ends at 463, the same right edge as Close, so a wider button means shifting its
    // neighbours.
    c.push_back(Button(kIdcImageZoomIn, "+", 338, 228, 20, 14));
    c.push_back(Button(kIdcImageZoomFit, "&Fit", 361, 228, 30, 14));
    c.push_back(Control(kIdcImageZoomText, ControlKind::Static, "", 396, 231, 67, 8));
    c.push_back(Button(kIdcImageOpen, "&Open Image...", 315, 276, 70, 14));
    c.push_back(Button(2, "&Close", 413, 293, 50, 14));
    return t;
}

}  // namespace

std::vector<DialogTemplate> EvaluationTemplates() {
    return {GamutView(), Gamut3d(), ColourCalculator(), ImageView()};
}
