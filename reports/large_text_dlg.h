// CLargeTextDlg: a long report text in a scrolling, read-only edit box.
#pragma once

#include <string>

#include "platform/dialog.h"
#include "resources/ids_text_windows.h"

class CLargeTextDlg : public CDialog {
public:
    CLargeTextDlg(std::string text, std::string caption, CWnd* parent = nullptr);
    bool OnInitDialog() override;

private:
    std::string text_;
    std::string caption_;
};
