/*
 * Shows only the fields that request asks for, fills them from it and writes the answers back into
 * the same request. One dialog thus serves every combination of signature, choice and text, and
 * the caller sets request up beforehand and reads it after OK.
 */
#include "app/tag_edit_dlg.h"

#include "app/edit_texts.h"
#include "platform/message_box.h"

bool CTagEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(request.caption);
    SetDlgItemText(kIdcTagEditPrompt, request.prompt);
    const bool choice = !request.choices.empty();
    for (int id : {kIdcTagEditSignatureLabel, kIdcTagEditSignature})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(request.asksSignature ? SW_SHOW : SW_HIDE);
    for (int id : {kIdcTagEditChoiceLabel, kIdcTagEditChoice})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(choice ? SW_SHOW : SW_HIDE);
    for (int id : {kIdcTagEditTextLabel, kIdcTagEditText})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(request.asksText ? SW_SHOW : SW_HIDE);
    if (choice) {
        SetDlgItemText(kIdcTagEditChoiceLabel, request.choiceLabel);
        for (const std::string& item : request.choices) choice_.AddString(item);
        // The items have to be in the box before one of them can be selected.
        choice_.SetCurSel(request.choice);
    }
    SetDlgItemText(kIdcTagEditSignature, request.signature);
    SetDlgItemText(kIdcTagEditText, request.text);
    // The first field asked for takes the keys.
    const int first = request.asksSignature ? kIdcTagEditSignature
                      : choice              ? kIdcTagEditChoice
                                            : kIdcTagEditText;
    if (CWnd* control = GetDlgItem(first)) control->SetFocus();
    // False tells the dialog that the focus has already been set; true would let it move the focus
    // to its own first control.
    return false;
}

void CTagEditDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kIdcTagEditChoice, choice_);
}

void CTagEditDlg::OnOK() {
    // The answers are stored before they are checked, so request can hold a rejected signature
    // while the window stays open. Only a return by way of CDialog::OnOK means they passed.
    request.signature = GetDlgItemText(kIdcTagEditSignature);
    request.text = GetDlgItemText(kIdcTagEditText);
    request.choice = choice_.GetCurSel();
    if (request.asksSignature && !SignatureFromText(request.signature)) {
        AfxMessageBox("A signature is 1 to 4 characters (letters, digits, spaces).",
                      MB_ICONEXCLAMATION);
        return;
    }
    // A negative index means that no item is selected; the window stays open until one is.
    if (!request.choices.empty() && request.choice < 0) return;
    CDialog::OnOK();
}
