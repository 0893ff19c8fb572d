#pragma once
// Sorting and finding the rows of a ".dbd" board's table by one column.

#include <QString>

namespace kx {

class TDataGrid;

// How a column sorts, by its Type: "Number" by value with the non-numbers
// after every number, "String" case-insensitively; any other type not at all.
enum class TSortOrder { None, Number, String };
TSortOrder SortOrderOf(const QString& columnType);

// Sorts the rows below grid row 0 by grid column `column`, ascending and
// stable (rows that compare equal keep their order).
void SortGridRows(TDataGrid& grid, int column, TSortOrder order);

// In a "Number" column: the row just below the last row whose number is
// smaller than `value` (cells that are no numbers are skipped); row 1 when
// none is smaller, and at most the last row. In a sorted column that is the
// first row not smaller.
int FindNumberRow(const TDataGrid& grid, int column, double value);

// In a "String" column: from the row below `current` downward (or above it
// upward), the first row whose text begins with `text`, ignoring case; a
// text that begins with ".." looks for the rest anywhere in the cell.
// −1 when no row does.
int FindTextRow(const TDataGrid& grid, int column, const QString& text, int current, bool down);

} // namespace kx
