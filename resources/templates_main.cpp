// Templates of the About box (100) and the main window (102).
#include "resources/resource_tables.h"

namespace {

DialogTemplate AboutBox() {
    DialogTemplate t = Dialog(IDD_ABOUTBOX, "About Prisolt", 227, 101, "MS Sans Serif",
                              kDlgCaption | kDlgSysMenu | kDlgModalFrame);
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
        Button(1, "OK", 170, 7, 50, 14, kCtlDefault | kCtlGroup),
    };
    return t;
}

DialogTemplate MainWindow() {
    DialogTemplate t = Dialog(IDD_PRISOLT_DIALOG, "Prisolt", 442, 275, "MS Sans Serif",
                              kDlgCaption | kDlgSysMenu | kDlgMinimizeBox);
    t.controls.push_back(Button(1000, "&Browse...", 7, 7, 50, 14));
    t.controls.push_back(Control(1075, ControlKind::Static, "", 60, 7, 327, 14, kCtlSunken));
    t.controls.push_back(Button(1196, "Save As...", 390, 7, 45, 14));
    t.controls.push_back(
        Control(kIdStatic, ControlKind::GroupBox, "Header Info:", 7, 26, 198, 222));
    const int valueIds[] = {1004, 1003, 1005, 1006, 1007, 1008, 1009, 1010, 1011,
                            1012, 1013, 1014, 1015, 1018, 1017, 1016, 1188};
    const char* labels[] = {
        "Size:",      "CMM Type:", "Version:",    "Device Class:", "Color Space:", "PCS:",
        "Date:",      "Magic:",    "Platform:",   "Flags:",        "Manufacture:", "Model:",
        "Attribute:", "Intent:",   "Illuminant:", "Creator:",      "Profile ID:"};
    for (int row = 0; row < 17; ++row) {
        int y = 39 + 11 * row;
        t.controls.push_back(Label(labels[row], 14, y, 44, 8, kCtlRight));
        t.controls.push_back(Control(valueIds[row], ControlKind::Static, "", 62, y, 138, 8));
    }
    t.controls.push_back(Button(1292, "Modify...", 78, 230, 50, 14));
    t.controls.push_back(Control(1189, ControlKind::GroupBox, "Tag Table:", 210, 26, 225, 222));
    t.controls.push_back(Control(1002, ControlKind::ListView, "", 210, 38, 225, 190,
                                 kCtlReport | kCtlBorder | kCtlTabStop));
    t.controls.push_back(Control(1190, ControlKind::RadioButton, "Decimal", 249, 234, 58, 10,
                                 kCtlGroup | kCtlTabStop));
    t.controls.push_back(Control(1191, ControlKind::RadioButton, "Hexadecimal", 319, 234, 58, 10));
    t.controls.push_back(Button(1, "&OK", 156, 254, 50, 14, kCtlHidden | kCtlDisabled | kCtlGroup));
    t.controls.push_back(Button(2, "&Close", 257, 254, 50, 14));
    t.controls.push_back(Button(57670, "&Help", 333, 254, 50, 14));
    return t;
}

}  // namespace

std::vector<DialogTemplate> MainWindowTemplates() {
    return {AboutBox(), MainWindow()};
}
