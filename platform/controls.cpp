/*
 * Gives Qt widgets the operations of Win32-style dialog controls. Each method casts the handle's
 * widget to the Qt class it needs and, when the cast fails, returns a neutral value such as 0, an
 * empty text or an error code, so a handle without a fitting widget does no harm. State lives in
 * the widget, its model or its dynamic properties, not in the handle, so several handles can share
 * one widget. List boxes go through LineModel, which holds either stored lines or a formatter that
 * makes them on request.
 */
#include "platform/controls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <climits>

#include "platform/elided_tips.h"
#include "platform/line_model.h"
#include "platform/line_rows.h"
#include "platform/qt_bridge.h"

// ---- LineModel

namespace {

// The order of a sorted list box: case-insensitive, then by bytes.
bool LineBefore(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // tolower is defined only for unsigned char values and EOF, so the cast is needed for
        // bytes above 127, as in UTF-8 text.
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    // With the common part equal the shorter text comes first: "ab" before "ABC". Texts of one
    // length that differ only in case count as equal.
    return a.size() < b.size();
}

}  // namespace

LineModel::LineModel(bool sorted, QObject* parent) : QAbstractListModel(parent), sorted_(sorted) {}

int LineModel::rowCount(const QModelIndex& parent) const {
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : Count();
}

QModelIndex LineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0 || parent.isValid() || row >= Count()) return {};
    return createIndex(row, column);
}

QVariant LineModel::data(const QModelIndex& index, int role) const {
    // A line wider than its list shows whole in its tooltip.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() ||
        index.row() >= Count())
        return {};
    return ToQt(Line(index.row()));
}

QModelIndexList LineModel::match(const QModelIndex& start, int role, const QVariant& value,
                                 int hits, Qt::MatchFlags flags) const {
    // Only the search of typed text is bounded; any other goes through every line as asked.
    const bool typedText = (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith &&
                           !(flags & (Qt::MatchCaseSensitive | Qt::MatchRecursive));
    // The bounded search is for formatted lines only, where each line tested costs a formatter
    // call. It also needs a request for a single hit, which is all it can return; the rest goes to
    // Qt's own match.
    if (!format_ || role != Qt::DisplayRole || hits != 1 || !typedText || start.model() != this)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const QString text = value.toString();
    const int row =
        FindLine(Count(), start.row(), kLinesSearchedPerKey, flags & Qt::MatchWrap,
                 [&](int line) { return ToQt(Line(line)).startsWith(text, Qt::CaseInsensitive); });
    if (row < 0) return {};
    return {index(row)};
}

std::vector<int> LineModel::WidthCandidates() const {
    constexpr int kFirstLinesMeasured = 64;
    const int count = Count();
    std::vector<int> rows;
    // Stored lines are all candidates. Of formatted ones only the first 64 and the last are taken,
    // to limit formatter calls: 1000 lines give rows 0 to 63 and 999, while 50 lines give all 50.
    const int measured = format_ ? std::min(count, kFirstLinesMeasured) : count;
    for (int i = 0; i < measured; ++i) rows.push_back(i);
    if (count > measured) rows.push_back(count - 1);
    return rows;
}

QSize WidestLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // The hint is widened from this row's own text to the widest candidate line, so one measured
    // row can speak for the whole list. If the row is 60 wide with a text of 52, the margins are
    // 8, and a candidate of 200 makes the hint 208. A model of another kind keeps the default
    // hint.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto* lines = dynamic_cast<const LineModel*>(index.model());
    if (!lines) return size;
    // The margins the style puts around the text, as measured on this row.
    const int margins =
        size.width() - option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    std::vector<std::string> texts;
    for (int row : lines->WidthCandidates()) texts.push_back(lines->Line(row));
    for (size_t i : LinesToMeasure(texts, HasFixedPitch(option.fontMetrics))) {
        const int width = option.fontMetrics.horizontalAdvance(ToQt(texts[i]));
        size.setWidth(std::max(size.width(), width + margins));
    }
    return size;
}

