// The controls of a dialog: typed handles over their Qt widgets. A dialog creates them from its
// template; GetDlgItem returns them as CWnd*, and the typed getters of CDialog (or a cast to the
// kind the template names) give these operations. DDX_Control binds a member to the same widget.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/wnd.h"

class CStatic : public CWnd {};

class CButton : public CWnd {
public:
    int GetCheck() const;  // BST_CHECKED or BST_UNCHECKED
    void SetCheck(int check);
    // Presses the button as the user would: the Clicked notification follows.
    void Click();
};

class CEdit : public CWnd {
public:
    // Most characters the user can type (0: no limit).
    void SetLimitText(int maxChars);
    int GetLimitText() const;
    bool IsReadOnly() const;
    bool IsMultiLine() const;
};

class CComboBox : public CWnd {
public:
    int GetCount() const;
    // The selected item, or CB_ERR when there is none (also when the text was typed over).
    int GetCurSel() const;
    // Selects the item; an index outside the items clears the selection (returns CB_ERR).
    int SetCurSel(int index);
    std::string GetLBText(int index) const;
    int AddString(const std::string& text);
    void ResetContent();
};

// A list box. Its lines live in a model that Qt asks for the visible rows only, so lines can
// also come from a formatter (SetLineSource) instead of being stored.
class CListBox : public CWnd {
public:
    // Appends (or, in a sorted list, inserts in order); returns the line's index.
    int AddString(const std::string& text);
    void ResetContent();
    int GetCount() const;
    std::string GetText(int index) const;
    int GetCurSel() const;
    int SetCurSel(int index);
    // Replaces the lines by count lines that format(index) produces when they are shown.
    void SetLineSource(int64_t count, std::function<std::string(int64_t)> format);
};

// A list view in report mode: columns of texts, rows addressed by index.
class CListCtrl : public CWnd {
public:
    int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT,
                     int width = -1);
    int GetColumnCount() const;
    std::string GetColumnHeading(int column) const;
    int GetColumnWidth(int column) const;
    // A width in pixels, or LVSCW_AUTOSIZE: as wide as the column's widest text.
    bool SetColumnWidth(int column, int width);
    // Inserts a row before index (at the end when index >= count); returns its index.
    int InsertItem(int index, const std::string& text);
    bool SetItemText(int item, int subItem, const std::string& text);
    std::string GetItemText(int item, int subItem) const;
    bool DeleteAllItems();
    int GetItemCount() const;
    // LVS_EX_FULLROWSELECT selects whole rows.
    void SetExtendedStyle(UINT style);
    UINT GetExtendedStyle() const;
    // The next row after start (-1: from the beginning) with the state (LVNI_SELECTED), or -1.
    int GetNextItem(int start, UINT flags) const;
    // Sets the state bits in mask (LVIS_SELECTED, LVIS_FOCUSED) of a row.
    bool SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    // The tooltip the cell shows: its whole text where its column is too narrow for it (the
    // list shows the text cut with an ellipsis), else nothing.
    std::string GetItemToolTip(int item, int subItem) const;
};

class CScrollBar : public CWnd {
public:
    void SetScrollRange(int minPos, int maxPos, bool redraw = true);
    void GetScrollRange(int* minPos, int* maxPos) const;
    // Returns the previous position; positions are kept inside the range.
    int SetScrollPos(int pos, bool redraw = true);
    int GetScrollPos() const;
    // How many positions the thumb stands for: its length against the bar's.
    void SetPageSize(int positions);
    bool IsVertical() const;
};
