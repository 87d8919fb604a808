/*
 * Lists the planned mends of the owner's profile, lets the user tick them and hands the ticked
 * ones back through mends. Plan builds plan and chosen, FillRows draws them and ShowPreview
 * describes their effect, so the three run in that order whenever the plan is rebuilt. Row number,
 * plan index and chosen index are the same number throughout. The profile itself is not edited
 * here: the caller reads mends and options after the window closes with OK.
 */
#include "app/repair_dlg.h"

#include <algorithm>

#include "app/prisolt_dlg.h"
#include "cli/profile_rewrite.h"

CRepairDlg::CRepairDlg(CPrisoltDlg& owner, std::vector<uint8_t> fileBytes)
    : CDialog(IDD_REPAIR, &owner), owner_(owner), fileBytes_(std::move(fileBytes)) {}

void CRepairDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kIdcRepairList, list);
}

bool CRepairDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(kRepairCaption);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    int column = 0;
    for (const RepairColumn& c : kRepairColumns)
        list.InsertColumn(column++, c.heading, LVCFMT_LEFT, c.width);
    Plan();
    FillRows();
    ShowPreview();
    if (!plan.empty())
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return true;
}

// Rebuilds plan from the current options and carries the ticks over. Findings may move or vanish
// between plans, so a tick is remembered by code and tag index, such as "some-code/3", and not by
// row.
void CRepairDlg::Plan() {
    // A mend chosen before the copyright text changed stays chosen.
    std::vector<std::string> kept;
    for (size_t i = 0; i < plan.size(); ++i)
        if (chosen[i])
            kept.push_back(plan[i].finding.code + "/" + std::to_string(plan[i].finding.tagIndex));
    // Must be read before plan is replaced. With no earlier plan there are no ticks to carry over,
    // so every mendable finding starts out chosen.
    const bool first = plan.empty();
    plan = PlanRepairs(owner_.profile, fileBytes_, options);
    chosen.assign(plan.size(), false);
    for (size_t i = 0; i < plan.size(); ++i) {
        if (!plan[i].Mendable()) continue;
        const std::string key =
            plan[i].finding.code + "/" + std::to_string(plan[i].finding.tagIndex);
        // A finding that was not mendable before has no key in kept and so starts unticked, except
        // a missing required tag, which is ticked on every plan.
        chosen[i] = first || std::find(kept.begin(), kept.end(), key) != kept.end() ||
                    plan[i].finding.code == "required-tag-missing";
    }
}

void CRepairDlg::FillRows() {
    list.DeleteAllItems();
    for (size_t i = 0; i < plan.size(); ++i) {
        const RepairRow r = RepairRowFor(plan[i], chosen[i]);
        // Rows go in by plan index, which is what lets ToggleRow use a list row directly as an
        // index into plan and chosen.
        const int item = list.InsertItem(int(i), r.mark);
        list.SetItemText(item, 1, r.severity);
        list.SetItemText(item, 2, r.code);
        list.SetItemText(item, 3, r.tag);
        list.SetItemText(item, 4, r.action);
    }
    SetDlgItemText(kIdcRepairSummary, RepairSummary(plan, chosen));
}

std::vector<iccRepair> CRepairDlg::Chosen() const {
    std::vector<iccRepair> picked;
    for (size_t i = 0; i < plan.size(); ++i)
        if (chosen[i] && plan[i].Mendable()) picked.push_back(plan[i]);
    return picked;
}

void CRepairDlg::ShowPreview() {
    SetDlgItemText(kIdcRepairPreview,
                   RepairPreviewText(fileBytes_, owner_.profile, Chosen(), options));
}

void CRepairDlg::ToggleRow(int row) {
    // The row is -1 when nothing is selected, so the sign is tested before the cast to size_t.
    // Findings without a mend cannot be ticked.
    if (row < 0 || size_t(row) >= plan.size() || !plan[size_t(row)].Mendable()) return;
    chosen[size_t(row)] = !chosen[size_t(row)];
    // Only the mark cell is rewritten; refilling the list would lose the selection and break
    // repeated use of the space key.
    list.SetItemText(row, 0, RepairRowFor(plan[size_t(row)], chosen[size_t(row)]).mark);
    SetDlgItemText(kIdcRepairSummary, RepairSummary(plan, chosen));
    ShowPreview();
}

void CRepairDlg::OnToggle() {
    ToggleRow(list.GetNextItem(-1, LVNI_SELECTED));
}

void CRepairDlg::OnListKeyDown(const NotifyInfo& info) {
    if (info.key == VK_SPACE) OnToggle();
}

void CRepairDlg::OnCopyrightChange() {
    const std::string text = GetDlgItemText(kIdcRepairCopyright);
    if (text.empty())
        options.copyright.reset();
    else
        options.copyright = text;
    // Read before FillRows, which deletes every row and the selection with them. The new plan may
    // be shorter, hence the range check before selecting again.
    const int selected = list.GetNextItem(-1, LVNI_SELECTED);
    Plan();
    FillRows();
    if (selected >= 0 && selected < list.GetItemCount())
        list.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ShowPreview();
}

void CRepairDlg::OnOK() {
    // Filled only on OK. After a cancel mends is still empty.
    mends = Chosen();
    CDialog::OnOK();
}

const MessageMap& CRepairDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapDoubleClick(kIdcRepairList, &CRepairDlg::OnToggle),
        MapKeyDown(kIdcRepairList, &CRepairDlg::OnListKeyDown),
        MapClicked(kIdcRepairToggle, &CRepairDlg::OnToggle),
        MapEditChange(kIdcRepairCopyright, &CRepairDlg::OnCopyrightChange),
    };
    return map;
}
