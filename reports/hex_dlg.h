// CHexDlg: the hexadecimal dump of a tag's bytes, one list line per 16 bytes.
#pragma once

#include <cstdint>

#include "platform/dialog.h"
#include "resources/ids_text_windows.h"

class CHexDlg : public CDialog {
public:
    // bytes stay owned by the caller and must live while the dialog runs.
    CHexDlg(const uint8_t* bytes, int32_t byteCount, CWnd* parent = nullptr);
    bool OnInitDialog() override;

private:
    const uint8_t* bytes_;
    int32_t byteCount_;
};

// Runs the dump of these bytes until the user closes it.
void ShowHexDump(const uint8_t* bytes, int32_t byteCount);
