/*
 * Puts an MFC-style window interface on top of Qt widgets. A CWnd holds a weak pointer to its
 * widget and a control id, and checks for the widget before using it directly. The by-id methods
 * go through GetDlgItem to the virtual FindControl, which windows with controls supply.
 * Notifications enter at Dispatch, which searches the class's message map and otherwise calls
 * DispatchDefault and its On... hooks. CMenu turns its items into QActions that call the owner's
 * OnSysCommand. CWnd and CWaitCursor share one program-wide depth counter for the wait cursor.
 */
#include "platform/wnd.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/paint_dc.h"
#include "platform/qt_bridge.h"
#include "platform/win_app.h"

// The QPointer clears itself when Qt deletes the widget, so GetWidget() then gives null instead of
// a dangling pointer. The handle does not own the widget, and the id stays set until Detach() or
// the next Attach().
struct CWnd::Handle {
    QPointer<QWidget> widget;
    int id = 0;
};

// Handle is complete only in this file, so the constructor and destructor, which create and delete
// it, must be defined below it and not in the header.
CWnd::CWnd() : handle_(std::make_unique<Handle>()) {}
CWnd::~CWnd() = default;

QWidget* CWnd::GetWidget() const {
    return handle_->widget.data();
}

void CWnd::Attach(QWidget* widget, int id) {
    handle_->widget = widget;
    handle_->id = id;
}

void CWnd::Detach() {
    handle_->widget = nullptr;
    handle_->id = 0;
}

int CWnd::GetDlgCtrlID() const {
    return handle_->id;
}

// A plain window has no children. The by-id methods end up here, so they do nothing or return an
// empty value until a derived class overrides this.
CWnd* CWnd::FindControl(int) const {
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
    return FindControl(id);
}

void CWnd::SetDlgItemText(int id, const std::string& text) {
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(int id) const {
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::string();
}

void CWnd::SetDlgItemInt(int id, int value, bool isSigned) {
    // The longest result, "-2147483648", takes 12 bytes with its terminator. Unsigned, -1 is
    // written as 4294967295.
    char text[16];
    if (isSigned) {
        std::snprintf(text, sizeof text, "%d", value);
    } else {
        std::snprintf(text, sizeof text, "%u", unsigned(value));
    }
    SetDlgItemText(id, text);
}

int CWnd::GetDlgItemInt(int id, bool* translated, bool isSigned) const {
    std::string text = GetDlgItemText(id);
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    // A minus sign is taken only in signed mode; otherwise it stops the scan before any digit and
    // the text is refused.
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    long long value = 0;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        digits = true;
        // Leaves p on the digit that went too far, so the end-of-text test below fails. It also
        // keeps value from overflowing long long, however long the text is.
        if (value > 0xFFFFFFFFLL) break;
        ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (negative) value = -value;
    // The range is checked after the sign is applied, so -2147483648 passes and 2147483648 does
    // not. Unsigned 4294967295 passes and comes back as int -1.
    bool ok = digits && *p == '\0' &&
              (isSigned ? (value >= INT32_MIN && value <= INT32_MAX) : value <= 0xFFFFFFFFLL);
    if (translated) *translated = ok;
    if (!ok) return 0;
    return isSigned ? int(value) : int(unsigned(value));
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    // Ids without a control, or whose control is no CButton, are skipped. A checkId outside the
    // range clears the buttons in it.
    for (int id = firstId; id <= lastId; ++id) {
        if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id))) {
            button->SetCheck(id == checkId ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id) {
        auto* button = dynamic_cast<CButton*>(GetDlgItem(id));
        if (button && button->GetCheck() == BST_CHECKED) return id;
    }
    return 0;
}

void CWnd::SetWindowText(const std::string& text) {
    SetWidgetText(GetWidget(), text);
}

std::string CWnd::GetWindowText() const {
    return WidgetText(GetWidget());
}

bool CWnd::EnableWindow(bool enable) {
    QWidget* w = GetWidget();
    if (!w) return false;
    bool wasDisabled = !w->isEnabled();
    w->setEnabled(enable);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    QWidget* w = GetWidget();
    return w && w->isEnabled();
}

