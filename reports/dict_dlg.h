// CDictDlg: the entries of a dictionary tag in a table, with buttons that open the full report
// and the tag's bytes.
#pragma once

#include <functional>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "reports/type_reports.h"
#include "resources/ids_text_windows.h"

class CDictDlg : public CDialog {
public:
    CDictDlg(std::vector<DictRow> rows, std::string caption, std::function<void()> showValues,
             std::function<void()> showBytes, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap& GetMessageMap() const override;

    CListCtrl list;

private:
    void OnValues();
    void OnBytes();

    std::vector<DictRow> rows_;
    std::string caption_;
    std::function<void()> showValues_;
    std::function<void()> showBytes_;
};
