#pragma once

#include "databoards/BrdInfo.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QDomDocument;

namespace kx {

// Kinds of data board.
enum TdbType : std::uint8_t {
    dtNone = 0,   // no document, or a table type none of the three below
    dtMisc = 1,   // named constants: long name, short name, value, units, description
    dtColumn = 2, // one column per field, one row per record
    dtUni = 3,    // a two-way table with row and column labels
    dtUser = 4,   // a user data file (.dat, .prn, .txt)
};

// The XML data board as a tree of typed parts. Every attribute is text as the
// file holds it (unescaped once, by the XML reader); a missing attribute is empty.
struct TXMLRegistrationType {
    QString description;
    QString progid;
    QString version;
    QString Created;
    QString Modified;
    QString classid;
    bool operator==(const TXMLRegistrationType&) const = default;
};

struct TXMLCommentType {
    QString keywords;
    QString hyperlink;
    QString author;
    QString source;
    QString text; // the mini help
    bool operator==(const TXMLCommentType&) const = default;
};

// One column: its attributes and its cells in row order.
struct TXMLColumnType {
    QString Name;
    QString Type; // "Number" or "String"
    QString Units;
    QString Description;
    QStringList Cells;
    bool operator==(const TXMLColumnType&) const = default;
};

struct TXMLTableType {
    QString Type; // "Misc", "Column" or "Uni"
    QString Units;
    QString ShowFieldNames;
    QString FirstRow;
    QString FirstCol;
    std::vector<TXMLColumnType> Columns;
    bool operator==(const TXMLTableType&) const = default;
};

struct TXMLDataboardType {
    TXMLRegistrationType registration;
    TXMLCommentType comment;
    TXMLTableType Table;
    bool operator==(const TXMLDataboardType&) const = default;
};
using IXMLDataboardType = TXMLDataboardType;

// The kind the table's Type names (exact, case-sensitive).
TdbType dbTypeOf(const TXMLDataboardType& board);

// An empty board.
TXMLDataboardType NewDataboard();
// The board a parsed document holds; its root element must be "Databoard".
TXMLDataboardType GetDataboard(const QDomDocument& document);
// Parses a data-board file's bytes (encoding as its declaration says).
// Throws EDataboard with the parser's message and position.
TXMLDataboardType ParseDataboard(const QByteArray& bytes);
// Reads and parses a data-board file. Throws EDataboard.
TXMLDataboardType LoadDataboard(const QString& fileName);

// The file text in the writer's line layout. `fileName` gives the progid
// ("Korvax." + the file name with its extension). Every text is escaped, so
// the file reads back to the same board. Throws EDataboard for a character
// that XML cannot hold (control characters other than tab and line breaks).
QString ComposeDataboardText(const TXMLDataboardType& board, const QString& fileName,
                             TextEncoding encoding = TextEncoding::Windows1252);
// The file's bytes: Windows-1252 when every character fits, else UTF-8, the
// declaration naming the one used.
QByteArray EncodeDataboard(const TXMLDataboardType& board, const QString& fileName);
// Writes the board atomically. An existing file is first kept as its backup
// (".~dbd" for ".dbd"). Throws EDataboard when the file cannot be written.
void SaveDataboard(const TXMLDataboardType& board, const QString& path);


// The descriptive record the board carries. Name is the file's base name.
// Throws EDataboard when the classid is not empty and no valid GUID text.
TBrdInfo BrdInfoOf(const TXMLDataboardType& board, const QString& fileName);
// Puts the record into the board (dates as "dd/mm/yyyy", classid in braces).
void SetBrdInfo(TXMLDataboardType& board, const TBrdInfo& info);

// Dates in the data-board files: "dd/mm/yyyy"; invalid when the text is none.
QString DataboardDateText(const QDateTime& date);
QDateTime DataboardDate(const QString& text);

// The first line of the trimmed text, or empty.
QString FirstLineOf(const QString& text);

} // namespace kx
