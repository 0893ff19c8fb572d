/*
 * Reads and writes the tab-separated text of user data boards and holds their table. ParseUserData
 * splits the text into lines and trims each one. It turns comment and mini help lines aside and
 * fills a TUserTable cell by cell. ComposeUserData writes the occupied rectangle back out and
 * lists in `losses` what a second read would change. TUserTable keeps a logical size apart from
 * the cells it stores, and it counts the stored cells in cellsHeld_, so each limit is checked
 * before storage grows. ReadUserDataFile checks the file size both before and after reading, then
 * decodes and parses the text; WriteUserDataFile composes the text and saves it.
 */
#include "UserDataFile.h"

#include "DataboardError.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace kx {

namespace {

// A cell of blanks or control characters only counts as empty when the occupied rectangle is
// measured.
bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// Blanks and control characters, but not the tab: a leading tab stands for
// an empty first cell.
bool isTrimmed(QChar ch) {
    // Everything up to the space (0x20) is trimmed, so CR, LF and NUL are too. Example: "\t5 "
    // trims to "\t5", which keeps its empty first cell.
    return ch.unicode() <= 0x20 && ch != QLatin1Char('\t');
}

// Returns a view into the caller's text without copying, so it must not outlive that text.
// Example: " \t1\t2\r" gives "\t1\t2".
QStringView trimLine(QStringView line) {
    qsizetype first = 0, last = line.size();
    while (first < last && isTrimmed(line[first]))
        ++first;
    while (last > first && isTrimmed(line[last - 1]))
        --last;
    return line.sliced(first, last - first);
}

// Marked noreturn so callers need no return after it.
[[noreturn]] void tooLarge(const QString& what) {
    throw EDataboard(QStringLiteral("The data table is too large: ") + what);
}

} // namespace

// Rows are stored only up to their last set cell, so a cell inside rowCount_ but past the stored
// part also reads as empty; the logical size is not consulted.
QString TUserTable::cell(int row, int column) const {
    if (row < 0 || column < 0 || row >= int(rows_.size())) return {};
    const QStringList& r = rows_[std::size_t(row)];
    return column < r.size() ? r[column] : QString();
}

// Only grows: a smaller request keeps the current size. The limits are checked as counts here,
// while setCell checks them as indices.
void TUserTable::ensureSize(int rows, int columns) {
    if (rows > kMaxRows) tooLarge(QStringLiteral("more than %1 rows").arg(kMaxRows));
    if (columns > kMaxColumns) tooLarge(QStringLiteral("more than %1 columns").arg(kMaxColumns));
    rowCount_ = std::max(rowCount_, rows);
    columnCount_ = std::max(columnCount_, columns);
}

void TUserTable::setCell(int row, int column, const QString& text) {
    // The index checks come first, so a rejected call grows neither the logical size nor the
    // storage.
    if (row < 0 || column < 0) throw EDataboard(QStringLiteral("Index out of range"));
    if (row >= kMaxRows) tooLarge(QStringLiteral("more than %1 rows").arg(kMaxRows));
    if (column >= kMaxColumns) tooLarge(QStringLiteral("more than %1 columns").arg(kMaxColumns));
    ensureSize(row + 1, column + 1);
    // Setting an empty cell past the stored part only widens the logical size, so clearing cells
    // never adds to cellsHeld_.
    if (text.isEmpty() && (row >= int(rows_.size()) || column >= rows_[std::size_t(row)].size())) return;
    if (row >= int(rows_.size())) rows_.resize(std::size_t(row) + 1);
    QStringList& r = rows_[std::size_t(row)];
    if (column >= r.size()) {
        // Counts every new slot, including the empty ones before `column`. Example: a row holding
        // 3 cells that gets column 9 adds 7 to cellsHeld_.
        const qint64 added = column + 1 - r.size();
        // The total is checked before this row grows.
        if (cellsHeld_ + added > kMaxCells) tooLarge(QStringLiteral("more than %1 cells").arg(kMaxCells));
        cellsHeld_ += added;
        r.resize(column + 1);
    }
    r[column] = text;
}

// Returns the logical size to 1000 by 256 even when the table had grown beyond that.
void TUserTable::clear() {
    rows_.clear();
    cellsHeld_ = 0;
    rowCount_ = kInitialRows;
    columnCount_ = kInitialColumns;
}

// Scans upward from the last stored row. The first row that holds a non-blank cell gives the
// count, so stored rows that are blank drop out.
int TUserTable::occupiedRows() const {
    for (int r = int(rows_.size()) - 1; r >= 0; --r)
        for (const QString& c : rows_[std::size_t(r)])
            if (!isBlank(c)) return r + 1;
    return 0;
}

// A row is scanned only down to the widest column found so far. Example: after a row whose last
// non-blank cell is column 3, a later row checks only columns 4 and up.
int TUserTable::occupiedColumns() const {
    int columns = 0;
    for (const QStringList& r : rows_)
        for (int c = int(r.size()) - 1; c >= columns; --c)
            if (!isBlank(r[c])) {
                columns = c + 1;
                break;
            }
    return columns;
}

// The logical sizes must match. The cells are then compared through cell() over both stored
// extents, so a stored empty string equals a cell that was never stored; cellsHeld_ is not
// compared.
bool TUserTable::operator==(const TUserTable& other) const {
    if (rowCount_ != other.rowCount_ || columnCount_ != other.columnCount_) return false;
    const int rows = int(std::max(rows_.size(), other.rows_.size()));
    for (int r = 0; r < rows; ++r) {
        const qsizetype a = r < int(rows_.size()) ? rows_[std::size_t(r)].size() : 0;
        const qsizetype b = r < int(other.rows_.size()) ? other.rows_[std::size_t(r)].size() : 0;
        for (int c = 0; c < int(std::max(a, b)); ++c)
            if (cell(r, c) != other.cell(r, c)) return false;
    }
    return true;
}

