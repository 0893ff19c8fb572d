#pragma once
// The Created and Modified dates of a function board's comment. They are
// written day/month/year whatever the user's locale, so a board reads the
// same on every machine.

#include <QDateTime>
#include <QString>

namespace kx {

// "dd/MM/yyyy"; empty for an invalid date.
QString BoardDateText(const QDateTime& date);
// Day, month and year separated by "/", "." or "-" (two-digit years count
// from 1970), or an ISO date, with or without a time. Invalid (a zero date)
// when the text is no such date.
QDateTime ReadBoardDate(const QString& text);

} // namespace kx
