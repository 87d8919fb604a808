/*
 * Fills a four-column table from the rows handed over and turns each button click into a callback
 * or the end of the dialog. The values and bytes buttons run the caller's functions and do not end
 * the dialog. The three editing buttons share one handler, which notes the selected row and closes
 * the window with the id of the button pressed.
 */
#include "reports/dict_dlg.h"

#include "platform/data_exchange.h"

namespace {

constexpr int kColumnWidth = 145;

}  // namespace

CDictDlg::CDictDlg(std::vector<DictRow> rows, std::string caption, std::function<void()> showValues,
                   std::function<void()> showBytes, CWnd* parent)
    : CDialog(IDD_DICT, parent),
      rows_(std::move(rows)),
      caption_(std::move(caption)),
      showValues_(std::move(showValues)),
      showBytes_(std::move(showBytes)) {}

void CDictDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kIdcDictList, list);
}

const MessageMap& CDictDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapClicked(kIdcDictValues, &CDictDlg::OnValues),
        MapClicked(kIdcDictBytes, &CDictDlg::OnBytes),
        MapClicked(kIdcDictAdd, &CDictDlg::OnEditCommand),
        MapClicked(kIdcDictEdit, &CDictDlg::OnEditCommand),
        MapClicked(kIdcDictRemove, &CDictDlg::OnEditCommand),
    };
    return map;
}

bool CDictDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(caption_);
    for (int id : {kIdcDictAdd, kIdcDictEdit, kIdcDictRemove})
        if (CWnd* button = GetDlgItem(id)) button->ShowWindow(editable ? SW_SHOW : SW_HIDE);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    int column = 0;
    for (const char* heading : kDictColumns)
        list.InsertColumn(column++, heading, LVCFMT_LEFT, kColumnWidth);
    for (size_t k = 0; k < rows_.size(); ++k) {
        // The other columns are addressed by the index InsertItem returns, not by k, so they stay
        // with their name wherever the list puts the row.
        const int item = list.InsertItem(int(k), rows_[k].name);
        list.SetItemText(item, 1, rows_[k].value);
        list.SetItemText(item, 2, rows_[k].displayName);
        list.SetItemText(item, 3, rows_[k].displayValue);
    }
    return true;
}

void CDictDlg::OnValues() {
    // Calling an empty std::function throws, so the test makes the button do nothing when the
    // caller gave no function.
    if (showValues_) showValues_();
}

void CDictDlg::OnEditCommand(const NotifyInfo& info) {
    // The search starts before the first row and gives -1 when no row is selected. Add goes on
    // with that -1.
    editRow = list.GetNextItem(-1, LVNI_SELECTED);
    // Edit and Remove concern the entry selected.
    if (info.id != kIdcDictAdd && editRow < 0) return;
    EndDialog(info.id);
}

void CDictDlg::OnBytes() {
    if (showBytes_) showBytes_();
}
