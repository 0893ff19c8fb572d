#include "DataTableModel.h"

#include "CutTextTips.h"
#include "databoards/Data.h"

#include <QColor>
#include <QFont>

namespace kx {

DataTableModel::DataTableModel(TData& board, QObject* parent)
    : QAbstractTableModel(parent)
    , board_(board)
    , previousOnChange_(board.OnChange)
    , previousOnSaved_(board.OnSaved) {
    board_.OnChange = [this] {
        if (previousOnChange_) previousOnChange_();
        if (applying_) return;
        Reload();
        Q_EMIT tableChanged();
    };
    board_.OnSaved = [this] {
        if (previousOnSaved_) previousOnSaved_();
        Q_EMIT tableChanged();
    };
}

DataTableModel::~DataTableModel() {
    board_.OnChange = previousOnChange_;
    board_.OnSaved = previousOnSaved_;
}

void DataTableModel::Apply(const std::function<void()>& edits) {
    applying_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{applying_};
    edits();
    Reload();
    Q_EMIT tableChanged();
}

void DataTableModel::SetEditing(bool on) {
    if (on == editing_) return;
    editing_ = on && board_.IsUser();
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataTableModel::Reload() {
    beginResetModel();
    endResetModel();
}

int DataTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, board_.Grid().RowCount() - 1);
}

int DataTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, board_.Grid().ColCount() - 1);
}

QColor DataTableModel::KindColour(const TData& board, int r, int c) {
    const int row = r + 1, column = c + 1; // grid cell
    switch (board.dbType()) {
    case dtMisc:
        if (column == 1) return QColor(236, 255, 236); // short names
        if (column == 4) return QColor(255, 255, 230); // descriptions
        return {};
    case dtColumn:
        return column % 2 == 0 ? QColor(247, 247, 247) : QColor();
    case dtUni:
        return row % 3 == 0 || column % 3 == 0 ? QColor(247, 247, 247) : QColor();
    default:
        return {};
    }
}

QString DataTableModel::rowHint(int r, int c) const {
    const auto& doc = board_.Document();
    const TDataGrid& grid = board_.Grid();
    auto withUnits = [](const QString& text, const QString& units) {
        return units.trimmed().isEmpty() ? text
                                         : text + QStringLiteral(" [") + units.trimmed() + QLatin1Char(']');
    };
    switch (board_.dbType()) {
    case dtMisc:
        return withUnits(grid.Cell(r + 1, 4).trimmed(), grid.Cell(r + 1, 3));
    case dtColumn:
        if (doc && c + 1 < int(doc->Table.Columns.size())) {
            const TXMLColumnType& field = doc->Table.Columns[std::size_t(c + 1)];
            return withUnits(field.Description.trimmed(), field.Units);
        }
        return {};
    default:
        return {};
    }
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return board_.Grid().Cell(r + 1, c + 1);
    case Qt::BackgroundRole:
        if (const QColor colour = KindColour(board_, r, c); colour.isValid()) return colour;
        return {};
    case Qt::ToolTipRole:
        if (const QString hint = rowHint(r, c); !hint.isEmpty()) return hint;
        return {};
    default:
        return {};
    }
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const bool horizontal = orientation == Qt::Horizontal;
    if (role == Qt::DisplayRole)
        return horizontal ? board_.Grid().Cell(0, section + 1) : board_.Grid().Cell(section + 1, 0);
    // A Misc row's name is cut in a narrow grid: its tip shows it whole, then the row's hint.
    if (role == Qt::ToolTipRole && !horizontal && board_.dbType() == dtMisc) {
        const QString tip = CellTip(board_.Grid().Cell(section + 1, 0).trimmed(), rowHint(section, 0), true);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    // The column the rows are sorted by stands out.
    if (role == Qt::FontRole && horizontal && board_.SortedColumn() == section + 1) {
        QFont font;
        font.setBold(true);
        font.setUnderline(true);
        return font;
    }
    return {};
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editing_) f |= Qt::ItemIsEditable;
    return f;
}

bool DataTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !editing_) return false;
    const QString text = value.toString();
    if (text == board_.Grid().Cell(index.row() + 1, index.column() + 1)) return true;
    {
        applying_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{applying_};
        board_.EditCell(index.row(), index.column(), text);
        board_.EndEdit();
    }
    Q_EMIT dataChanged(index, index);
    Q_EMIT tableChanged();
    return true;
}

} // namespace kx
