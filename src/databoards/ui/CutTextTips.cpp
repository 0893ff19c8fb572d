/*
 * Gives a table cell a tooltip with its whole text when the column cuts the text short, followed
 * by the cell's own hint. When there is nothing of its own to show, the view's tooltip is left to
 * appear.
 */
#include "CutTextTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace kx {

QString CellTip(const QString& text, const QString& hint, bool cut) {
    // Text of blanks only is never shown. Example: a cut cell "  " with hint "h" gives "h".
    if (!cut || text.trimmed().isEmpty()) return hint;
    return hint.isEmpty() ? text : text + QLatin1Char('\n') + hint;
}

bool CutTextTips::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index) {
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The cell counts as cut when the delegate's preferred width exceeds the cell's rectangle.
    const bool cut = sizeHint(cell, index).width() > option.rect.width();
    const QString tip =
        CellTip(index.data(Qt::DisplayRole).toString(), index.data(Qt::ToolTipRole).toString(), cut);
    // No tip of its own: the view's (the board's mini help) shows.
    if (tip.isEmpty()) return false;
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

} // namespace kx
