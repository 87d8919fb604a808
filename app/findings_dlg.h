// CFindingsDlg: the findings of the check of the profile in memory, a double-click away from
// the tag each concerns.
#pragma once

#include <vector>

#include "app/findings_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/ids_findings.h"

class CPrisoltDlg;

class CFindingsDlg : public CDialog {
public:
    CFindingsDlg(CPrisoltDlg& owner, std::vector<FindingRow> rows, std::string summary);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap& GetMessageMap() const override;

    CListCtrl list;
    std::vector<FindingRow> rows;
    std::string summary;

private:
    void OnOpenTag();
    void OnListKeyDown(const NotifyInfo& info);

    CPrisoltDlg& owner_;
};
