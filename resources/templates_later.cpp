// Templates of the viewers that later windows build on: curve, XYZ, named colour, the LUT
// property pages and the LUT folder dialog.
#include "resources/resource_tables.h"

namespace {

// Used by the stand-alone dialogs below. The property pages get kDlgChild through Page instead,
// because they sit inside another window.
constexpr uint32_t kModalStyle = kDlgCaption | kDlgSysMenu | kDlgModalFrame;

// Builds an empty text control with an id, for a value that is filled in later. Label takes no id,
// so it suits only text that stays as it is.
ControlTemplate Field(int id, int x, int y, int cx, int cy, uint32_t style = 0) {
    return Control(id, ControlKind::Static, "", x, y, cx, cy, style);
}

// Ids here run in blocks that the two loops compute from a base number. The blocks touch one
// another, so a row cannot be added without giving out new ids.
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
    // Row k has label 1107 + k and value 1090 + k, so the last row uses 1109 and 1092. A fourth
    // row would take 1110 and 1093, which are the first ids of the device rows below.
    for (int k = 0; k < 3; ++k) {
        c.push_back(Control(1107 + k, ControlKind::Static, pcs[k], 37, 112 + 11 * k, 26, 8));
        c.push_back(Field(1090 + k, 71, 112 + 11 * k, 99, 8));
    }
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Device Coordinates:", 7, 151, 206, 97));
    // Channels 0 to 7 use labels 1110 to 1117 and values 1093 to 1100. A ninth channel would take
    // 1101, already the number of device planes. The last row ends at 246 (161 + 77 + 8), just
    // inside the group box, which ends at 248.
    for (int k = 0; k < 8; ++k) {
        c.push_back(Control(1110 + k, ControlKind::Static, "Channel " + std::to_string(k) + ":", 27,
                            161 + 11 * k, 42, 8));
        c.push_back(Field(1093 + k, 75, 161 + 11 * k, 105, 8));
    }
    c.push_back(Button(1, "OK", 232, 228, 50, 14, kCtlDefault));
    // Cancel keeps its usual number but starts hidden and disabled, so OK is the only button the
    // user can press.
    c.push_back(Button(2, "Cancel", 232, 210, 50, 14, kCtlHidden | kCtlDisabled));
    return t;
}

// Some ids, such as 1085, also occur in NamedColour. An id needs to be unique only within its own
// dialog, so look controls up through the right window.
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
    // The fixed 0 stands under the left end of the scroll bar and field 1186 under its right end,
    // so only the upper end of the range has to be filled in.
    c.push_back(Label("0", 107, 49, 8, 8));
    c.push_back(Field(1186, 199, 49, 18, 8));
    c.push_back(Field(1187, 215, 36, 24, 8));
    c.push_back(Control(1185, ControlKind::GroupBox, "", 7, 60, 294, 179));
    const char* labels[] = {"Language Code:", "Country Code:", "Length in Bytes (decimal and hex):",
                            "Offset in Bytes (decimal and hex):"};
    // Rows stand at 74, 90, 106 and 122 with values 1180 to 1183. The next id, 1184, is the list
    // box below, so a fifth row would clash with it.
    for (int k = 0; k < 4; ++k) {
        c.push_back(Label(labels[k], 17, 74 + 16 * k, 128, 8));
        c.push_back(Field(1180 + k, 151, 74 + 16 * k, 60, 8));
    }
    c.push_back(Label("Unicode Characters:", 17, 136, 109, 8));
    // kCtlSorted asks for lines in text order, not in the order they are added. Lines that must
    // keep their sequence need a beginning that sorts that way.
    c.push_back(Control(1184, ControlKind::ListBox, "", 7, 146, 294, 92,
                        kCtlSorted | kCtlVScroll | kCtlHScroll | kCtlBorder | kCtlNotify |
                            kCtlNoIntegralHeight | kCtlTabStop));
    return t;
}

// Only the four buttons are template controls. They stand in a column from 305 to 355, and the
// space to the left stays free.
DialogTemplate CurveDialog() {
    DialogTemplate t = Dialog(108, "Curve Tag", 362, 223, "MS Sans Serif", kModalStyle);
    t.controls = {
        Button(1194, "&Export...", 305, 141, 50, 14),
        Button(1195, "&Import...", 305, 159, 50, 14),
        Button(1, "&OK", 305, 177, 50, 14, kCtlDefault),
        Button(2, "&Cancel", 305, 195, 50, 14),
    };
    return t;
}

