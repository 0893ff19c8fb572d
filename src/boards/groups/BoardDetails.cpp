/*
 * Turns a board's record and item lines into name/value rows for the detail pages, and rows of
 * cells into tab-separated text with each row ended by CR LF.
 */
#include "BoardDetails.h"

namespace kx {

namespace {
QString dateText(const QDateTime& date) {
    // An unset date gives empty text, so a version with only a modified date reads "v  ( -
    // modified)".
    return date.isValid() ? date.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
} // namespace

QString VersionText(const TBrdInfo& info) {
    if (!info.Created.isValid() && !info.Modified.isValid()) return info.Version;
    return info.Version + QStringLiteral("  (") + dateText(info.Created) + QStringLiteral(" - ") +
           dateText(info.Modified) + QLatin1Char(')');
}

// Classid is written with braces and upper-cased; a null id gives an empty value.
TDetailRows InfoRows(const TBrdInfo& info) {
    return {{QStringLiteral("Keywords"), info.Keywords},
            {QStringLiteral("Hyperlink"), info.Hyperlink},
            {QStringLiteral("Author"), info.Author},
            {QStringLiteral("Version"), VersionText(info)},
            {QStringLiteral("Classid"),
             info.Classid.isNull() ? QString() : info.Classid.toString(QUuid::WithBraces).toUpper()}};
}

TDetailPages DetailPagesFor(TDetailSubject subject) {
    switch (subject) {
    case TDetailSubject::UserData:
        return {.Grid = true};
    case TDetailSubject::Group:
        return {.MiniHelp = true, .Items = true};
    case TDetailSubject::Board:
        // Board falls out of the switch, so any value outside the enum also gets the full board
        // pages.
        break;
    }
    return {.MiniHelp = true, .Info = true, .Items = true};
}

TDetailRows ItemRows(const QStringList& items) {
    TDetailRows rows;
    for (const QString& item : items) {
        // Split at the first "=" only: "x=a=b" gives name "x" and value "a=b".
        const qsizetype at = item.indexOf(QLatin1Char('='));
        rows.push_back(at < 0 ? TDetailRow{item, {}} : TDetailRow{item.left(at), item.mid(at + 1)});
    }
    return rows;
}

QString RowsAsText(const std::vector<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows)
        text += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return text;
}

QString RowsText(const TDetailRows& rows) {
    std::vector<QStringList> cells;
    for (const TDetailRow& row : rows)
        cells.push_back({row.Name, row.Value});
    return RowsAsText(cells);
}

} // namespace kx