int LineModel::Count() const {
    // Qt numbers rows with int, so a longer source is cut at INT_MAX rows. A set format_ is what
    // marks the lines as coming from a source.
    if (format_) return int(std::min<int64_t>(sourceCount_, INT_MAX));
    return int(lines_.size());
}

std::string LineModel::Line(int index) const {
    if (index < 0 || index >= Count()) return {};
    // Nothing is cached: the formatter runs again on each request.
    if (format_) return format_(index);
    return lines_[size_t(index)];
}

void LineModel::Materialise() {
    // Turns formatted lines into stored ones, so that Add has a vector to insert into. The loop
    // must finish before format_ is cleared, because Count() depends on it. The number of rows
    // stays the same, so no model signal is sent.
    if (!format_) return;
    std::vector<std::string> lines;
    lines.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i) lines.push_back(format_(i));
    format_ = nullptr;
    sourceCount_ = 0;
    lines_ = std::move(lines);
}

int LineModel::Add(const std::string& text) {
    Materialise();
    int row = int(lines_.size());
    if (sorted_) {
        // upper_bound puts a new line after those equal to it, so equal lines keep the order they
        // were added in. Adding "banana" to "apple", "Pear" gives row 1.
        row =
            int(std::upper_bound(lines_.begin(), lines_.end(), text, LineBefore) - lines_.begin());
    }
    // Qt requires this call before the lines change and endInsertRows after, so that views keep
    // their selection and scroll state in step.
    beginInsertRows(QModelIndex(), row, row);
    lines_.insert(lines_.begin() + row, text);
    endInsertRows();
    return row;
}

void LineModel::Reset() {
    beginResetModel();
    lines_.clear();
    format_ = nullptr;
    sourceCount_ = 0;
    endResetModel();
}

void LineModel::SetSource(int64_t count, std::function<std::string(int64_t)> format) {
    beginResetModel();
    lines_.clear();
    sourceCount_ = std::max<int64_t>(count, 0);
    format_ = std::move(format);
    // Without a formatter the list is simply empty, whatever the count.
    if (!format_) sourceCount_ = 0;
    endResetModel();
}

// ---- CButton

int CButton::GetCheck() const {
    auto* b = qobject_cast<QAbstractButton*>(GetWidget());
    return (b && b->isChecked()) ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    auto* b = qobject_cast<QAbstractButton*>(GetWidget());
    if (!b) return;
    QButtonGroup* group = b->group();
    bool exclusive = group && group->exclusive();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the change and then restored. This is how a radio group gets to have no button checked.
    if (exclusive && check != BST_CHECKED) group->setExclusive(false);
    b->setChecked(check == BST_CHECKED);
    if (exclusive && check != BST_CHECKED) group->setExclusive(true);
}

void CButton::Click() {
    // Qt ignores click() on a disabled button.
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) b->click();
}

// ---- CEdit

void CEdit::SetLimitText(int maxChars) {
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) {
        // 32767 is QLineEdit's default, so zero or a negative limit restores it. Qt cuts a text
        // already longer than the new limit. A multi-line edit is not a QLineEdit and is left
        // without a limit.
        e->setMaxLength(maxChars > 0 ? maxChars : 32767);
    }
}

int CEdit::GetLimitText() const {
    auto* e = qobject_cast<QLineEdit*>(GetWidget());
    return e ? e->maxLength() : 0;
}

bool CEdit::IsReadOnly() const {
    if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) return e->isReadOnly();
    if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget())) return m->isReadOnly();
    return false;
}

bool CEdit::IsMultiLine() const {
    // The kind of widget decides, not a style flag.
    return qobject_cast<QPlainTextEdit*>(GetWidget()) != nullptr;
}

// ---- CComboBox

namespace {
QComboBox* Combo(const CWnd* w) {
    return qobject_cast<QComboBox*>(w->GetWidget());
}
}  // namespace

