/*
 * Plays the part of a person at the program's windows. Answers are queued beforehand, and
 * RunModalWindow takes the front one when a modal window opens, runs its steps on that window,
 * makes sure it closes and logs the outcome. The steps act through Qt's own events, clicks and
 * actions, so the program's handlers run as they would in normal use. Failures are reported to the
 * installed driver and do not stop the run. With no driver installed, modal windows run their
 * ordinary event loop.
 */
#include "platform/test_driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

#include "platform/controls.h"
#include "platform/modal_run.h"
#include "platform/property_sheet.h"
#include "platform/qt_bridge.h"

namespace {
TestDriver*& InstalledDriver() {
    // Made at first use, so the order in which static objects are built does not matter. It is
    // returned by reference because the driver's constructor and destructor assign through it.
    static TestDriver* driver = nullptr;
    return driver;
}

void Problem(const std::string& what) {
    // Without a driver the message is dropped, and a caller learns of the failure only from the
    // step's false result.
    if (TestDriver* d = TestDriver::Installed()) d->Problem(what);
}

std::string Describe(CWnd& window) {
    return "\"" + window.GetWindowText() + "\"";
}

CWnd* FindOrComplain(CWnd& window, int id) {
    // The missing control is reported here, so callers return false without reporting it again.
    CWnd* control = window.GetDlgItem(id);
    if (!control) Problem("no control " + std::to_string(id) + " in " + Describe(window));
    return control;
}

// A control a person could use: enabled and shown.
bool Usable(CWnd& window, CWnd* control, int id) {
    if (!control->IsWindowEnabled() || !control->IsWindowVisible()) {
        Problem("control " + std::to_string(id) + " of " + Describe(window) +
                " is disabled or hidden");
        return false;
    }
    return true;
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at) {
    // The position is relative to target. On a release the left button is the cause but no longer
    // among the buttons held, which is how Qt describes a real release.
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

int QtKeyOf(int vk) {
    // The reverse of the bridge's key table, except that Shift and Control have no entry and give
    // 0.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
    switch (vk) {
        case VK_SPACE:
            return Qt::Key_Space;
        case VK_RETURN:
            return Qt::Key_Return;
        case VK_ESCAPE:
            return Qt::Key_Escape;
        case VK_TAB:
            return Qt::Key_Tab;
        case VK_BACK:
            return Qt::Key_Backspace;
        case VK_DELETE:
            return Qt::Key_Delete;
        case VK_LEFT:
            return Qt::Key_Left;
        case VK_RIGHT:
            return Qt::Key_Right;
        case VK_UP:
            return Qt::Key_Up;
        case VK_DOWN:
            return Qt::Key_Down;
        case VK_PRIOR:
            return Qt::Key_PageUp;
        case VK_NEXT:
            return Qt::Key_PageDown;
        case VK_HOME:
            return Qt::Key_Home;
        case VK_END:
            return Qt::Key_End;
        case VK_F1:
            return Qt::Key_F1;
        default:
            return 0;
    }
}

QString KeyText(int vk) {
    if (vk == VK_SPACE) return QStringLiteral(" ");
    // No modifier is sent with the key, so the text for 'A' is "a". Keys that print nothing carry
    // no text, and widgets act on their code alone.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return QString(QChar(vk)).toLower();
    return {};
}

void SendKey(QWidget* target, QEvent::Type type, int vk) {
    QKeyEvent event(type, QtKeyOf(vk), Qt::NoModifier, KeyText(vk));
    // Sending through the application passes its event filters, so an installed key tracker sees
    // the key and GetKeyState reports it down until the release is sent. The handlers have
    // finished when this returns.
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

// ---- DialogAnswer

DialogAnswer& DialogAnswer::SetText(int id, const std::string& text) {
    // Steps are only stored here and run when the window opens, which is why id and text are
    // captured by value.
    steps_.push_back([id, text](CWnd& w) { return DriveSetText(w, id, text); });
    return *this;
}
DialogAnswer& DialogAnswer::Click(int id) {
    steps_.push_back([id](CWnd& w) { return DriveClick(w, id); });
    return *this;
}
DialogAnswer& DialogAnswer::SelectCombo(int id, int index) {
    steps_.push_back([id, index](CWnd& w) { return DriveSelectCombo(w, id, index); });
    return *this;
}
DialogAnswer& DialogAnswer::Check(int id) {
    // A click toggles: on a box that is already checked this step clears it.
    return Click(id);
}
DialogAnswer& DialogAnswer::Scroll(int id, UINT code, int pos) {
    steps_.push_back([id, code, pos](CWnd& w) { return DriveScroll(w, id, code, pos); });
    return *this;
}
DialogAnswer& DialogAnswer::SelectRow(int id, int row) {
    steps_.push_back([id, row](CWnd& w) { return DriveSelectRow(w, id, row); });
    return *this;
}
DialogAnswer& DialogAnswer::DoubleClickRow(int id, int row) {
    steps_.push_back([id, row](CWnd& w) { return DriveDoubleClickRow(w, id, row); });
    return *this;
}
DialogAnswer& DialogAnswer::KeyDown(int id, int virtualKey) {
    steps_.push_back([id, virtualKey](CWnd& w) { return DriveKeyDown(w, id, virtualKey); });
    return *this;
}
DialogAnswer& DialogAnswer::SelectPage(int index) {
    steps_.push_back([index](CWnd& w) { return DriveSelectPage(w, index); });
    return *this;
}
DialogAnswer& DialogAnswer::SystemCommand(UINT id) {
    steps_.push_back([id](CWnd& w) { return DriveSystemCommand(w, id); });
    return *this;
}
DialogAnswer& DialogAnswer::Grab(const std::string& pngPath) {
    steps_.push_back([pngPath](CWnd& w) { return GrabWindow(w, pngPath); });
    return *this;
}
DialogAnswer& DialogAnswer::Run(std::function<void(CWnd&)> step) {
    steps_.push_back([step = std::move(step)](CWnd& w) {
        step(w);
        // A step of the caller's own counts as done whatever it does; it has no result to pass on.
        return true;
    });
    return *this;
}

// ---- TestDriver

TestDriver::TestDriver() {
    // The newest driver takes over from one already installed, and the older one is not put back
    // afterwards.
    InstalledDriver() = this;
}

TestDriver::~TestDriver() {
    // A driver that has been replaced must not uninstall its successor, so only the current one
    // clears the pointer.
    if (InstalledDriver() == this) InstalledDriver() = nullptr;
}

TestDriver* TestDriver::Installed() {
    return InstalledDriver();
}

DialogAnswer& TestDriver::AnswerDialog(int templateId) {
    auto answer = std::make_unique<Answer>();
    answer->kind = ModalKind::Dialog;
    answer->dialog = DialogAnswer(templateId);
    queue_.push_back(std::move(answer));
    // The answer lives on the heap, so this reference stays good while more answers are queued. It
    // ends once the window has taken the answer and run its steps.
    return queue_.back()->dialog;
}

void TestDriver::AnswerMessageBox(int result) {
    // All kinds share one queue, so answers are queued in the order the windows open. A message
    // box raised by a step of a dialog comes right after that dialog's answer.
    auto answer = std::make_unique<Answer>();
    answer->kind = ModalKind::MessageBox;
    answer->messageResult = result;
    queue_.push_back(std::move(answer));
}

void TestDriver::AnswerFileDialog(const std::string& path) {
    auto answer = std::make_unique<Answer>();
    answer->kind = ModalKind::FileDialog;
    answer->path = path;
    queue_.push_back(std::move(answer));
}

size_t TestDriver::PendingAnswers() const {
    // More than 0 at the end of a script means that an expected window did not open, or did not
    // open in its turn.
    return queue_.size();
}

void TestDriver::ClearLog() {
    // Only what was recorded is cleared; queued answers stay.
    boxes_.clear();
    files_.clear();
    dialogs_.clear();
    problems_.clear();
}

std::unique_ptr<TestDriver::Answer> TestDriver::TakeAnswer(ModalKind kind, int templateId) {
    // Only the front is looked at, and a mismatch leaves the queue untouched. With a message box
    // answer in front of one for dialog 100, opening dialog 100 gets null and both answers remain.
    // A queued template id of 0 fits any dialog.
    if (queue_.empty() || queue_.front()->kind != kind) return nullptr;
    if (kind == ModalKind::Dialog && queue_.front()->dialog.TemplateId() != 0 &&
        queue_.front()->dialog.TemplateId() != templateId) {
        return nullptr;
    }
    std::unique_ptr<Answer> answer = std::move(queue_.front());
    queue_.erase(queue_.begin());
    return answer;
}

// ---- the modal loop

void RunModalWindow(const ModalWindow& modal) {
    // A window that has already ended is neither shown nor logged, and it uses up no answer.
    if (!modal.running()) return;
    TestDriver* driver = TestDriver::Installed();
    if (!driver) {
        modal.dialog->exec();
        return;
    }
    // Shown without an event loop of its own: the steps below run directly on this thread, and
    // they need the window visible because Usable turns down hidden controls.
    modal.dialog->show();
    DialogRecord record;
    record.templateId = modal.templateId;
    // Read before the steps run, so the log keeps the caption the window opened with.
    record.caption = modal.window->GetWindowText();
    std::unique_ptr<TestDriver::Answer> answer =
        driver->TakeAnswer(ModalKind::Dialog, modal.templateId);
    if (answer) {
        record.scripted = true;
        for (const auto& step : answer->dialog.Steps()) {
            // Asked before each step because the previous one may have closed the window. Closing
            // on the last step is fine; a Click(IDOK) followed by a SetText is reported.
            if (!modal.running()) {
                driver->Problem("steps left after " + record.caption + " closed");
                break;
            }
            // The result is not used: a step that fails has reported it, and the following ones
            // still run.
            step(*modal.window);
        }
    } else {
        driver->Problem("no answer for window " + std::to_string(modal.templateId) + " \"" +
                        record.caption + "\"");
    }
    // A window left open by its steps, or one without an answer, is cancelled as a person would do
    // it. If it is still running after that, it is ended by force so that the caller gets control
    // back.
    if (modal.running()) modal.cancel();
    if (modal.running()) modal.forceEnd(IDCANCEL);
    record.result = modal.result();
    driver->Log(std::move(record));
}

// ---- steps

bool DriveSetText(CWnd& window, int id, const std::string& text) {
    CWnd* control = FindOrComplain(window, id);
    if (!control || !Usable(window, control, id)) return false;
    QWidget* w = control->GetWidget();
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    // A combo box is typed into through its line edit. One that is not editable has none, so edit
    // stays null and the step ends in the "takes no text" report.
    if (auto* combo = qobject_cast<QComboBox*>(w)) edit = combo->lineEdit();
    if (edit) {
        if (edit->isReadOnly()) {
            Problem("edit " + std::to_string(id) + " is read-only");
            return false;
        }
        // Typing replaces the selection; the length limit applies as it does to a person.
        edit->selectAll();
        // With a limit of 3, "abcd" enters "abc". An empty text just deletes the selection and so
        // clears the edit.
        edit->insert(ToQt(text));
        return true;
    }
    if (auto* multi = qobject_cast<QPlainTextEdit*>(w); multi && !multi->isReadOnly()) {
        // Signals are not blocked here, unlike in SetWidgetText, so the program hears of the
        // change as it would from typing.
        multi->setPlainText(ToQt(text));
        return true;
    }
    Problem("control " + std::to_string(id) + " takes no text");
    return false;
}

bool DriveClick(CWnd& window, int id) {
    CWnd* control = FindOrComplain(window, id);
    if (!control || !Usable(window, control, id)) return false;
    auto* button = qobject_cast<QAbstractButton*>(control->GetWidget());
    if (!button) {
        Problem("control " + std::to_string(id) + " is not a button");
        return false;
    }
    // The handler runs inside this call. If it opens a modal window, that window takes its own
    // answer and closes before click returns.
    button->click();
    return true;
}

bool DriveSelectCombo(CWnd& window, int id, int index) {
    CWnd* control = FindOrComplain(window, id);
    if (!control || !Usable(window, control, id)) return false;
    auto* combo = qobject_cast<QComboBox*>(control->GetWidget());
    if (!combo || index < 0 || index >= combo->count()) {
        Problem("combo box " + std::to_string(id) + " has no item " + std::to_string(index));
        return false;
    }
    combo->setCurrentIndex(index);
    // Setting the index does not emit activated, the signal Qt keeps for a choice made by the
    // user. Sending it by hand also covers picking the item that is already current.
    emit combo->activated(index);
    return true;
}

bool DriveScroll(CWnd& window, int id, UINT code, int pos) {
    CWnd* control = FindOrComplain(window, id);
    if (!control || !Usable(window, control, id)) return false;
    auto* bar = qobject_cast<QScrollBar*>(control->GetWidget());
    if (!bar) {
        Problem("control " + std::to_string(id) + " is not a scroll bar");
        return false;
    }
    // These actions move by the bar's own single and page steps and stop at the ends of its range.
    // Only the thumb codes use pos.
    switch (code) {
        case SB_LINEUP:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case SB_LINEDOWN:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case SB_PAGEUP:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case SB_PAGEDOWN:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case SB_TOP:
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            break;
        case SB_BOTTOM:
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Dragging the thumb: tracking reports each position, letting go reports the last.
            bar->setSliderDown(true);
            bar->setSliderPosition(pos);
            // SB_THUMBTRACK leaves the thumb held, so several of them form one drag, which lasts
            // until an SB_THUMBPOSITION lets go.
            if (code == SB_THUMBPOSITION) bar->setSliderDown(false);
            break;
        default:
            Problem("scroll code " + std::to_string(code) + " cannot be sent");
            return false;
    }
    return true;
}

namespace {

QAbstractItemView* ItemView(CWnd& window, int id, int row, QModelIndex& index) {
    CWnd* control = FindOrComplain(window, id);
    if (!control || !Usable(window, control, id)) return nullptr;
    auto* view = qobject_cast<QAbstractItemView*>(control->GetWidget());
    // Rows are counted at the top level of the model, so in a tree the children of an item cannot
    // be reached by row. The caller's index is set only when a view is returned.
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount()) {
        Problem("list " + std::to_string(id) + " has no row " + std::to_string(row));
        return nullptr;
    }
    index = view->model()->index(row, 0);
    return view;
}

}  // namespace

bool DriveSelectRow(CWnd& window, int id, int row) {
    QModelIndex index;
    QAbstractItemView* view = ItemView(window, id, row, index);
    if (!view) return false;
    // The row must be scrolled into view first: its rectangle is measured in the viewport, and for
    // a row out of sight the click would land outside it.
    view->scrollTo(index);
    QPoint at = view->visualRect(index).center();
    // The viewport, not the view around it, is the widget that receives the mouse in a scrolling
    // view.
    SendMouse(view->viewport(), QEvent::MouseButtonPress, at);
    SendMouse(view->viewport(), QEvent::MouseButtonRelease, at);
    return true;
}

bool DriveDoubleClickRow(CWnd& window, int id, int row) {
    QModelIndex index;
    QAbstractItemView* view = ItemView(window, id, row, index);
    if (!view) return false;
    view->scrollTo(index);
    QPoint at = view->visualRect(index).center();
    QWidget* port = view->viewport();
    // The order Qt delivers for a real double click: the first press and release select the row,
    // then the double click takes the place of a second press and is followed by its release.
    SendMouse(port, QEvent::MouseButtonPress, at);
    SendMouse(port, QEvent::MouseButtonRelease, at);
    SendMouse(port, QEvent::MouseButtonDblClick, at);
    SendMouse(port, QEvent::MouseButtonRelease, at);
    return true;
}

bool DriveKeyDown(CWnd& window, int id, int virtualKey) {
    CWnd* control = FindOrComplain(window, id);
    if (!control || !Usable(window, control, id)) return false;
    // The key goes straight to the control; the focus is neither needed nor moved.
    SendKey(control->GetWidget(), QEvent::KeyPress, virtualKey);
    SendKey(control->GetWidget(), QEvent::KeyRelease, virtualKey);
    return true;
}

bool DriveFocus(CWnd& window, int id, int heldKey) {
    CWnd* control = FindOrComplain(window, id);
    if (!control || !Usable(window, control, id)) return false;
    QWidget* w = control->GetWidget();
    // The held key goes to the control that has the focus now, as a person's would.
    QWidget* before =
        QApplication::focusWidget() ? QApplication::focusWidget() : window.GetWidget();
    // The press comes before the focus moves, so a focus handler that asks GetKeyState finds the
    // key down. The release goes to the new control, and a heldKey of 0 means no key at all.
    if (heldKey) SendKey(before, QEvent::KeyPress, heldKey);
    w->setFocus(Qt::OtherFocusReason);
    // Qt delivers a focus event from setFocus only in an active window, so one is sent directly to
    // make the handlers run in any case.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w, &focusIn);
    if (heldKey) SendKey(w, QEvent::KeyRelease, heldKey);
    return true;
}

bool DriveSelectPage(CWnd& sheet, int index) {
    auto* tabs = sheet.GetWidget() ? sheet.GetWidget()->findChild<QTabWidget*>() : nullptr;
    if (!tabs || index < 0 || index >= tabs->count()) {
        Problem("no page " + std::to_string(index) + " in " + Describe(sheet));
        return false;
    }
    // The sheet hears of this as it would of a click on the tab. The true below says that the tab
    // exists, not that the change was allowed: a page may refuse to be left.
    tabs->setCurrentIndex(index);
    return true;
}

bool DriveSystemCommand(CWnd& window, UINT id) {
    QWidget* w = window.GetWidget();
    if (w) {
        for (QAction* action : w->actions()) {
            // The items are actions on the window's own widget, with the command id as their data.
            // A separator without data would read as 0, so separators are passed over.
            if (!action->isSeparator() && action->data().toUInt() == id) {
                action->trigger();
                return true;
            }
        }
    }
    Problem("no system menu item " + std::to_string(id) + " in " + Describe(window));
    return false;
}

namespace {

QMenuBar* MenuBarOf(CWnd& window) {
    QWidget* w = window.GetWidget();
    // Only a direct child counts, so the menu bar of a window nested inside this one is not taken
    // for its own.
    return w ? w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The actions at the end of path, or null when a step finds no submenu of that text.
const QList<QAction*>* ActionsAt(CWnd& window, const std::vector<std::string>& path,
                                 QList<QAction*>& storage) {
    QMenuBar* bar = MenuBarOf(window);
    if (!bar) return nullptr;
    // Each step replaces the list with the actions of the submenu it names. An empty path leaves
    // the bar's own actions. The pointer returned is to the caller's storage, which has to outlive
    // its use.
    storage = bar->actions();
    for (const std::string& step : path) {
        QMenu* next = nullptr;
        for (QAction* action : storage) {
            // Texts are compared as they were set, including any "&" that marks a shortcut letter.
            // Of several actions with the same text, the last decides.
            if (FromQt(action->text()) == step) next = action->menu();
        }
        if (!next) return nullptr;
        storage = next->actions();
    }
    return &storage;
}

std::string PathText(const std::vector<std::string>& path) {
    std::string text;
    // The steps "File" and "Open" give "File > Open".
    for (const std::string& step : path) text += (text.empty() ? "" : " > ") + step;
    return text;
}

}  // namespace

int MenuBarHeight(CWnd& window) {
    QMenuBar* bar = MenuBarOf(window);
    // Asks whether the bar was hidden, not whether it is visible, so it still counts while its
    // window is not on screen.
    return bar && !bar->isHidden() ? bar->height() : 0;
}

std::vector<std::string> MenuTexts(CWnd& window, const std::vector<std::string>& path) {
    QList<QAction*> storage;
    const QList<QAction*>* actions = ActionsAt(window, path, storage);
    std::vector<std::string> texts;
    // An unknown path gives an empty list without a report, the same as a menu that has no items.
    if (!actions) return texts;
    for (QAction* action : *actions)
        texts.push_back(action->isSeparator() ? "-" : FromQt(action->text()));
    return texts;
}

bool DriveMenu(CWnd& window, const std::vector<std::string>& path) {
    if (path.empty()) return false;
    QList<QAction*> storage;
    const QList<QAction*>* actions =
        ActionsAt(window, std::vector<std::string>(path.begin(), path.end() - 1), storage);
    QAction* item = nullptr;
    for (QAction* action : actions ? *actions : QList<QAction*>()) {
        if (FromQt(action->text()) == path.back()) item = action;
    }
    // An item that opens a submenu is no command and is reported like one that was not found.
    if (!item || item->menu()) {
        Problem("no menu item " + PathText(path) + " in " + Describe(window));
        return false;
    }
    if (!item->isEnabled()) {
        Problem("menu item " + PathText(path) + " of " + Describe(window) + " is disabled");
        return false;
    }
    item->trigger();
    return true;
}

bool DriveDropFiles(CWnd& window, const std::vector<std::string>& paths, int controlId) {
    QWidget* top = window.GetWidget();
    CWnd* control = controlId ? FindOrComplain(window, controlId) : nullptr;
    if (!top || (controlId && !control)) return false;
    QWidget* over = control ? control->GetWidget() : top;
    // The drop lands at the centre of the control, or of the window when controlId is 0, in the
    // window's coordinates. The widget found there may be a child that takes no drops, so the
    // search climbs through its parents.
    QPoint at = over->mapTo(top, over->rect().center());
    QWidget* target = top->childAt(at);
    if (!target) target = top;
    while (target != top && !target->acceptDrops()) target = target->parentWidget();
    // The climb ends at the window whether or not it takes drops, so the widget it ended at is
    // tested too.
    if (!target->acceptDrops()) {
        Problem(Describe(window) + " takes no drops");
        return false;
    }
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(ToQt(path)));
    data.setUrls(urls);
    const QPointF local = QPointF(target->mapFrom(top, at));
    // A drop is only sent to a widget that accepted the drag first, so a refusal here ends the
    // step. The data lives on the stack, which holds because both events are handled before their
    // calls return.
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        Problem(Describe(window) + " refused the drag");
        return false;
    }
    QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // A handler may post its work for later; delivering it now lets the caller see the outcome as
    // soon as the step returns.
    QCoreApplication::sendPostedEvents();
    return drop.isAccepted();
}

bool GrabWindow(CWnd& window, const std::string& pngPath) {
    QWidget* w = window.GetWidget();
    if (!w) {
        Problem("nothing to grab at " + pngPath);
        return false;
    }
    // The widget is painted into a picture of its own, so windows covering it on screen do not
    // appear in the file.
    bool saved = w->grab().save(ToQt(pngPath), "PNG");
    if (!saved) Problem("cannot write " + pngPath);
    return saved;
}

void ReportMissingControl(int templateId, int id) {
    const std::string window =
        templateId ? "template " + std::to_string(templateId) : std::string("a property sheet");
    Problem("the window of " + window + " asked for control " + std::to_string(id) +
            ", which its template does not have");
}

void UseSettingsFolder(const std::string& folder) {
    // Both formats are redirected because the path is kept for each separately. Settings objects
    // that already exist keep their old place, so this has to run before the first one is made.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ToQt(folder));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ToQt(folder));
}
