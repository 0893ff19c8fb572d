#pragma once

#include "platform/Variant.h"

#include <QString>
#include <vector>

namespace kx {

// The text grid of a data board: row 0 and column 0 are the fixed headers,
// data element (r, c) is grid cell (r + 1, c + 1). Cells are addressed here
// by (row, column). Rows are stored up to their last set cell, so a large
// empty user table costs little; the cells held are bounded so that a
// damaged file or a runaway script cannot exhaust memory.
class TDataGrid {
public:
    static constexpr int kMaxRows = 1'000'001;
    static constexpr int kMaxColumns = 16'385;
    static constexpr qint64 kMaxCells = 4'000'000;

    int RowCount() const { return rowCount_; }
    int ColCount() const { return colCount_; }

    // Exactly this size; cells outside it are dropped. Throws EDataboard past the limits.
    void Resize(int rows, int columns);
    // At least this size. Throws EDataboard past the limits.
    void Grow(int rows, int columns);
    // Every cell emptied; the size stays.
    void Clear();

    // Empty outside the grid.
    const QString& Cell(int row, int column) const;
    // The cell must lie inside the grid (else EDataboard "Index out of range").
    void SetCell(int row, int column, const QString& text);

    // The cell's value: its text trimmed, as a double when it is a number.
    const Variant& Value(int row, int column) const;
    // Empty after trimming.
    bool IsBlank(int row, int column) const;

    // The last grid row and column that hold a non-blank data cell (row and
    // column 0 excluded); 1 and 1 when no data cell does.
    int OccupiedBottom() const;
    int OccupiedRight() const;
    // Whether any data cell is non-blank.
    bool HasData() const;

private:
    struct Cell_ {
        QString text;
        mutable Variant value;
        mutable bool valueKnown = false;
    };
    void computeOccupied() const;

    int rowCount_ = 0;
    int colCount_ = 0;
    qint64 cellsHeld_ = 0;
    std::vector<std::vector<Cell_>> rows_; // each up to its last set cell
    mutable bool occupiedKnown_ = true;
    mutable int bottom_ = 0; // 0: no data cell is non-blank
    mutable int right_ = 0;
};

// Empty after trimming blanks and control characters.
bool IsBlankText(const QString& text);
// A cell's value: the trimmed text, a double when it is a number.
Variant CellValue(const QString& text);

} // namespace kx
