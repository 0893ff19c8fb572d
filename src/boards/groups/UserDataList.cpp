/*
 * Lists a folder's user data files for the open dialog and builds a bounded preview of one file's
 * table. ListUserData reads at most UserDataListingBytes from the start of each matching file,
 * decodes it and hands the text to DescribeUserData. That function takes the first line and the
 * mini help lines marked with an apostrophe. PreviewUserData reads the whole file with the user
 * data reader and copies a top-left block of cells.
 */
#include "UserDataList.h"

#include "databoards/DataboardError.h"
#include "databoards/UserDataFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace kx {

namespace {
// Blanks and control characters but the tab, as the user data reader trims lines.
QStringView trimLine(QStringView line) {
    // A character is trimmed when its code is 0x20 or below, except for the tab.
    const auto trimmed = [](QChar ch) { return ch.unicode() <= 0x20 && ch != QLatin1Char('\t'); };
    while (!line.isEmpty() && trimmed(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && trimmed(line.back()))
        line.chop(1);
    return line;
}

QByteArray head(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields no bytes, and DescribeUserData then gives it the blank
    // first line.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.read(UserDataListingBytes);
    // A cut file ends at its last whole line, so no character is split.
    if (!file.atEnd()) bytes.truncate(bytes.lastIndexOf('\n') + 1);
    return bytes;
}
} // namespace

const QStringList& UserDataPatterns() {
    static const QStringList patterns{QStringLiteral("*.dat"), QStringLiteral("*.txt"),
                                      QStringLiteral("*.prn")};
    return patterns;
}

TUserDataEntry DescribeUserData(const QString& fileName, const QString& text) {
    TUserDataEntry entry;
    entry.FileName = fileName;
    // The pattern tries CRLF first, so a CRLF pair ends only one line.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    entry.FirstLine = lines.isEmpty() ? QString() : lines.first();
    // Empty text splits into one empty line, which becomes " ". The text "\n" gives two empty
    // lines and keeps the empty first line.
    if (entry.FirstLine.isEmpty() && lines.size() <= 1) entry.FirstLine = QStringLiteral(" ");
    for (const QString& line : lines) {
        const QStringView seen = trimLine(line);
        if (seen.startsWith(QLatin1Char('\'')))
            entry.MiniHelp += seen.sliced(1).toString() + QLatin1Char('\n');
    }
    return entry;
}

std::vector<TUserDataEntry> ListUserData(const QString& folder) {
    std::vector<TUserDataEntry> entries;
    // An empty folder name lists nothing; QDir on a folder that does not exist also yields no
    // files.
    if (folder.isEmpty()) return entries;
    const QFileInfoList files =
        QDir(folder).entryInfoList(UserDataPatterns(), QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files)
        entries.push_back(DescribeUserData(file.fileName(), textfile::decode(head(file.absoluteFilePath()))));
    return entries;
}

QString UserDataPath(const QString& folder, const QString& fileName) {
    QString dir = folder;
    // Trailing slashes are stripped but a lone "/" is kept: "/data//" with "a.dat" gives
    // "/data/a.dat", and "/" gives "/a.dat".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir == QLatin1String("/") ? dir + fileName : dir + QLatin1Char('/') + fileName;
}

TUserDataPreview PreviewUserData(const QString& path) {
    TUserDataPreview preview;
    TUserData data;
    try {
        data = ReadUserDataFile(path);
    } catch (const EDataboard& e) {
        preview.Error = e.message();
        return preview;
    }
    // Rows and Columns keep the full counts while Cells stays within the limits. A file with 1500
    // rows fills 1000 rows, and Cut() is then true.
    preview.Rows = data.table.occupiedRows();
    preview.Columns = data.table.occupiedColumns();
    const int rows = std::min(preview.Rows, TUserDataPreview::MaxRows);
    const int columns = std::min(preview.Columns, TUserDataPreview::MaxColumns);
    preview.Cells.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << data.table.cell(r, c);
        preview.Cells.push_back(std::move(row));
    }
    return preview;
}

} // namespace kx