DialogTemplate XyzDialog() {
    DialogTemplate t = Dialog(109, "CIE XYZ Tag", 330, 224, "MS Sans Serif", kModalStyle);
    // Fixes the column and size shared by the three input boxes, so that only id and height on the
    // page vary. Field takes the same 283 and 39 for the two values beneath them.
    auto edit = [](int id, int y) {
        return Control(id, ControlKind::Edit, "", 283, y, 39, 12,
                       kCtlBorder | kCtlAutoHScroll | kCtlTabStop);
    };
    // Capital X, Y and Z can be typed in, while small x and y are plain text because they follow
    // from them: x = X / (X + Y + Z). A small z is not needed, since it is 1 - x - y.
    t.controls = {
        Button(1, "&OK", 273, 172, 50, 14, kCtlDefault),
        Button(2, "&Cancel", 273, 193, 50, 14),
        Label("X:", 272, 22, 8, 8),
        edit(1202, 17),
        Label("Y:", 272, 38, 8, 8),
        edit(1203, 34),
        Label("Z:", 272, 55, 8, 8),
        edit(1204, 52),
        Label("x:", 272, 70, 8, 8),
        Field(1205, 283, 68, 39, 12),
        Label("y:", 272, 87, 8, 8),
        Field(1206, 283, 86, 39, 12),
        Label("The dashed triangle is the sRGB gamut.", 71, 7, 126, 8),
    };
    return t;
}

// The labels differ in start and width so that all six end at 52, for example 26 + 26, 12 + 40 and
// 7 + 45. A label with new text needs both numbers worked out again to stay aligned.
DialogTemplate FolderDialog() {
    DialogTemplate t = Dialog(132, "Import/Export CLUT", 291, 153, "MS Sans Serif", kModalStyle);
    // The file names are controls with ids, and so are the labels 1199 and 1200, which lets code
    // replace their text. The "..." button starts disabled and has to be enabled before it can be
    // used.
    t.controls = {
        Label("Folder to save CLUT:", 7, 7, 68, 8),
        Control(1118, ControlKind::Edit, "", 7, 21, 210, 13,
                kCtlBorder | kCtlAutoHScroll | kCtlTabStop),
        Button(1119, "...", 220, 20, 15, 13, kCtlDisabled),
        Label("Header:", 26, 46, 26, 8),
        Control(1197, ControlKind::Static, "header.txt", 64, 46, 153, 12),
        Control(1199, ControlKind::Static, "Input Curve:", 12, 62, 40, 8),
        Control(1126, ControlKind::Static, "InputCurves.txt", 64, 62, 153, 12),
        Label("Matrix:", 30, 78, 22, 8),
        Control(1127, ControlKind::Static, "Matrix.txt", 64, 78, 153, 12),
        Label("\"M\" Curve", 18, 94, 34, 8),
        Control(1201, ControlKind::Static, "MCurves.txt", 64, 94, 153, 12),
        Label("CLUT:", 30, 110, 22, 8),
        Control(1128, ControlKind::Static, "CLUT.txt", 64, 110, 153, 12),
        Control(1200, ControlKind::Static, "Output Curve:", 7, 127, 45, 8),
        Control(1129, ControlKind::Static, "OutputCurves.txt", 64, 127, 153, 12),
        Button(1, "OK", 234, 106, 50, 14, kCtlDefault),
        Button(2, "Cancel", 234, 124, 50, 14),
    };
    return t;
}

// Fixes the height at 234 so that pages of one set fit the same frame. The width must match too:
// pages 104 to 107 use 396, pages 112 to 117 use 392.
DialogTemplate Page(int id, const char* caption, int cx) {
    return Dialog(id, caption, cx, 234, "MS Sans Serif", kDlgChild);
}

DialogTemplate LutInfoPage() {
    DialogTemplate t = Page(104, "LUT Info", 396);
    auto& c = t.controls;
    const char* labels[] = {"LUT Type:",        "Input Channels:", "Input Entries:",
                            "Output Channels:", "Output Entries:", "CLUT Points:"};
    const int labelWidths[] = {35, 50, 42, 56, 48, 43};
    // Each entry holds x, width and id in that order, while Field takes the id first. The loop
    // therefore reads index 2 before 0 and 1.
    const int fields[][3] = {{77, 65, 1019}, {77, 56, 1020}, {77, 55, 1021},
                             {76, 69, 1022}, {78, 57, 1023}, {76, 57, 1024}};
    // The label, width and field tables are read with the same k, so a new row needs an entry in
    // all three and a higher limit here.
    for (int k = 0; k < 6; ++k) {
        c.push_back(Label(labels[k], 16, 15 + 16 * k, labelWidths[k], 8));
        c.push_back(Field(fields[k][2], fields[k][0], 15 + 16 * k, fields[k][1], 8));
    }
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Matrix:", 16, 114, 189, 62));
    const int columns[] = {22, 81, 140};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            // Ids run down each column before moving right: column 1, row 2 gives 1025 + 3 + 2 =
            // 1030, drawn at x 81, y 158. Code that fills the cells row by row has to swap the
            // indices or the matrix appears transposed.
            c.push_back(Field(1025 + 3 * col + row, columns[col], 132 + 13 * row, 33, 8));
        }
    }
    c.push_back(Button(1195, "Import...", 16, 186, 50, 14));
    // Export is 1130 on this page, while CurveDialog and MlutInfoPage use 1194. Import is 1195 in
    // all three.
    c.push_back(Button(1130, "Export...", 16, 203, 50, 14));
    return t;
}

