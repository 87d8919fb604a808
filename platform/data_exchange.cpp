/*
 * Moves values between a dialog's members and its controls, in the direction m_bSaveAndValidate
 * gives. A DDX function first notes its control in m_idLastControl, then either loads the control
 * or reads it into the member. The DDV check for a member must follow its DDX call directly, since
 * it relies on that id and on the last saved text or int. A refused value shows a prompt and ends
 * in CDataExchange::Fail, which throws, so the rest of the exchange does not run. A control that
 * is not found is passed over and its member kept.
 */
#include "platform/data_exchange.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "resources/dialog_template.h"

CDataExchange::CDataExchange(CWnd* dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

std::string PromptIntegerRange(int minValue, int maxValue) {
    char text[96];
    std::snprintf(text, sizeof text, "Please enter an integer between %d and %d.", minValue,
                  maxValue);
    return text;
}

std::string PromptMaxChars(int maxChars) {
    char text[64];
    std::snprintf(text, sizeof text, "Enter no more than %d characters.", maxChars);
    return text;
}

namespace {

// The id is noted before the lookup, so that a later refusal, or DDV_MaxChars while loading,
// refers to this control. The result is null when there is no dialog or no such control.
CWnd* Control(CDataExchange* dx, int id) {
    dx->m_idLastControl = id;
    return dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
}

// Does not return: Fail throws after the message. The callers count on this and go on below the
// call as if the value were good.
[[noreturn]] void Reject(CDataExchange* dx, const std::string& prompt) {
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    dx->Fail();
}

// Sets a control's text only when it differs, so that loading unchanged values does not
// report edits.
void LoadText(CWnd* control, const std::string& text) {
    if (control->GetWindowText() != text) control->SetWindowText(text);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A whole text read as a number: blanks around it allowed, nothing else.
bool ParseLong(const std::string& text, bool allowSign, long long& out) {
    const char* p = text.c_str();
    while (IsBlank(*p)) ++p;
    // A field without sign refuses the sign itself, so "-0" and "+5" fail as well as "-5".
    if (!allowSign && (*p == '-' || *p == '+')) return false;
    if (*p == '\0') return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE) return false;
    while (IsBlank(*end)) ++end;
    // Anything left after the blanks refuses the text: " 12 " gives 12, while "12x" and "1 2"
    // fail.
    if (*end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    CWnd* control = Control(dx, id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        // The old text is kept before it is overwritten, so that DDV_MaxChars or DDV_RefuseText
        // can put it back.
        dx->lastText = &value;
        dx->lastTextBefore = value;
        value = control->GetWindowText();
    } else {
        LoadText(control, value);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    CWnd* control = Control(dx, id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        // The text is parsed in 64 bits and then held against the int range: 3000000000 parses,
        // but is above 2147483647 and is refused before the member changes.
        if (!ParseLong(control->GetWindowText(), true, v) || v < INT32_MIN || v > INT32_MAX) {
            Reject(dx, kPromptInteger);
        }
        dx->lastInt = &value;
        dx->lastIntBefore = value;
        value = int(v);
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        LoadText(control, text);
    }
}

void DDX_Text(CDataExchange* dx, int id, unsigned& value) {
    CWnd* control = Control(dx, id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        // ParseLong lets no sign through here, so v cannot be negative and the upper bound is
        // enough.
        if (!ParseLong(control->GetWindowText(), false, v) || v > 0xFFFFFFFFLL) {
            Reject(dx, kPromptInteger);
        }
        value = unsigned(v);
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%u", value);
        LoadText(control, text);
    }
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    CWnd* control = Control(dx, id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        std::string text = control->GetWindowText();
        const char* p = text.c_str();
        while (IsBlank(*p)) ++p;
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p) Reject(dx, kPromptNumber);
        while (IsBlank(*end)) ++end;
        if (*end != '\0') Reject(dx, kPromptNumber);
        value = v;
    } else {
        char text[64];
        // DBL_DIG is 15 significant digits, which hides binary rounding: 0.1 loads as 0.1, where
        // 17 digits would show 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.*g", DBL_DIG, value);
        LoadText(control, text);
    }
}

namespace {

// The radio buttons of the group that starts at the control firstId, in template order.
std::vector<CButton*> RadioGroup(CDataExchange* dx, int firstId) {
    std::vector<CButton*> buttons;
    auto* dialog = dynamic_cast<CDialog*>(dx->m_pDlgWnd);
    if (!dialog || !dialog->GetTemplate()) return buttons;
    bool inGroup = false;
    // The walk starts at firstId and ends at the next control that is no radio button or carries
    // kCtlGroup, which is also where BuildFromTemplate ends a button group. The flag on the first
    // button itself does not end it.
    for (const ControlTemplate& c : dialog->GetTemplate()->controls) {
        if (!inGroup) {
            inGroup = c.id == firstId && c.kind == ControlKind::RadioButton;
        } else if (c.kind != ControlKind::RadioButton || (c.style & kCtlGroup)) {
            break;
        }
        if (inGroup) {
            if (auto* b = dynamic_cast<CButton*>(dialog->GetDlgItem(c.id))) buttons.push_back(b);
        }
    }
    return buttons;
}

}  // namespace

void DDX_Radio(CDataExchange* dx, int firstId, int& index) {
    dx->m_idLastControl = firstId;
    std::vector<CButton*> buttons = RadioGroup(dx, firstId);
    // Without buttons the member is kept, instead of being read as -1.
    if (buttons.empty()) return;
    if (dx->m_bSaveAndValidate) {
        index = -1;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->GetCheck() == BST_CHECKED) {
                index = int(i);
                break;
            }
        }
    } else {
        for (size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->SetCheck(int(i) == index ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    auto* combo = dynamic_cast<CComboBox*>(Control(dx, id));
    if (!combo) return;
    if (dx->m_bSaveAndValidate) {
        index = combo->GetCurSel();
    } else {
        combo->SetCurSel(index);
    }
}

void DDX_CBChoice(CDataExchange* dx, int id, int& index) {
    auto* combo = dynamic_cast<CComboBox*>(Control(dx, id));
    if (!combo) return;
    if (!dx->m_bSaveAndValidate) {
        combo->SetCurSel(index);
        return;
    }
    const int selected = combo->GetCurSel();
    if (selected >= 0) {
        index = selected;
        return;
    }
    const std::string typed = combo->GetWindowText();
    if (typed.empty()) {
        index = -1;
        return;
    }
    for (int k = 0; k < combo->GetCount(); ++k) {
        // The match is exact, case included, and the first of equal items wins.
        if (combo->GetLBText(k) == typed) {
            index = k;
            return;
        }
    }
    Reject(dx, kPromptListItem);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    CWnd* item = Control(dx, id);
    // A member already bound to this widget is left alone, since each UpdateData runs the exchange
    // again.
    if (item && control.GetWidget() != item->GetWidget()) control.Attach(item->GetWidget(), id);
}

void DDV_MaxChars(CDataExchange* dx, std::string& value, int maxChars) {
    if (dx->m_bSaveAndValidate) {
        if (int(value.size()) > maxChars) {
            // The old text goes back only when the last DDX_Text saved into this very member;
            // otherwise lastTextBefore belongs to another one.
            if (dx->lastText == &value) value = dx->lastTextBefore;
            Reject(dx, PromptMaxChars(maxChars));
        }
        return;
    }
    // Loading limits the control of the DDX call just before. A QComboBox has a line edit only
    // when it is editable, so a plain drop-down list has nothing to limit.
    CWnd* control = dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl) : nullptr;
    if (auto* edit = dynamic_cast<CEdit*>(control)) {
        edit->SetLimitText(maxChars);
    } else if (auto* combo = dynamic_cast<CComboBox*>(control)) {
        if (auto* box = qobject_cast<QComboBox*>(combo->GetWidget()); box && box->lineEdit()) {
            box->lineEdit()->setMaxLength(maxChars);
        }
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int& value, int minValue, int maxValue) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    // With limits 1 to 10, a typed 50 is already in the member by now, so the value from before
    // DDX_Text is put back ahead of the throw.
    if (dx->lastInt == &value) value = dx->lastIntBefore;
    Reject(dx, PromptIntegerRange(minValue, maxValue));
}

void DDV_RefuseText(CDataExchange* dx, const std::string& prompt) {
    if (dx->lastText) *dx->lastText = dx->lastTextBefore;
    Reject(dx, prompt);
}

void DDV_MinMaxUInt(CDataExchange* dx, unsigned& value, unsigned minValue, unsigned maxValue) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    char text[96];
    std::snprintf(text, sizeof text, "Please enter an integer between %u and %u.", minValue,
                  maxValue);
    Reject(dx, text);
}
