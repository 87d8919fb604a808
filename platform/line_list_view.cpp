/*
 * Replaces QListView's layout of the rows with arithmetic on one measured line size. A layout
 * stores that size in lineSize_; scroll ranges, row rectangles, hit testing, selection and
 * painting are then worked out from it, the row count and the vertical scroll bar, whose value is
 * a row number and not pixels. Lookups, scrolling, key moves, selecting by rectangle and painting
 * first run any pending layout, because lineSize_ may be stale until then. Calls to the base go to
 * QAbstractItemView, past QListView, whose own row layout is not made.
 */
#include "platform/line_list_view.h"

#include <QAbstractItemDelegate>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

LineListView::LineListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
}

// ---- where the lines stand

int LineListView::RowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex LineListView::Row(int row) const {
    return model() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

// The scroll bar counts rows, so its value is the first row in sight; this holds because
// updateGeometries sets its range in rows.
int LineListView::TopRow() const {
    return verticalScrollBar()->value();
}

// Until the first layout lineSize_ is invalid, so the font's height stands in. No pending layout
// is run here, since updateGeometries calls this in the middle of one.
LineRows LineListView::Rows() const {
    const int height = lineSize_.height() > 0 ? lineSize_.height() : fontMetrics().height();
    return {RowCount(), height, viewport()->height()};
}

// With no delegate or no rows there is nothing to measure: the width is 0, which leaves no
// sideways scrolling, and the height is the font's, so that the page step still makes sense.
QSize LineListView::MeasureLine() const {
    QAbstractItemDelegate* delegate = itemDelegate();
    if (!delegate || RowCount() == 0) return {0, fontMetrics().height()};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return delegate->sizeHint(option, Row(0));
}

// The order matters: the base's layout calls updateGeometries, which reads lineSize_ for both
// scroll ranges.
void LineListView::doItemsLayout() {
    // The one measurement a layout needs: every line is as high and as wide as the first.
    lineSize_ = MeasureLine();
    // Past QListView's layout of every row, to the base's: scroll ranges and a repaint.
    QAbstractItemView::doItemsLayout();
}

void LineListView::updateGeometries() {
    const LineRows rows = Rows();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, LastTopRow(rows));
    vertical->setPageStep(FullRows(rows));
    vertical->setSingleStep(1);
    const int width = viewport()->width();
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(lineSize_.width() - width, 0));
    horizontal->setPageStep(std::max(width, 1));
    horizontal->setSingleStep(std::max(fontMetrics().averageCharWidth(), 1));
    QAbstractItemView::updateGeometries();
}

int LineListView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

// Turns the top row into pixels by asking how far it stands below row 0: top row 3 at 16 pixels a
// line gives 48.
int LineListView::verticalOffset() const {
    return RowTop(Rows(), 0, TopRow());
}

QRect LineListView::visualRect(const QModelIndex& index) const {
    // The cast is needed because running a delayed layout is not const, while Qt asks for
    // rectangles through const methods.
    const_cast<LineListView*>(this)->executeDelayedItemsLayout();
    // An index of another model or parent, or past the last row, gets an empty rectangle. Rows
    // above the top get a negative y: with row 10 at the top and 16 pixels a line, row 12 stands
    // at 32 and row 9 at -16.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) return {};
    const LineRows rows = Rows();
    if (index.row() >= rows.count) return {};
    // As wide as the list when the lines are narrower, so that a chosen line is marked across.
    const int width = std::max(lineSize_.width(), viewport()->width());
    return {-horizontalOffset(), RowTop(rows, TopRow(), index.row()), width, rows.height};
}

QModelIndex LineListView::indexAt(const QPoint& point) const {
    const_cast<LineListView*>(this)->executeDelayedItemsLayout();
    const int row = RowAtY(Rows(), TopRow(), point.y());
    if (row < 0) return {};
    const QModelIndex index = Row(row);
    // RowAtY looks at y alone; the rectangle also rules out a point to the left or right of the
    // line.
    return visualRect(index).contains(point) ? index : QModelIndex();
}

// ---- scrolling and keys

void LineListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    executeDelayedItemsLayout();
    if (!index.isValid() || index.model() != model() || index.row() >= RowCount()) return;
    RowPlace place = RowPlace::Nearest;
    if (hint == PositionAtTop) place = RowPlace::Top;
    if (hint == PositionAtBottom) place = RowPlace::Bottom;
    // EnsureVisible matches none of these hints and stays Nearest, which leaves the list still
    // when the row already shows in full.
    if (hint == PositionAtCenter) place = RowPlace::Centre;
    // The ranges first: the list may not have been laid out at its present size yet.
    updateGeometries();
    verticalScrollBar()->setValue(TopRowShowing(Rows(), TopRow(), index.row(), place));
}

void LineListView::scrollContentsBy(int, int) {
    // Only the lines in sight are painted, so painting them all again costs as little as
    // shifting the picture would.
    viewport()->update();
}

void LineListView::resizeEvent(QResizeEvent* event) {
    // The base's handling: new scroll ranges; QListView would lay every row out again.
    QAbstractItemView::resizeEvent(event);
}

