/*
 * Runs a set of pages as one modal window. DoModal builds the window with an empty host for each
 * page, RunWindow shows the first page and waits for the end, and TearDownWindow takes everything
 * apart again, so the sheet can be run anew. A page gets its controls only when its tab is first
 * activated, and built_ records this for the code that sizes, closes or clears pages. Clicks on
 * the buttons come back through Dispatch to DispatchDefault, tab changes through OnTabChosen.
 * window_ is null whenever the sheet is not running.
 */
#include "platform/property_sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

#include "platform/dialog_widgets.h"
#include "platform/message_box.h"
#include "platform/modal_run.h"
#include "platform/qt_bridge.h"
#include "platform/test_driver.h"
#include "platform/win_app.h"
#include "platform/window_follow.h"
#include "resources/dialog_template.h"

// ---- CPropertyPage

CPropertyPage::CPropertyPage(int templateId) : CDialog(templateId) {}

// ActivatePage does not look at the result, so returning false from an override does not stop the
// activation.
bool CPropertyPage::OnSetActive() {
    return true;
}

// A false result is a veto: OnTabChosen goes back to this page, and PressOk and PressApply stop
// before any page's OnOK.
bool CPropertyPage::OnKillActive() {
    return UpdateData(true);
}

// Nothing is left to do here: the sheet ends the run itself in PressOk or PressCancel, and a
// page's fields have been read by OnKillActive before this is called.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(bool changed) {
    // A page may call this at any time; without a sheet, or while the sheet has no window, there
    // is no button to change.
    if (!sheet_ || !sheet_->window_) return;
    if (CWnd* apply = sheet_->GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(changed);
}

// A page whose template is not found gets an empty caption.
std::string CPropertyPage::GetTabCaption() const {
    const DialogTemplate* t = FindDialogTemplate(GetTemplateId());
    return t ? t->caption : std::string();
}

// ---- CPropertySheet

struct CPropertySheet::Window {
    // Context of the connections; it goes first when the sheet closes.
    std::unique_ptr<QObject> router = std::make_unique<QObject>();
    // Members are destroyed in reverse order, which would leave router until last; TearDownWindow
    // therefore resets it by hand before it touches the rest.
    std::unique_ptr<DialogWidget> dialog;
    QTabWidget* tabs = nullptr;
    // One host per page at the same index as in pages_. The tab widget owns them, so these
    // pointers are good only while dialog lives.
    std::vector<PageWidget*> hosts;
    // The wrappers only; the buttons themselves are children of dialog.
    std::vector<std::unique_ptr<CButton>> buttons;
    // The sheet's least size; empty until the first page is built and the sheet sized.
    QSize least;
    std::unique_ptr<ResizeWatch> resizeWatch;
};

CPropertySheet::CPropertySheet(const std::string& caption, CWnd* parent, int selectPage)
    : title_(caption), parent_(parent), initialPage_(selectPage) {}

CPropertySheet::CPropertySheet(int captionStringId, CWnd* parent, int selectPage)
    : title_(LoadResourceString(captionStringId)), parent_(parent), initialPage_(selectPage) {}

// Defined here because destroying window_ needs the complete Window type, which the header only
// declares.
CPropertySheet::~CPropertySheet() = default;

// The sheet keeps the bare pointer and never deletes the page, so the page must outlive its use
// here. Add pages before DoModal: BuildWindow makes the hosts once, and ActivatePage indexes them
// like pages_.
void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    page->sheet_ = this;
    pages_.push_back(page);
}

// Null for an index out of range, which also makes GetActivePage null while active_ is -1.
CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(active_);
}

void CPropertySheet::SetTitle(const std::string& title, UINT) {
    title_ = title;
    if (window_) window_->dialog->setWindowTitle(ToQt(title));
}

// Searches the sheet's own buttons before any page, so IDOK finds the sheet's button even if a
// page has a control with that id.
CWnd* CPropertySheet::FindControl(int id) const {
    if (!window_) return nullptr;
    for (const auto& b : window_->buttons) {
        if (b->GetDlgCtrlID() == id && b->GetWidget()) return b.get();
    }
    // A sheet's controls include those of its pages, the active page first.
    if (CPropertyPage* page = GetActivePage()) {
        if (CWnd* c = page->FindBuiltControl(id)) return c;
    }
    for (CPropertyPage* page : pages_) {
        if (CWnd* c = page->FindBuiltControl(id)) return c;
    }
    // An id in the template of a page not built yet is no mistake, just too early, and gives null
    // quietly. Only an id that no page's template has is reported.
    if (std::none_of(pages_.begin(), pages_.end(),
                     [id](const CPropertyPage* p) { return p->TemplateHasControl(id); })) {
        ReportMissingControl(0, id);
    }
    return nullptr;
}

// Pages with templates 101 and 102 give "sheet.101.102". The order counts: the same pages added
// the other way round remember a size of their own.
std::string CPropertySheet::SizeKind() const {
    // A kind of sheet is the set of its pages.
    std::string kind = "sheet";
    for (const CPropertyPage* page : pages_) kind += "." + std::to_string(page->GetTemplateId());
    return kind;
}

