#include "platform/dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/dialog_widgets.h"
#include "platform/elided_tips.h"
#include "platform/field_label.h"
#include "platform/line_list_view.h"
#include "platform/line_model.h"
#include "platform/message_box.h"
#include "platform/modal_run.h"
#include "platform/qt_bridge.h"
#include "platform/test_driver.h"
#include "platform/win_app.h"
#include "platform/window_follow.h"
#include "resources/dialog_template.h"

// What exists only while the dialog is built. The widgets are Qt children of host, while items
// owns their wrappers. DoModal puts its window into ownedWindow; where that is empty, host belongs
// to someone else and DestroyControls leaves it standing.
struct CDialog::Controls {
    // Context of every connection and event filter of the controls; it goes first, so that
    // nothing reaches the handlers while the widgets are being destroyed.
    std::unique_ptr<QObject> router = std::make_unique<QObject>();
    std::unique_ptr<QDialog> ownedWindow;
    QWidget* host = nullptr;
    std::vector<std::unique_ptr<CWnd>> items;
    // The window's menu bar, a child of host; null until SetMenuBar.
    QMenuBar* menuBar = nullptr;
    // The height the controls were moved down by to make room for the bar.
    int menuBarHeight = 0;
    // The window's size and each control's place at the template's size, in pixels; the
    // controls follow the window's edges from these.
    QSize baseSize;
    std::vector<std::pair<QWidget*, QRect>> baseGeometry;
    QRect growingArea;  // a painted plot that takes new room; empty when there is none
    std::unique_ptr<QObject> resizeWatch;
};

void CDialog::SetGrowingArea(const CRect& pixels) {
    if (!controls_) return;
    // The caller's rectangle does not count the menu bar, but baseGeometry does once there is one,
    // so the area is shifted to match.
    controls_->growingArea =
        QRect(pixels.left, pixels.top + controls_->menuBarHeight, pixels.Width(), pixels.Height());
    FollowWindowSize();
}

// The height leaves out the menu bar that SetMenuBar added to baseSize. Before the controls are
// built the result is an empty size.
CSize CDialog::GetTemplateSize() const {
    if (!controls_ || !controls_->baseSize.isValid()) return {};
    return {controls_->baseSize.width(), controls_->baseSize.height() - controls_->menuBarHeight};
}

void CDialog::FollowWindowSize() {
    if (!controls_ || !controls_->host || !controls_->baseSize.isValid()) return;
    QWidget* host = controls_->host;
    std::vector<FollowItem> items;
    for (const auto& [widget, place] : controls_->baseGeometry) {
        FollowItem item;
        item.place = place;
        item.grows = qobject_cast<QAbstractItemView*>(widget) != nullptr ||
                     qobject_cast<QPlainTextEdit*>(widget) != nullptr;
        item.groupBox = qobject_cast<QGroupBox*>(widget) != nullptr;
        item.button = qobject_cast<QPushButton*>(widget) != nullptr;
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* line = qobject_cast<QLineEdit*>(widget);
        // A read-only edit shows a value as a sunken field does, and widens as one.
        item.field =
            (label && label->frameShadow() == QFrame::Sunken) || (line && line->isReadOnly());
        items.push_back(item);
    }
    const std::vector<WindowFollow> follows =
        LayOutFollowers(items, controls_->growingArea, controls_->baseSize);
    const int dx = host->width() - controls_->baseSize.width();
    const int dy = host->height() - controls_->baseSize.height();
    for (size_t i = 0; i < follows.size(); ++i) {
        const auto& [widget, place] = controls_->baseGeometry[i];
        widget->setGeometry(FollowedPlace(place, follows[i], dx, dy));
    }
    if (controls_->menuBar)
        controls_->menuBar->setGeometry(0, 0, host->width(), controls_->menuBarHeight);
    OnSize(host->width(), host->height() - controls_->menuBarHeight);
}

void CDialog::OnSize(int, int) {}

std::string CDialog::ToolTipAt(int, int) const {
    return {};
}

void CDialog::RestoreWindowSize() {
    // The template id is the key, so all dialogs of one template share a size: id 101 uses
    // "101.width" and "101.height".
    if (controls_) RestoreRememberedSize(controls_->host, std::to_string(templateId_));
}

void CDialog::RememberWindowSize() {
    if (controls_) RememberSize(controls_->host, std::to_string(templateId_));
}

// ---- the widgets behind a dialog and a page

DialogWidget::DialogWidget(CWnd* owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      owner_(owner) {
    // Only a window that reads the pointer follows it between clicks.
    if (Handles(Notify::MouseHover)) setMouseTracking(true);
}

bool DialogWidget::Handles(Notify code) const {
    if (!owner_) return false;
    for (const MessageEntry& entry : owner_->GetMessageMap()) {
        if (entry.code == code) return true;
    }
    return false;
}

bool DialogWidget::event(QEvent* event) {
    const auto* dialog = dynamic_cast<const CDialog*>(owner_);
    if (event->type() != QEvent::ToolTip || !dialog) return QDialog::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::string tip = dialog->ToolTipAt(help->pos().x(), help->pos().y());
    if (tip.empty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), ToQt(tip), this);
    }
    return true;
}

// The owner paints after Qt has drawn the background, or its drawing would be covered.
void DialogWidget::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (owner_) owner_->Dispatch({Notify::Paint, 0});
}

