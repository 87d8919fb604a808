// Inside the layer: the view of a list box. Its lines all have one height, so where each stands
// follows from its number: the view lays out, paints and scrolls in time of the lines in sight,
// not of the lines held, and a dump of a million lines opens like an empty list. It stays a
// QListView (same class name, selection, keys, Ctrl+C, screen readers' list) and only replaces
// the layout that QListView would make of every row.
#pragma once

#include <QAccessible>
#include <QListView>

#include "platform/line_rows.h"

class LineListView : public QListView {
public:
    explicit LineListView(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    QSize viewportSizeHint() const override;

private:
    // The rows as they stand now, after any layout Qt has put off.
    LineRows Rows() const;
    int TopRow() const;
    int RowCount() const;
    QModelIndex Row(int row) const;
    // Each line's width and height, from the delegate (which sizes all to the widest line).
    QSize MeasureLine() const;
    void TellScreenReaders(const QModelIndex& index, QAccessible::Event event) const;

    QSize lineSize_;
};