int CComboBox::GetCount() const {
    QComboBox* c = Combo(this);
    return c ? c->count() : 0;
}

int CComboBox::GetCurSel() const {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    int index = c->currentIndex();
    if (index < 0) return CB_ERR;
    // Text typed over the chosen item leaves no item chosen.
    if (c->isEditable() && c->currentText() != c->itemText(index)) return CB_ERR;
    return index;
}

int CComboBox::SetCurSel(int index) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        // If no item was current, the call above changes nothing and typed text would remain, so
        // the edit text is cleared separately.
        if (c->isEditable()) c->setEditText(QString());
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    // Choosing the item that is already current does not refresh its text. If "Red" was typed over
    // as "Re", this puts "Red" back; otherwise GetCurSel would still report no selection.
    if (c->isEditable()) c->setEditText(c->itemText(index));
    return index;
}

std::string CComboBox::GetLBText(int index) const {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return {};
    return FromQt(c->itemText(index));
}

int CComboBox::AddString(const std::string& text) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    c->addItem(ToQt(text));
    return c->count() - 1;
}

void CComboBox::ResetContent() {
    if (QComboBox* c = Combo(this)) c->clear();
}

// ---- CListBox

namespace {
QListView* ListView(const CWnd* w) {
    return qobject_cast<QListView*>(w->GetWidget());
}
LineModel* Lines(const CWnd* w) {
    QListView* v = ListView(w);
    // Null for a widget that is not a list view and also for a list view with another model.
    return v ? dynamic_cast<LineModel*>(v->model()) : nullptr;
}
}  // namespace

int CListBox::AddString(const std::string& text) {
    LineModel* m = Lines(this);
    return m ? m->Add(text) : LB_ERR;
}

void CListBox::ResetContent() {
    if (LineModel* m = Lines(this)) m->Reset();
}

int CListBox::GetCount() const {
    LineModel* m = Lines(this);
    return m ? m->Count() : 0;
}

std::string CListBox::GetText(int index) const {
    LineModel* m = Lines(this);
    return m ? m->Line(index) : std::string();
}

int CListBox::GetCurSel() const {
    QListView* v = ListView(this);
    // A list view has no selection model until a model is set.
    if (!v || !v->selectionModel()) return LB_ERR;
    QModelIndexList rows = v->selectionModel()->selectedRows();
    return rows.isEmpty() ? LB_ERR : rows.first().row();
}

int CListBox::SetCurSel(int index) {
    QListView* v = ListView(this);
    LineModel* m = Lines(this);
    if (!v || !m) return LB_ERR;
    if (index < 0 || index >= m->Count()) {
        v->clearSelection();
        // A negative index is a request to clear and succeeds with 0; an index past the end clears
        // as well but reports LB_ERR.
        return index < 0 ? 0 : LB_ERR;
    }
    QModelIndex i = m->index(index);
    // Makes the line both current and the only one selected, so keyboard movement continues from
    // it.
    v->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    v->scrollTo(i);
    return index;
}

void CListBox::SetLineSource(int64_t count, std::function<std::string(int64_t)> format) {
    // The model keeps the formatter until the lines are reset, replaced or added to, so whatever
    // it captures must live that long.
    if (LineModel* m = Lines(this)) m->SetSource(count, std::move(format));
}

// ---- CListCtrl

namespace {
QTreeWidget* Tree(const CWnd* w) {
    return qobject_cast<QTreeWidget*>(w->GetWidget());
}
constexpr const char* kExtendedStyleProperty = "prisoltExtendedStyle";
}  // namespace

