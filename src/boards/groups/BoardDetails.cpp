#include "BoardDetails.h"

namespace kx {

namespace {
QString dateText(const QDateTime& date) {
    return date.isValid() ? date.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
} // namespace

QString VersionText(const TBrdInfo& info) {
    if (!info.Created.isValid() && !info.Modified.isValid()) return info.Version;
    return info.Version + QStringLiteral("  (") + dateText(info.Created) + QStringLiteral(" - ") +
           dateText(info.Modified) + QLatin1Char(')');
}

std::vector<std::pair<QString, QString>> InfoRows(const TBrdInfo& info) {
    return {{QStringLiteral("Keywords"), info.Keywords},
            {QStringLiteral("Hyperlink"), info.Hyperlink},
            {QStringLiteral("Author"), info.Author},
            {QStringLiteral("Version"), VersionText(info)},
            {QStringLiteral("Classid"), info.Classid.isNull() ? QString() : info.Classid.toString()}};
}

TDetailPages DetailPagesFor(TDetailSubject subject) {
    switch (subject) {
    case TDetailSubject::UserData:
        return {.Grid = true};
    case TDetailSubject::Group:
        return {.MiniHelp = true, .Items = true};
    case TDetailSubject::Board:
        break;
    }
    return {.MiniHelp = true, .Info = true, .Items = true};
}

std::pair<QString, QString> SplitItem(const QString& item) {
    const qsizetype at = item.indexOf(QLatin1Char('='));
    if (at < 0) return {item, QString()};
    return {item.left(at), item.mid(at + 1)};
}

QString RowsAsText(const std::vector<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows)
        text += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return text;
}

} // namespace kx
