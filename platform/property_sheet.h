// Property sheets: a modal window of tabs, one CPropertyPage per tab (each built from its own
// template), with OK and Cancel (Apply and Help only when the flags ask for them). The sheet
// grows from the size its pages ask for; the pages follow it as a dialog's controls follow the
// dialog, and each kind of sheet opens at the size it was left at.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"

class CPropertySheet;
class QHBoxLayout;
class QPushButton;

class CPropertyPage : public CDialog {
public:
    // The tab caption is the template's caption.
    explicit CPropertyPage(int templateId);
    // Every time the page becomes the active tab, after OnInitDialog the first time.
    virtual bool OnSetActive();
    // When the page stops being active or the sheet closes with OK; base: UpdateData(true).
    // False keeps the page active.
    virtual bool OnKillActive();
    // The sheet closed with OK or Cancel (called for every page that was built).
    void OnOK() override;
    void OnCancel() override;
    // Enables the Apply button when the sheet has one.
    void SetModified(bool changed = true);
    CPropertySheet* GetSheet() const { return sheet_; }
    std::string GetTabCaption() const;

private:
    friend class CPropertySheet;
    CPropertySheet* sheet_ = nullptr;
    bool built_ = false;
};

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(const std::string& caption, CWnd* parent = nullptr, int selectPage = 0);
    // The caption from a string of the resources.
    explicit CPropertySheet(int captionStringId, CWnd* parent = nullptr, int selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return int(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    // Replaces the caption (before or while the sheet runs); style is not used.
    void SetTitle(const std::string& title, UINT style = 0);
    std::string GetTitle() const { return title_; }
    // Runs the sheet; IDOK or IDCANCEL.
    int DoModal();
    int GetActiveIndex() const { return active_; }
    CPropertyPage* GetActivePage() const;
    bool SetActivePage(int index);
    void EndDialog(int result);

    // Header flags: PSH_NOAPPLYNOW hides Apply, PSH_HASHELP shows Help.
    struct Header {
        UINT dwFlags = 0;
    } m_psh;

protected:
    bool DispatchDefault(const NotifyInfo& info) override;
    CWnd* FindControl(int id) const override;

private:
    friend class CPropertyPage;
    bool ActivatePage(int index);
    // The name of this kind of sheet in the settings, under which its size is remembered.
    std::string SizeKind() const;
    // Gives each built page its template's size plus what the sheet has grown by.
    void FitPages();
    void PressOk();
    void PressCancel();
    void PressApply();
    // The window: its tabs, a host per page and the buttons below them.
    void BuildWindow();
    QPushButton* AddButton(QHBoxLayout* row, int id, const char* text, bool shown);
    // Shows the first page, runs the modal loop and returns the result.
    int RunWindow();
    // A tab chosen by the user: the page left may refuse to be left.
    void OnTabChosen(int index);
    // Lets go of the window, the pages' controls and the buttons.
    void TearDownWindow();
    std::string title_;
    CWnd* parent_;
    int initialPage_;
    std::vector<CPropertyPage*> pages_;
    int active_ = -1;
    bool running_ = false;
    int result_ = IDCANCEL;
    bool switching_ = false;
    struct Window;
    std::unique_ptr<Window> window_;
};
