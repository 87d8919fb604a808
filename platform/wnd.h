// CWnd: a window or control of the layer, a thin handle on a Qt widget addressed by control id.
// Dialogs, pages and controls derive from it; its texts are 8-bit strings (UTF-8, or Latin-1
// when the bytes are not valid UTF-8).
#pragma once

#include <memory>
#include <string>

#include "platform/message_map.h"
#include "platform/win_types.h"

class QWidget;
class CMenu;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The Qt widget behind the window, or null when it does not exist (yet or any more).
    QWidget* GetWidget() const;
    bool IsWindow() const { return GetWidget() != nullptr; }
    // Binds this handle to a widget with the control id; used by the layer and DDX_Control.
    void Attach(QWidget* widget, int id);
    void Detach();
    int GetDlgCtrlID() const;

    // Child controls by id (the first one with that id); null when there is none.
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value, bool isSigned = true);
    // The control's text read as a number; *translated tells whether it read.
    int GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // Window text: title of a dialog, text of a control.
    virtual void SetWindowText(const std::string& text);
    virtual std::string GetWindowText() const;
    // Returns whether the window was disabled before.
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    // SW_HIDE or SW_SHOW; returns whether it was visible before.
    bool ShowWindow(int command);
    // Visible in its own right (its dialog may not be showing yet).
    bool IsWindowVisible() const;
    void SetFocus();
    bool IsIconic() const;
    // Shows the window's text in the font (not owned; it must outlive the window).
    void SetFont(const class CFont* font);
    void SetIcon(HICON icon, bool big);

    // Files dropped onto the window reach its message map as Notify::DropFiles.
    void DragAcceptFiles(bool accept = true);

    // The top-left corner of the window with its frame, in screen pixels.
    CPoint GetWindowPosition() const;
    // Moves the window there when its top edge then lies on one of the screens, so that it can
    // be reached and moved; false (and not moved) otherwise.
    bool MoveWindowOnScreen(CPoint topLeft);

    // Client area in pixels (left and top 0) and window rectangle relative to the parent.
    void GetClientRect(CRect* rect) const;
    void GetWindowRect(CRect* rect) const;
    // Schedules a repaint of the rectangle (null: the whole client area).
    void InvalidateRect(const CRect* rect = nullptr, bool erase = true);
    void Invalidate(bool erase = true) { InvalidateRect(nullptr, erase); }
    // Paints what is pending now.
    void UpdateWindow();

    // A message box owned by this window; caption null means the program's title.
    int MessageBox(const std::string& text, const char* caption = nullptr, UINT type = MB_OK);

    // The window's system menu (a context menu on Linux); items route to OnSysCommand.
    CMenu* GetSystemMenu(bool revert);

    // Wait cursor while a long operation runs.
    void BeginWaitCursor();
    void EndWaitCursor();

    // Default processing of scroll actions and system commands (nothing to do here).
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnSysCommand(UINT id, LPARAM lParam);

    // The routing table of this window class (empty by default).
    virtual const MessageMap& GetMessageMap() const;
    // Runs the handler for a notification; returns whether a table entry took it. Memory
    // exceptions raised by the handler are reported here and go no further.
    bool Dispatch(const NotifyInfo& info);

protected:
    // Dispatch without a table entry: the window's own defaults.
    virtual bool DispatchDefault(const NotifyInfo& info);
    // The child control with this id; windows with controls provide it.
    virtual CWnd* FindControl(int id) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::unique_ptr<CMenu> systemMenu_;
};

// The items of a system menu.
class CMenu {
public:
    explicit CMenu(CWnd* owner);
    ~CMenu();
    // MF_STRING with an id and text, or MF_SEPARATOR.
    bool AppendMenu(UINT flags, UINT id = 0, const std::string& text = {});
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;  // 0 for a separator
    std::string GetMenuString(int position) const;

private:
    struct Item {
        UINT flags;
        UINT id;
        std::string text;
    };
    CWnd* owner_;
    std::vector<Item> items_;
};

// RAII wait cursor.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
// How many wait cursors are active now.
int WaitCursorDepth();

// Negative when the key (VK_*) is down at this moment.
short GetKeyState(int virtualKey);
