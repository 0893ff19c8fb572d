#pragma once
// The graph's points as a grid: one row per point, numbers in full precision.

#include "modules/framework/GraphData.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace kx {

class GraphTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetTable(const GraphTable& table);
    const GraphTable& Table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    GraphTable table_;
};

class GraphTableView : public QTableView {
    Q_OBJECT
public:
    explicit GraphTableView(QWidget* parent = nullptr);
    void SetTable(const GraphTable& table);
    const GraphTable& Table() const { return model_.Table(); }

    // Rows as lines, cells separated by tabs, without the header.
    QString TableText() const { return Table().Text(); }
    void CopyToClipboard() const;
    // The table as a .tsv file; EM when it cannot be written.
    void SaveTsv(const QString& file) const;

private:
    GraphTableModel model_;
};

} // namespace kx
