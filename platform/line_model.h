// Inside the layer: the lines of a list box, stored or formatted on demand.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LineModel : public QAbstractListModel {
public:
    explicit LineModel(bool sorted, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int Add(const std::string& text);
    void Reset();
    void SetSource(int64_t count, std::function<std::string(int64_t)> format);
    int Count() const;
    std::string Line(int index) const;

private:
    void Materialise();
    bool sorted_;
    std::vector<std::string> lines_;
    int64_t sourceCount_ = 0;
    std::function<std::string(int64_t)> format_;
};
