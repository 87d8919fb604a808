// CDialog: a modal dialog built from a template of resources/ (controls at their places in
// dialog units, with their ids), with initialisation, data exchange and routed handlers.
#pragma once

#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/data_exchange.h"
#include "platform/menu_bar.h"
#include "platform/wnd.h"

struct DialogTemplate;
class QFont;
class QWidget;

// Pixels per 4 horizontal and per 8 vertical dialog units: the dialog font's average character
// width and height.
struct DialogBaseUnits {
    int cx = 0, cy = 0;
};
constexpr int DialogUnitsToPixelsX(int units, DialogBaseUnits base) {
    return (units * base.cx + 2) / 4;
}
constexpr int DialogUnitsToPixelsY(int units, DialogBaseUnits base) {
    return (units * base.cy + 4) / 8;
}

class CDialog : public CWnd {
public:
    explicit CDialog(int templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the window, runs OnInitDialog and the modal loop; IDOK, IDCANCEL or what
    // EndDialog was given; -1 when the window could not be built.
    virtual int DoModal();
    // Base: puts the members into the controls (UpdateData(false)); true gives the focus to
    // the first control.
    virtual bool OnInitDialog();
    // Base: UpdateData(true), and when that succeeds EndDialog(IDOK).
    virtual void OnOK();
    // Base: EndDialog(IDCANCEL).
    virtual void OnCancel();
    // Whether Escape closes the window as Cancel does. Base: true; a main window that would
    // lose everything open in it says false (its close button and Quit still close it).
    virtual bool EscapeCloses() const { return true; }
    // Base: nothing beyond the dialog's own background.
    virtual void OnPaint();
    // The tooltip of a point of what the window paints, in the pixels its painting uses (a
    // legend entry it had to cut, say); empty for none. Base: none.
    virtual std::string ToolTipAt(int x, int y) const;
    virtual void DoDataExchange(CDataExchange* dx);
    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int result);

    int GetTemplateId() const { return templateId_; }
    const DialogTemplate* GetTemplate() const { return template_; }
    CWnd* GetParent() const { return parent_; }
    DialogBaseUnits GetBaseUnits() const { return baseUnits_; }
    // The window's client size changed (it is resizable: the template's size is the least);
    // the controls have followed it already. Base: nothing.
    virtual void OnSize(int cx, int cy);
    // The part of the client area (pixels at the template's size) a painted plot takes; it
    // grows with the window, and what stands beside or below it is pushed along.
    void SetGrowingArea(const CRect& pixels);
    // The client size at the template's size, in pixels: the least size of the window or page.
    CSize GetTemplateSize() const;
    // Converts a rectangle from dialog units to pixels.
    void MapDialogRect(CRect* rect) const;
    // Gives the open window a menu bar with these menus, in place of any earlier one. The first
    // bar makes the window taller by its height and moves every control down by as much, so
    // the controls keep their places relative to each other. Items send their ids as commands.
    void SetMenuBar(const std::vector<MenuItem>& menus);
    // Whether the modal loop is running (between building and EndDialog).
    bool IsModalRunning() const { return running_; }

    // Typed access to controls; null when the id is missing or of another kind.
    CButton* GetButton(int id) const;
    CEdit* GetEdit(int id) const;
    CComboBox* GetComboBox(int id) const;
    CListBox* GetListBox(int id) const;
    CListCtrl* GetListCtrl(int id) const;
    CScrollBar* GetScrollBar(int id) const;

protected:
    bool DispatchDefault(const NotifyInfo& info) override;
    CWnd* FindControl(int id) const override;
    // The built control with this id, or null; asks nothing of the template.
    CWnd* FindBuiltControl(int id) const;
    bool TemplateHasControl(int id) const;

    // Builds the controls of the template on a host widget (a dialog or a property page).
    void BuildFromTemplate(QWidget* host);
    void FollowWindowSize();
    // The size of this kind of window (its template) the user left it at, from the settings.
    void RestoreWindowSize();
    void RememberWindowSize();
    void DestroyControls();

private:
    // The host's font, title and size from the template; returns the font, which is smaller
    // than the template's where the window would not fit its screen.
    QFont SizeHostFromTemplate(QWidget* host);
    // Scroll-bar actions and list events reach the message map.
    void ConnectControlEvents(QWidget* widget, CWnd* wrapper);
    friend class CPropertySheet;
    friend class CPropertyPage;
    int templateId_;
    CWnd* parent_;
    const DialogTemplate* template_ = nullptr;
    DialogBaseUnits baseUnits_;
    bool running_ = false;
    int result_ = IDCANCEL;
    struct Controls;
    std::unique_ptr<Controls> controls_;
};
