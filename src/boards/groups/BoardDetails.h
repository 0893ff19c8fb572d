#pragma once
// What the open dialog's detail pages show of a listed file: the info rows
// with the version line, which pages a kind of file has, and a list as text.

#include "databoards/BrdInfo.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace kx {

// The version followed by "  (created - modified)" unless both dates are unset.
QString VersionText(const TBrdInfo& info);

// The "Info+" rows: Keywords, Hyperlink, Author, Version (with its dates) and
// Classid (in braces, empty when unset), in that order.
std::vector<std::pair<QString, QString>> InfoRows(const TBrdInfo& info);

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

// An item line "name=description" split at its first "=" (no "=": all name).
std::pair<QString, QString> SplitItem(const QString& item);

// Rows of cells as text: cells joined by tabs, each row ended by CR LF.
QString RowsAsText(const std::vector<QStringList>& rows);

} // namespace kx
