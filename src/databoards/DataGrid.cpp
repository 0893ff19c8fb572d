/*
 * Implements the bounded text grid behind a data board. Cells are stored row by row only up to the
 * last cell set, while rowCount_ and colCount_ hold the logical size, so a grid can be large and
 * still mostly unstored. Each cell's value is parsed from its text on first read and cached until
 * the text changes. The occupied data rectangle is updated on writes and rebuilt by a full scan
 * only after a change that could shrink it.
 */
#include "DataGrid.h"

#include "DataboardError.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace kx {

namespace {

[[noreturn]] void tooLarge(const QString& what) {
    throw EDataboard(QStringLiteral("The data table is too large: ") + what);
}

// The messages name one less than each limit because grid row 0 and column 0 are headers: kMaxRows
// 1'000'001 reads "more than 1000000 rows".
void checkSize(int rows, int columns) {
    if (rows > TDataGrid::kMaxRows)
        tooLarge(QStringLiteral("more than %1 rows").arg(TDataGrid::kMaxRows - 1));
    if (columns > TDataGrid::kMaxColumns)
        tooLarge(QStringLiteral("more than %1 columns").arg(TDataGrid::kMaxColumns - 1));
}

// A static empty string lets Cell return a reference for cells that were never stored.
const QString& emptyText() {
    static const QString empty;
    return empty;
}

} // namespace

// An empty text is blank, and so is one made only of whitespace or characters below U+0020.
bool IsBlankText(const QString& text) {
    for (QChar c : text)
        if (!c.isSpace() && c.unicode() >= 0x20) return false;
    return true;
}

// Trimming comes first, so " 3.5 " becomes the double 3.5; text that does not parse keeps its
// trimmed form.
Variant CellValue(const QString& text) {
    QString t = text.trimmed();
    if (const auto number = parseDouble(t)) return Variant(*number);
    return Variant(std::move(t));
}

// Negative sizes become 0. Stored rows and cells past the new size are cut off, and cellsHeld_ is
// then recounted because any number of cells may have gone. The occupied rectangle is marked
// unknown, since dropped cells may have set its edges.
void TDataGrid::Resize(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    checkSize(rows, columns);
    if (rows < int(rows_.size())) rows_.resize(std::size_t(rows));
    for (auto& r : rows_)
        if (int(r.size()) > columns) r.resize(std::size_t(columns));
    cellsHeld_ = 0;
    for (const auto& r : rows_)
        cellsHeld_ += qint64(r.size());
    rowCount_ = rows;
    colCount_ = columns;
    occupiedKnown_ = false;
}

// Only raises the logical size and allocates nothing; a smaller request leaves the size as it is.
void TDataGrid::Grow(int rows, int columns) {
    checkSize(rows, columns);
    rowCount_ = std::max(rowCount_, rows);
    colCount_ = std::max(colCount_, columns);
}

// Drops all storage but keeps rowCount_ and colCount_, and the empty rectangle is known at once
// without a scan.
void TDataGrid::Clear() {
    rows_.clear();
    cellsHeld_ = 0;
    occupiedKnown_ = true;
    bottom_ = right_ = 0;
}

// Reading outside the stored cells never allocates.
const QString& TDataGrid::Cell(int row, int column) const {
    if (row < 0 || column < 0 || row >= int(rows_.size())) return emptyText();
    const auto& r = rows_[std::size_t(row)];
    return column < int(r.size()) ? r[std::size_t(column)].text : emptyText();
}

void TDataGrid::SetCell(int row, int column, const QString& text) {
    if (row < 0 || column < 0 || row >= rowCount_ || column >= colCount_)
        throw EDataboard(QStringLiteral("Index out of range"));
    // Writing an empty text to a cell that was never stored does nothing, so blanking cells never
    // grows storage.
    if (text.isEmpty() && (row >= int(rows_.size()) || column >= int(rows_[std::size_t(row)].size()))) return;
    if (row >= int(rows_.size())) rows_.resize(std::size_t(row) + 1);
    auto& r = rows_[std::size_t(row)];
    if (column >= int(r.size())) {
        // cellsHeld_ counts every stored slot, gaps included: setting column 9 in a row of 3 cells
        // adds 7, checked against kMaxCells before the row is widened.
        const qint64 added = column + 1 - qint64(r.size());
        if (cellsHeld_ + added > kMaxCells) tooLarge(QStringLiteral("more than %1 cells").arg(kMaxCells));
        cellsHeld_ += added;
        r.resize(std::size_t(column) + 1);
    }
    Cell_& cell = r[std::size_t(column)];
    cell.text = text;
    // Clears the cached value so the next Value call parses the new text.
    cell.valueKnown = false;
    // Header cells never affect the occupied rectangle.
    if (row == 0 || column == 0) return;
    // A non-blank cell can only widen the occupied rectangle; a blanked one may shrink it.
    if (occupiedKnown_ && !IsBlankText(text)) {
        bottom_ = std::max(bottom_, row);
        right_ = std::max(right_, column);
    } else if (occupiedKnown_ && (row == bottom_ || column == right_)) {
        occupiedKnown_ = false;
    }
}

// The parsed value is cached in the cell's mutable fields, so repeated reads parse once; cells
// that were never stored share one empty-string value.
const Variant& TDataGrid::Value(int row, int column) const {
    static const Variant empty{QString()};
    if (row < 0 || column < 0 || row >= int(rows_.size())) return empty;
    const auto& r = rows_[std::size_t(row)];
    if (column >= int(r.size())) return empty;
    const Cell_& cell = r[std::size_t(column)];
    if (!cell.valueKnown) {
        cell.value = CellValue(cell.text);
        cell.valueKnown = true;
    }
    return cell.value;
}

bool TDataGrid::IsBlank(int row, int column) const {
    return IsBlankText(Cell(row, column));
}

// For each data row it takes the rightmost non-blank cell at column 1 or beyond. With row 2 filled
// up to column 4 and row 5 filled up to column 2, bottom_ is 5 and right_ is 4.
void TDataGrid::computeOccupied() const {
    bottom_ = right_ = 0;
    for (int row = 1; row < int(rows_.size()); ++row) {
        const auto& r = rows_[std::size_t(row)];
        for (int column = int(r.size()) - 1; column >= 1; --column)
            if (!IsBlankText(r[std::size_t(column)].text)) {
                bottom_ = row;
                right_ = std::max(right_, column);
                break;
            }
    }
    occupiedKnown_ = true;
}

// Never below 1, so an empty grid reports one data row.
int TDataGrid::OccupiedBottom() const {
    if (!occupiedKnown_) computeOccupied();
    return std::max(bottom_, 1);
}

int TDataGrid::OccupiedRight() const {
    if (!occupiedKnown_) computeOccupied();
    return std::max(right_, 1);
}

// Uses the raw bottom_, which is 0 when empty, unlike OccupiedBottom's floor of 1.
bool TDataGrid::HasData() const {
    if (!occupiedKnown_) computeOccupied();
    return bottom_ > 0;
}

} // namespace kx