// Takes the first default button found. A dialog without one answers Enter with IDOK, even if it
// has no control with that id.
int DialogWidget::DefaultButtonId() const {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->isDefault()) return WidgetId(b);
    }
    return IDOK;
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    // Ctrl with a key the window takes (Ctrl+0 fits a picture) before the dialog's own keys.
    if (owner_ && event->modifiers() == Qt::ControlModifier) {
        NotifyInfo info{Notify::WindowKey, kAnyControl};
        info.key = VirtualKeyFromQt(event->key());
        info.withControl = true;
        if (info.key != 0 && Handles(Notify::WindowKey) && owner_->Dispatch(info)) {
            event->accept();
            return;
        }
    }
    if (!owner_ || event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    const bool dialogKey = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab ||
                           event->key() == Qt::Key_Backtab;
    if (!dialogKey) {
        NotifyInfo info{Notify::WindowKey, kAnyControl};
        info.key = VirtualKeyFromQt(event->key());
        if (info.key != 0 && owner_->Dispatch(info)) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        const auto* dialog = dynamic_cast<const CDialog*>(owner_);
        if (!dialog || dialog->EscapeCloses()) owner_->Dispatch({Notify::Command, IDCANCEL});
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (ApplyFocusedField()) return;
        // Enter presses the focused button, else the default button; a disabled default
        // button takes the key without doing anything.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
            return;
        }
        int id = DefaultButtonId();
        QWidget* target = nullptr;
        for (QWidget* w : findChildren<QWidget*>()) {
            if (WidgetId(w) == id) {
                target = w;
                break;
            }
        }
        if (target && !target->isEnabled()) return;
        if (auto* button = qobject_cast<QPushButton*>(target)) {
            button->click();
        } else {
            owner_->Dispatch({Notify::Command, id});
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DialogWidget::ApplyFocusedField() {
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    if (!edit || edit->isReadOnly()) return false;
    const int id = WidgetId(edit);
    bool applies = false, returns = false;
    for (const MessageEntry& entry : owner_->GetMessageMap()) {
        if (entry.id != id) continue;
        applies = applies || entry.code == Notify::EditChange;
        returns = returns || entry.code == Notify::Return;
    }
    if (!applies && !returns) return false;
    owner_->Dispatch({returns ? Notify::Return : Notify::EditChange, id, owner_->GetDlgItem(id)});
    return true;
}

// QDialog would hide the window here. Instead the owner is asked to cancel, and closing_ keeps a
// reject that arises while closeEvent is asking from sending a second cancel.
void DialogWidget::reject() {
    if (owner_ && closing_ == 0) owner_->Dispatch({Notify::Command, IDCANCEL});
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // After Finish has cleared open_, or without an owner, there is nobody left to ask and the
    // close goes through.
    if (!owner_ || !open_) {
        event->accept();
        return;
    }
    // The event is refused in any case: if the handler agrees, it calls EndDialog, and Finish
    // closes the window. A handler that does nothing keeps the dialog open.
    event->ignore();
    ++closing_;
    owner_->Dispatch({Notify::Command, IDCANCEL});
    --closing_;
}

namespace {

// The local files a drag carries; empty when it carries none (text, remote addresses).
std::vector<std::string> DroppedFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // Other addresses in the same drag are skipped, so a mixed drag still delivers its local
        // files.
        if (url.isLocalFile()) files.push_back(FromQt(url.toLocalFile()));
    }
    return files;
}

}  // namespace

