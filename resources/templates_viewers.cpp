// Templates of the viewers that later windows build on: curve, XYZ, named colour, the LUT
// property pages and the LUT folder dialog.
#include <iterator>

#include "resources/ids_lut.h"
#include "resources/ids_viewers.h"
#include "resources/resource_tables.h"

namespace {

// The free-standing dialogs below pass this style to Dialog; the property pages get kDlgChild from
// Page instead.
constexpr uint32_t kModalStyle = kDlgCaption | kDlgSysMenu | kDlgModalFrame;

// A static that starts empty but has an id of its own, which is what lets window code find it and
// put a value in it. Label takes no id, so text that has to change at run time belongs in a Field
// or in a Control with an id.
ControlTemplate Field(int id, int x, int y, int cx, int cy, uint32_t style = 0) {
    return Control(id, ControlKind::Static, "", x, y, cx, cy, style);
}

// Fixed label and value rows come first, then two blocks whose rows are computed from a base id
// plus the row number. Those ids must therefore stay consecutive in the order of the rows, or a
// value lands beside the wrong label.
DialogTemplate NamedColour() {
    DialogTemplate t =
        Dialog(IDD_NAMED_COLOR, "Named Color Tag", 289, 256, "MS Sans Serif", kModalStyle);
    auto& c = t.controls;
    c.push_back(Label("Vendor specific flag:", 7, 7, 85, 8));
    c.push_back(Field(kIdcVendorFlag, 100, 7, 146, 8));
    c.push_back(Label("Count of named colors:", 7, 18, 85, 8));
    c.push_back(Field(kIdcColourCount, 100, 18, 146, 8));
    c.push_back(Label("Number of device planes:", 7, 29, 85, 8));
    c.push_back(Field(kIdcDeviceCount, 100, 29, 146, 8));
    c.push_back(Label("Prefix of each color name:", 7, 40, 85, 8));
    c.push_back(Field(kIdcNamePrefix, 100, 40, 146, 8));
    c.push_back(Label("Suffix of each color name:", 7, 51, 85, 8));
    c.push_back(Field(kIdcNameSuffix, 100, 51, 146, 8));
    c.push_back(Label("Color #:", 7, 70, 30, 8));
    // The bar runs from x = 42 to 181 and the edit starts at 183, so the two read as one control
    // for picking a colour by dragging or by typing its number.
    c.push_back(
        Control(kIdcColourScroll, ControlKind::ScrollBar, "", 42, 68, 139, 11, kCtlTabStop));
    c.push_back(Control(kIdcColourIndex, ControlKind::Edit, "", 183, 67, 29, 12,
                        kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
    c.push_back(Label("Root name:", 7, 84, 42, 8));
    c.push_back(Field(kIdcRootName, 58, 85, 99, 8));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "PCS Coordinates:", 7, 101, 206, 45));
    // The wording covers both connection spaces, so the labels need no change between Lab and XYZ.
    // There are three strings, hence kPcsValues may not exceed 3.
    const char* pcs[] = {"L* or X:", "a* or Y:", "b* or Z:"};
    for (int k = 0; k < kPcsValues; ++k) {
        c.push_back(
            Control(kIdcPcsLabel0 + k, ControlKind::Static, pcs[k], 37, 113 + 11 * k, 26, 8));
        c.push_back(Field(kIdcPcsValue0 + k, 71, 113 + 11 * k, 99, 8));
    }
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Device Coordinates:", 7, 151, 206, 101));
    // Row k ends at 163 + 11 * k + 8. For k = 7 that is 248, inside the group box, which ends at
    // 252; a ninth row would end at 259, below the box and the dialog's own height of 256. More
    // rows need a taller box and dialog first.
    for (int k = 0; k < kDeviceValueRows; ++k) {
        c.push_back(Control(kIdcChannelLabel0 + k, ControlKind::Static,
                            "Channel " + std::to_string(k) + ":", 27, 163 + 11 * k, 42, 8));
        c.push_back(Field(kIdcDeviceValue0 + k, 75, 163 + 11 * k, 105, 8));
    }
    c.push_back(Button(IDOK, "OK", 232, 228, 50, 14, kCtlDefault));
    // Hidden and disabled in the template, so OK is the one button on show unless window code
    // changes that.
    c.push_back(Button(IDCANCEL, "Cancel", 232, 210, 50, 14, kCtlHidden | kCtlDisabled));
    return t;
}

// Shows one name record at a time: the scroll bar picks the record, and the group box below holds
// its four numbers, its text and the list.
DialogTemplate MultiLocalized() {
    DialogTemplate t = Dialog(IDD_MULTI_LOCALIZED, "MultiLocalizedUnicodeType", 308, 250,
                              "MS Sans Serif", kModalStyle);
    auto& c = t.controls;
    c.push_back(Button(IDOK, "OK", 251, 7, 50, 14, kCtlDefault));
    c.push_back(Button(IDCANCEL, "Cancel", 251, 24, 50, 14, kCtlHidden));
    // Edit and Cancel both start hidden, so the dialog opens with OK alone and window code has to
    // show the other two where editing is wanted.
    c.push_back(Button(kIdcRecordEdit, "&Edit...", 251, 41, 50, 14, kCtlHidden));
    c.push_back(Label("Number of Names:", 7, 7, 87, 8));
    c.push_back(Field(kIdcRecordCount, 104, 7, 86, 8));
    c.push_back(Label("Name Record Size:", 7, 19, 87, 8));
    c.push_back(Field(kIdcRecordSize, 104, 19, 86, 8));
    c.push_back(Label("Select Name Record:", 7, 38, 87, 8));
    c.push_back(
        Control(kIdcRecordScroll, ControlKind::ScrollBar, "", 104, 35, 105, 11, kCtlTabStop));
    // This 0 and the field after it are the scale under the scroll bar, first record at its left
    // end and last record at its right. The field at x = 215 stands beside the bar, clear of both.
    c.push_back(Label("0", 107, 49, 8, 8));
    c.push_back(Field(kIdcLastRecord, 199, 49, 18, 8));
    c.push_back(Field(kIdcRecordShown, 215, 36, 24, 8));
    // The caption is empty here; the id lets window code set it.
    c.push_back(Control(kIdcRecordGroup, ControlKind::GroupBox, "", 7, 60, 294, 179));
    const char* labels[] = {"Language Code:", "Country Code:", "Length in Bytes (decimal and hex):",
                            "Offset in Bytes (decimal and hex):"};
    // The four value fields take the ids from kIdcLanguage upwards in the order of the labels:
    // language, country, length, offset. Reordering the labels alone would put values beside the
    // wrong names.
    for (int k = 0; k < 4; ++k) {
        c.push_back(Label(labels[k], 17, 74 + 16 * k, 128, 8));
        c.push_back(Field(kIdcLanguage + k, 151, 74 + 16 * k, 60, 8));
    }
    c.push_back(Label("Unicode Characters:", 17, 136, 109, 8));
    // The string as text, beside the dump of its bytes.
    c.push_back(Label("Text:", 130, 136, 20, 8));
    // Read-only rather than a static, so a text longer than the 145 units can still be scrolled
    // and selected.
    c.push_back(Control(kIdcRecordText, ControlKind::Edit, "", 152, 134, 145, 11,
                        kCtlBorder | kCtlReadOnly | kCtlAutoHScroll | kCtlTabStop));
    // A sorted list box places added strings by their text, so lines keep the order they were
    // added in only if their text sorts that way. Without kCtlNoIntegralHeight the list would
    // shrink to whole rows; with it the list ends at 146 + 92 = 238, one unit inside the group
    // box.
    c.push_back(Control(kIdcStringList, ControlKind::ListBox, "", 7, 146, 294, 92,
                        kCtlSorted | kCtlVScroll | kCtlHScroll | kCtlBorder | kCtlNotify |
                            kCtlNoIntegralHeight | kCtlTabStop));
    return t;
}

// The buttons are the only controls and stand in a column at x = 305. Everything to the left of it
// is free of controls, so a new one placed there would cover whatever the window draws in that
// area.
DialogTemplate CurveDialog() {
    DialogTemplate t = Dialog(IDD_CURVE, "Curve Tag", 362, 223, "MS Sans Serif", kModalStyle);
    t.controls = {
        Button(kIdcCurveExport, "&Export...", 305, 141, 50, 14),
        Button(kIdcCurveImport, "&Import...", 305, 159, 50, 14),
        Button(IDOK, "&OK", 305, 177, 50, 14, kCtlDefault),
        Button(IDCANCEL, "&Cancel", 305, 195, 50, 14),
    };
    return t;
}

// Same size and button column as CurveDialog, with the same free area on the left. It has no
// Cancel, and OK takes the place at y = 195 that Cancel has there.
DialogTemplate CurveSetDialog() {
    DialogTemplate t = Dialog(IDD_CURVE_SET, "Curves", 362, 223, "MS Sans Serif", kModalStyle);
    // The node button starts hidden and has to be shown by window code. The three others are
    // visible from the start.
    t.controls = {
        Button(kIdcCurveSetClutNodes, "CLUT &nodes...", 305, 141, 50, 14, kCtlHidden),
        Button(kIdcCurveSetValues, "&Values...", 305, 159, 50, 14),
        Button(kIdcCurveSetBytes, "&Bytes...", 305, 177, 50, 14),
        Button(IDOK, "&OK", 305, 195, 50, 14, kCtlDefault),
    };
    return t;
}

// X, Y and Z are edits, while x and y are plain fields: the chromaticities follow from the three
// values, as x = X / (X + Y + Z) and y = Y / (X + Y + Z), so there is nothing to type there.
DialogTemplate XyzDialog() {
    DialogTemplate t = Dialog(IDD_CIE_XYZ, "CIE XYZ Tag", 330, 224, "MS Sans Serif", kModalStyle);
    // Only the id and the height on the page differ between the three edits; the shared x and
    // width keep them in line with the chromaticity fields below.
    auto edit = [](int id, int y) {
        return Control(id, ControlKind::Edit, "", 283, y, 39, 12,
                       kCtlBorder | kCtlAutoHScroll | kCtlTabStop);
    };
    t.controls = {
        Button(IDOK, "&OK", 273, 172, 50, 14, kCtlDefault),
        Button(IDCANCEL, "&Cancel", 273, 193, 50, 14),
        Label("X:", 272, 22, 8, 8),
        edit(kIdcXyzX, 17),
        Label("Y:", 272, 38, 8, 8),
        edit(kIdcXyzY, 34),
        Label("Z:", 272, 55, 8, 8),
        edit(kIdcXyzZ, 52),
        Label("x:", 272, 70, 8, 8),
        Field(kIdcChromaticityX, 283, 68, 39, 12),
        Label("y:", 272, 87, 8, 8),
        Field(kIdcChromaticityY, 283, 86, 39, 12),
        Label("The dashed triangle is the sRGB gamut.", 71, 7, 126, 8),
    };
    return t;
}

// The user gives one folder, and the file names under it are fixed text in statics, not edits.
// Each name has an id, so window code can replace it or read it back. The labels of the input and
// output curves have ids too and can be reworded, unlike the other labels.
DialogTemplate FolderDialog() {
    DialogTemplate t =
        Dialog(IDD_DUMP_CLUT, "Import/Export CLUT", 291, 153, "MS Sans Serif", kModalStyle);
    t.controls = {
        Label("Folder to save CLUT:", 7, 7, 68, 8),
        Control(kIdcClutFolder, ControlKind::Edit, "", 7, 21, 210, 13,
                kCtlBorder | kCtlAutoHScroll | kCtlTabStop),
        Button(kIdcClutBrowse, "...", 220, 20, 15, 13, kCtlDisabled),
        Label("Header:", 26, 46, 26, 8),
        Control(kIdcHeaderFile, ControlKind::Static, "header.txt", 64, 46, 153, 12),
        Control(kIdcInputCurveLabel, ControlKind::Static, "Input Curve:", 12, 62, 40, 8),
        Control(kIdcInputCurveFile, ControlKind::Static, "InputCurves.txt", 64, 62, 153, 12),
        Label("Matrix:", 30, 78, 22, 8),
        Control(kIdcMatrixFile, ControlKind::Static, "Matrix.txt", 64, 78, 153, 12),
        Label("\"M\" Curve", 18, 94, 34, 8),
        Control(kIdcMCurveFile, ControlKind::Static, "MCurves.txt", 64, 94, 153, 12),
        Label("CLUT:", 30, 110, 22, 8),
        Control(kIdcClutFile, ControlKind::Static, "CLUT.txt", 64, 110, 153, 12),
        Control(kIdcOutputCurveLabel, ControlKind::Static, "Output Curve:", 7, 127, 45, 8),
        Control(kIdcOutputCurveFile, ControlKind::Static, "OutputCurves.txt", 64, 127, 153, 12),
        Button(IDOK, "OK", 234, 106, 50, 14, kCtlDefault),
        Button(IDCANCEL, "Cancel", 234, 124, 50, 14),
    };
    return t;
}

// Pages of a property sheet have to be child windows, hence kDlgChild and no frame. The height is
// the same for all of them; the width is 396 for the four LUT pages and 392 for the six MLUT
// pages, so that the pages of one sheet match.
DialogTemplate Page(int id, const char* caption, int cx) {
    return Dialog(id, caption, cx, 234, "MS Sans Serif", kDlgChild);
}

// Six rows of label and value, then a 3x3 matrix and the two file buttons.
DialogTemplate LutInfoPage() {
    DialogTemplate t = Page(IDD_LUT_INFO_PAGE, "LUT Info", 396);
    auto& c = t.controls;
    const char* labels[] = {"LUT Type:",        "Input Channels:", "Input Entries:",
                            "Output Channels:", "Output Entries:", "CLUT Points:"};
    const int labelWidths[] = {35, 50, 42, 56, 48, 43};
    // Each entry is the x, the width and the id of a value field. Entry k belongs to labels[k] and
    // labelWidths[k], so a new row needs an entry in all three arrays and a higher loop bound.
    const int fields[][3] = {{77, 65, kIdcLutType},          {77, 56, kIdcLutInputChannels},
                             {77, 55, kIdcLutInputEntries},  {76, 69, kIdcLutOutputChannels},
                             {78, 57, kIdcLutOutputEntries}, {76, 57, kIdcLutGridPoints}};
    for (int k = 0; k < 6; ++k) {
        c.push_back(Label(labels[k], 16, 15 + 16 * k, labelWidths[k], 8));
        c.push_back(Field(fields[k][2], fields[k][0], 15 + 16 * k, fields[k][1], 8));
    }
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Matrix:", 16, 114, 189, 62));
    const int columns[] = {22, 81, 140};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            // The loops go column by column, but id and position both come from the same row and
            // col, so they agree whatever the loop order. Row 2, column 1 stands at x = 81, y =
            // 132 + 26 = 158.
            c.push_back(Field(LutMatrixControlId(row, col), columns[col], 132 + 13 * row, 33, 8));
        }
    }
    c.push_back(Button(kIdcLutImport, "Import...", 16, 186, 50, 14));
    c.push_back(Button(kIdcLutExport, "Export...", 16, 203, 50, 14));
    return t;
}

