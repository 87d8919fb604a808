// Templates of the viewers that later windows build on: curve, XYZ, named colour, the LUT
// property pages and the LUT folder dialog.
#include "resources/resource_tables.h"

namespace {

constexpr uint32_t kModalStyle = kDlgCaption | kDlgSysMenu | kDlgModalFrame;

ControlTemplate Field(int id, int x, int y, int cx, int cy, uint32_t style = 0) {
    return Control(id, ControlKind::Static, "", x, y, cx, cy, style);
}

DialogTemplate NamedColour() {
    DialogTemplate t = Dialog(131, "Named Color Tag", 289, 256, "MS Sans Serif", kModalStyle);
    auto& c = t.controls;
    c.push_back(Label("Vendor specific flag:", 7, 7, 85, 8));
    c.push_back(Field(1084, 100, 7, 146, 8));
    c.push_back(Label("Count of named colors:", 7, 18, 85, 8));
    c.push_back(Field(1085, 100, 18, 146, 8));
    c.push_back(Label("Number of device planes:", 7, 29, 85, 8));
    c.push_back(Field(1101, 100, 29, 146, 8));
    c.push_back(Label("Prefix of each color name:", 7, 40, 85, 8));
    c.push_back(Field(1086, 100, 40, 146, 8));
    c.push_back(Label("Suffix of each color name:", 7, 51, 85, 8));
    c.push_back(Field(1087, 100, 51, 146, 8));
    c.push_back(Label("Color #:", 7, 70, 30, 8));
    c.push_back(Control(1083, ControlKind::ScrollBar, "", 42, 68, 139, 11, kCtlTabStop));
    c.push_back(Control(1088, ControlKind::Edit, "", 183, 67, 29, 12,
                        kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
    c.push_back(Label("Root name:", 7, 84, 42, 8));
    c.push_back(Field(1089, 58, 85, 99, 8));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "PCS Coordinates:", 7, 101, 206, 45));
    const char* pcs[] = {"L* or X:", "a* or Y:", "b* or Z:"};
    for (int k = 0; k < 3; ++k) {
        c.push_back(Control(1107 + k, ControlKind::Static, pcs[k], 37, 112 + 11 * k, 26, 8));
        c.push_back(Field(1090 + k, 71, 112 + 11 * k, 99, 8));
    }
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Device Coordinates:", 7, 151, 206, 97));
    for (int k = 0; k < 8; ++k) {
        c.push_back(Control(1110 + k, ControlKind::Static, "Channel " + std::to_string(k) + ":", 27,
                            161 + 11 * k, 42, 8));
        c.push_back(Field(1093 + k, 75, 161 + 11 * k, 105, 8));
    }
    c.push_back(Button(1, "OK", 232, 228, 50, 14, kCtlDefault));
    c.push_back(Button(2, "Cancel", 232, 210, 50, 14, kCtlHidden | kCtlDisabled));
    return t;
}

DialogTemplate MultiLocalized() {
    DialogTemplate t =
        Dialog(133, "MultiLocalizedUnicodeType", 308, 250, "MS Sans Serif", kModalStyle);
    auto& c = t.controls;
    c.push_back(Button(1, "OK", 251, 7, 50, 14, kCtlDefault));
    c.push_back(Button(2, "Cancel", 251, 24, 50, 14, kCtlHidden));
    c.push_back(Label("Number of Names:", 7, 7, 87, 8));
    c.push_back(Field(1085, 104, 7, 86, 8));
    c.push_back(Label("Name Record Size:", 7, 19, 87, 8));
    c.push_back(Field(1177, 104, 19, 86, 8));
    c.push_back(Label("Select Name Record:", 7, 38, 87, 8));
    c.push_back(Control(1178, ControlKind::ScrollBar, "", 104, 35, 105, 11, kCtlTabStop));
    c.push_back(Label("0", 107, 49, 8, 8));
    c.push_back(Field(1186, 199, 49, 18, 8));
    c.push_back(Field(1187, 215, 36, 24, 8));
    c.push_back(Control(1185, ControlKind::GroupBox, "", 7, 60, 294, 179));
    const char* labels[] = {"Language Code:", "Country Code:", "Length in Bytes (decimal and hex):",
                            "Offset in Bytes (decimal and hex):"};
    for (int k = 0; k < 4; ++k) {
        c.push_back(Label(labels[k], 17, 74 + 16 * k, 128, 8));
        c.push_back(Field(1180 + k, 151, 74 + 16 * k, 60, 8));
    }
    c.push_back(Label("Unicode Characters:", 17, 136, 109, 8));
    c.push_back(Control(1184, ControlKind::ListBox, "", 7, 146, 294, 92,
                        kCtlSorted | kCtlVScroll | kCtlHScroll | kCtlBorder | kCtlNotify |
                            kCtlNoIntegralHeight | kCtlTabStop));
    return t;
}

}  // namespace

std::vector<DialogTemplate> LaterViewerTemplates() {
    return {NamedColour(), MultiLocalized()};
}