DialogTemplate LutClutPage() {
    DialogTemplate t = Page(106, "CLUT", 396);
    auto& c = t.controls;
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Nodes:", 7, 8, 291, 218));
    // The ids come from tables because they are not consecutive: 1041 is followed by 1055, and
    // 1056 by 1232. Computing them from the channel number would hit other controls. MlutClutPage
    // uses the same twelve for its bars.
    const int bars[] = {1034, 1037, 1038, 1039, 1040, 1041, 1055, 1056, 1232, 1233, 1234, 1235};
    const int indexEdits[] = {1211, 1212, 1213, 1214, 1215, 1216,
                              1217, 1218, 1236, 1237, 1238, 1239};
    // Bars and edit boxes share their x from channel 1 on. Only channel 0 differs, 33 against 31,
    // which is why there are two tables.
    const int barX[] = {33, 53, 75, 97, 119, 141, 163, 185, 207, 229, 251, 273};
    const int editX[] = {31, 53, 75, 97, 119, 141, 163, 185, 207, 229, 251, 273};
    // Each table needs twelve entries, one per channel. A channel gets a name above its bar and an
    // edit box below it, at 205, clear of the bar's end at 197 (35 + 162).
    for (int k = 0; k < 12; ++k) {
        c.push_back(Label("Ch" + std::to_string(k), barX[k], 24, 18, 8));
        c.push_back(Control(bars[k], ControlKind::ScrollBar, "", barX[k], 35, 13, 162,
                            kCtlVertical | kCtlTabStop));
        c.push_back(Control(indexEdits[k], ControlKind::Edit, "", editX[k], 205, 17, 14,
                            kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
    }
    // The fixed 0 is beside the top of the bars because a vertical scroll bar counts downwards.
    // Field 1035 is beside the bottom end.
    c.push_back(Label("0", 19, 36, 8, 8));
    c.push_back(Field(1035, 19, 186, 12, 8));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Values:", 306, 7, 82, 219));
    const int valueEdits[] = {1219, 1220, 1221, 1222, 1223, 1224,
                              1225, 1226, 1240, 1241, 1242, 1243};
    // 1245 is left out between 1244 and 1246, so the last four ids cannot be counted up from 1244.
    const int valueLabels[] = {1048, 1049, 1050, 1051, 1052, 1053,
                               1059, 1060, 1244, 1246, 1247, 1248};
    // Rows are 15 apart, so the twelfth starts at 184 and ends at 196, above the button at 205. A
    // thirteenth would start at 199 and run into it.
    for (int k = 0; k < 12; ++k) {
        int y = 19 + 15 * k;
        c.push_back(Control(valueEdits[k], ControlKind::Edit, "", 315, y, 27, 12,
                            kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
        // The text starts 2 units lower than the edit box, to line up with the number inside its
        // border.
        c.push_back(Field(valueLabels[k], 347, y + 2, 37, 8));
    }
    c.push_back(Button(1227, "Accept Change", 318, 205, 61, 14));
    return t;
}

DialogTemplate MlutInfoPage() {
    DialogTemplate t = Page(112, "LUT Info", 392);
    auto& c = t.controls;
    c.push_back(Field(1137, 7, 7, 58, 8));
    c.push_back(Field(1131, 71, 7, 208, 8));
    c.push_back(Label("Input Channels:", 7, 23, 58, 8));
    c.push_back(Field(1150, 71, 23, 92, 8));
    c.push_back(Label("Output Channels:", 7, 39, 58, 8));
    c.push_back(Field(1151, 71, 39, 92, 8));
    c.push_back(Label("Offsets from the beginning of the tag (decimal and hex):", 7, 58, 201, 8));
    const char* parts[] = {
        "B Curves:", "Matrix:", "M Curves:", "Mulitdimensional LUT:", "A Curves:"};
    // Rows use 1132 to 1136. The next id, 1137, is already the field at the top of the page, so a
    // sixth part needs an id from elsewhere.
    for (int k = 0; k < 5; ++k) {
        c.push_back(Label(parts[k], 19, 75 + 17 * k, 75, 8, kCtlRight));
        c.push_back(Field(1132 + k, 110, 75 + 17 * k, 97, 8));
    }
    c.push_back(Button(1195, "Import...", 7, 180, 50, 14));
    c.push_back(Button(1194, "Export...", 7, 199, 50, 14));
    return t;
}

DialogTemplate MatrixPage() {
    DialogTemplate t = Page(114, "Matrix", 392);
    auto& c = t.controls;
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "3x3 matrix:", 7, 22, 220, 110));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Offsets:", 234, 22, 93, 110));
    // One entry per matrix element: label position, id, and the x of the value. Ids follow 1136 +
    // n from e2 to e12, as in e5 = 1141, but e1 is 1149, so they are listed and not computed.
    struct Element {
        const char* label;
        int lx, ly, id, fx;
    } elements[] = {
        {"e1: ", 16, 43, 1149, 31},   {"e2:", 85, 43, 1138, 99},    {"e3:", 152, 43, 1139, 166},
        {"e4:", 16, 75, 1140, 32},    {"e5:", 85, 75, 1141, 100},   {"e6:", 152, 75, 1142, 167},
        {"e7:", 16, 110, 1143, 32},   {"e8:", 85, 110, 1144, 100},  {"e9:", 152, 110, 1145, 167},
        {"e10:", 248, 43, 1146, 266}, {"e11:", 248, 75, 1147, 267}, {"e12:", 248, 110, 1148, 267},
    };
    // The label stops 1 unit short of its value: for e10, 266 - 248 - 1 = 17. The values read N/A
    // until something else is set.
    for (const Element& e : elements) {
        c.push_back(Label(e.label, e.lx, e.ly, e.fx - e.lx - 1, 8));
        c.push_back(Control(e.id, ControlKind::Static, "N/A", e.fx, e.ly, 46, 11));
    }
    return t;
}

// Resembles LutClutPage with its twelve bars, but the numbers around them are plain text instead
// of edit boxes, so nothing can be typed in here.
DialogTemplate MlutClutPage() {
    DialogTemplate t = Page(116, "Multidimensional LUT", 392);
    auto& c = t.controls;
    c.push_back(Label("Precision: ", 7, 7, 40, 8));
    c.push_back(Control(1152, ControlKind::Static, "N/A", 49, 7, 82, 8));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Nodes:", 7, 20, 304, 202));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Values:", 319, 20, 62, 202));
    const int bars[] = {1034, 1037, 1038, 1039, 1040, 1041, 1055, 1056, 1232, 1233, 1234, 1235};
    // The spacing is uneven, 25 units at first and 21 to 24 towards the end, so the positions have
    // to be listed.
    const int barX[] = {23, 48, 73, 98, 123, 148, 173, 198, 222, 243, 267, 291};
    const int maxLabels[] = {1161, 1162, 1163, 1164, 1165, 1166,
                             1167, 1168, 1253, 1254, 1255, 1256};
    const int posLabels[] = {1036, 1043, 1044, 1045, 1046, 1047,
                             1057, 1058, 1257, 1258, 1259, 1260};
    // The same ids as valueLabels in LutClutPage, again without 1245.
    const int values[] = {1048, 1049, 1050, 1051, 1052, 1053, 1059, 1060, 1244, 1246, 1247, 1248};
    for (int k = 0; k < 12; ++k) {
        c.push_back(Label("CH" + std::to_string(k), barX[k], 34, 18, 8));
        c.push_back(Control(bars[k], ControlKind::ScrollBar, "", barX[k], 45, 12, 154,
                            kCtlVertical | kCtlTabStop));
        c.push_back(Control(maxLabels[k], ControlKind::Static, "0", barX[k], 189, 18, 8));
        c.push_back(Control(posLabels[k], ControlKind::Static, "0", barX[k], 206, 18, 8));
    }
    c.push_back(Control(1169, ControlKind::Static, "0", 13, 46, 8, 8));
    for (int k = 0; k < 12; ++k) c.push_back(Field(values[k], 327, 37 + 15 * k, 48, 8));
    return t;
}

}  // namespace

// The pages made by Page alone, 105, 107, 113, 115 and 117, hold no controls. Their captions are
// the only text these templates give them.
std::vector<DialogTemplate> LaterViewerTemplates() {
    return {LutInfoPage(),
            Page(105, "Input Channels", 396),
            LutClutPage(),
            Page(107, "Output Channels", 396),
            CurveDialog(),
            XyzDialog(),
            NamedColour(),
            FolderDialog(),
            MultiLocalized(),
            MlutInfoPage(),
            Page(113, "\"B\" Curve", 392),
            MatrixPage(),
            Page(115, "\"M\" Curve", 392),
            MlutClutPage(),
            Page(117, "\"A\" Curve", 392)};
}
