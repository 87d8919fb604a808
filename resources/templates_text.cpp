// Templates of the hex viewer (130), the large text window (134) and the header editor (136).
#include "resources/ids_text_windows.h"
#include "resources/resource_tables.h"

namespace {

// The one button carries IDOK although it reads Close. The list scrolls both ways, so rows wider
// than 306 units can still be reached.
DialogTemplate HexViewer() {
    DialogTemplate t = Dialog(IDD_HEX, "Private or UnknownTag", 320, 191, "MS Sans Serif",
                              kDlgCaption | kDlgSysMenu | kDlgModalFrame);
    t.controls = {
        Control(kIdcHexList, ControlKind::ListBox, "", 7, 7, 306, 155,
                kCtlVScroll | kCtlHScroll | kCtlBorder | kCtlNotify | kCtlNoIntegralHeight |
                    kCtlTabStop),
        Button(IDOK, "&Close", 263, 170, 50, 14, kCtlDefault),
    };
    return t;
}

// A general text window: the caption "Dialog" and the empty text are placeholders to be set at run
// time, and the optional controls start hidden until the caller shows the ones it needs.
DialogTemplate LargeText() {
    DialogTemplate t = Dialog(IDD_LARGE_TEXT, "Dialog", 289, 182, "MS Shell Dlg",
                              kDlgCaption | kDlgSysMenu | kDlgModalFrame);
    // Cancel, the check box and Edit all start at x 7 in the same row, so only one of them can be
    // shown at a time without overlap. The others have their own places: OK ends at 172, CLUT
    // nodes covers 177 to 229, and Bytes starts at 232.
    t.controls = {
        Control(kIdcLargeText, ControlKind::Edit, "", 7, 7, 275, 148,
                kCtlMultiLine | kCtlReadOnly | kCtlVScroll | kCtlAutoVScroll | kCtlBorder |
                    kCtlTabStop),
        Button(IDOK, "OK", 122, 161, 50, 14, kCtlDefault),
        Button(IDCANCEL, "Cancel", 7, 161, 50, 14, kCtlHidden),
        Button(kIdcLargeTextBytes, "Bytes...", 232, 161, 50, 14, kCtlHidden | kCtlTabStop),
        Button(kIdcLargeTextClutNodes, "CLUT nodes...", 177, 161, 52, 14, kCtlHidden),
        Control(kIdcLargeTextOption, ControlKind::CheckBox, "", 7, 163, 112, 10,
                kCtlHidden | kCtlTabStop),
        Button(kIdcLargeTextEdit, "&Edit...", 7, 161, 50, 14, kCtlHidden),
    };
    return t;
}

// Add, Edit and Remove start hidden but have places of their own between the visible buttons: Add
// 61 to 103, Edit 107 to 149, Remove 211 to 253. Showing them needs no change to the layout.
DialogTemplate DictWindow() {
    DialogTemplate t = Dialog(IDD_DICT, "Dictionary", 360, 200, "MS Shell Dlg",
                              kDlgCaption | kDlgSysMenu | kDlgModalFrame);
    t.controls = {
        Control(kIdcDictList, ControlKind::ListView, "", 7, 7, 346, 166,
                kCtlReport | kCtlBorder | kCtlTabStop),
        Button(kIdcDictValues, "&Values...", 7, 179, 50, 14, kCtlTabStop),
        Button(kIdcDictAdd, "&Add...", 61, 179, 42, 14, kCtlHidden),
        Button(kIdcDictEdit, "&Edit...", 107, 179, 42, 14, kCtlHidden),
        Button(IDOK, "OK", 155, 179, 50, 14, kCtlDefault),
        Button(kIdcDictRemove, "&Remove", 211, 179, 42, 14, kCtlHidden),
        Button(kIdcDictBytes, "&Bytes...", 303, 179, 50, 14, kCtlTabStop),
    };
    return t;
}

// A row of the header editor: label left of the field, hint to its right.
void AddRow(DialogTemplate& t, const char* label, ControlTemplate field, const char* hint,
            int hintX) {
    // A null label marks a further field in the same row, such as the time beside the date. The
    // label ends at 64, short of the fields at 68, and sits 3 units lower to line up with their
    // text.
    if (label) t.controls.push_back(Label(label, 7, field.y + 3, 57, 8, kCtlRight));
    // The height is copied out first because the next line moves the field into the list.
    int y = field.y;
    t.controls.push_back(std::move(field));
    // The hint runs up to 355, the right margin of the 362 wide dialog: a start of 127 gives it
    // 228 units, and 212 gives it 143. A null hint adds nothing, and hintX is then ignored.
    if (hint) t.controls.push_back(Label(hint, hintX, y + 3, 355 - hintX, 8));
}

// For header values that are shown but cannot be edited here. The sunken frame sets them apart
// from labels.
ControlTemplate ValueField(int id, int x, int y, int cx) {
    return Control(id, ControlKind::Static, "", x, y, cx, 14, kCtlSunken | kCtlCentre);
}
// The style is added to the usual edit flags and does not replace them, so a read-only date field
// can still be reached with Tab.
ControlTemplate EditField(int id, int x, int y, int cx, uint32_t style = 0) {
    return Control(id, ControlKind::Edit, "", x, y, cx, 14,
                   kCtlBorder | kCtlAutoHScroll | kCtlTabStop | style);
}
// The height cy includes the opened list. The first flag box starts at 178 with a height of 44,
// which passes the next row at 195.
ControlTemplate Combo(int id, int x, int y, int cx, int cy,
                      std::initializer_list<std::string> items) {
    return Control(id, ControlKind::ComboBox, "", x, y, cx, cy,
                   kCtlDropDown | kCtlVScroll | kCtlTabStop, items);
}

// Each row is placed by its own y, with no running counter, so inserting one means moving those
// below by hand. OK and Cancel come first in the list, ahead of the fields.
DialogTemplate HeaderEditor() {
    DialogTemplate t = Dialog(IDD_EDIT_HEADER, "Header", 362, 329, "MS Shell Dlg",
                              kDlgCaption | kDlgSysMenu | kDlgModalFrame);
    t.controls.push_back(Button(IDOK, "OK", 305, 36, 50, 14, kCtlDefault));
    t.controls.push_back(Button(IDCANCEL, "Cancel", 305, 57, 50, 14));
    AddRow(t, "Size:", ValueField(kIdcSize, 68, 7, 53), "(to be updated if necessary)", 127);
    AddRow(t, "CMM Type:", EditField(kIdcEditCmm, 68, 26, 53), "(up to 4 characters)", 127);
    AddRow(t, "Version:", EditField(kIdcEditVersion, 68, 45, 53), nullptr, 0);
    AddRow(t, "Device Class:", ValueField(kIdcDeviceClass, 68, 64, 53), nullptr, 0);
    AddRow(t, "Color Space:", ValueField(kIdcColorSpace, 68, 83, 53), nullptr, 0);
    AddRow(t, "PCS:", ValueField(kIdcPcs, 68, 102, 53), nullptr, 0);
    AddRow(t, "Date and Time:", EditField(kIdcEditDate, 68, 121, 53, kCtlReadOnly), nullptr, 0);
    AddRow(t, nullptr, EditField(kIdcEditTime, 125, 121, 53, kCtlReadOnly),
           "(to be updated to current date and time)", 182);
    AddRow(t, "Magic:", ValueField(kIdcMagic, 68, 140, 53), nullptr, 0);
    AddRow(t, "Platform:", EditField(kIdcEditPlatform, 68, 159, 53),
           "(up to 4 characters: APPL, MSFT, ...)", 127);
    // The items follow the ICC header's flag bits: bit 0 is 0 for not embedded and 1 for embedded,
    // and bit 1 in the next box is 0 for independent use. Changing the order would break any code
    // that treats the position as the bit.
    AddRow(t,
           "Flag:", Combo(kIdcComboEmbedded, 68, 178, 80, 44, {"Not embedded", "Embedded in file"}),
           nullptr, 0);
    AddRow(t, nullptr,
           Combo(kIdcComboDependence, 153, 178, 80, 48, {"Independent", "Not independent"}),
           nullptr, 0);
    AddRow(t, "Manufacturer:", EditField(kIdcEditManufacturer, 68, 195, 53), "(up to 4 characters)",
           127);
    AddRow(t, "Model:", EditField(kIdcEditModel, 68, 214, 53), nullptr, 0);
    // The four attribute boxes use consecutive ids from kIdcComboAttribute0, so the three numbers
    // after it must stay free in this dialog. Item 0 in each stands for a cleared bit in the ICC
    // attributes: reflective, glossy, positive, colour.
    AddRow(t, "Attributes:",
           Combo(kIdcComboAttribute0, 68, 234, 68, 45, {"Reflective", "Transparency"}), nullptr, 0);
    AddRow(t, nullptr, Combo(kIdcComboAttribute0 + 1, 140, 234, 68, 44, {"Glossy", "Matte"}),
           nullptr, 0);
    AddRow(t, nullptr, Combo(kIdcComboAttribute0 + 2, 212, 234, 68, 45, {"Positive", "Negative"}),
           nullptr, 0);
    AddRow(t, nullptr, Combo(kIdcComboAttribute0 + 3, 284, 234, 68, 46, {"Color", "Black & White"}),
           nullptr, 0);
    // The order is the ICC numbering of rendering intents, 0 perceptual to 3 ICC-absolute
    // colorimetric, so the position equals the header value.
    AddRow(t, "Intent:",
           Combo(kIdcComboIntent, 68, 250, 140, 60,
                 {"Perceptual", "Media-relative Colorimetric", "Saturation",
                  "ICC-absolute Colorimetric"}),
           nullptr, 0);
    AddRow(t, "Illuminant:",
           Control(kIdcIlluminant, ControlKind::Static, "", 68, 267, 140, 14, kCtlSunken), nullptr,
           0);
    AddRow(t, "Creator:", EditField(kIdcEditCreator, 68, 286, 53), "(up to 4 characters)", 127);
    AddRow(t, "Profile ID:",
           Control(kIdcProfileId, ControlKind::Static, "", 68, 305, 140, 14, kCtlSunken),
           "(to be updated automatically)", 212);
    return t;
}

}  // namespace

// A new builder has to be added to this list as well, since BuildDialogTemplates receives only
// what is returned here.
std::vector<DialogTemplate> TextViewerTemplates() {
    return {HexViewer(), LargeText(), HeaderEditor(), DictWindow()};
}
