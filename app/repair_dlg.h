// CRepairDlg: the findings of the profile in memory as a check list of their mends, with the
// reason of each finding that needs a person and a preview of what the chosen mends change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/repair_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/ids_repair.h"

class CPrisoltDlg;

class CRepairDlg : public CDialog {
public:
    // fileBytes: what the profile was read from, for the checks of its layout; empty when the
    // profile in memory holds changes.
    CRepairDlg(CPrisoltDlg& owner, std::vector<uint8_t> fileBytes);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    const MessageMap& GetMessageMap() const override;

    CListCtrl list;
    std::vector<iccRepair> plan;
    std::vector<bool> chosen;
    // Set by Apply: the mends chosen and the options they were planned with.
    std::vector<iccRepair> mends;
    iccRepairOptions options;

private:
    void Plan();
    void FillRows();
    void ShowPreview();
    void ToggleRow(int row);
    void OnToggle();
    void OnListKeyDown(const NotifyInfo& info);
    void OnCopyrightChange();
    std::vector<iccRepair> Chosen() const;

    CPrisoltDlg& owner_;
    std::vector<uint8_t> fileBytes_;
};
