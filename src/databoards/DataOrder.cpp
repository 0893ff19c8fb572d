/*
 * Sorts and searches the rows of a ".dbd" table by one column. Sorting copies every row below the
 * header out of the grid as text, together with its key. It orders the copies with a stable sort
 * and writes them back cell by cell, column 0 included, so row headers move with their rows.
 */
#include "DataOrder.h"

#include "DataGrid.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace kx {

// The type is matched ignoring case: "number" gives Number.
TSortOrder SortOrderOf(const QString& columnType) {
    if (columnType.compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0) return TSortOrder::Number;
    if (columnType.compare(QLatin1String("String"), Qt::CaseInsensitive) == 0) return TSortOrder::String;
    return TSortOrder::None;
}

void SortGridRows(TDataGrid& grid, int column, TSortOrder order) {
    // Fewer than 3 grid rows means at most one data row, so there is nothing to sort.
    if (order == TSortOrder::None || column < 0 || column >= grid.ColCount() || grid.RowCount() < 3) return;
    struct Row {
        QStringList cells;
        Variant key;
    };
    std::vector<Row> rows;
    for (int r = 1; r < grid.RowCount(); ++r) {
        Row row;
        for (int c = 0; c < grid.ColCount(); ++c)
            row.cells << grid.Cell(r, c);
        // The key is the cell's parsed value, so Number order compares doubles rather than text.
        row.key = grid.Value(r, column);
        rows.push_back(std::move(row));
    }
    auto isNumber = [](const Variant& v) { return v.type() == VarType::Double; };
    if (order == TSortOrder::Number) {
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            // A non-number is never less than anything, and a number is less than every
            // non-number, so text rows end up after all numbers in their old order.
            if (!isNumber(a.key)) return false; // non-numbers are equal and last
            if (!isNumber(b.key)) return true;
            return a.key.rawDouble() < b.key.rawDouble();
        });
    } else {
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            // String order compares the trimmed texts, ignoring case.
            return a.cells[column].trimmed().compare(b.cells[column].trimmed(), Qt::CaseInsensitive) < 0;
        });
    }
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            grid.SetCell(r + 1, c, rows[std::size_t(r)].cells[c]);
}

// A linear scan of all rows, so it also gives an answer in an unsorted column. With 1, 3 and 5 in
// rows 1 to 3, the value 4 gives row 3, and the value 9 also gives row 3, clamped to the last row.
int FindNumberRow(const TDataGrid& grid, int column, double value) {
    const int last = grid.RowCount() - 1;
    int lastSmaller = 0;
    for (int r = 1; r <= last; ++r) {
        const Variant& v = grid.Value(r, column);
        if (v.type() == VarType::Double && v.rawDouble() < value) lastSmaller = r;
    }
    return std::max(1, std::min(lastSmaller + 1, last));
}

int FindTextRow(const TDataGrid& grid, int column, const QString& text, int current, bool down) {
    // "..ab" searches for "ab" anywhere in the cell.
    const bool anywhere = text.startsWith(QLatin1String(".."));
    const QString wanted = anywhere ? text.mid(2) : text;
    const int step = down ? 1 : -1;
    // Starts next to `current`, so the current row itself never matches, and row 0 is never
    // searched.
    for (int r = current + step; r >= 1 && r < grid.RowCount(); r += step) {
        const QString cell = grid.Cell(r, column);
        if (anywhere ? cell.contains(wanted, Qt::CaseInsensitive)
                     : cell.startsWith(wanted, Qt::CaseInsensitive))
            return r;
    }
    return -1;
}

} // namespace kx
