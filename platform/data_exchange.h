// Data exchange between dialog members and controls. UpdateData(false) puts members into the
// controls, UpdateData(true) reads and checks them; a rejected value shows the layer's prompt,
// leaves the member as it was and makes UpdateData return false.
#pragma once

#include <string>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, bool saveAndValidate);
    bool m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    // Shows nothing; ends the exchange as failed (focus goes to the last control).
    [[noreturn]] void Fail();

    // The member of the last number exchange and its value before it, so that a range check
    // that rejects the number can put the old value back.
    int* lastInt = nullptr;
    int lastIntBefore = 0;
    std::string* lastText = nullptr;
    std::string lastTextBefore;
};

// The prompts the layer shows for rejected values.
inline constexpr const char* kPromptInteger = "Please enter an integer.";
inline constexpr const char* kPromptNumber = "Please enter a number.";
inline constexpr const char* kPromptListItem = "Please choose an item from the list.";
std::string PromptIntegerRange(int minValue, int maxValue);
std::string PromptMaxChars(int maxChars);

void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, unsigned& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
// The radio group starting at firstId: index of the checked button, -1 for none.
void DDX_Radio(CDataExchange* dx, int firstId, int& index);
// Combo box selection, -1 for none.
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// Combo box choice: the selected item, else the item whose text was typed in full, -1 for an
// empty text; any other typed text is refused with the layer's prompt, the member kept.
void DDX_CBChoice(CDataExchange* dx, int id, int& index);
// Binds a control member (CListCtrl, CScrollBar, ...) to the control with this id.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Loading limits typing to maxChars; saving rejects a longer text.
void DDV_MaxChars(CDataExchange* dx, std::string& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int& value, int minValue, int maxValue);
// Refuses the text just exchanged: shows the prompt, puts the member back as it was and ends
// the exchange as failed.
[[noreturn]] void DDV_RefuseText(CDataExchange* dx, const std::string& prompt);
void DDV_MinMaxUInt(CDataExchange* dx, unsigned& value, unsigned minValue, unsigned maxValue);
