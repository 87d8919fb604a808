// Inside the layer: the cells of a list view show their whole text as a tooltip where their
// column is too narrow for it, and nothing where the text stands whole.
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// The cell's whole text when the column shows it cut, else an empty text.
QString ElidedItemTip(const QAbstractItemView& view, const QModelIndex& index);

class ElidedTipsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
