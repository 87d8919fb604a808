/*
 * Measures a cell's text against its column and shows it as a tooltip only where it does not fit.
 * Help events other than tooltips go to the base delegate.
 */
#include "platform/elided_tips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

QString ElidedItemTip(const QAbstractItemView& view, const QModelIndex& index) {
    if (!index.isValid()) return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return {};
    // An item view keeps this margin on each side of a cell's text.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    // With a margin of 3, a cell 100 pixels wide leaves 94 for text: 94 still fits, 95 gets the
    // tip.
    const int room = view.visualRect(index).width() - 2 * margin;
    const QFontMetrics metrics(view.font());
    return metrics.horizontalAdvance(text) > room ? text : QString();
}

bool ElidedTipsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = ElidedItemTip(*view, index);
    // Takes down a tip still showing from a neighbouring cell.
    if (tip.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPos(), tip, view, view->visualRect(index));
    }
    return true;
}
