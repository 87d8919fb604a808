// CEditHeaderDlg: edits the header of the main window's profile in place; the header changes
// only when the dialog ends with OK.
#pragma once

#include "app/header_edit.h"
#include "model/header.h"
#include "platform/dialog.h"
#include "resources/ids_text_windows.h"

class CEditHeaderDlg : public CDialog {
public:
    CEditHeaderDlg(iccHeader* header, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    const HeaderEditValues& Values() const { return values_; }

private:
    iccHeader* header_;
    HeaderEditValues values_;
};
