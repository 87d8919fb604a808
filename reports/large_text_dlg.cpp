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
    };
    return map;
}

void CLargeTextDlg::SetTagBytes(const uint8_t* bytes, int32_t count, std::string bytesTitle) {
    bytesTitle_ = std::move(bytesTitle);
    bytes_ = bytes;
    byteCount_ = bytes ? count : 0;
}

bool CLargeTextDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(caption_);
    // The report text ends at its first NUL, as a C string does.
    SetDlgItemText(kIdcLargeText, ToCrLfLineEndings(text_.c_str()));
    if (bytes_)
        if (CWnd* button = GetDlgItem(kIdcLargeTextBytes)) button->ShowWindow(SW_SHOW);
    if (showClutNodes_)
        if (CWnd* button = GetDlgItem(kIdcLargeTextClutNodes)) button->ShowWindow(SW_SHOW);
    return true;
}

void CLargeTextDlg::OnBytes() {
    ShowHexDump(bytes_, byteCount_, bytesTitle_);
}

void CLargeTextDlg::OnClutNodes() {
    if (showClutNodes_) showClutNodes_();
}
