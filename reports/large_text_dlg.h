// CLargeTextDlg: a long report text in a scrolling, read-only edit box.
#pragma once

#include <functional>
#include <optional>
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
    // Shows a check box for an option of the report, checked or not; turning it makes the text
    // again through retext, which gives nothing when the user stopped it (the box then turns
    // back and the text stays).
    using Retext = std::function<std::optional<std::string>(bool checked)>;
    void SetOption(std::string text, bool checked, Retext retext);
    bool optionChecked() const { return optionChecked_; }
    // Shows the Edit button, which closes the window with kIdcLargeTextEdit.
    void SetEditable(bool editable) { editable_ = editable; }

private:
    void OnBytes();
    void OnClutNodes();
    void OnOption();
    void OnEdit();

    std::string text_;
    std::string caption_;
    const uint8_t* bytes_ = nullptr;
    int32_t byteCount_ = 0;
    std::string bytesTitle_;
    std::function<void()> showClutNodes_;
    std::string optionText_;
    bool optionChecked_ = false;
    bool editable_ = false;
    Retext retext_;
};