bool CWnd::ShowWindow(int command) {
    QWidget* w = GetWidget();
    if (!w) return false;
    bool wasVisible = IsWindowVisible();
    w->setVisible(command != SW_HIDE);
    return wasVisible;
}

bool CWnd::IsWindowVisible() const {
    QWidget* w = GetWidget();
    if (!w) return false;
    if (w->isWindow()) return w->isVisible();
    // A child is judged by its own hidden flag and those of its parents below the window, because
    // isVisible() is false for the children of a dialog that is not showing yet.
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        if (p->isHidden()) return false;
    }
    return true;
}

void CWnd::SetFocus() {
    if (QWidget* w = GetWidget()) w->setFocus(Qt::OtherFocusReason);
}

bool CWnd::IsIconic() const {
    QWidget* w = GetWidget();
    return w && w->isMinimized();
}

void CWnd::SetFont(const CFont* font) {
    QWidget* w = GetWidget();
    if (!w || !font || !font->created) return;
    w->setFont(ToQFont(*font, w->font()));
    // A list lays its rows out again in the new font: their width follows the text's.
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) view->reset();
}

void CWnd::SetIcon(HICON icon, bool) {
    if (QWidget* w = GetWidget(); w && icon) w->setWindowIcon(icon->icon);
}

void CWnd::DragAcceptFiles(bool accept) {
    if (QWidget* w = GetWidget()) w->setAcceptDrops(accept);
}

CPoint CWnd::GetWindowPosition() const {
    QWidget* w = GetWidget();
    return w ? CPoint(w->pos().x(), w->pos().y()) : CPoint();
}

bool CWnd::MoveWindowOnScreen(CPoint topLeft) {
    QWidget* w = GetWidget();
    if (!w) return false;
    // A strip of the title bar, where the window can be taken and moved.
    const QRect strip(topLeft.x, topLeft.y, std::max(w->width(), 1), 8);
    for (const QScreen* screen : QGuiApplication::screens()) {
        // At least 64 pixels of the strip, or all of a narrower one, must lie on a single screen.
        // A 300-pixel window at x = -250 on a screen starting at 0 shows 50 and stays put; at x =
        // -200 it shows 100 and moves. The strip's minimum width of 1 keeps the limit above 0,
        // which an empty overlap would meet.
        if (screen->availableGeometry().intersected(strip).width() >= std::min(strip.width(), 64)) {
            w->move(topLeft.x, topLeft.y);
            return true;
        }
    }
    return false;
}

void CWnd::GetClientRect(CRect* rect) const {
    if (!rect) return;
    QWidget* w = GetWidget();
    *rect = w ? CRect(0, 0, w->width(), w->height()) : CRect();
}

