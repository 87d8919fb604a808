// Templates of the About box (100) and the main window (102).
#include "resources/ids_main_window.h"
#include "resources/resource_tables.h"

namespace {

// OK stands at the top right, beside the text, so the long notice can use the full width below it:
// 40 + 180 = 220, a margin of 7 in a width of 227.
DialogTemplate AboutBox() {
    DialogTemplate t = Dialog(IDD_ABOUTBOX, "About Prisolt", 227, 101, "MS Sans Serif",
                              kDlgCaption | kDlgSysMenu | kDlgModalFrame);
    // The icon is built as a variable first because its picture is set through iconId, a member
    // that this call to Control leaves alone. It has to be set before the list below copies the
    // control.
    ControlTemplate icon = Control(kIdStatic, ControlKind::Icon, "", 11, 17, 20, 20);
    icon.iconId = IDR_MAINFRAME;
    t.controls = {
        icon,
        Label("Prisolt Version 0.1", 40, 10, 119, 8),
        Label("Last updated: December 2026", 40, 22, 119, 8),
        Label("Additional Information:", 40, 38, 119, 8),
        Label("Prisolt is provided freely and without liability of any kind. Problem "
              "reports, comments and suggestions are welcome on the project's issue tracker.",
              40, 50, 180, 40),
        Button(IDOK, "OK", 170, 7, 50, 14, kCtlDefault | kCtlGroup),
    };
    return t;
}

// Header values fill the left half, from 7 to 205, and the tag table the right half, from 210 to
// 435. Both group boxes end at 248, above the bottom buttons at 254.
DialogTemplate MainWindow() {
    DialogTemplate t = Dialog(IDD_PRISOLT_DIALOG, "Prisolt", 442, 275, "MS Sans Serif",
                              kDlgCaption | kDlgSysMenu | kDlgMinimizeBox);
    t.controls.push_back(Button(kIdcBrowse, "&Browse...", 7, 7, 50, 14));
    t.controls.push_back(
        Control(kIdcFilePath, ControlKind::Static, "", 60, 7, 327, 14, kCtlSunken));
    t.controls.push_back(Button(kIdcSaveAs, "Save As...", 390, 7, 45, 14));
    t.controls.push_back(
        Control(kIdStatic, ControlKind::GroupBox, "Header Info:", 7, 26, 198, 222));
    // Runs parallel to labels: entry n of one belongs to entry n of the other. Reordering or
    // inserting in only one table would put values beside the wrong names.
    const int valueIds[] = {
        kIdcSize,       kIdcCmmType, kIdcVersion,    kIdcDeviceClass, kIdcColorSpace,   kIdcPcs,
        kIdcDate,       kIdcMagic,   kIdcPlatform,   kIdcFlags,       kIdcManufacturer, kIdcModel,
        kIdcAttributes, kIdcIntent,  kIdcIlluminant, kIdcCreator,     kIdcProfileId};
    const char* labels[] = {
        "Size:",      "CMM Type:", "Version:",    "Device Class:", "Color Space:",  "PCS:",
        "Date:",      "Magic:",    "Platform:",   "Flags:",        "Manufacturer:", "Model:",
        "Attribute:", "Intent:",   "Illuminant:", "Creator:",      "Profile ID:"};
    // The limit of 17 is written out and must equal the length of both tables. The last row stands
    // at 39 + 11 * 16 = 215 and ends at 223. One more row would cover 226 to 234 and run into the
    // Modify button at 230.
    for (int row = 0; row < 17; ++row) {
        int y = 39 + 11 * row;
        t.controls.push_back(Label(labels[row], 14, y, 44, 8, kCtlRight));
        t.controls.push_back(Control(valueIds[row], ControlKind::Static, "", 62, y, 138, 8));
    }
    t.controls.push_back(Button(kIdcModify, "Modify...", 78, 230, 50, 14));
    t.controls.push_back(
        Control(kIdcTagTableGroup, ControlKind::GroupBox, "Tag Table:", 210, 26, 225, 222));
    t.controls.push_back(Control(kIdcTagList, ControlKind::ListView, "", 210, 38, 225, 190,
                                 kCtlReport | kCtlBorder | kCtlTabStop));
    // kCtlGroup starts the radio group here. Hexadecimal has no such flag and so belongs to the
    // same group, which makes the two exclude each other.
    t.controls.push_back(Control(kIdcDecimal, ControlKind::RadioButton, "Decimal", 249, 234, 58, 10,
                                 kCtlGroup | kCtlTabStop));
    t.controls.push_back(
        Control(kIdcHexadecimal, ControlKind::RadioButton, "Hexadecimal", 319, 234, 58, 10));
    // Hidden and disabled, so it cannot be clicked. Its kCtlGroup flag still matters: it ends the
    // radio group, so the order of these controls must stay.
    t.controls.push_back(
        Button(IDOK, "&OK", 156, 254, 50, 14, kCtlHidden | kCtlDisabled | kCtlGroup));
    t.controls.push_back(Button(IDCANCEL, "&Close", 257, 254, 50, 14));
    t.controls.push_back(Button(ID_HELP, "&Help", 333, 254, 50, 14));
    return t;
}

}  // namespace

std::vector<DialogTemplate> MainWindowTemplates() {
    return {AboutBox(), MainWindow()};
}