// Each channel number k gets a column under Nodes, made of label, bar and index edit, and a row
// under Values. The two sides are independent: the first is about input channels, the second about
// output channels.
DialogTemplate LutClutPage() {
    DialogTemplate t = Page(IDD_LUT_CLUT_PAGE, "CLUT", 396);
    auto& c = t.controls;
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Nodes:", 7, 8, 291, 218));
    // The two position arrays differ only in the first column, where the edit starts two units
    // left of its bar. Both have twelve entries, which is the upper limit for kLutPageChannels on
    // this page.
    const int barX[] = {33, 53, 75, 97, 119, 141, 163, 185, 207, 229, 251, 273};
    const int editX[] = {31, 53, 75, 97, 119, 141, 163, 185, 207, 229, 251, 273};
    for (int k = 0; k < kLutPageChannels; ++k) {
        c.push_back(Label("Ch" + std::to_string(k), barX[k], 24, 18, 8));
        // The ids come from tables instead of a base plus k, so they need not be consecutive, but
        // each table must have an entry for every channel.
        c.push_back(Control(kClutScrollBars[k], ControlKind::ScrollBar, "", barX[k], 35, 13, 162,
                            kCtlVertical | kCtlTabStop));
        c.push_back(Control(kLutIndexEdits[k], ControlKind::Edit, "", editX[k], 205, 17, 14,
                            kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
    }
    // The 0 stands at the top of the bars and the maximum index at their foot, so indices grow
    // downwards. One maximum serves all bars here, while MlutClutPage has one for each channel.
    c.push_back(Label("0", 19, 36, 8, 8));
    c.push_back(Field(kIdcLutMaxIndex, 19, 186, 12, 8));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Values:", 306, 7, 82, 219));
    for (int k = 0; k < kLutPageChannels; ++k) {
        // With twelve channels the last row starts at 19 + 15 * 11 = 184 and ends at 196, just
        // above the button at 205; a thirteenth would run into it. The static sits two units lower
        // to line its text up with the text inside the bordered edit.
        int y = 19 + 15 * k;
        c.push_back(Control(kLutValueEdits[k], ControlKind::Edit, "", 315, y, 27, 12,
                            kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
        c.push_back(Field(kLutValueLabels[k], 347, y + 2, 37, 8));
    }
    c.push_back(Button(kIdcAcceptChange, "Accept Change", 318, 205, 61, 14));
    return t;
}

DialogTemplate MlutInfoPage() {
    DialogTemplate t = Page(IDD_MLUT_INFO_PAGE, "LUT Info", 392);
    auto& c = t.controls;
    c.push_back(Field(kIdcMlutType, 7, 7, 58, 8));
    // As wide as the page allows: the whole chain of a tag stands on one line.
    c.push_back(Field(kIdcMlutChain, 71, 7, 314, 8));
    c.push_back(Label("Input Channels:", 7, 23, 58, 8));
    c.push_back(Field(kIdcMlutInputChannels, 71, 23, 92, 8));
    c.push_back(Label("Output Channels:", 7, 39, 58, 8));
    c.push_back(Field(kIdcMlutOutputChannels, 71, 39, 92, 8));
    c.push_back(Label("Offsets from the beginning of the tag (decimal and hex):", 7, 58, 201, 8));
    // The same order as the offsets have in the tag itself, and kMlutOffsetFields must list its
    // ids in that order as well.
    const char* parts[] = {
        "B Curves:", "Matrix:", "M Curves:", "Mulitdimensional LUT:", "A Curves:"};
    for (int k = 0; k < 5; ++k) {
        c.push_back(Label(parts[k], 19, 75 + 17 * k, 75, 8, kCtlRight));
        c.push_back(Field(kMlutOffsetFields[k], 110, 75 + 17 * k, 97, 8));
    }
    c.push_back(Button(kIdcMlutImport, "Import...", 7, 180, 50, 14));
    c.push_back(Button(kIdcMlutExport, "Export...", 7, 199, 50, 14));
    return t;
}

// Nine matrix elements, e1 to e9 row by row, and in a box of their own the three offsets e10 to
// e12.
DialogTemplate MatrixPage() {
    DialogTemplate t = Page(IDD_MLUT_MATRIX_PAGE, "Matrix", 392);
    auto& c = t.controls;
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "3x3 matrix:", 7, 22, 220, 110));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Offsets:", 234, 22, 93, 110));
    // lx and ly place the label and fx the value, which shares the label's y.
    struct Element {
        const char* label;
        int lx, ly, fx;
    } elements[] = {
        {"e1: ", 16, 43, 31},   {"e2:", 85, 43, 99},    {"e3:", 152, 43, 166},
        {"e4:", 16, 75, 32},    {"e5:", 85, 75, 100},   {"e6:", 152, 75, 167},
        {"e7:", 16, 110, 32},   {"e8:", 85, 110, 100},  {"e9:", 152, 110, 167},
        {"e10:", 248, 43, 266}, {"e11:", 248, 75, 267}, {"e12:", 248, 110, 267},
    };
    for (size_t k = 0; k < std::size(elements); ++k) {
        const Element& e = elements[k];
        // The label fills the space up to one unit before its value: for e1 that is 31 - 16 - 1 =
        // 14 units, for e10 266 - 248 - 1 = 17.
        c.push_back(Label(e.label, e.lx, e.ly, e.fx - e.lx - 1, 8));
        // Element k takes id k of the table, so the table has to follow the order e1 to e12. The
        // N/A remains on the page until a number is written over it.
        c.push_back(Control(kMlutMatrixFields[k], ControlKind::Static, "N/A", e.fx, e.ly, 46, 11));
    }
    return t;
}

// The bars are the only controls here that take input: positions and values are statics, where
// LutClutPage has edits and a button to accept a change.
DialogTemplate MlutClutPage() {
    DialogTemplate t = Page(IDD_MLUT_CLUT_PAGE, "Multidimensional LUT", 392);
    auto& c = t.controls;
    c.push_back(Label("Precision: ", 7, 7, 40, 8));
    c.push_back(Control(kIdcMlutPrecision, ControlKind::Static, "N/A", 49, 7, 82, 8));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Nodes:", 7, 20, 304, 202));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Values:", 319, 20, 62, 202));
    // The spacing is not even, so a position cannot be computed from k. The last column's labels
    // end at 291 + 18 = 309, two units inside the group box; there is no room for a thirteenth.
    const int barX[] = {23, 48, 73, 98, 123, 148, 173, 198, 222, 243, 267, 291};
    for (int k = 0; k < kLutPageChannels; ++k) {
        c.push_back(Label("CH" + std::to_string(k), barX[k], 34, 18, 8));
        // The bars end above their maximum-index labels, which would otherwise cover the
        // down arrows.
        c.push_back(Control(kMlutScrollBars[k], ControlKind::ScrollBar, "", barX[k], 45, 12, 143,
                            kCtlVertical | kCtlTabStop));
        c.push_back(Control(kMlutMaxIndexLabels[k], ControlKind::Static, "0", barX[k], 189, 18, 8));
        c.push_back(Control(kMlutPositionLabels[k], ControlKind::Static, "0", barX[k], 206, 18, 8));
    }
    // One lower end of the scale serves all bars and stands to the left of the first one, level
    // with their tops.
    c.push_back(Control(kIdcMlutMinIndex, ControlKind::Static, "0", 13, 46, 8, 8));
    for (int k = 0; k < kLutPageChannels; ++k)
        c.push_back(Field(kMlutValueFields[k], 327, 37 + 15 * k, 48, 8));
    return t;
}

