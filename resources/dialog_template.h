// Window resources as data: dialog templates (controls in dialog units), the string table and
// the program icon. Plain C++ without Qt; the windowing layer builds windows from these tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The id shared by every control nobody addresses (labels, group boxes).
inline constexpr int kIdStatic = -1;

enum class ControlKind {
    Static,       // a label, or a value field when sunken
    Icon,         // the program icon; text holds nothing, iconId names the icon
    Edit,         // one line, or several with kCtlMultiLine
    PushButton,   // kCtlDefault marks the default button
    CheckBox,     // automatic check box
    RadioButton,  // automatic radio button; kCtlGroup starts a new group
    GroupBox,     // frame with a title, drawn behind the controls inside it
    ComboBox,     // kCtlDropDown (typing allowed) or kCtlDropList; items from the template
    ListBox,      // one column of lines
    ListView,     // report view with columns
    ScrollBar,    // horizontal, or vertical with kCtlVertical
};

// Control styles.
enum : uint32_t {
    kCtlHidden = 1u << 0,
    kCtlDisabled = 1u << 1,
    kCtlGroup = 1u << 2,
    kCtlDefault = 1u << 3,
    kCtlSunken = 1u << 4,
    kCtlCentre = 1u << 5,
    kCtlRight = 1u << 6,
    kCtlReadOnly = 1u << 7,
    kCtlMultiLine = 1u << 8,
    kCtlVScroll = 1u << 9,
    kCtlHScroll = 1u << 10,
    kCtlAutoVScroll = 1u << 11,
    kCtlAutoHScroll = 1u << 12,
    kCtlBorder = 1u << 13,
    kCtlSorted = 1u << 14,
    kCtlNotify = 1u << 15,
    kCtlNoIntegralHeight = 1u << 16,
    kCtlVertical = 1u << 17,
    kCtlDropDown = 1u << 18,
    kCtlDropList = 1u << 19,
    kCtlReport = 1u << 20,
    kCtlTabStop = 1u << 21,
    kCtlNumber = 1u << 22,
    kCtlSingleSel = 1u << 23,
};

// Dialog styles.
enum : uint32_t {
    kDlgCaption = 1u << 0,
    kDlgSysMenu = 1u << 1,
    kDlgMinimizeBox = 1u << 2,
    kDlgModalFrame = 1u << 3,
    kDlgChild = 1u << 4,  // a property page
};

struct ControlTemplate {
    int id = kIdStatic;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    uint32_t style = 0;
    std::vector<std::string> items;  // combo box items, in order
    int iconId = 0;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int cx = 0, cy = 0;  // dialog units
    std::string fontFace;
    int fontPoints = 8;
    uint32_t style = 0;
    std::vector<ControlTemplate> controls;  // in tab (and creation) order

    // The first control with this id, or null.
    const ControlTemplate* FindControl(int controlId) const;
};

// The template with this id, or null.
const DialogTemplate* FindDialogTemplate(int id);
// Every template id, ascending.
std::vector<int> DialogTemplateIds();

// The string table entry, or null.
const char* FindResourceString(int id);

// An icon as 32-bit ARGB pixels, rows top to bottom.
struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};
// The icon with this id, or null.
const IconImage* FindIconImage(int id);

// Resource ids the program uses.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_PRISOLT_DIALOG = 102;
inline constexpr int IDS_LUT_SHEET = 103;
inline constexpr int IDS_MLUT_SHEET = 111;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDD_HEX = 130;
inline constexpr int IDD_LARGE_TEXT = 134;
inline constexpr int IDD_EDIT_HEADER = 136;
