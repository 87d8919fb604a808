// CNameColor2Dlg: the colours of a namedColor2 tag one at a time, chosen with a scroll bar or
// by typing the index. It reads a host-order copy of the tag that the launcher owns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "resources/ids_viewers.h"

inline constexpr const char* kTooManyDevicePlanesText =
    "Device planes is greater than 8. Current version of Prisolt not supported.\n";

class CNameColor2Dlg : public CDialog {
public:
    // image stays owned by the caller and must outlive the dialog.
    CNameColor2Dlg(const std::vector<uint8_t>& image, uint32_t pcsSignature,
                   CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap& GetMessageMap() const override;

    int colourIndex = 0;
    std::string pcsLabels[3];
    uint32_t colourCount = 0;
    uint32_t deviceCount = 0;
    const std::vector<uint8_t>& image;
    uint32_t pcs;

private:
    void OnScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnIndexChange();
    void ShowColour(uint32_t n);
    // Edits made while the base start-up fills the controls are not the user's.
    bool started_ = false;
};
