#include "reports/hex_dlg.h"

#include "platform/paint_dc.h"
#include "reports/hex_line.h"
#include "resources/dialog_template.h"

CHexDlg::CHexDlg(const uint8_t* bytes, int32_t byteCount, CWnd* parent)
    : CDialog(IDD_HEX, parent), bytes_(bytes), byteCount_(bytes ? byteCount : 0) {}

bool CHexDlg::OnInitDialog() {
    // Lines are formatted when the list shows them, so a dump of many megabytes opens at once.
    if (CListBox* list = GetListBox(kIdcHexList)) {
        const uint8_t* bytes = bytes_;
        const int64_t count = byteCount_;
        list->SetLineSource(HexLineCount(count), [bytes, count](int64_t line) {
            return HexDumpLine(bytes, count, line);
        });
        // Fixed pitch, so that the values and characters of every line stand in columns.
        CFont fixed;
        fixed.CreateStockObject(SYSTEM_FIXED_FONT);
        list->SetFont(&fixed);
    }
    if (!title_.empty()) SetWindowText(title_);
    return CDialog::OnInitDialog();
}

void ShowHexDump(const uint8_t* bytes, int32_t byteCount, const std::string& title) {
    CHexDlg dump(bytes, byteCount);
    dump.SetTitle(title);
    dump.DoModal();
}
