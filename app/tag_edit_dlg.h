// CTagEditDlg: the small window of the Edit menu that asks for what an edit needs: a
// signature, one of a list of choices, a text, or several of them.
#pragma once

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/ids_edit.h"

struct TagEditRequest {
    std::string caption;
    std::string prompt;
    bool asksSignature = false;
    std::string signature;
    // No choice is asked when empty.
    std::string choiceLabel;
    std::vector<std::string> choices;
    int choice = 0;
    bool asksText = false;
    std::string text;
};

class CTagEditDlg : public CDialog {
public:
    explicit CTagEditDlg(TagEditRequest request, CWnd* parent = nullptr)
        : CDialog(IDD_TAG_EDIT, parent), request(std::move(request)) {}
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // What the window asked for, with the user's answers after OK.
    TagEditRequest request;

private:
    CComboBox choice_;
};