TUserData ParseUserData(const QString& text) {
    TUserData data;
    // Counts data lines only; comment and mini help lines do not move it.
    int row = 0;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Lines end with "\r\n", "\n" or a lone "\r".
    while (start <= size) {
        qsizetype end = start;
        while (end < size && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        const QStringView line = trimLine(QStringView(text).sliced(start, end - start));
        start = end + 1;
        // "\r\n" is stepped over as one break; without this step an empty line would fall between
        // its two characters.
        if (end + 1 < size && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n')) ++start;
        // The test runs on the trimmed line, so "  ;x" is a comment. "\t;x" is data, because the
        // tab is not trimmed.
        if (line.isEmpty() || line.front() == QLatin1Char(';')) continue;
        if (line.front() == QLatin1Char('\'')) {
            data.miniHelp += line.sliced(1).toString() + QLatin1Char('\n');
            continue;
        }
        // The row limit is checked before the line is split.
        if (row >= TUserTable::kMaxRows)
            tooLarge(QStringLiteral("more than %1 rows").arg(TUserTable::kMaxRows));
        const auto cells = line.split(QLatin1Char('\t'));
        if (cells.size() > TUserTable::kMaxColumns)
            tooLarge(
                QStringLiteral("more than %1 columns in line %2").arg(TUserTable::kMaxColumns).arg(row + 1));
        // The table widens even when every cell is empty. Example: "\t\t" makes a row 3 columns
        // wide without storing any cell.
        data.table.ensureSize(row + 1, int(cells.size()));
        for (int c = 0; c < int(cells.size()); ++c)
            if (!cells[c].isEmpty()) data.table.setCell(row, c, cells[c].toString());
        ++row;
    }
    return data;
}

TUserData ReadUserDataFile(const QString& path) {
    const QFileInfo info(path);
    // The size is refused before reading when the file system reports it.
    if (info.exists() && info.size() > kMaxUserDataFileBytes)
        throw EDataboard(
            QStringLiteral("The data file is larger than %1 MB - ").arg(kMaxUserDataFileBytes >> 20) + path);
    const auto bytes = textfile::readBytes(path);
    if (!bytes) throw EDataboard(QStringLiteral("Cannot open file - ") + path);
    // The bytes actually read are checked again, because they need not match the size reported
    // earlier.
    if (bytes->size() > kMaxUserDataFileBytes)
        throw EDataboard(
            QStringLiteral("The data file is larger than %1 MB - ").arg(kMaxUserDataFileBytes >> 20) + path);
    return ParseUserData(textfile::decode(*bytes));
}

QString ComposeUserData(const TUserData& data, QStringList* losses) {
    // Trailing blank rows and columns are left out; blank cells inside the rectangle are kept.
    const int rows = data.table.occupiedRows();
    const int columns = data.table.occupiedColumns();
    QString out;
    const QString crlf = QStringLiteral("\r\n");
    // The mini help is written even when the table is empty, so that saving
    // never drops it.
    QStringList help = data.miniHelp.split(QLatin1Char('\n'));
    // The mini help ends in "\n", so split leaves an empty last part. Example: "a\nb\n" gives "a",
    // "b" and "", and only two lines are written; an empty mini help writes no lines.
    if (!help.isEmpty() && help.last().isEmpty()) help.removeLast();
    for (QString line : help) {
        // A "\r" left from a "\r\n" is removed so that the CRLF added below is not doubled.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        out += QLatin1Char('\'') + line + crlf;
    }
    for (int r = 0; r < rows; ++r) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            const QString cell = data.table.cell(r, c);
            if (c > 0) line += QLatin1Char('\t');
            // Rows and columns are reported from 0, as the table addresses them.
            if (losses && (cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n')) ||
                           cell.contains(QLatin1Char('\r'))))
                *losses << QStringLiteral(
                               "Cell (%1, %2) holds a tab or a line break, which split it when read")
                               .arg(r)
                               .arg(c);
            line += cell;
        }
        // The reader trims the line: a last cell ending in a blank or control
        // character is kept whole by a tab after it (an empty cell).
        if (!line.isEmpty() && isTrimmed(line.back())) line += QLatin1Char('\t');
        if (losses && !line.isEmpty() && isTrimmed(line.front()) && line.front() != QLatin1Char(' '))
            *losses << QStringLiteral("Row %1 begins with a control character, which is dropped when read")
                           .arg(r);
        // The checks below use the trimmed line, because the reader tests the line as trimmed.
        const QStringView seen = trimLine(line);
        // The line can only be empty here when the rectangle is one column wide and the cell is
        // empty. Without the "\t" the reader would skip the line and move every later row up by
        // one.
        if (seen.isEmpty()) {
            // A blank row keeps its place as a row of empty cells.
            line = QStringLiteral("\t");
        } else if (losses && (seen.front() == QLatin1Char(';') || seen.front() == QLatin1Char('\''))) {
            *losses << QStringLiteral("Row %1 begins with \"%2\" and will be read as a %3, not as data")
                           .arg(r)
                           .arg(seen.front())
                           .arg(seen.front() == QLatin1Char(';') ? QStringLiteral("comment")
                                                                 : QStringLiteral("mini help line"));
        }
        out += line + crlf;
    }
    return out;
}

void WriteUserDataFile(const QString& path, const TUserData& data, QStringList* losses) {
    QString error;
    // The text is composed in full before saving, so `losses` is filled even when the write fails.
    if (!textfile::save(path, ComposeUserData(data, losses), &error))
        throw EDataboard(QStringLiteral("Cannot write file - ") + path + QStringLiteral(": ") + error);
}

} // namespace kx