void CWnd::GetWindowRect(CRect* rect) const {
    if (!rect) return;
    QWidget* w = GetWidget();
    if (!w) {
        *rect = CRect();
        return;
    }
    // QRect::right() is one less than left plus width, so the edges are computed: left 10 and
    // width 100 give right 110, not 109.
    QRect g = w->geometry();
    *rect = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

void CWnd::InvalidateRect(const CRect* rect, bool) {
    QWidget* w = GetWidget();
    if (!w) return;
    if (rect) {
        w->update(QRect(rect->left, rect->top, rect->Width(), rect->Height()));
    } else {
        w->update();
    }
}

void CWnd::UpdateWindow() {
    if (QWidget* w = GetWidget()) w->repaint();
}

int CWnd::MessageBox(const std::string& text, const char* caption, UINT type) {
    return ShowMessageBox(this, text, caption, type);
}

CMenu* CWnd::GetSystemMenu(bool revert) {
    // Revert destroys the former menu, so pointers from earlier calls must not be used after it.
    if (!systemMenu_ || revert) systemMenu_ = std::make_unique<CMenu>(this);
    return systemMenu_.get();
}

namespace {
int& WaitDepth() {
    static int depth = 0;
    return depth;
}
}  // namespace

void CWnd::BeginWaitCursor() {
    if (qApp) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++WaitDepth();
}

void CWnd::EndWaitCursor() {
    // Qt keeps override cursors as a stack, so each begin needs its own end. A surplus end is
    // ignored and leaves the count at 0.
    if (WaitDepth() == 0) return;
    --WaitDepth();
    if (qApp) QApplication::restoreOverrideCursor();
}

int WaitCursorDepth() {
    return WaitDepth();
}

CWaitCursor::CWaitCursor() {
    if (qApp) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++WaitDepth();
}

CWaitCursor::~CWaitCursor() {
    if (WaitDepth() == 0) return;
    --WaitDepth();
    if (qApp) QApplication::restoreOverrideCursor();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {}
void CWnd::OnSysCommand(UINT, LPARAM) {}

const MessageMap& CWnd::GetMessageMap() const {
    static const MessageMap empty;
    return empty;
}

namespace {

// Clicks and commands are one message: a button's click is its command.
bool SameCode(Notify entry, Notify sent) {
    auto isCommand = [](Notify n) { return n == Notify::Clicked || n == Notify::Command; };
    return entry == sent || (isCommand(entry) && isCommand(sent));
}

}  // namespace

bool CWnd::Dispatch(const NotifyInfo& info) {
    const MessageMap& map = GetMessageMap();
    const MessageEntry* found = nullptr;
    for (const MessageEntry& e : map) {
        if (SameCode(e.code, info.code) && e.id == info.id) {
            found = &e;
            break;
        }
    }
    if (!found) {
        // A second pass, so that an entry for the exact id wins even when a kAnyControl entry
        // stands before it in the table. Within a pass the first match wins.
        for (const MessageEntry& e : map) {
            if (SameCode(e.code, info.code) && e.id == kAnyControl) {
                found = &e;
                break;
            }
        }
    }
    CatchMemoryFailures([&] {
        if (found)
            found->call(*this, info);
        else
            DispatchDefault(info);
    });
    // True only for a table entry: a notification handled by DispatchDefault, such as ID_HELP,
    // still returns false.
    return found != nullptr;
}

bool CWnd::DispatchDefault(const NotifyInfo& info) {
    switch (info.code) {
        case Notify::HScroll:
            OnHScroll(info.scrollCode, info.scrollPos, info.scrollBar);
            return true;
        case Notify::VScroll:
            OnVScroll(info.scrollCode, info.scrollPos, info.scrollBar);
            return true;
        case Notify::Command:
        case Notify::Clicked:
            if (info.id == ID_HELP) {
                if (CWinApp* app = AfxGetApp()) app->OnHelp();
                return true;
            }
            return false;
        default:
            return false;
    }
}

CMenu::CMenu(CWnd* owner) : owner_(owner) {}
CMenu::~CMenu() = default;

bool CMenu::AppendMenu(UINT flags, UINT id, const std::string& text) {
    items_.push_back({flags, (flags & MF_SEPARATOR) ? 0u : id, text});
    QWidget* w = owner_ ? owner_->GetWidget() : nullptr;
    if (!w) return true;
    auto* action = new QAction(w);
    if (flags & MF_SEPARATOR) {
        action->setSeparator(true);
    } else {
        action->setText(ToQt(text));
        action->setData(id);
        action->setEnabled(!(flags & MF_GRAYED));
        // The lambda holds the owner and not this CMenu, which GetSystemMenu(true) may destroy
        // while the action lives on with the widget. The owner must outlive the action.
        CWnd* owner = owner_;
        QObject::connect(action, &QAction::triggered, action, [owner, id] {
            CatchMemoryFailures([owner, id] { owner->OnSysCommand(id, 0); });
        });
    }
    w->addAction(action);
    w->setContextMenuPolicy(Qt::ActionsContextMenu);
    return true;
}

int CMenu::GetMenuItemCount() const {
    return int(items_.size());
}

UINT CMenu::GetMenuItemID(int position) const {
    if (position < 0 || position >= int(items_.size())) return UINT(-1);
    return items_[size_t(position)].id;
}

std::string CMenu::GetMenuString(int position) const {
    if (position < 0 || position >= int(items_.size())) return {};
    return items_[size_t(position)].text;
}
