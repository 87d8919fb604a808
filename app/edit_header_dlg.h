// CEditHeaderDlg: edits the header of the main window's profile in place; the header changes
// only when the dialog ends with OK.
#pragma once

#include "app/header_edit.h"
#include "model/header.h"
#include "platform/dialog.h"

// Controls of template 136 beyond the value fields shared with the main window.
inline constexpr int kIdcEditCmm = 1277;
inline constexpr int kIdcEditVersion = 1278;
inline constexpr int kIdcEditDate = 1281;
inline constexpr int kIdcEditTime = 1293;
inline constexpr int kIdcEditPlatform = 1282;
inline constexpr int kIdcComboEmbedded = 1266;
inline constexpr int kIdcComboDependence = 1283;
inline constexpr int kIdcEditManufacturer = 1284;
inline constexpr int kIdcEditModel = 1285;
inline constexpr int kIdcComboAttribute0 = 1286;  // 1286-1289: attribute bits 0-3
inline constexpr int kIdcComboIntent = 1290;
inline constexpr int kIdcEditCreator = 1291;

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
