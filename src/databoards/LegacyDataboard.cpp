/*
 * Imports a legacy data board, an ini-style text with a dBase table beside it, into the XML board
 * tree. importLegacy reads the descriptive keys from the raw lines and the [General] and [Fields]
 * values through TIniFile. It then reads every record through an `openTable` callback, so the same
 * import serves a table already in memory and one found on disk beside the ".dbd" file, whatever
 * its case. Numeric fields are reformatted as they are read, and Column boards also take column
 * types, descriptions and units.
 */
#include "LegacyDataboard.h"

#include "BoardClassId.h"
#include "DBase3.h"
#include "DataboardError.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

namespace kx {

namespace {

// A legacy table larger than this is refused rather than read.
constexpr qint64 kMaxLegacyCells = 4'000'000;

// The value of the first «key=value» line of the file (key ignoring case).
QString firstValue(const QStringList& lines, const QString& key) {
    // Lines are scanned regardless of section, so the first matching key anywhere wins. A line
    // starting with '=' is skipped, and a missing key gives empty text.
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// Lines after a "[MiniHelp]" header, matched ignoring case, are gathered until the next section
// header or a "Hyperlink=" line. Blank lines are dropped, kept lines stay untrimmed and are joined
// with '\n', and only the whole help is trimmed; with no such header the help is empty.
QString miniHelpOf(const QStringList& lines) {
    qsizetype i = 0;
    while (i < lines.size() &&
           lines[i].trimmed().compare(QLatin1String("[MiniHelp]"), Qt::CaseInsensitive) != 0)
        ++i;
    if (i == lines.size()) return {};
    QString help;
    for (++i; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('[')) ||
            line.startsWith(QLatin1String("Hyperlink="), Qt::CaseInsensitive))
            break;
        if (!line.isEmpty()) help += lines[i] + QLatin1Char('\n');
    }
    return help.trimmed();
}

// The import itself; `openTable` opens the dBase table and returns false
// when there is none.
TXMLDataboardType importLegacy(const QString& text, const QString& name,
                               const std::function<bool(TDBase3Plus&)>& openTable, const QString& dbfPath) {
    // The imported board always gets a fresh class id and version "1.00"; neither is read from the
    // legacy text.
    TXMLDataboardType board = NewDataboard();
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    board.comment.text = miniHelpOf(lines);
    board.registration.classid = BoardClassIdText(NewBoardClassId());
    board.registration.version = QStringLiteral("1.00");
    board.comment.hyperlink = firstValue(lines, QStringLiteral("Hyperlink"));
    board.comment.keywords = firstValue(lines, QStringLiteral("Keywords"));
    board.comment.author = firstValue(lines, QStringLiteral("Author"));
    board.comment.source = firstValue(lines, QStringLiteral("Source"));

    const TIniFile ini = TIniFile::fromText(text);
    const QString type = ini.readString(QStringLiteral("General"), QStringLiteral("Type")).trimmed();
    // Type is matched ignoring case and stored in its canonical spelling, which dbTypeOf needs to
    // recognise it.
    if (type.isEmpty()) throw EDataboard(QStringLiteral("Cannot find Type parameter in ") + name);
    const QString upper = type.toUpper();
    if (upper == QLatin1String("MISC"))
        board.Table.Type = QStringLiteral("Misc");
    else if (upper == QLatin1String("COLUMN"))
        board.Table.Type = QStringLiteral("Column");
    else if (upper == QLatin1String("UNI"))
        board.Table.Type = QStringLiteral("Uni");
    else
        throw EDataboard(QStringLiteral("Wrong Type parameter in ") + name);
    const TdbType kind = dbTypeOf(board);
    // Only Uni boards take Dim as Units, along with FirstRow, FirstCol and ShowFieldNames, which
    // defaults to true and is stored as "True" or "False".
    if (kind == dtUni) {
        const QString general = QStringLiteral("General");
        board.Table.Units = ini.readString(general, QStringLiteral("Dim"));
        board.Table.FirstRow = ini.readString(general, QStringLiteral("FirstRow"));
        board.Table.FirstCol = ini.readString(general, QStringLiteral("FirstCol"));
        board.Table.ShowFieldNames = ini.readBool(general, QStringLiteral("ShowFieldNames"), true)
                                         ? QStringLiteral("True")
                                         : QStringLiteral("False");
    }

    board.Table.Columns.clear();
    TDBase3Plus table(dbfPath);
    if (!openTable(table)) throw EDataboard(QStringLiteral("Cannot find dBase file - ") + dbfPath);
    const std::vector<TDbfField> fields = table.fields();
    board.Table.Columns.resize(fields.size());
    for (std::size_t f = 0; f < fields.size(); ++f)
        board.Table.Columns[f].Name = fields[f].name;
    // The product is taken in 64 bits, before any record is read. For example, 20 fields times
    // 250,001 records makes 5,000,020 cells and is refused.
    if (qint64(fields.size()) * qint64(table.recordCount()) > kMaxLegacyCells)
        throw EDataboard(
            QStringLiteral("The data table is too large: more than %1 cells - ").arg(kMaxLegacyCells) +
            dbfPath);
    for (std::uint32_t k = 0; k < table.recordCount(); ++k) {
        const QStringList values = table.read(k);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            // A numeric field that does not parse becomes an empty cell; fields of other types
            // keep their text as read.
            QString value = values[qsizetype(f)];
            if (fields[f].type == 'N') {
                const auto number = parseDouble(value);
                value = number ? generalFormat(*number, 10) : QString();
            }
            board.Table.Columns[f].Cells.append(value);
        }
    }
    table.close();

