#pragma once

#include <QStyledItemDelegate>

namespace kx {

// The tip of a cell: its whole text when the column cuts it, then the cell's
// own hint (`hint`, may be empty) on the next line.
QString CellTip(const QString& text, const QString& hint, bool cut);

// Draws cells as usual; a cell too narrow for its text shows the whole text
// in its tip.
class CutTextTips : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace kx
