/*
 * GraphTableModel presents a GraphTable to a read-only QTableView, writing each number with
 * RoundTripText and aligning it right. GraphTableView owns the model and adds copy and save, which
 * both use the table's Text.
 */
#include "GraphTableView.h"

#include "core/messages/Messages.h"
#include "modules/framework/RoundTripText.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSaveFile>

namespace kx {

void GraphTableModel::SetTable(const GraphTable& table) {
    beginResetModel();
    table_ = table;
    endResetModel();
}

int GraphTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table, so any valid parent has no rows.
    return parent.isValid() ? 0 : int(table_.rows.size());
}

int GraphTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(table_.columns.size());
}

QVariant GraphTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    const auto& row = table_.rows[size_t(index.row())];
    // A row shorter than the column list shows blank cells rather than reading past its end.
    return size_t(index.column()) < row.size() ? RoundTripText(row[size_t(index.column())]) : QString();
}

QVariant GraphTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1.
    if (orientation == Qt::Vertical) return section + 1;
    // value gives an empty entry for a section past the column names.
    return table_.columns.value(section);
}

GraphTableView::GraphTableView(QWidget* parent)
    : QTableView(parent)
    , model_(this) {
    setModel(&model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Widths fit the first rows: measuring every cell of a large table would take long.
    horizontalHeader()->setResizeContentsPrecision(200);
}

void GraphTableView::SetTable(const GraphTable& table) {
    model_.SetTable(table);
    resizeColumnsToContents();
}

void GraphTableView::CopyToClipboard() const {
    QApplication::clipboard()->setText(TableText());
}

void GraphTableView::SaveTsv(const QString& file) const {
    QSaveFile out(file);
    const QByteArray bytes = TableText().toUtf8();
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the old file
    // as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw EM(QStringLiteral("cannot write \"%1\"").arg(file));
}

} // namespace kx
