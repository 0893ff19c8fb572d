#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kx {

// The table of a user data board: text cells addressed by data row and
// column from 0. It starts at 1000 rows by 256 columns and grows when a cell
// outside is set, up to fixed limits, so that a damaged or hostile file
// cannot make it grow without bound.
class TUserTable {
public:
    static constexpr int kInitialRows = 1000;
    static constexpr int kInitialColumns = 256;
    static constexpr int kMaxRows = 1'000'000;
    static constexpr int kMaxColumns = 16'384;
    // Cells held (up to the last non-empty one of each row).
    static constexpr qint64 kMaxCells = 4'000'000;

    TUserTable() = default;

    int rowCount() const { return rowCount_; }
    int columnCount() const { return columnCount_; }
    // Empty outside the table.
    QString cell(int row, int column) const;
    // Grows the table when needed. Throws EDataboard past the limits or for a negative index.
    void setCell(int row, int column, const QString& text);
    // Grows the table to at least this size. Throws EDataboard past the limits.
    void ensureSize(int rows, int columns);
    // Empties the table and gives it its initial size.
    void clear();

    // The occupied rectangle: rows and columns from 0 to the last that holds
    // a non-blank cell (blank: empty after trimming); 0 and 0 when none does.
    int occupiedRows() const;
    int occupiedColumns() const;

    bool operator==(const TUserTable& other) const;

private:
    int rowCount_ = kInitialRows;
    int columnCount_ = kInitialColumns;
    qint64 cellsHeld_ = 0;
    std::vector<QStringList> rows_; // each row up to its last set cell
};

// A user data file (".dat", ".prn" or ".txt"): the table and the mini help.
struct TUserData {
    TUserTable table;
    QString miniHelp; // lines ended by "\n"
};

// The file size a user data file may have.
inline constexpr qint64 kMaxUserDataFileBytes = 64 * 1024 * 1024;

// Reads the text of a user data file. Lines (ended by "\r\n", "\n" or "\r") are trimmed of blanks and control
// characters other than tabs; empty lines and lines beginning with ";" are
// dropped; a line beginning with "'" adds the rest of the line and "\n" to the
// mini help; every other line is a row of tab-separated cells. Throws
// EDataboard when the table would pass its limits.
TUserData ParseUserData(const QString& text);
// Reads a user data file. Throws EDataboard when it cannot be read, is larger
// than kMaxUserDataFileBytes, or its table passes the limits.
TUserData ReadUserDataFile(const QString& path);

// The file text: the mini help lines prefixed with "'", then the occupied
// rectangle as tab-separated rows, lines ended by "\r\n". What the format
// cannot carry (a tab or line break inside a cell, a row whose first cell
// begins with ";" or "'") is listed in `losses` when given.
QString ComposeUserData(const TUserData& data, QStringList* losses = nullptr);
// Writes a user data file atomically (Windows-1252 when every character fits,
// else UTF-8). Throws EDataboard when it cannot be written.
void WriteUserDataFile(const QString& path, const TUserData& data, QStringList* losses = nullptr);

} // namespace kx
