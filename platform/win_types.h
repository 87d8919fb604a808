// Plain value types and constants of the windowing layer: points, rectangles, colours and the
// numbers windows exchange (message box flags and results, scroll codes, key codes, styles).
#pragma once

#include <cstdint>

#include "resources/standard_ids.h"

using UINT = unsigned int;
using COLORREF = uint32_t;
using LPARAM = long;

// A colour as 0x00BBGGRR.
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) {
    return int(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return int((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return int((c >> 16) & 0xFF);
}

struct CPoint {
    int x = 0, y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    bool operator==(const CPoint&) const = default;
};
using POINT = CPoint;

struct CSize {
    int cx = 0, cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int w, int h) : cx(w), cy(h) {}
    bool operator==(const CSize&) const = default;
};

// A rectangle in pixels; right and bottom lie just outside it.
struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    // Whether the point lies inside: the right and bottom edges are outside.
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    bool operator==(const CRect&) const = default;
};
using RECT = CRect;

// Dialog results and the standard command ids.
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDHELP = 9;
// The Edit button MB_EDITBUTTON adds to a message box.
inline constexpr int IDEDIT = 0x4000;
inline constexpr int ID_APPLY_NOW = 0x3021;

// Message box flags: buttons (low nibble), icon (second nibble), modality.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONHAND = MB_ICONERROR;
inline constexpr UINT MB_ICONSTOP = MB_ICONERROR;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr UINT MB_ICONMASK = 0xF0;
// The default button (Enter), counted in the order shown; the first when none is given.
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;
inline constexpr UINT MB_APPLMODAL = 0x0;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
// The layer's own: an "Edit..." button after the others, answering IDEDIT, for a viewer box
// whose value can be edited.
inline constexpr UINT MB_EDITBUTTON = 0x100000;

// Scroll-bar notification codes.
inline constexpr UINT SB_LINEUP = 0;
inline constexpr UINT SB_LINELEFT = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_LINERIGHT = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGELEFT = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_PAGERIGHT = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_LEFT = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_RIGHT = 7;
inline constexpr UINT SB_ENDSCROLL = 8;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// Virtual key codes (letters and digits are their upper-case ASCII codes).
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
// + and - (the keypad's, and + typed with Shift), and the = key beside them, which zooms in as
// + does where + needs Shift.
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_OEM_PLUS = 0xBB;

// List view: column alignment, extended styles, item search and states.
inline constexpr int LVCFMT_LEFT = 0;
// CListCtrl::SetColumnWidth: as wide as the column's widest text.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
inline constexpr UINT LVS_EX_GRIDLINES = 0x1;
inline constexpr UINT LVS_EX_FULLROWSELECT = 0x20;
inline constexpr UINT LVNI_ALL = 0x0;
inline constexpr UINT LVNI_FOCUSED = 0x1;
inline constexpr UINT LVNI_SELECTED = 0x2;
inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;

// List box and combo box results.
inline constexpr int LB_ERR = -1;
inline constexpr int CB_ERR = -1;

// Button check states.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_NULL = 5;

// Background modes for text.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Stock objects for CDC::SelectStockObject.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
// Stock font for CFont::CreateStockObject: the system's fixed-pitch font.
inline constexpr int SYSTEM_FIXED_FONT = 16;

// Font creation: weights, character sets, precisions, pitch and family.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr UINT ANSI_CHARSET = 0;
inline constexpr UINT DEFAULT_CHARSET = 1;
inline constexpr UINT OUT_DEFAULT_PRECIS = 0;
inline constexpr UINT CLIP_DEFAULT_PRECIS = 0;
inline constexpr UINT DEFAULT_QUALITY = 0;
inline constexpr UINT DEFAULT_PITCH = 0;
inline constexpr UINT FIXED_PITCH = 1;
inline constexpr UINT VARIABLE_PITCH = 2;
inline constexpr UINT FF_DONTCARE = 0x00;
inline constexpr UINT FF_ROMAN = 0x10;
inline constexpr UINT FF_SWISS = 0x20;
inline constexpr UINT FF_MODERN = 0x30;
inline constexpr UINT FF_SCRIPT = 0x40;
inline constexpr UINT FF_DECORATIVE = 0x50;

// File dialog flags.
inline constexpr UINT OFN_READONLY = 0x1;
inline constexpr UINT OFN_OVERWRITEPROMPT = 0x2;
inline constexpr UINT OFN_HIDEREADONLY = 0x4;
inline constexpr UINT OFN_PATHMUSTEXIST = 0x800;
inline constexpr UINT OFN_FILEMUSTEXIST = 0x1000;

// Property sheet header flags.
inline constexpr UINT PSH_HASHELP = 0x200;
inline constexpr UINT PSH_NOAPPLYNOW = 0x80;

// Menu items and system commands.
inline constexpr UINT MF_STRING = 0x0;
inline constexpr UINT MF_GRAYED = 0x1;
inline constexpr UINT MF_SEPARATOR = 0x800;
inline constexpr UINT SC_CLOSE = 0xF060;

// System metrics.
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;

int GetSystemMetrics(int index);

// True for the letters and digits of the Windows-1252 character set, which is how the program
// decides which bytes of a dump print as themselves.
constexpr bool IsCharAlphaNumericA(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    switch (c) {
        case 0x83:
        case 0x8A:
        case 0x8C:
        case 0x8E:
        case 0x9A:
        case 0x9C:
        case 0x9E:
        case 0x9F:
        case 0xAA:
        case 0xB5:
        case 0xBA:
            return true;
        default:
            break;
    }
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

// The program icon, loaded from the resources.
struct PlatformIcon;
using HICON = const PlatformIcon*;