// With a least size of 400 x 300 and the sheet at 450 x 320, the growth is 50 x 20, and a page
// whose template is 380 x 240 becomes 430 x 260. Does nothing until RunWindow has set the least
// size.
void CPropertySheet::FitPages() {
    if (!window_ || !window_->least.isValid()) return;
    // Each page grows by what the sheet has grown by; at the least size it is the size of its
    // template, placed at the top left of the tab as it always was.
    const QSize growth = (window_->dialog->size() - window_->least).expandedTo(QSize(0, 0));
    for (size_t i = 0; i < pages_.size(); ++i) {
        // Pages not built yet are sized when ActivatePage builds them.
        if (!pages_[i]->built_) continue;
        const CSize least = pages_[i]->GetTemplateSize();
        const QSize size = QSize(least.cx, least.cy) + growth;
        PageWidget* host = window_->hosts[i];
        // The maximum is raised first, because Qt holds a resize to the widget's maximum size.
        host->setMaximumSize(size);
        host->resize(size);
    }
}

// Makes the page current and builds its controls on the first visit; later visits only call
// OnSetActive, so what was entered stays. Whether the previous page may be left is for the caller
// to ask.
bool CPropertySheet::ActivatePage(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page) return false;
    // Set before OnInitDialog runs, so that code there already finds this page active.
    active_ = index;
    if (!page->built_) {
        page->template_ = FindDialogTemplate(page->GetTemplateId());
        if (!page->template_) return false;
        PageWidget* host = window_->hosts[size_t(index)];
        page->BuildFromTemplate(host);
        page->Attach(host, 0);
        // Must be set before FitPages below, which passes over pages that are not built.
        page->built_ = true;
        page->running_ = true;
        page->OnInitDialog();
        // A page first shown in a sheet already grown follows its size at once.
        FitPages();
        page->FollowWindowSize();
    }
    page->OnSetActive();
    return true;
}

// Without a window the index is only noted for the next DoModal. With one, changing the tab runs
// OnTabChosen before setCurrentIndex returns, so comparing active_ afterwards tells whether the
// page being left agreed.
bool CPropertySheet::SetActivePage(int index) {
    if (!window_) {
        initialPage_ = index;
        return GetPage(index) != nullptr;
    }
    if (!GetPage(index)) return false;
    window_->tabs->setCurrentIndex(index);
    return active_ == index;
}

void CPropertySheet::EndDialog(int result) {
    result_ = result;
    running_ = false;
    if (window_) window_->dialog->Finish(result);
}

// Only the active page is asked, since the others were asked when they were left. A refusal leaves
// the sheet open with no OnOK called.
void CPropertySheet::PressOk() {
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive()) return;
    for (CPropertyPage* page : pages_) {
        if (page->built_) page->OnOK();
    }
    EndDialog(IDOK);
}

// OnKillActive is not called, so fields with unacceptable contents cannot keep the sheet from
// closing.
void CPropertySheet::PressCancel() {
    for (CPropertyPage* page : pages_) {
        if (page->built_) page->OnCancel();
    }
    EndDialog(IDCANCEL);
}

// Takes the same steps as PressOk but keeps the window open, and greys Apply until a page calls
// SetModified again.
void CPropertySheet::PressApply() {
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive()) return;
    for (CPropertyPage* page : pages_) {
        if (page->built_) page->OnOK();
    }
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(false);
}

// IDHELP is not handled here and goes on to the base class.
bool CPropertySheet::DispatchDefault(const NotifyInfo& info) {
    if (info.code == Notify::Clicked || info.code == Notify::Command) {
        switch (info.id) {
            case IDOK:
                PressOk();
                return true;
            case IDCANCEL:
                PressCancel();
                return true;
            case ID_APPLY_NOW:
                PressApply();
                return true;
            default:
                break;
        }
    }
    return CWnd::DispatchDefault(info);
}

QPushButton* CPropertySheet::AddButton(QHBoxLayout* row, int id, const char* text, bool shown) {
    DialogWidget* dialog = window_->dialog.get();
    auto* button = new QPushButton(QString::fromLatin1(text), dialog);
    // In a Qt dialog an auto-default button takes over the Enter key when it gets the focus;
    // without it Enter stays with the button BuildWindow makes the default.
    button->setAutoDefault(false);
    SetWidgetId(button, id);
    button->setVisible(shown);
    row->addWidget(button);
    auto wrapper = std::make_unique<CButton>();
    wrapper->Attach(button, id);
    CWnd* w = wrapper.get();
    // With router as the context, resetting it cuts the connection, so the lambda cannot run after
    // w is gone.
    QObject::connect(button, &QAbstractButton::clicked, window_->router.get(), [this, w] {
        Dispatch({Notify::Clicked, w->GetDlgCtrlID(), w});
    });
    window_->buttons.push_back(std::move(wrapper));
    return button;
}