int CListCtrl::InsertColumn(int column, const std::string& heading, int format, int width) {
    QTreeWidget* t = Tree(this);
    if (!t || column < 0) return -1;
    int count = GetColumnCount();
    // A position past the end appends. All headings are then rebuilt with the new one in its
    // place: "B" inserted at 1 into "A", "C" gives "A", "B", "C".
    column = std::min(column, count);
    QStringList headings;
    for (int i = 0; i < count; ++i) headings << t->headerItem()->text(i);
    headings.insert(column, ToQt(heading));
    t->setColumnCount(count + 1);
    t->setHeaderLabels(headings);
    Qt::Alignment align = format == LVCFMT_RIGHT    ? Qt::AlignRight
                          : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    t->headerItem()->setTextAlignment(column, align | Qt::AlignVCenter);
    // A new QTreeWidget already has one column, so the number of inserted columns is kept in a
    // property of its own. It lets GetColumnCount return 0 before the first insertion.
    t->setProperty("prisoltColumns", count + 1);
    // A negative width, the default, leaves the width Qt chose.
    if (width >= 0) t->setColumnWidth(column, width);
    return column;
}

int CListCtrl::GetColumnCount() const {
    QTreeWidget* t = Tree(this);
    if (!t) return 0;
    QVariant v = t->property("prisoltColumns");
    return v.isValid() ? v.toInt() : 0;
}

std::string CListCtrl::GetColumnHeading(int column) const {
    QTreeWidget* t = Tree(this);
    if (!t || column < 0 || column >= GetColumnCount()) return {};
    return FromQt(t->headerItem()->text(column));
}

int CListCtrl::GetColumnWidth(int column) const {
    QTreeWidget* t = Tree(this);
    if (!t || column < 0 || column >= GetColumnCount()) return 0;
    return t->columnWidth(column);
}

int CListCtrl::InsertItem(int index, const std::string& text) {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0) return -1;
    index = std::min(index, t->topLevelItemCount());
    auto* item = new QTreeWidgetItem();
    item->setText(0, ToQt(text));
    // The tree takes ownership of the item here.
    t->insertTopLevelItem(index, item);
    return index;
}

bool CListCtrl::SetColumnWidth(int column, int width) {
    QTreeWidget* t = Tree(this);
    if (!t || column < 0 || column >= GetColumnCount()) return false;
    if (width == LVSCW_AUTOSIZE) {
        // Qt takes the heading into account as well as the cells.
        t->resizeColumnToContents(column);
    } else if (width >= 0) {
        t->setColumnWidth(column, width);
    } else {
        // Negative widths other than LVSCW_AUTOSIZE are refused.
        return false;
    }
    return true;
}

std::string CListCtrl::GetItemToolTip(int item, int subItem) const {
    QTreeWidget* t = Tree(this);
    // topLevelItem returns null for an index outside the rows, so no separate range check is
    // needed.
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    if (!row || subItem < 0 || subItem >= t->columnCount()) return {};
    return FromQt(ElidedItemTip(*t, t->indexFromItem(row, subItem)));
}

bool CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
    QTreeWidget* t = Tree(this);
    // At least one column is allowed, so the text that InsertItem puts in column 0 can be changed
    // even before a column is inserted.
    if (!t || subItem < 0 || subItem >= std::max(1, GetColumnCount())) return false;
    QTreeWidgetItem* row = t->topLevelItem(item);
    if (!row) return false;
    row->setText(subItem, ToQt(text));
    return true;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    QTreeWidget* t = Tree(this);
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    return row ? FromQt(row->text(subItem)) : std::string();
}

bool CListCtrl::DeleteAllItems() {
    QTreeWidget* t = Tree(this);
    if (!t) return false;
    // Removes the rows only; columns and headings stay.
    t->clear();
    return true;
}

int CListCtrl::GetItemCount() const {
    QTreeWidget* t = Tree(this);
    return t ? t->topLevelItemCount() : 0;
}

void CListCtrl::SetExtendedStyle(UINT style) {
    QTreeWidget* t = Tree(this);
    if (!t) return;
    // The whole value is stored, so GetExtendedStyle also returns bits that have no effect here.
    t->setProperty(kExtendedStyleProperty, style);
    t->setAllColumnsShowFocus((style & LVS_EX_FULLROWSELECT) != 0);
}

