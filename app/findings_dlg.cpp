/*
 * Shows validation findings in a list, with a summary text, and opens the tag a finding concerns.
 * The constructor takes over the rows and the summary, and OnInitDialog fills the list in the
 * order of rows, so that a list row number doubles as an index into rows. A double-click, the
 * button and the keyboard all end in OnOpenTag, which hands the row's tagIndex to the owner
 * dialog.
 */
#include "app/findings_dlg.h"

#include "app/prisolt_dlg.h"

CFindingsDlg::CFindingsDlg(CPrisoltDlg& owner, std::vector<FindingRow> findingRows,
                           std::string summaryText)
    : CDialog(IDD_FINDINGS, &owner),
      rows(std::move(findingRows)),
      summary(std::move(summaryText)),
      owner_(owner) {}

void CFindingsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kIdcFindingsList, list);
}

bool CFindingsDlg::OnInitDialog() {
    // The base call has to come before the first use of list, which is bound to its control in
    // DoDataExchange.
    CDialog::OnInitDialog();
    SetWindowText(kFindingsCaption);
    SetDlgItemText(kIdcFindingsSummary, summary);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    int column = 0;
    for (const FindingsColumn& c : kFindingsColumns)
        list.InsertColumn(column++, c.heading, LVCFMT_LEFT, c.width);
    for (size_t i = 0; i < rows.size(); ++i) {
        const FindingRow& r = rows[i];
        const int item = list.InsertItem(int(i), r.severity);
        list.SetItemText(item, 1, r.code);
        list.SetItemText(item, 2, r.tag);
        list.SetItemText(item, kFindingsMessageColumn, r.message);
        list.SetItemText(item, 4, r.clause);
    }
    // Every message whole where the window is wide enough (a narrower one scrolls, and a cut
    // message shows whole in its tooltip); never narrower than the column's first width.
    const int least = list.GetColumnWidth(kFindingsMessageColumn);
    list.SetColumnWidth(kFindingsMessageColumn, LVSCW_AUTOSIZE);
    if (list.GetColumnWidth(kFindingsMessageColumn) < least)
        list.SetColumnWidth(kFindingsMessageColumn, least);
    if (!rows.empty())
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return true;
}

const MessageMap& CFindingsDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapDoubleClick(kIdcFindingsList, &CFindingsDlg::OnOpenTag),
        MapKeyDown(kIdcFindingsList, &CFindingsDlg::OnListKeyDown),
        MapClicked(kIdcFindingsOpenTag, &CFindingsDlg::OnOpenTag),
    };
    return map;
}

void CFindingsDlg::OnOpenTag() {
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    // Without a selection the row is -1. A finding about the header or the whole file has tagIndex
    // -1 and opens nothing, though its row can be selected like the others.
    if (row < 0 || size_t(row) >= rows.size() || rows[size_t(row)].tagIndex < 0) return;
    // The tag's viewer reports its own failures.
    static_cast<void>(owner_.ShowTag(rows[size_t(row)].tagIndex));
}

void CFindingsDlg::OnListKeyDown(const NotifyInfo& info) {
    if (info.key == VK_RETURN || info.key == VK_SPACE) OnOpenTag();
}
