// Inside the layer: the lines of a list box, stored or formatted on demand.
#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The most formatted lines one typed key looks through for a line that starts with the text.
inline constexpr int kLinesSearchedPerKey = 1 << 16;

class LineModel : public QAbstractListModel {
public:
    explicit LineModel(bool sorted, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Asked for every line painted and every key; answered without the base's virtual row and
    // column counts.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Typing at a list looks for the next line that starts with what was typed; among formatted
    // lines it looks at most kLinesSearchedPerKey of them, so that a key that matches nothing
    // in a dump of millions answers at once instead of formatting every line.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

    int Add(const std::string& text);
    void Reset();
    void SetSource(int64_t count, std::function<std::string(int64_t)> format);
    int Count() const;
    std::string Line(int index) const;
    // The lines among which the widest is: every stored line; of formatted ones, which may be
    // millions, the first 64 and the last.
    std::vector<int> WidthCandidates() const;

private:
    void Materialise();
    bool sorted_;
    std::vector<std::string> lines_;
    int64_t sourceCount_ = 0;
    std::function<std::string(int64_t)> format_;
};

// Sizes the rows of a list view over a LineModel as wide as the widest line, so that the list
// scrolls sideways over the whole of every line.
class WidestLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