UINT CListCtrl::GetExtendedStyle() const {
    QTreeWidget* t = Tree(this);
    if (!t) return 0;
    QVariant v = t->property(kExtendedStyleProperty);
    return v.isValid() ? v.toUInt() : 0;
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    int count = t->topLevelItemCount();
    // The search begins after start: -1 gives row 0, 4 gives row 5. With several flags a row must
    // meet them all, and with none the next row matches.
    for (int i = std::max(start + 1, 0); i < count; ++i) {
        QTreeWidgetItem* row = t->topLevelItem(i);
        bool match = true;
        if (flags & LVNI_SELECTED) match = match && row->isSelected();
        if (flags & LVNI_FOCUSED) match = match && t->currentItem() == row;
        if (match) return i;
    }
    return -1;
}

bool CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    QTreeWidget* t = Tree(this);
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    if (!row) return false;
    if (mask & LVIS_FOCUSED) {
        QModelIndex index = t->indexFromItem(row);
        // NoUpdate moves the focus without touching the selection, which has its own bit below.
        t->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    if (mask & LVIS_SELECTED) {
        // The old selection is dropped first, so that a single-selection list does not end up with
        // two rows selected. In the other modes the row joins those already selected.
        if ((state & LVIS_SELECTED) && t->selectionMode() == QAbstractItemView::SingleSelection) {
            t->clearSelection();
        }
        row->setSelected((state & LVIS_SELECTED) != 0);
    }
    return true;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    QTreeWidget* t = Tree(this);
    QTreeWidgetItem* row = t ? t->topLevelItem(item) : nullptr;
    if (!row) return 0;
    UINT state = 0;
    if (row->isSelected()) state |= LVIS_SELECTED;
    if (t->currentItem() == row) state |= LVIS_FOCUSED;
    // Only the bits asked for are returned: a selected and focused row gives just LVIS_SELECTED
    // for that mask.
    return state & mask;
}

// ---- CScrollBar

namespace {
QScrollBar* Bar(const CWnd* w) {
    return qobject_cast<QScrollBar*>(w->GetWidget());
}
}  // namespace

void CScrollBar::SetScrollRange(int minPos, int maxPos, bool redraw) {
    QScrollBar* b = Bar(this);
    if (!b) return;
    // With signals blocked, changes made by the program are not reported as if the user had
    // scrolled. That includes a position Qt moves to fit the new range.
    QSignalBlocker block(b);
    // A maximum below the minimum is raised to it, so 10 and 5 give the single position 10.
    b->setRange(minPos, std::max(minPos, maxPos));
    if (redraw) b->update();
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
    QScrollBar* b = Bar(this);
    if (minPos) *minPos = b ? b->minimum() : 0;
    if (maxPos) *maxPos = b ? b->maximum() : 0;
}

int CScrollBar::SetScrollPos(int pos, bool redraw) {
    QScrollBar* b = Bar(this);
    if (!b) return 0;
    int previous = b->value();
    QSignalBlocker block(b);
    b->setValue(pos);
    // value() is read back because setValue keeps it inside the range: 150 in a range of 0 to 100
    // leaves both value and slider at 100.
    b->setSliderPosition(b->value());
    if (redraw) b->update();
    return previous;
}

int CScrollBar::GetScrollPos() const {
    QScrollBar* b = Bar(this);
    return b ? b->value() : 0;
}

void CScrollBar::SetPageSize(int positions) {
    QScrollBar* b = Bar(this);
    if (!b) return;
    QSignalBlocker block(b);
    // Qt takes the full length as the range plus the page, so a range of 0 to 90 with a page of 10
    // gives a thumb of about a tenth of the bar. The page is kept at 1 or more.
    b->setPageStep(std::max(positions, 1));
}

bool CScrollBar::IsVertical() const {
    QScrollBar* b = Bar(this);
    // False also when there is no scroll bar, so it does not by itself prove a horizontal one.
    return b && b->orientation() == Qt::Vertical;
}
