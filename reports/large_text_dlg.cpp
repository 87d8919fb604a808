/*
 * Shows a report text in an edit box, with extra buttons for whatever the caller has set up. The
 * setters only store their values and OnInitDialog reads them, so they must be called before the
 * window opens. While it runs, the option box can replace the text through the caller's callback.
 */
#include "reports/large_text_dlg.h"

#include "reports/hex_dlg.h"
#include "reports/line_endings.h"
#include "resources/dialog_template.h"

CLargeTextDlg::CLargeTextDlg(std::string text, std::string caption, CWnd* parent)
    : CDialog(IDD_LARGE_TEXT, parent), text_(std::move(text)), caption_(std::move(caption)) {}

const MessageMap& CLargeTextDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapClicked(kIdcLargeTextBytes, &CLargeTextDlg::OnBytes),
        MapClicked(kIdcLargeTextClutNodes, &CLargeTextDlg::OnClutNodes),
        MapClicked(kIdcLargeTextOption, &CLargeTextDlg::OnOption),
        MapClicked(kIdcLargeTextEdit, &CLargeTextDlg::OnEdit),
    };
    return map;
}

void CLargeTextDlg::SetTagBytes(const uint8_t* bytes, int32_t count, std::string bytesTitle) {
    bytesTitle_ = std::move(bytesTitle);
    bytes_ = bytes;
    // A null pointer forces the count to zero, so the stored pair does not claim bytes that are
    // absent.
    byteCount_ = bytes ? count : 0;
}

void CLargeTextDlg::SetOption(std::string text, bool checked, Retext retext) {
    optionText_ = std::move(text);
    optionChecked_ = checked;
    retext_ = std::move(retext);
}

bool CLargeTextDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(caption_);
    // The report text ends at its first NUL, as a C string does.
    SetDlgItemText(kIdcLargeText, ToCrLfLineEndings(text_.c_str()));
    // The optional controls are shown here but not hidden anywhere, so the template has to start
    // them hidden.
    if (bytes_)
        if (CWnd* button = GetDlgItem(kIdcLargeTextBytes)) button->ShowWindow(SW_SHOW);
    if (showClutNodes_)
        if (CWnd* button = GetDlgItem(kIdcLargeTextClutNodes)) button->ShowWindow(SW_SHOW);
    if (editable_)
        if (CWnd* button = GetDlgItem(kIdcLargeTextEdit)) button->ShowWindow(SW_SHOW);
    // Without a callback the pointer stays null and the box is left alone, whatever text and state
    // were stored.
    if (CButton* option = retext_ ? GetButton(kIdcLargeTextOption) : nullptr) {
        option->SetWindowText(optionText_);
        option->SetCheck(optionChecked_ ? BST_CHECKED : BST_UNCHECKED);
        option->ShowWindow(SW_SHOW);
    }
    return true;
}

void CLargeTextDlg::OnEdit() {
    EndDialog(kIdcLargeTextEdit);
}

void CLargeTextDlg::OnOption() {
    CButton* option = GetButton(kIdcLargeTextOption);
    if (!option || !retext_) return;
    const bool checked = option->GetCheck() == BST_CHECKED;
    // Until the callback succeeds, optionChecked_ holds the setting of the text on display; a
    // stopped run puts the box back to it.
    std::optional<std::string> text = retext_(checked);
    if (!text) {
        option->SetCheck(optionChecked_ ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    // Setting and text change together, so optionChecked() keeps matching what the window shows.
    optionChecked_ = checked;
    text_ = std::move(*text);
    SetDlgItemText(kIdcLargeText, ToCrLfLineEndings(text_.c_str()));
}

void CLargeTextDlg::OnBytes() {
    ShowHexDump(bytes_, byteCount_, bytesTitle_);
}

void CLargeTextDlg::OnClutNodes() {
    if (showClutNodes_) showClutNodes_();
}
