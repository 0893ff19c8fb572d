#pragma once
// The user data files of a folder as the open dialog lists them, and a
// bounded preview of one file's table.

#include <QString>
#include <QStringList>
#include <vector>

namespace kx {

// One listed user data file.
struct TUserDataEntry {
    QString FileName;
    QString FirstLine; // a blank when the file is empty
    QString MiniHelp;  // its "'" lines without the mark, each ended by "\n"
    bool operator==(const TUserDataEntry&) const = default;
};

// The extensions listed.
const QStringList& UserDataPatterns();

// The listing of a file from its text.
TUserDataEntry DescribeUserData(const QString& fileName, const QString& text);

// How much of each file the listing reads: the first line and the mini help
// lines come from the file's start, so a large file does not stall the list.
inline constexpr qint64 UserDataListingBytes = 256 * 1024;

// The "*.dat", "*.txt" and "*.prn" files of `folder`, by name; none when the
// folder does not exist. Unreadable files are listed with a blank first line.
std::vector<TUserDataEntry> ListUserData(const QString& folder);

// The chosen file's path: folder + "/" + file name (one separator).
QString UserDataPath(const QString& folder, const QString& fileName);

// A file's table as the detail grid shows it: at most MaxRows × MaxColumns
// cells from the top left; Error holds the reader's message when the file
// cannot be read, and the cells are then empty.
struct TUserDataPreview {
    static constexpr int MaxRows = 1000;
    static constexpr int MaxColumns = 256;
    std::vector<QStringList> Cells; // rows of cells, each row as wide as the widest
    int Rows = 0;                   // the file's occupied rows and columns
    int Columns = 0;
    QString Error;
    bool Cut() const {
        return Rows > int(Cells.size()) || (!Cells.empty() && Columns > Cells.front().size());
    }
};
TUserDataPreview PreviewUserData(const QString& path);

} // namespace kx