// Makes the hosts, but no page controls. All four buttons are created, shown or not.
void CPropertySheet::BuildWindow() {
    window_ = std::make_unique<Window>();
    QWidget* parentWidget = parent_ ? parent_->GetWidget() : nullptr;
    window_->dialog = std::make_unique<DialogWidget>(this, parentWidget);
    DialogWidget* dialog = window_->dialog.get();
    dialog->setWindowTitle(ToQt(title_));
    auto* layout = new QVBoxLayout(dialog);
    window_->tabs = new QTabWidget(dialog);
    layout->addWidget(window_->tabs);
    for (CPropertyPage* page : pages_) {
        // Created without a parent; addTab hands it to the tab widget.
        auto* host = new PageWidget(page, nullptr);
        window_->hosts.push_back(host);
        window_->tabs->addTab(host, ToQt(page->GetTabCaption()));
        page->built_ = false;
    }
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    AddButton(row, IDOK, "OK", true)->setDefault(true);
    AddButton(row, IDCANCEL, "Cancel", true);
    AddButton(row, ID_APPLY_NOW, "&Apply", !(m_psh.dwFlags & PSH_NOAPPLYNOW))->setEnabled(false);
    AddButton(row, IDHELP, "Help", (m_psh.dwFlags & PSH_HASHELP) != 0);
    layout->addLayout(row);
    Attach(dialog, 0);
}

// Qt has already switched the tab when this runs, so a refusal means switching back. If page 0
// refuses when tab 2 is clicked, active_ is still 0 and tab 0 is chosen again.
void CPropertySheet::OnTabChosen(int index) {
    if (switching_ || index == active_) return;
    CPropertyPage* leaving = GetActivePage();
    bool mayLeave = true;
    CatchMemoryFailures([&] {
        mayLeave = !leaving || leaving->OnKillActive();
        if (mayLeave) ActivatePage(index);
    });
    if (!mayLeave) {
        // Switching back emits currentChanged once more; the flag makes that nested call return at
        // once.
        switching_ = true;
        window_->tabs->setCurrentIndex(active_);
        switching_ = false;
    }
}

int CPropertySheet::RunWindow() {
    DialogWidget* dialog = window_->dialog.get();
    // An initial page that does not exist falls back to the first one.
    int first = GetPage(initialPage_) ? initialPage_ : 0;
    window_->tabs->setCurrentIndex(first);
    // Called directly, because setCurrentIndex emits nothing if that tab is already current. The
    // signal is connected only afterwards, so the first page is not activated twice.
    ActivatePage(first);
    QObject::connect(window_->tabs, &QTabWidget::currentChanged, window_->router.get(),
                     [this](int index) { OnTabChosen(index); });
    // The size the pages' templates ask for is the least and the first.
    dialog->adjustSize();
    // Taken once the first page is built; from here on FitPages takes effect.
    window_->least = dialog->sizeHint();
    dialog->setMinimumSize(window_->least);
    dialog->resize(window_->least);
    window_->resizeWatch = std::make_unique<ResizeWatch>(
        [this] { CatchMemoryFailures([this] { FitPages(); }); }, nullptr);
    dialog->installEventFilter(window_->resizeWatch.get());
    RestoreRememberedSize(dialog, SizeKind());
    // Needed despite the watch: Qt holds back the resize event of a window that is not shown yet.
    FitPages();
    RunModalWindow(
        ModalWindowOf(this, dialog, 0, running_, result_, [this](int r) { EndDialog(r); }));
    return result_;
}

// The order matters: the size is read while the dialog exists, then the connections go, so that no
// click or tab change reaches pages being taken apart, and the widgets are destroyed last.
void CPropertySheet::TearDownWindow() {
    DialogWidget* dialog = window_->dialog.get();
    // A sheet that never got its first size (memory ran out while building it) leaves the
    // remembered size alone.
    if (window_->least.isValid()) RememberSize(dialog, SizeKind());
    dialog->removeEventFilter(window_->resizeWatch.get());
    window_->router.reset();
    for (CPropertyPage* page : pages_) {
        page->running_ = false;
        page->DestroyControls();
        page->Detach();
        page->built_ = false;
    }
    for (PageWidget* host : window_->hosts) host->Disown();
    for (auto& b : window_->buttons) b->Detach();
    dialog->Disown();
    // Deletes the dialog and with it the tabs, hosts and buttons, so all wrappers must have let go
    // by now.
    window_.reset();
    Detach();
    active_ = -1;
}

// Returns -1 when there are no pages or when RunWindow was cut short by a memory failure; the
// window is taken down in that case too.
int CPropertySheet::DoModal() {
    EnsureQtApplication();
    if (pages_.empty()) return -1;
    BuildWindow();
    running_ = true;
    // The answer if the window ends without a call of EndDialog.
    result_ = IDCANCEL;
    int result = -1;
    CatchMemoryFailures([&] { result = RunWindow(); });
    running_ = false;
    TearDownWindow();
    return result;
}
