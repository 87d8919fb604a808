// CHexDlg: the hexadecimal dump of a tag's bytes, one list line per 16 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialog.h"
#include "resources/ids_text_windows.h"

class CHexDlg : public CDialog {
public:
    // bytes stay owned by the caller and must live while the dialog runs.
    CHexDlg(const uint8_t* bytes, int32_t byteCount, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    // The window's title; empty keeps the template's.
    void SetTitle(std::string title) { title_ = std::move(title); }

private:
    const uint8_t* bytes_;
    int32_t byteCount_;
    std::string title_;
};

// Runs the dump of these bytes, titled so (empty: the template's title), until the user
// closes it.
void ShowHexDump(const uint8_t* bytes, int32_t byteCount, const std::string& title = {});
