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
    // Set before DoModal when the window edits the entries: Add, Edit and Remove show, and each
    // closes the window with its id and the row then selected in editRow (-1 for none).
    bool editable = false;
    int editRow = -1;

private:
    void OnValues();
    void OnBytes();
    void OnEditCommand(const NotifyInfo& info);

    std::vector<DictRow> rows_;
    std::string caption_;
    std::function<void()> showValues_;
    std::function<void()> showBytes_;
};
