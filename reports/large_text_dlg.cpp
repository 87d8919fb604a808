#include "reports/large_text_dlg.h"

#include "reports/line_endings.h"
#include "resources/dialog_template.h"

CLargeTextDlg::CLargeTextDlg(std::string text, std::string caption, CWnd* parent)
    : CDialog(IDD_LARGE_TEXT, parent), text_(std::move(text)), caption_(std::move(caption)) {}

bool CLargeTextDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(caption_);
    // The report text ends at its first NUL, as a C string does.
    SetDlgItemText(kIdcLargeText, ToCrLfLineEndings(text_.c_str()));
    return true;
}
