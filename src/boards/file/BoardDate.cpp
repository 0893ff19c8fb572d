/*
 * Formats and parses board dates. It tries a day/month/year form first, then an ISO date, then an
 * ISO date-time, and keeps only the day, at midnight.
 */
#include "BoardDate.h"

#include <QRegularExpression>

namespace kx {

namespace {
QDate dayMonthYear(const QString& text) {
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2})([/.\-])(\d{1,2})\2(\d{4}|\d{2})$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return {};
    int year = m.captured(4).toInt();
    // The separator must repeat (the \2 back-reference). A two-digit year below 70 falls in the
    // 2000s, otherwise in the 1900s: 5.3.24 is 5 March 2024 and 1-2-99 is 1 February 1999. An
    // impossible day or month gives an invalid QDate, and then the ISO forms are tried.
    if (m.captured(4).size() == 2) year += year < 70 ? 2000 : 1900;
    return QDate(year, m.captured(3).toInt(), m.captured(1).toInt());
}
} // namespace

QString BoardDateText(const QDateTime& date) {
    return date.isValid() ? date.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDateTime ReadBoardDate(const QString& text) {
    const QString t = text.trimmed();
    QDate date = dayMonthYear(t);
    if (!date.isValid()) date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid()) date = QDateTime::fromString(t, Qt::ISODate).date();
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

} // namespace kx
