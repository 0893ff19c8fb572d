#pragma once
// The details the open dialog and the board browser show of a board or a
// group: the info rows with the version line, the items, which pages a kind
// of file has, and rows as the clipboard takes them.

#include "databoards/BrdInfo.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kx {

struct TDetailRow {
    QString Name;
    QString Value;
    bool operator==(const TDetailRow&) const = default;
};
using TDetailRows = std::vector<TDetailRow>;

// The version followed by "  (created - modified)" unless both dates are
// unset; dates are written year-month-day.
QString VersionText(const TBrdInfo& info);

// The "Info+" rows: Keywords, Hyperlink, Author, Version (with its dates) and
// Classid (in braces, upper case, empty when unset), in that order.
TDetailRows InfoRows(const TBrdInfo& info);

// What a selected row describes.
enum class TDetailSubject { Group, Board, UserData };

// The detail pages shown for a subject: a user data file has only its grid,
// a group has no info rows, a board everything but the grid.
struct TDetailPages {
    bool MiniHelp = false;
    bool Info = false;
    bool Items = false;
    bool Grid = false;
    bool operator==(const TDetailPages&) const = default;
};
TDetailPages DetailPagesFor(TDetailSubject subject);

// Item lines "name=description", each split at its first "=" (no "=": all name).
TDetailRows ItemRows(const QStringList& items);

// Rows of cells as text: cells joined by tabs, each row ended by CR LF.
QString RowsAsText(const std::vector<QStringList>& rows);
QString RowsText(const TDetailRows& rows);

} // namespace kx