// Slot k of the channel controls: column k / 8, row k % 8.
void AddMpetClutSlot(std::vector<ControlTemplate>& c, int k) {
    // The fields of a slot are placed relative to this corner. Slot 9 is column 1, row 1, so it
    // starts at x = 142, y = 67. Row 7 ends at 145 + 12 = 157, inside the group box that ends at
    // 162.
    const int x = 14 + 128 * (k / kMpetClutSlotRows), y = 54 + 13 * (k % kMpetClutSlotRows);
    const auto at = [](const MpetChannelIds& ids, int k) { return ids[size_t(k)]; };
    c.push_back(Control(at(kMpetClutChannelLabels, k), ControlKind::Static,
                        "Ch" + std::to_string(k), x, y + 2, 18, 8));
    c.push_back(Control(at(kMpetClutIndexEdits, k), ControlKind::Edit, "", x + 20, y, 24, 12,
                        kCtlBorder | kCtlAutoHScroll | kCtlTabStop));
    c.push_back(Control(at(kMpetClutScrollBars, k), ControlKind::ScrollBar, "", x + 46, y + 1, 52,
                        11, kCtlTabStop));
    c.push_back(Field(at(kMpetClutRanges, k), x + 100, y + 2, 26, 8));
}

// Reads from top to bottom: choose an element, see its grid, set the grid indices, see the node
// they select. The values stand in a list at the right. OK is the only button.
DialogTemplate MpetClutDialog() {
    DialogTemplate t = Dialog(IDD_MPET_CLUT, "CLUT Nodes", 400, 236, "MS Sans Serif", kModalStyle);
    auto& c = t.controls;
    c.push_back(Label("Element:", 7, 9, 38, 8));
    // For a drop-down list the height of 120 includes the opened list, not just the closed box,
    // which is why it may overlap the rows below.
    c.push_back(Control(kIdcMpetClutElement, ControlKind::ComboBox, "", 47, 7, 223, 120,
                        kCtlDropList | kCtlVScroll | kCtlTabStop));
    c.push_back(Label("Grid:", 7, 25, 38, 8));
    c.push_back(Control(kIdcMpetClutGrid, ControlKind::Static, "", 47, 23, 223, 12, kCtlSunken));
    c.push_back(Control(kIdStatic, ControlKind::GroupBox, "Grid indices (input channels):", 7, 40,
                        263, 122));
    // Two columns of eight slots fill the box. A seventeenth slot would start a third column at x
    // = 270 and run across the Values box, which begins at 277.
    for (int k = 0; k < kMpetClutChannelSlots; ++k) AddMpetClutSlot(c, k);
    c.push_back(Label("Node:", 7, 170, 38, 8));
    c.push_back(Control(kIdcMpetClutNode, ControlKind::Static, "", 47, 168, 223, 12, kCtlSunken));
    c.push_back(
        Control(kIdStatic, ControlKind::GroupBox, "Values (output channels):", 277, 7, 116, 201));
    // A scrolling list instead of fixed fields, so the number of output channels is not bound by
    // the page height. It is not sorted, because a row's position tells its channel.
    c.push_back(Control(kIdcMpetClutValues, ControlKind::ListBox, "", 284, 19, 102, 183,
                        kCtlVScroll | kCtlBorder | kCtlNoIntegralHeight | kCtlTabStop));
    c.push_back(Button(IDOK, "&OK", 343, 215, 50, 14, kCtlDefault));
    return t;
}

}  // namespace

// The one function visible outside this file; each call builds the templates afresh. Pages built
// directly by Page have a caption and no controls of their own. A new template has to be added to
// this list to reach the callers.
std::vector<DialogTemplate> ViewerTemplates() {
    return {LutInfoPage(),   Page(IDD_LUT_INPUT_PAGE, "Input Channels", 396),
            LutClutPage(),   Page(IDD_LUT_OUTPUT_PAGE, "Output Channels", 396),
            CurveDialog(),   CurveSetDialog(),
            XyzDialog(),     NamedColour(),
            FolderDialog(),  MultiLocalized(),
            MlutInfoPage(),  Page(IDD_MLUT_B_CURVE_PAGE, "\"B\" Curve", 392),
            MatrixPage(),    Page(IDD_MLUT_M_CURVE_PAGE, "\"M\" Curve", 392),
            MlutClutPage(),  Page(IDD_MLUT_A_CURVE_PAGE, "\"A\" Curve", 392),
            MpetClutDialog()};
}
