// CLargeTextDlg: a long report text in a scrolling, read-only edit box.
#pragma once

#include <functional>
#include <string>

#include "platform/dialog.h"
#include "resources/ids_text_windows.h"

class CLargeTextDlg : public CDialog {
public:
    CLargeTextDlg(std::string text, std::string caption, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    const MessageMap& GetMessageMap() const override;

    // The bytes of the tag the text reports: the Bytes button shows and opens their dump. The
    // bytes stay owned by the caller and must live while the window runs.
    // The dump is titled bytesTitle.
    void SetTagBytes(const uint8_t* bytes, int32_t count, std::string bytesTitle = {});
    // Shows the CLUT nodes button, which runs show: for a tag with CLUTs, their node browser.
    void SetClutNodes(std::function<void()> show) { showClutNodes_ = std::move(show); }

private:
    void OnBytes();
    void OnClutNodes();

    std::string text_;
    std::string caption_;
    const uint8_t* bytes_ = nullptr;
    int32_t byteCount_ = 0;
    std::string bytesTitle_;
    std::function<void()> showClutNodes_;
};
