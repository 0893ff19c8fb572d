#pragma once

#include <QAbstractTableModel>
#include <functional>

namespace kx {

class TData;

// A data board's table as the grid shows it: the data cells, with grid row 0
// and column 0 as the headers. Cells take their kind's colours; rows of Misc
// and Column boards tell their description and units as tool tips. Cells of
// a user board are editable while editing is on. The model follows the
// board's changes (scripts included) until it goes; the board must outlive it.
class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataTableModel(TData& board, QObject* parent = nullptr);
    ~DataTableModel() override;

    TData& Board() const { return board_; }
    void SetEditing(bool on);
    bool Editing() const { return editing_; }
    // The table changed underneath (a script, a sort): every cell is read anew.
    void Reload();
    // Runs edits of the table (EditCell, PasteText, ... then EndEdit) and shows their result once.
    void Apply(const std::function<void()>& edits);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The background a data cell (r, c) takes for its kind; invalid for none.
    static QColor KindColour(const TData& board, int r, int c);

Q_SIGNALS:
    // The table changed (an edit here, a script, a load); the modified flag may have too.
    void tableChanged();

private:
    QString rowHint(int r, int c) const;

    TData& board_;
    std::function<void()> previousOnChange_;
    std::function<void()> previousOnSaved_;
    bool editing_ = false;
    bool applying_ = false;
};

} // namespace kx