    // Only 'N' and 'C' fields set a Type; others keep it empty. A [Fields] value "Flow rate
    // [m3/h]" gives Description "Flow rate" and Units "m3/h". Without a closing bracket, Units
    // runs to the end, and without any bracket the whole value is the Description.
    if (kind == dtColumn) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
            auto& column = board.Table.Columns[f];
            if (fields[f].type == 'N')
                column.Type = QStringLiteral("Number");
            else if (fields[f].type == 'C')
                column.Type = QStringLiteral("String");
            column.Name = fields[f].name;
            const QString value = ini.readString(QStringLiteral("Fields"), fields[f].name);
            const qsizetype open = value.indexOf(QLatin1Char('['));
            if (open >= 0) {
                column.Description = value.left(open).trimmed();
                const qsizetype close = value.indexOf(QLatin1Char(']'), open + 1);
                column.Units = value.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
            } else {
                column.Description = value.trimmed();
            }
        }
    }
    return board;
}

} // namespace

// The exact path is tried first, then every entry, hidden ones included, is compared ignoring
// case; the first match in entryList order wins, and no match gives empty text.
QString FindFileIgnoringCase(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(fileName)).isFile()) return dir.filePath(fileName);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

// When `dbf` holds nothing, the import throws "Cannot find dBase file" naming `dbfPath` as given.
TXMLDataboardType ImportLegacyDataboardText(const QString& text, const QString& name,
                                            const std::optional<QByteArray>& dbf, const QString& dbfPath) {
    return importLegacy(
        text, name,
        [&](TDBase3Plus& table) {
            if (!dbf) return false;
            table.openBytes(*dbf);
            return true;
        },
        dbfPath);
}

// Returns false only when the path is not a regular file; an unreadable file throws. `name`, the
// path without its extension, appears in error messages. When no table is found, the message names
// the expected ".dbf" path in the same folder.
bool ImportLegacyDataboard(const QString& fileName, TXMLDataboardType& board) {
    const QFileInfo info(fileName);
    if (!info.isFile()) return false;
    const auto bytes = textfile::readBytes(fileName);
    if (!bytes) throw EDataboard(QStringLiteral("Cannot open file - ") + fileName);
    const QString name = info.dir().filePath(info.completeBaseName());
    const QString dbfName = info.completeBaseName() + QStringLiteral(".dbf");
    const QString found = FindFileIgnoringCase(info.path(), dbfName);
    // The table is read from the file record by record.
    board = importLegacy(
        textfile::decode(*bytes), name,
        [&](TDBase3Plus& table) {
            if (found.isEmpty()) return false;
            table.setFileName(found);
            table.open();
            return true;
        },
        found.isEmpty() ? info.dir().filePath(dbfName) : found);
    return true;
}

} // namespace kx