void DialogWidget::dragEnterEvent(QDragEnterEvent* event) {
    // Without acceptance Qt sends no drop, so a drag of plain text shows as not allowed.
    if (owner_ && !DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void DialogWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (owner_ && !DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void DialogWidget::dropEvent(QDropEvent* event) {
    std::vector<std::string> files = DroppedFiles(event->mimeData());
    if (!owner_ || files.empty()) return;
    event->acceptProposedAction();
    // Handled once the drop is over: what opens the files may show a modal message, and the
    // program the files came from waits until the drop returns.
    QPointer<DialogWidget> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, files = std::move(files)] {
            // Both are tested when the queued call runs, because the dialog may have ended between
            // the drop and now.
            if (!self || !self->owner_) return;
            NotifyInfo info{Notify::DropFiles, kAnyControl};
            info.files = files;
            self->owner_->Dispatch(info);
        },
        Qt::QueuedConnection);
}

namespace {

NotifyInfo MouseInfo(Notify code, const QPointF& position) {
    NotifyInfo info{code, kAnyControl};
    info.x = int(std::floor(position.x()));
    info.y = int(std::floor(position.y()));
    return info;
}

}  // namespace

void DialogWidget::mousePressEvent(QMouseEvent* event) {
    if (owner_ && event->button() == Qt::LeftButton &&
        owner_->Dispatch(MouseInfo(Notify::MouseDown, event->position()))) {
        // A window that takes the mouse takes the keys that follow it too (arrows, + and -),
        // which the control that had the focus would otherwise keep.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void DialogWidget::mouseMoveEvent(QMouseEvent* event) {
    if (owner_ && (event->buttons() & Qt::LeftButton) &&
        owner_->Dispatch(MouseInfo(Notify::MouseMove, event->position()))) {
        event->accept();
        return;
    }
    if (owner_ && event->buttons() == Qt::NoButton &&
        owner_->Dispatch(MouseInfo(Notify::MouseHover, event->position()))) {
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void DialogWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (owner_ && event->button() == Qt::LeftButton &&
        owner_->Dispatch(MouseInfo(Notify::MouseUp, event->position()))) {
        event->accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void DialogWidget::wheelEvent(QWheelEvent* event) {
    // One notch is 120 eighths of a degree; a touchpad sends smaller steps.
    constexpr int kEighthsPerNotch = 120;
    if (!owner_) {
        QDialog::wheelEvent(event);
        return;
    }
    wheelRest_ += event->angleDelta().y();
    const int notches = wheelRest_ / kEighthsPerNotch;
    wheelRest_ -= notches * kEighthsPerNotch;
    NotifyInfo info = MouseInfo(Notify::MouseWheel, event->position());
    info.wheel = notches;
    if (notches == 0 || owner_->Dispatch(info)) {
        event->accept();
        return;
    }
    QDialog::wheelEvent(event);
}

void DialogWidget::Finish(int result) {
    // Cleared before done, so that a close event coming from there is accepted and not turned into
    // another cancel.
    open_ = false;
    done(result);
}

PageWidget::PageWidget(CWnd* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

void PageWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (owner_) owner_->Dispatch({Notify::Paint, 0});
}

// ---- building controls

namespace {

QFont TemplateFont(const DialogTemplate& t) {
    QFont font = QApplication::font();
    // A template without a font size gets 8 points, since Qt does not take a point size of 0 or
    // less.
    font.setPointSize(t.fontPoints > 0 ? t.fontPoints : 8);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average width over the 52 letters, rounded: the text's width divided by 26 is twice the
    // average, and adding 1 before halving rounds it. A width of 312 gives 12 and then 6; 338
    // gives 13 and then 7.
    return {(width / 26 + 1) / 2, metrics.height()};
}

QSize TemplatePixels(const DialogTemplate& t, DialogBaseUnits base) {
    return {DialogUnitsToPixelsX(t.cx, base), DialogUnitsToPixelsY(t.cy, base)};
}

// The room a window has on the screen it opens on, with the frame's and a menu bar's room kept.
QSize WindowRoomOnScreen(const QWidget* host, const QFont& font) {
    const QWidget* parent = host->parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    const int menuBarRoom = QFontMetrics(font).height() + kMenuBarPadding;
    return screen->availableGeometry().size() -
           QSize(kFrameRoomWidth, kFrameRoomHeight + menuBarRoom);
}

// The template's font, or a smaller one where the template in that font would not fit the
// room: every size follows the font's units, so the window keeps its proportions.
QFont FontThatFits(const DialogTemplate& t, QFont font, QSize room) {
    const int points = font.pointSize();
    if (!room.isValid() || points <= 0) return font;
    // Whole points: at a fraction of a point the lines Qt lays out can stand a pixel taller
    // than the font's height, which the template's rows were sized by.
    const int least = int(std::ceil(points * kLeastFontShare));
    for (int size = points; size >= least; --size) {
        font.setPointSize(size);
        const QSize pixels = TemplatePixels(t, BaseUnitsOf(font));
        if (pixels.width() <= room.width() && pixels.height() <= room.height()) return font;
    }
    font.setPointSize(least);
    return font;
}

// A label's place made as large as its text needs in the font's own letters, where the
// template's box, sized from the font's average width, is smaller: a one-line label widens to
// its whole text, a label of several lines to its longest word, keeping the edge the text is
// aligned to (and never left of leftmost, the inside of the group box it stands in); a line Qt
// lays out a pixel taller than the font's height gets that pixel.
QRect LabelPlaceForText(QRect place, const QLabel& label, int leftmost) {
    const QFontMetrics metrics(label.font());
    // Qt lays text out in fractions of a pixel: a width rounded down would wrap the last word.
    const QFontMetricsF exact(label.font());
    const auto advance = [&](const QString& text) {
        return int(std::ceil(exact.horizontalAdvance(text)));
    };
    const bool oneLine = place.height() < 2 * metrics.height();
    int needed = 0;
    if (oneLine) {
        needed = advance(label.text());
    } else {
        for (const QString& word : label.text().split(' ', Qt::SkipEmptyParts))
            needed = std::max(needed, advance(word));
    }
    const int extra = needed - place.width();
    if (extra > 0) {
        const Qt::Alignment alignment = label.alignment();
        if (alignment & Qt::AlignRight) {
            place.setLeft(std::max(leftmost, place.left() - extra));
        } else if (alignment & Qt::AlignHCenter) {
            place.setLeft(std::max(leftmost, place.left() - extra / 2));
            place.setWidth(needed);
        } else {
            place.setWidth(needed);
        }
    }
    const int height = label.text().isEmpty() ? 0 : label.heightForWidth(place.width());
    if (oneLine && height > place.height() && height < place.height() + metrics.height())
        place.setHeight(height);
    return place;
}

// A group box whose title and frame take more room than the template's units leave (a small
// font keeps the style's margins, which do not shrink with it) stands taller, as far as the
// window has room, so that its title and frame stay clear of the controls inside it.
void FitGroupBoxesAroundTheirControls(std::vector<std::pair<QWidget*, QRect>>& places,
                                      int windowHeight) {
    for (auto& [widget, place] : places) {
        auto* group = qobject_cast<QGroupBox*>(widget);
        if (!group) continue;
        // A couple of pixels inside the frame, as the template's units leave at its own font.
        const QRect contents = group->contentsRect().adjusted(0, 2, 0, -2);
        const int contentsTop = place.top() + contents.top();
        const int contentsBottom = place.top() + contents.bottom();
        int highest = contentsTop, lowest = contentsBottom;
        for (const auto& [other, otherPlace] : places) {
            if (other == widget || qobject_cast<QGroupBox*>(other)) continue;
            if (!place.contains(otherPlace.center())) continue;
            highest = std::min(highest, otherPlace.top());
            lowest = std::max(lowest, otherPlace.bottom());
        }
        if (highest >= contentsTop && lowest <= contentsBottom) continue;
        place.setTop(std::max(0, place.top() - std::max(0, contentsTop - highest)));
        place.setBottom(
            std::min(windowHeight - 1, place.bottom() + std::max(0, lowest - contentsBottom)));
        group->setGeometry(place);
    }
}

// Both edges are converted and the size is their difference. Converting the width on its own would
// round separately and leave gaps or overlaps between controls that meet in dialog units.
QRect PixelRect(int x, int y, int cx, int cy, DialogBaseUnits base) {
    int left = DialogUnitsToPixelsX(x, base), top = DialogUnitsToPixelsY(y, base);
    int right = DialogUnitsToPixelsX(x + cx, base), bottom = DialogUnitsToPixelsY(y + cy, base);
    return QRect(left, top, right - left, bottom - top);
}

// Carries a control's Qt events into the owner's dispatcher.
class ControlEvents : public QObject {
public:
    ControlEvents(CWnd* owner, CWnd* control, QObject* parent)
        : QObject(parent), owner_(owner), control_(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        int id = control_->GetDlgCtrlID();
        switch (event->type()) {
            case QEvent::MouseButtonDblClick:
                if (watched != control_->GetWidget()) Send(Notify::DoubleClick, id);
                break;
            case QEvent::MouseButtonRelease:
                if (watched != control_->GetWidget()) Send(Notify::Click, id);
                break;
            case QEvent::KeyPress:
                if (watched == control_->GetWidget() &&
                    qobject_cast<QTreeWidget*>(control_->GetWidget())) {
                    auto* key = static_cast<QKeyEvent*>(event);
                    NotifyInfo info{Notify::KeyDown, id, control_};
                    info.key = VirtualKeyFromQt(key->key());
                    owner_->Dispatch(info);
                    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                        Send(Notify::Return, id);
                        return true;  // the list keeps Enter; it does not close the dialog
                    }
                }
                break;
            case QEvent::FocusIn:
                if (watched != control_->GetWidget()) break;
                if (auto* list = qobject_cast<QTreeWidget*>(control_->GetWidget()))
                    SelectCurrentRow(*list);
                Send(Notify::SetFocus, id);
                break;
            case QEvent::FocusOut:
                if (watched == control_->GetWidget()) Send(Notify::KillFocus, id);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Send(Notify code, int id) { owner_->Dispatch({code, id, control_}); }
    // A list that gains the focus with no row selected selects its current row (the first
    // when it has none), so that Enter acts on the row the focus frame shows.
    static void SelectCurrentRow(QTreeWidget& list) {
        if (list.topLevelItemCount() == 0 || !list.selectedItems().isEmpty()) return;
        QTreeWidgetItem* row = list.currentItem() ? list.currentItem() : list.topLevelItem(0);
        list.setCurrentItem(row);
        row->setSelected(true);
    }
    CWnd* owner_;
    CWnd* control_;
};

// Lines and pages have the same codes in both directions: a step to the right on a horizontal bar
// is SB_LINEDOWN. An action without a code of its own ends as SB_ENDSCROLL.
UINT ScrollCodeOf(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        case QAbstractSlider::SliderMove:
            return SB_THUMBTRACK;
        default:
            return SB_ENDSCROLL;
    }
}

// Names the property in which a scroll bar keeps the last drag position until the thumb is
// released.
constexpr const char* kDragProperty = "prisoltDragPos";

// A scroll bar reports the action and leaves moving the thumb to its handler.
void ConnectScrollBar(CWnd* owner, CScrollBar* wrapper, QScrollBar* bar, QObject* context) {
    Notify code = bar->orientation() == Qt::Vertical ? Notify::VScroll : Notify::HScroll;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, context,
                     [owner, wrapper, bar, code](int action) {
                         NotifyInfo info{code, wrapper->GetDlgCtrlID(), wrapper};
                         info.scrollBar = wrapper;
                         info.scrollCode = ScrollCodeOf(action);
                         // When Qt emits this signal, sliderPosition already holds the target but
                         // value does not. With value 10 and a page of 10, a page step gives 20
                         // here.
                         int target = bar->sliderPosition();
                         if (action == QAbstractSlider::SliderMove) {
                             info.scrollPos = UINT(target);
                             bar->setProperty(kDragProperty, target);
                         }
                         // Undoes Qt's own step before the handler runs, so that a position set by
                         // the handler is what stays. Resetting after the dispatch would throw
                         // that position away.
                         bar->setSliderPosition(bar->value());
                         owner->Dispatch(info);
                     });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, context, [owner, wrapper, bar, code] {
        NotifyInfo info{code, wrapper->GetDlgCtrlID(), wrapper};
        info.scrollBar = wrapper;
        QVariant drag = bar->property(kDragProperty);
        info.scrollCode = SB_THUMBPOSITION;
        // The reset above has put the slider back, so the place where the thumb was let go comes
        // from the property. A press without a drag has none and reports the current value.
        info.scrollPos = UINT(drag.isValid() ? drag.toInt() : bar->value());
        owner->Dispatch(info);
        // The release is reported in two steps, first the final position and then the end of
        // scrolling, which carries no position.
        info.scrollCode = SB_ENDSCROLL;
        info.scrollPos = 0;
        owner->Dispatch(info);
        // An invalid QVariant removes the property, so that the next press does not report this
        // drag's position.
        bar->setProperty(kDragProperty, QVariant());
    });
}

Qt::Alignment StaticAlignment(uint32_t style) {
    // Centre wins when both flags are set, and left is used when neither is.
    Qt::Alignment h = (style & kCtlCentre)  ? Qt::AlignHCenter
                      : (style & kCtlRight) ? Qt::AlignRight
                                            : Qt::AlignLeft;
    return h | ((style & kCtlSunken) ? Qt::AlignVCenter : Qt::AlignTop);
}

// Qt's scroll bars invert their keys so that Up and Page Up step back, which on a horizontal
// bar makes Right step back too. Here Left and Right step the way their arrows point.
class ArrowKeyScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool plain =
            event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
        if (orientation() == Qt::Horizontal && !isRightToLeft() && plain &&
            (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            // triggerAction emits actionTriggered, so the keys take the same path through
            // ConnectScrollBar as a click on an arrow.
            triggerAction(event->key() == Qt::Key_Right ? SliderSingleStepAdd
                                                        : SliderSingleStepSub);
            event->accept();
            return;
        }
        QScrollBar::keyPressEvent(event);
    }
};

// One finished control. The widget belongs to its Qt parent and the wrapper to the caller, who
// still has to attach the two.
struct Built {
    QWidget* widget;
    std::unique_ptr<CWnd> wrapper;
};

// Where a control is made: the widget it goes in, the window its notifications go to and the
// object every connection hangs on.
struct ControlSite {
    QWidget* host;
    CWnd* owner;
    QObject* context;
};

// The one way a control's signal reaches its window: as the notification code, from the
// control's id. Extra signal arguments are dropped.
template <typename Sender, typename Signal>
void Notifies(const ControlSite& at, Sender* sender, Signal signal, CWnd* control, Notify code) {
    CWnd* owner = at.owner;
    QObject::connect(sender, signal, at.context, [owner, control, code] {
        owner->Dispatch({code, control->GetDlgCtrlID(), control});
    });
}

Built MakeStatic(const ControlTemplate& c, const ControlSite& at) {
    const bool sunken = c.style & kCtlSunken;
    // A sunken field shows a value that may be too long for it: cut with an ellipsis.
    QLabel* label = sunken ? new FieldLabel(at.host) : new QLabel(at.host);
    SetWidgetText(label, c.text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(StaticAlignment(c.style));
    if (sunken) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    } else {
        label->setWordWrap(true);
    }
    return {label, std::make_unique<CStatic>()};
}

Built MakeIcon(const ControlTemplate& c, const ControlSite& at) {
    auto* label = new QLabel(at.host);
    if (HICON icon = LoadIconResource(c.iconId)) label->setPixmap(icon->pixmap);
    return {label, std::make_unique<CStatic>()};
}

Built MakeEdit(const ControlTemplate& c, const ControlSite& at) {
    const uint32_t s = c.style;
    auto wrapper = std::make_unique<CEdit>();
    if (s & kCtlMultiLine) {
        auto* edit = new QPlainTextEdit(at.host);
        edit->setReadOnly(s & kCtlReadOnly);
        edit->setVerticalScrollBarPolicy((s & kCtlVScroll) ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAsNeeded);
        edit->setLineWrapMode((s & kCtlAutoHScroll) ? QPlainTextEdit::NoWrap
                                                    : QPlainTextEdit::WidgetWidth);
        Notifies(at, edit, &QPlainTextEdit::textChanged, wrapper.get(), Notify::EditChange);
        return {edit, std::move(wrapper)};
    }
    auto* edit = new QLineEdit(at.host);
    edit->setReadOnly(s & kCtlReadOnly);
    edit->setFrame(s & kCtlBorder);
    Notifies(at, edit, &QLineEdit::textChanged, wrapper.get(), Notify::EditChange);
    return {edit, std::move(wrapper)};
}

// Push buttons, check boxes and radio buttons; a radio button's group is kept by the dialog.
Built MakeButton(const ControlTemplate& c, const ControlSite& at) {
    QAbstractButton* button = nullptr;
    if (c.kind == ControlKind::PushButton) {
        auto* push = new QPushButton(ToQt(c.text), at.host);
        push->setAutoDefault(false);
        push->setDefault(c.style & kCtlDefault);
        button = push;
    } else if (c.kind == ControlKind::CheckBox) {
        button = new QCheckBox(ToQt(c.text), at.host);
    } else {
        button = new QRadioButton(ToQt(c.text), at.host);
        button->setAutoExclusive(false);
    }
    auto wrapper = std::make_unique<CButton>();
    Notifies(at, button, &QAbstractButton::clicked, wrapper.get(), Notify::Clicked);
    return {button, std::move(wrapper)};
}

Built MakeComboBox(const ControlTemplate& c, const ControlSite& at) {
    auto* combo = new QComboBox(at.host);
    combo->setEditable(!(c.style & kCtlDropList));
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& item : c.items) combo->addItem(ToQt(item));
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
    auto wrapper = std::make_unique<CComboBox>();
    Notifies(at, combo, &QComboBox::activated, wrapper.get(), Notify::SelChange);
    if (combo->isEditable())
        Notifies(at, combo->lineEdit(), &QLineEdit::textEdited, wrapper.get(), Notify::EditChange);
    return {combo, std::move(wrapper)};
}

Built MakeListBox(const ControlTemplate& c, const ControlSite& at) {
    const uint32_t s = c.style;
    auto* view = new LineListView(at.host);
    auto* model = new LineModel(s & kCtlSorted, view);
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setItemDelegate(new WidestLineDelegate(view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setHorizontalScrollBarPolicy((s & kCtlHScroll) ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy((s & kCtlVScroll) ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOff);
    auto wrapper = std::make_unique<CListBox>();
    Notifies(at, view, &QAbstractItemView::clicked, wrapper.get(), Notify::SelChange);
    return {view, std::move(wrapper)};
}

Built MakeListView(const ControlSite& at) {
    auto* tree = new QTreeWidget(at.host);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setColumnCount(1);
    tree->setHeaderLabels({QString()});
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionsMovable(false);
    tree->setProperty("prisoltColumns", 0);
    tree->setItemDelegate(new ElidedTipsDelegate(tree));
    return {tree, std::make_unique<CListCtrl>()};
}

Built MakeScrollBar(const ControlTemplate& c, const ControlSite& at) {
    auto* bar =
        new ArrowKeyScrollBar((c.style & kCtlVertical) ? Qt::Vertical : Qt::Horizontal, at.host);
    bar->setRange(0, 100);
    bar->setTracking(true);
    return {bar, std::make_unique<CScrollBar>()};
}

Built MakeControl(const ControlTemplate& c, const ControlSite& at) {
    switch (c.kind) {
        case ControlKind::Static:
            return MakeStatic(c, at);
        case ControlKind::Icon:
            return MakeIcon(c, at);
        case ControlKind::Edit:
            return MakeEdit(c, at);
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            return MakeButton(c, at);
        case ControlKind::GroupBox:
            return {new QGroupBox(ToQt(c.text), at.host), std::make_unique<CStatic>()};
        case ControlKind::ComboBox:
            return MakeComboBox(c, at);
        case ControlKind::ListBox:
            return MakeListBox(c, at);
        case ControlKind::ListView:
            return MakeListView(at);
        case ControlKind::ScrollBar:
            return MakeScrollBar(c, at);
    }
    return {new QWidget(at.host), std::make_unique<CWnd>()};
}

}  // namespace

CDialog::CDialog(int templateId, CWnd* parent) : templateId_(templateId), parent_(parent) {}

CDialog::~CDialog() {
    // Covers a dialog that goes away while its controls still exist; after DoModal there is
    // nothing left to do here.
    DestroyControls();
}

namespace {

// A control's place in pixels; the template height of a combo box includes its drop-down
// list, the closed box is one line, and a label takes the room its text needs. groupBoxes
// holds the places of the group boxes built so far, and takes this one's when it is one.
QRect ControlGeometry(const ControlTemplate& c, QWidget* widget, DialogBaseUnits base,
                      std::vector<QRect>& groupBoxes) {
    QRect geometry = PixelRect(c.x, c.y, c.cx, c.cy, base);
    if (c.kind == ControlKind::ComboBox)
        geometry.setHeight(std::min(geometry.height(), widget->sizeHint().height()));
    if (auto* label = qobject_cast<QLabel*>(widget); label && !(c.style & kCtlSunken)) {
        int leftmost = 0;
        for (const QRect& box : groupBoxes)
            if (box.contains(geometry.center())) leftmost = std::max(leftmost, box.left() + 2);
        geometry = LabelPlaceForText(geometry, *label, leftmost);
    }
    if (c.kind == ControlKind::GroupBox) groupBoxes.push_back(geometry);
    return geometry;
}

// Radio buttons in a row of the template form one group, and a button with the group style
// begins a new one.
class RadioGroups {
public:
    void Add(const ControlTemplate& c, QWidget* widget, QWidget* host) {
        const bool radio = c.kind == ControlKind::RadioButton;
        if (radio) {
            if (!group_ || !previousWasRadio_ || (c.style & kCtlGroup)) {
                group_ = new QButtonGroup(host);
                group_->setExclusive(true);
            }
            group_->addButton(static_cast<QAbstractButton*>(widget));
        }
        previousWasRadio_ = radio;
    }

private:
    QButtonGroup* group_ = nullptr;
    bool previousWasRadio_ = false;
};

// What the template's style says of a control besides its kind: stacking, enabled, shown and
// whether Tab reaches it.
void ApplyControlStyle(const ControlTemplate& c, QWidget* widget) {
    if (c.kind == ControlKind::GroupBox) widget->lower();
    if (c.style & kCtlDisabled) widget->setEnabled(false);
    // Explicit for every control: a property page is built when its tab is first chosen,
    // and Qt leaves children added to a parent already on screen hidden.
    widget->setVisible(!(c.style & kCtlHidden));
    if (c.kind == ControlKind::ScrollBar) {
        // A scroll bar chooses what the window shows (a record, a colour, a grid point):
        // Qt leaves it out of the Tab order, and the keyboard could never reach it.
        widget->setFocusPolicy(Qt::StrongFocus);
    } else if (!(c.style & kCtlTabStop) && c.kind != ControlKind::Edit) {
        widget->setFocusPolicy(Qt::ClickFocus);
    }
}

}  // namespace

QFont CDialog::SizeHostFromTemplate(QWidget* host) {
    const DialogTemplate& t = *template_;
    QFont font = TemplateFont(t);
    if (host->isWindow()) font = FontThatFits(t, font, WindowRoomOnScreen(host, font));
    host->setFont(font);
    baseUnits_ = BaseUnitsOf(font);
    if (host->isWindow()) host->setWindowTitle(ToQt(t.caption));
    const QSize size = TemplatePixels(t, baseUnits_);
    // The template's size is the least and the first; the window (or the sheet of a page)
    // grows from there.
    host->setMinimumSize(size);
    host->resize(size);
    controls_->baseSize = size;
    return font;
}

void CDialog::ConnectControlEvents(QWidget* widget, CWnd* wrapper) {
    QObject* router = controls_->router.get();
    if (auto* bar = qobject_cast<QScrollBar*>(widget))
        ConnectScrollBar(this, static_cast<CScrollBar*>(wrapper), bar, router);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        auto* events = new ControlEvents(this, wrapper, router);
        widget->installEventFilter(events);
        view->viewport()->installEventFilter(events);
    }
}

void CDialog::BuildFromTemplate(QWidget* host) {
    if (!controls_) controls_ = std::make_unique<Controls>();
    controls_->host = host;
    const QFont font = SizeHostFromTemplate(host);
    const ControlSite site{host, this, controls_->router.get()};
    RadioGroups radioGroups;
    std::vector<QRect> groupBoxes;
    for (const ControlTemplate& c : template_->controls) {
        Built built = MakeControl(c, site);
        QWidget* widget = built.widget;
        SetWidgetId(widget, c.id);
        const QRect geometry = ControlGeometry(c, widget, baseUnits_, groupBoxes);
        widget->setGeometry(geometry);
        controls_->baseGeometry.emplace_back(widget, geometry);
        radioGroups.Add(c, widget, host);
        ApplyControlStyle(c, widget);
        built.wrapper->Attach(widget, c.id);
        ConnectControlEvents(widget, built.wrapper.get());
        controls_->items.push_back(std::move(built.wrapper));
    }
    // At the template's own font its places are kept exactly.
    if (font.pointSize() < TemplateFont(*template_).pointSize())
        FitGroupBoxesAroundTheirControls(controls_->baseGeometry, controls_->baseSize.height());
    // Laying out again is a handler like any other: memory running out in it is told, not
    // thrown through the event loop.
    controls_->resizeWatch = std::make_unique<ResizeWatch>(
        [this] { CatchMemoryFailures([this] { FollowWindowSize(); }); }, nullptr);
    host->installEventFilter(controls_->resizeWatch.get());
}

namespace {

bool IsSeparator(const MenuItem& item) {
    return item.id == 0 && item.text.empty() && item.submenu.empty();
}

void FillMenu(QMenu* menu, const std::vector<MenuItem>& items, CWnd* owner, QObject* context) {
    for (const MenuItem& item : items) {
        if (IsSeparator(item)) {
            menu->addSeparator();
            continue;
        }
        if (item.id == 0) {
            QMenu* submenu = menu->addMenu(ToQt(item.text));
            // An empty submenu would open as a blank popup.
            submenu->setEnabled(item.enabled && !item.submenu.empty());
            FillMenu(submenu, item.submenu, owner, context);
            continue;
        }
        QAction* action = menu->addAction(ToQt(item.text));
        action->setEnabled(item.enabled);
        if (!item.shortcut.empty()) {
            action->setShortcuts(
                QKeySequence::listFromString(ToQt(item.shortcut), QKeySequence::PortableText));
        }
        const int id = int(item.id);
        QObject::connect(action, &QAction::triggered, context, [owner, id] {
            owner->Dispatch({Notify::Command, id});
        });
    }
}

}  // namespace

// Can be called again to replace the menus. The first call makes room above the controls; later
// ones move things only by the change in the bar's height, so an unchanged height leaves the
// layout as it is.
void CDialog::SetMenuBar(const std::vector<MenuItem>& menus) {
    if (!controls_ || !controls_->host) return;
    QWidget* host = controls_->host;
    QMenuBar*& bar = controls_->menuBar;
    if (!bar) {
        bar = new QMenuBar(host);
        // Until the first menu is in, the bar does not know its height.
        bar->addMenu(QStringLiteral("&File"));
    }
    bar->clear();
    for (const MenuItem& item : menus) {
        QMenu* menu = bar->addMenu(ToQt(item.text));
        menu->setEnabled(item.enabled);
        FillMenu(menu, item.submenu, this, controls_->router.get());
    }
    const int height = bar->sizeHint().height();
    // With a bar of 22 pixels the first call gives 22 and a second one 0; a bar that got lower
    // gives a negative value and moves the controls back up.
    const int grow = height - controls_->menuBarHeight;
    controls_->menuBarHeight = height;
    bar->setGeometry(0, 0, host->width(), height);
    bar->show();
    if (grow == 0) return;
    // All direct children are moved, including widgets added outside the template, which
    // baseGeometry does not know. Child windows have screen positions and stay.
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != bar && !child->isWindow()) child->move(child->x(), child->y() + grow);
    }
    // The base places and the base size grow by the same amount as the window, so the distances
    // FollowWindowSize computes are the same as before.
    for (auto& [widget, place] : controls_->baseGeometry) place.translate(0, grow);
    if (!controls_->growingArea.isEmpty()) controls_->growingArea.translate(0, grow);
    // Worked out before the minimum is raised, because setMinimumSize can enlarge the window at
    // once and grow would then count twice.
    const QSize size(host->width(), host->height() + grow);
    controls_->baseSize.rheight() += grow;
    host->setMinimumSize(controls_->baseSize);
    host->resize(size);
}

// The order matters: the router goes first to cut the signals, then the wrappers let go of their
// widgets while these still exist. The window is moved out and disowned before controls_ is
// cleared, so that events during its destruction find no owner and no half-destroyed controls.
// Calling it again does nothing.
void CDialog::DestroyControls() {
    if (!controls_) return;
    controls_->router.reset();
    for (auto& item : controls_->items) item->Detach();
    std::unique_ptr<QDialog> window = std::move(controls_->ownedWindow);
    if (window) static_cast<DialogWidget*>(window.get())->Disown();
    controls_.reset();
    window.reset();
}

CWnd* CDialog::FindBuiltControl(int id) const {
    if (!controls_) return nullptr;
    for (const auto& item : controls_->items) {
        // A wrapper that has lost its widget is passed over, so callers can use GetWidget on the
        // result.
        if (item->GetDlgCtrlID() == id && item->GetWidget()) return item.get();
    }
    return nullptr;
}

bool CDialog::TemplateHasControl(int id) const {
    // Before DoModal template_ may still be null, and the template is then looked up by its id.
    const DialogTemplate* t = template_ ? template_ : FindDialogTemplate(templateId_);
    return t && t->FindControl(id);
}

CWnd* CDialog::FindControl(int id) const {
    CWnd* control = FindBuiltControl(id);
    // Asking for an id the template lacks is a fault of the window's code: under the test
    // driver it fails the test instead of leaving a blank field.
    if (!control && controls_ && !TemplateHasControl(id)) ReportMissingControl(templateId_, id);
    return control;
}

namespace {
// Gives null both for a missing control and for one of another kind, so the typed getters need one
// check for either case.
template <class T>
T* Typed(CWnd* w) {
    return dynamic_cast<T*>(w);
}
}  // namespace

CButton* CDialog::GetButton(int id) const {
    return Typed<CButton>(FindControl(id));
}
CEdit* CDialog::GetEdit(int id) const {
    return Typed<CEdit>(FindControl(id));
}
CComboBox* CDialog::GetComboBox(int id) const {
    return Typed<CComboBox>(FindControl(id));
}
CListBox* CDialog::GetListBox(int id) const {
    return Typed<CListBox>(FindControl(id));
}
CListCtrl* CDialog::GetListCtrl(int id) const {
    return Typed<CListCtrl>(FindControl(id));
}
CScrollBar* CDialog::GetScrollBar(int id) const {
    return Typed<CScrollBar>(FindControl(id));
}

// Uses the units that BuildFromTemplate measured from the dialog's font, so it belongs after the
// controls are built, for example in OnInitDialog. The edges are converted one by one, as in
// PixelRect.
void CDialog::MapDialogRect(CRect* rect) const {
    if (!rect) return;
    rect->left = DialogUnitsToPixelsX(rect->left, baseUnits_);
    rect->right = DialogUnitsToPixelsX(rect->right, baseUnits_);
    rect->top = DialogUnitsToPixelsY(rect->top, baseUnits_);
    rect->bottom = DialogUnitsToPixelsY(rect->bottom, baseUnits_);
}

// An override that wants its members shown has to call this or UpdateData(false) itself, after
// setting the members.
bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    // A refused value keeps the dialog open, with the focus on the control in question.
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint() {}

void CDialog::DoDataExchange(CDataExchange*) {}

namespace {
// Thrown by Fail and caught in UpdateData. The type is local to this source, so a DoDataExchange
// cannot name it, but a catch-all there would swallow the refusal.
struct ExchangeFailed {};
}  // namespace

[[noreturn]] void CDataExchange::Fail() {
    throw ExchangeFailed{};
}

// Members exchanged before the refused one have already taken their new values; those after it are
// not reached.
bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const ExchangeFailed&) {
        // m_idLastControl is the control of the last DDX call, so a DDV refusal also leads back to
        // the field that was checked.
        if (CWnd* control = FindControl(dx.m_idLastControl)) control->SetFocus();
        return false;
    }
    return true;
}