QModelIndex LineListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    executeDelayedItemsLayout();
    const LineRows rows = Rows();
    if (rows.count == 0) return {};
    const QModelIndex current = currentIndex();
    RowMove move = RowMove::Down;
    switch (action) {
        case MoveUp:
        case MovePrevious:
            move = RowMove::Up;
            break;
        case MoveDown:
        case MoveNext:
            move = RowMove::Down;
            break;
        case MovePageUp:
            move = RowMove::PageUp;
            break;
        case MovePageDown:
            move = RowMove::PageDown;
            break;
        case MoveHome:
            move = RowMove::First;
            break;
        case MoveEnd:
            move = RowMove::Last;
            break;
        case MoveLeft:
        case MoveRight:
            // One column: sideways there is no other line to go to.
            return current;
    }
    // With no current row, a key goes to the first row, except End, which still goes to the last.
    // RowAfterMove keeps the other moves within the list, so Up on row 0 stays there.
    if (!current.isValid() && move != RowMove::Last) return Row(0);
    return Row(RowAfterMove(rows, current.isValid() ? current.row() : 0, move));
}

// ---- selection

void LineListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    executeDelayedItemsLayout();
    if (!selectionModel()) return;
    // A rectangle dragged upwards or to the left comes with its corners swapped, and RowsBetween
    // takes top above bottom.
    const QRect area = rect.normalized();
    const int left = -horizontalOffset();
    const int right = left + std::max(lineSize_.width(), viewport()->width());
    RowSpan span = RowsBetween(Rows(), TopRow(), area.top(), area.bottom());
    if (area.right() < left || area.left() >= right) span = {};
    if (span.Empty()) {
        // The empty selection is still passed on, because the command may carry Clear: dragging
        // over blank space then drops the old selection.
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(QItemSelection(Row(span.first), Row(span.last)), command);
}

QRegion LineListView::visualRegionForSelection(const QItemSelection& selection) const {
    const LineRows rows = Rows();
    // Each range is cut to the rows in sight, so selecting a million lines adds one rectangle of
    // viewport size. When no row is in sight the span is 0 to -1, and each range is skipped.
    const RowSpan inSight = RowsBetween(rows, TopRow(), 0, viewport()->height());
    const int width = std::max(lineSize_.width(), viewport()->width());
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex()) continue;
        const int first = std::max(range.top(), inSight.first);
        const int last = std::min(range.bottom(), inSight.last);
        if (first > last) continue;
        region += QRect(-horizontalOffset(), RowTop(rows, TopRow(), first), width,
                        (last - first + 1) * rows.height);
    }
    return region;
}

void LineListView::TellScreenReaders(const QModelIndex& index, QAccessible::Event event) const {
    // Without an active screen reader no event is built. The event lives on the stack, which is
    // enough because updateAccessibility delivers it before returning.
    if (!QAccessible::isActive() || !index.isValid()) return;
    QAccessibleEvent tell(const_cast<LineListView*>(this), event);
    tell.setChild(index.row());
    QAccessible::updateAccessibility(&tell);
}

void LineListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QListView would look the row up in the layout it no longer makes; the row is the child.
    if (hasFocus()) TellScreenReaders(current, QAccessible::Focus);
    QAbstractItemView::currentChanged(current, previous);
}

void LineListView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
    // Only the top row of the first range is reported, however many ranges changed.
    if (!selected.isEmpty()) TellScreenReaders(selected.first().topLeft(), QAccessible::Selection);
    if (!deselected.isEmpty())
        TellScreenReaders(deselected.first().topLeft(), QAccessible::SelectionRemove);
    QAbstractItemView::selectionChanged(selected, deselected);
}

QSize LineListView::viewportSizeHint() const {
    // QListView multiplies the line height by the count, which overflows for long lists; the
    // window's template gives the list its size anyway.
    return QAbstractItemView::viewportSizeHint();
}

// ---- painting

void LineListView::paintEvent(QPaintEvent* event) {
    executeDelayedItemsLayout();
    if (!model()) return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The state common to the rows is kept aside and restored for each one, so that selected,
    // focus or hover flags do not carry over to the next row.
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
    // An invalid index equals no row's index, so no line is drawn as hovered when the mouse is
    // elsewhere.
    const QModelIndex hover = viewport()->underMouse() ? indexAt(mouse) : QModelIndex();
    const QRect dirty = event->rect();
    // Only rows touching the area to repaint are drawn. In an empty list the span runs from 0 to
    // -1 and the loop does not start.
    const RowSpan span = RowsBetween(Rows(), TopRow(), dirty.top(), dirty.bottom());
    for (int row = span.first; row <= span.last; ++row) {
        const QModelIndex index = Row(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool lineEnabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
            if (!lineEnabled) option.state &= ~QStyle::State_Enabled;
            // The colour group is set for enabled lines too, since the option is reused and would
            // otherwise keep the Disabled group of an earlier line. In a disabled view the group
            // from initViewItemOption stands.
            option.palette.setCurrentColorGroup(lineEnabled ? QPalette::Normal
                                                            : QPalette::Disabled);
        }
        if (focus && index == current) option.state |= QStyle::State_HasFocus;
        if (index == hover) option.state |= QStyle::State_MouseOver;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}