// The result and the flag are set before the window finishes, because done can call back into code
// that looks at them. A dialog without a window of its own only gets the two values.
void CDialog::EndDialog(int result) {
    result_ = result;
    running_ = false;
    if (controls_ && controls_->ownedWindow) {
        static_cast<DialogWidget*>(controls_->ownedWindow.get())->Finish(result);
    }
}

bool CDialog::DispatchDefault(const NotifyInfo& info) {
    // A button sends Clicked, while Escape, the close box and menu items send Command; both lead
    // to the same OnOK and OnCancel.
    if (info.code == Notify::Clicked || info.code == Notify::Command) {
        if (info.id == IDOK) {
            OnOK();
            return true;
        }
        if (info.id == IDCANCEL) {
            OnCancel();
            return true;
        }
    }
    if (info.code == Notify::Paint) {
        OnPaint();
        return true;
    }
    return CWnd::DispatchDefault(info);
}

namespace {

bool TakesWindowKeys(const CWnd& window) {
    for (const MessageEntry& entry : window.GetMessageMap())
        if (entry.code == Notify::WindowKey) return true;
    return false;
}

}  // namespace

int CDialog::DoModal() {
    EnsureQtApplication();
    template_ = FindDialogTemplate(templateId_);
    if (!template_) return -1;
    DestroyControls();
    QWidget* parentWidget = parent_ ? parent_->GetWidget() : nullptr;
    auto window = std::make_unique<DialogWidget>(this, parentWidget);
    DialogWidget* dialog = window.get();
    controls_ = std::make_unique<Controls>();
    controls_->ownedWindow = std::move(window);
    running_ = true;
    result_ = IDCANCEL;
    BuildFromTemplate(dialog);
    Attach(dialog, 0);
    int result = -1;
    CatchMemoryFailures([&] {
        OnInitDialog();
        if (TakesWindowKeys(*this)) {
            // Keys go to the window itself until a control is chosen, so that the default
            // button does not take the arrows the window acts on.
            dialog->setFocusPolicy(Qt::StrongFocus);
            dialog->setFocus(Qt::OtherFocusReason);
        }
        RestoreWindowSize();
        RunModalWindow(ModalWindowOf(this, dialog, templateId_, running_, result_,
                                     [this](int r) { EndDialog(r); }));
        result = result_;
    });
    running_ = false;
    RememberWindowSize();
    DestroyControls();
    Detach();
    return result;
}
