/*
 * Reads and writes the XML data-board files and maps a board to and from its descriptive TBrdInfo
 * record. On reading, the bytes are decoded and depth-checked, then streamed through
 * QXmlStreamReader into the typed tree. A failed parse is retried once with bare ampersands taken
 * as text. On writing, ComposeDataboardText builds the file as CRLF-joined lines with every text
 * escaped, and EncodeDataboard makes the XML declaration agree with the encoding actually used.
 * SaveDataboard keeps a backup of an existing file before writing.
 */
#include "DataboardXml.h"

#include "DataboardError.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"
#include "platform/XmlDepth.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace kx {

namespace {

// The writer builds the registration description from this prefix and the help's first line; the
// description read from a file is never written back.
const QString kDescriptionPrefix = QStringLiteral("Korvax 4.0 data board - ");
const QString kCrLf = QStringLiteral("\r\n");

// The code is printed as uppercase hex padded to at least four digits, so 0x1B reads "U+001B".
[[noreturn]] void throwUnwritable(char32_t code) {
    throw EDataboard(QStringLiteral("The character U+%1 cannot be written to a data-board file")
                         .arg(QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
}

// Escapes a text for the file so that the XML reader gives back exactly this
// text: markup characters always, and in attributes also the quote and the
// blanks the reader would otherwise normalise. Line breaks become references
// so that one item stays on one line of the layout.
QString escaped(const QString& text, bool attribute) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t u = ch.unicode();
        switch (u) {
        case u'&':
            out += QLatin1String("&amp;");
            continue;
        case u'<':
            out += QLatin1String("&lt;");
            continue;
        case u'>':
            out += QLatin1String("&gt;");
            continue;
        case u'\r':
            out += QLatin1String("&#13;");
            continue;
        case u'\n':
            out += QLatin1String("&#10;");
            continue;
        case u'"':
            if (attribute) {
                out += QLatin1String("&quot;");
                continue;
            }
            break;
        case u'\t':
            if (attribute) {
                out += QLatin1String("&#9;");
                continue;
            }
            break;
        default:
            break;
        }
        // Tab passes here only in element text, since in attributes it was turned into a reference
        // above; CR and LF never reach this test.
        if ((u < 0x20 && u != u'\t') || u == 0xFFFE || u == 0xFFFF) throwUnwritable(u);
        // A well-formed surrogate pair is copied as a unit and the index skips its low half; a
        // high surrogate without a following low one throws, as does a lone low surrogate.
        if (ch.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += ch;
                out += text.at(++i);
                continue;
            }
            throwUnwritable(u);
        }
        if (ch.isLowSurrogate()) throwUnwritable(u);
        out += ch;
    }
    return out;
}

// The result starts with a blank; callers that put an attribute alone on a line drop it with
// mid(1).
QString attr(const char* name, const QString& value) {
    return QLatin1Char(' ') + QLatin1String(name) + QLatin1String("=\"") + escaped(value, true) +
           QLatin1Char('"');
}

bool isNumberText(const QString& text) {
    return parseDouble(text.trimmed()).has_value();
}

// "Number" when every non-empty cell below the label is a number.
QString uniColumnType(const TXMLColumnType& column) {
    // Starts at 1 because cell 0 is the label. Blank cells are ignored, so a column holding only
    // its label or only blanks is "Number".
    for (qsizetype i = 1; i < column.Cells.size(); ++i) {
        const QString cell = column.Cells.at(i).trimmed();
        if (!cell.isEmpty() && !isNumberText(cell)) return QStringLiteral("String");
    }
    return QStringLiteral("Number");
}

// Misc columns ignore the stored Type: only a column named exactly "Value" is written as Number.
// Uni columns recompute Type from their cells and omit an empty Name. Other kinds write Name, even
// when empty, and the stored Type. Units and Description are written only when non-empty.
QString columnAttributes(const TXMLColumnType& column, TdbType type) {
    QString out;
    switch (type) {
    case dtMisc:
        out += attr("Name", column.Name);
        out += attr("Type", column.Name == QLatin1String("Value") ? QStringLiteral("Number")
                                                                  : QStringLiteral("String"));
        break;
    case dtUni:
        if (!column.Name.isEmpty()) out += attr("Name", column.Name);
        out += attr("Type", uniColumnType(column));
        break;
    default:
        out += attr("Name", column.Name);
        out += attr("Type", column.Type);
        break;
    }
    if (!column.Units.isEmpty()) out += attr("Units", column.Units);
    if (!column.Description.isEmpty()) out += attr("Description", column.Description);
    return out;
}

// Old writers left an ampersand that was not followed by a blank as it was,
// so their files may hold bare ampersands; they are read as text.
QString mendBareAmpersands(const QString& text) {
    // Matches an ampersand not starting an entity or character reference closed by ';'. For
    // example, "A & B" becomes "A &amp; B" and "&x" becomes "&amp;x", while "&lt;" and "&#10;"
    // stay.
    static const QRegularExpression bare(
        QStringLiteral("&(?!(?:[A-Za-z_:][-A-Za-z0-9._:]*|#[0-9]+|#x[0-9A-Fa-f]+);)"));
    QString out = text;
    out.replace(bare, QStringLiteral("&amp;"));
    return out;
}

struct ParseFailure {
    QString message;
    qint64 line = 0;
    qint64 column = 0;
};

// Attributes are taken first because readNextStartElement moves the reader off the Column. A
// Cell's text includes the text of any nested elements, and other children are skipped. The
// function returns when the Column's end tag is reached.
void readColumn(QXmlStreamReader& xml, TXMLColumnType& column) {
    const auto a = xml.attributes();
    column.Name = a.value(QLatin1String("Name")).toString();
    column.Type = a.value(QLatin1String("Type")).toString();
    column.Units = a.value(QLatin1String("Units")).toString();
    column.Description = a.value(QLatin1String("Description")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Cell"))
            column.Cells.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        else
            xml.skipCurrentElement();
    }
}

// Like readColumn, but for the Table: its attributes are read up front, then each Column child is
// appended in order.
void readTable(QXmlStreamReader& xml, TXMLTableType& table) {
    const auto a = xml.attributes();
    table.Type = a.value(QLatin1String("Type")).toString();
    table.Units = a.value(QLatin1String("Units")).toString();
    table.ShowFieldNames = a.value(QLatin1String("ShowFieldNames")).toString();
    table.FirstRow = a.value(QLatin1String("FirstRow")).toString();
    table.FirstCol = a.value(QLatin1String("FirstCol")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Column")) {
            table.Columns.emplace_back();
            readColumn(xml, table.Columns.back());
        } else {
            xml.skipCurrentElement();
        }
    }
}

// Only the first registration, comment and Table under the root are taken; repeats and unknown
// elements are skipped. On a wrong root, a reader error or a text with no element, the function
// returns nullopt and fills `failure`.
std::optional<TXMLDataboardType> parseText(const QString& text, ParseFailure& failure) {
    TXMLDataboardType board;
    QXmlStreamReader xml(text);
    bool rootSeen = false;
    if (xml.readNextStartElement()) {
        rootSeen = true;
        if (xml.name() != QLatin1String("Databoard")) {
            failure = {QStringLiteral("The root element is not Databoard"), xml.lineNumber(),
                       xml.columnNumber()};
            return std::nullopt;
        }
        bool registration = false, comment = false, table = false;
        while (xml.readNextStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("registration") && !registration) {
                registration = true;
                const auto a = xml.attributes();
                auto& r = board.registration;
                r.description = a.value(QLatin1String("description")).toString();
                r.progid = a.value(QLatin1String("progid")).toString();
                r.version = a.value(QLatin1String("version")).toString();
                r.Created = a.value(QLatin1String("Created")).toString();
                r.Modified = a.value(QLatin1String("Modified")).toString();
                r.classid = a.value(QLatin1String("classid")).toString();
                xml.skipCurrentElement();
            } else if (name == QLatin1String("comment") && !comment) {
                comment = true;
                const auto a = xml.attributes();
                auto& c = board.comment;
                c.keywords = a.value(QLatin1String("keywords")).toString();
                c.hyperlink = a.value(QLatin1String("hyperlink")).toString();
                c.author = a.value(QLatin1String("author")).toString();
                c.source = a.value(QLatin1String("source")).toString();
                // The help includes the text of any child elements and is trimmed, so leading and
                // trailing blank lines are lost.
                c.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            } else if (name == QLatin1String("Table") && !table) {
                table = true;
                readTable(xml, board.Table);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // Read to the end so that anything malformed after the root is reported too.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    // The reader's error is checked before rootSeen, so a malformed text reports the parser's
    // message rather than "no element".
    if (xml.hasError()) {
        failure = {xml.errorString(), xml.lineNumber(), xml.columnNumber()};
        return std::nullopt;
    }
    if (!rootSeen) {
        failure = {QStringLiteral("The file holds no XML element"), xml.lineNumber(), xml.columnNumber()};
        return std::nullopt;
    }
    return board;
}

} // namespace

// Matching is exact, so a table typed "misc" gives dtNone.
TdbType dbTypeOf(const TXMLDataboardType& board) {
    const QString& t = board.Table.Type;
    if (t == QLatin1String("Uni")) return dtUni;
    if (t == QLatin1String("Column")) return dtColumn;
    if (t == QLatin1String("Misc")) return dtMisc;
    return dtNone;
}

TXMLDataboardType NewDataboard() {
    return {};
}

// A missing registration, comment or Table yields a null element whose attributes read as empty. A
// root with no children therefore gives an empty board, and a missing Table gives no columns. Cell
// text is taken untrimmed.
TXMLDataboardType GetDataboard(const QDomDocument& document) {
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("Databoard"))
        throw EDataboard(QStringLiteral("Unknown databoard type"));
    TXMLDataboardType board;
    const QDomElement reg = root.firstChildElement(QStringLiteral("registration"));
    auto& r = board.registration;
    r.description = reg.attribute(QStringLiteral("description"));
    r.progid = reg.attribute(QStringLiteral("progid"));
    r.version = reg.attribute(QStringLiteral("version"));
    r.Created = reg.attribute(QStringLiteral("Created"));
    r.Modified = reg.attribute(QStringLiteral("Modified"));
    r.classid = reg.attribute(QStringLiteral("classid"));
    const QDomElement com = root.firstChildElement(QStringLiteral("comment"));
    auto& c = board.comment;
    c.keywords = com.attribute(QStringLiteral("keywords"));
    c.hyperlink = com.attribute(QStringLiteral("hyperlink"));
    c.author = com.attribute(QStringLiteral("author"));
    c.source = com.attribute(QStringLiteral("source"));
    c.text = com.text().trimmed();
    const QDomElement tab = root.firstChildElement(QStringLiteral("Table"));
    auto& t = board.Table;
    t.Type = tab.attribute(QStringLiteral("Type"));
    t.Units = tab.attribute(QStringLiteral("Units"));
    t.ShowFieldNames = tab.attribute(QStringLiteral("ShowFieldNames"));
    t.FirstRow = tab.attribute(QStringLiteral("FirstRow"));
    t.FirstCol = tab.attribute(QStringLiteral("FirstCol"));
    for (QDomElement col = tab.firstChildElement(QStringLiteral("Column")); !col.isNull();
         col = col.nextSiblingElement(QStringLiteral("Column"))) {
        TXMLColumnType column;
        column.Name = col.attribute(QStringLiteral("Name"));
        column.Type = col.attribute(QStringLiteral("Type"));
        column.Units = col.attribute(QStringLiteral("Units"));
        column.Description = col.attribute(QStringLiteral("Description"));
        for (QDomElement cell = col.firstChildElement(QStringLiteral("Cell")); !cell.isNull();
             cell = cell.nextSiblingElement(QStringLiteral("Cell")))
            column.Cells.append(cell.text());
        t.Columns.push_back(std::move(column));
    }
    return board;
}

// The nesting depth is checked on the decoded text before any parsing. The retry happens only when
// the text holds an ampersand.
TXMLDataboardType ParseDataboard(const QByteArray& bytes) {
    const QString text = textfile::decodeXml(bytes);
    if (!xmlDepthWithin(text)) throw EDataboard(xmlTooDeepMessage());
    ParseFailure failure;
    if (auto board = parseText(text, failure)) return *board;
    // A file of an old writer may hold bare ampersands: read it once more with
    // those taken as text before giving up.
    if (text.contains(QLatin1Char('&'))) {
        ParseFailure second;
        if (auto board = parseText(mendBareAmpersands(text), second)) return *board;
    }
    throw EDataboard(
        QStringLiteral("%1 (line %2, column %3)").arg(failure.message).arg(failure.line).arg(failure.column));
}

// An open failure names the full path, while a parse failure is prefixed with the bare file name,
// as "pumps.dbd: ...".
TXMLDataboardType LoadDataboard(const QString& fileName) {
    const auto bytes = textfile::readBytes(fileName);
    if (!bytes) throw EDataboard(QStringLiteral("Cannot open file - ") + fileName);
    try {
        return ParseDataboard(*bytes);
    } catch (const EDataboard& e) {
        throw EDataboard(QFileInfo(fileName).fileName() + QStringLiteral(": ") + e.message());
    }
}

// The whole text is trimmed, then cut at the first CR or LF and trimmed again, so "  Pumps
// \r\nmore" gives "Pumps".
QString FirstLineOf(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype end = t.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? t : t.left(end).trimmed();
}

// The progid comes from the file name, so "C:/b/pumps.dbd" gives "Korvax.pumps.dbd", and neither
// the stored description nor the stored progid is used. The comment element is always written, and
// its attributes only when non-empty.
QString ComposeDataboardText(const TXMLDataboardType& board, const QString& fileName, TextEncoding encoding) {
    const TdbType type = dbTypeOf(board);
    const auto& r = board.registration;
    const auto& c = board.comment;
    const auto& t = board.Table;
    QStringList lines;
    // The declaration names `encoding`; the caller must encode the text with that same encoding.
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(textfile::encodingName(encoding));
    lines << QStringLiteral("<Databoard>");
    lines << QStringLiteral("<registration");
    lines << QStringLiteral("description=\"") + escaped(kDescriptionPrefix + FirstLineOf(c.text), true) +
                 QLatin1Char('"');
    lines << QStringLiteral("progid=\"Korvax.") + escaped(QFileInfo(fileName).fileName(), true) +
                 QLatin1Char('"');
    lines << QStringLiteral("version=\"") + escaped(r.version, true) + QStringLiteral("\" Created=\"") +
                 escaped(r.Created, true) + QStringLiteral("\" Modified=\"") + escaped(r.Modified, true) +
                 QLatin1Char('"');
    lines << QStringLiteral("classid=\"") + escaped(r.classid, true) + QLatin1Char('"');
    lines << QStringLiteral("/>");
    lines << QStringLiteral("<comment");
    const std::pair<const char*, const QString*> commentAttrs[] = {
        {"keywords", &c.keywords}, {"hyperlink", &c.hyperlink}, {"author", &c.author}, {"source", &c.source}};
    for (const auto& [name, value] : commentAttrs)
        if (!value->isEmpty()) lines << attr(name, *value).mid(1);
    lines << QStringLiteral(">");
    const QString help = c.text.trimmed();
    if (!help.isEmpty()) {
        // Carriage returns are written as references, so a help with "\r\n"
        // breaks reads back as it was.
        for (const QString& line : help.split(QLatin1Char('\n')))
            lines << escaped(line, false);
    }
    lines << QStringLiteral("</comment>");
    // FirstRow and FirstCol carry a trailing blank, while Units and ShowFieldNames keep attr's
    // leading one. Setting only FirstRow gives «<Table Type="Uni" FirstRow="1" >».
    QString tableLine = QStringLiteral("<Table Type=\"") + escaped(t.Type, true) + QStringLiteral("\" ");
    if (!t.FirstRow.isEmpty()) tableLine += attr("FirstRow", t.FirstRow).mid(1) + QLatin1Char(' ');
    if (!t.FirstCol.isEmpty()) tableLine += attr("FirstCol", t.FirstCol).mid(1) + QLatin1Char(' ');
    if (!t.Units.isEmpty()) tableLine += attr("Units", t.Units);
    if (!t.ShowFieldNames.isEmpty()) tableLine += attr("ShowFieldNames", t.ShowFieldNames);
    lines << tableLine + QLatin1Char('>');
    for (const auto& column : t.Columns) {
        lines << QStringLiteral("<Column") + columnAttributes(column, type) + QLatin1Char('>');
        QString cells;
        for (const QString& cell : column.Cells)
            cells += QStringLiteral("<Cell>") + escaped(cell, false) + QStringLiteral("</Cell> ");
        lines << cells;
        lines << QStringLiteral("</Column>");
    }
    lines << QStringLiteral("</Table>");
    lines << QStringLiteral("</Databoard>");
    // The lines are joined with no final line break.
    return lines.join(kCrLf);
}

// The first composition, with a Windows-1252 declaration, also throws on unwritable characters. If
// textfile::encodingFor picks another encoding, the text is composed again so that its declaration
// names that encoding.
QByteArray EncodeDataboard(const TXMLDataboardType& board, const QString& fileName) {
    QString text = ComposeDataboardText(board, fileName, TextEncoding::Windows1252);
    TextEncoding encoding = textfile::encodingFor(text);
    if (encoding != TextEncoding::Windows1252) text = ComposeDataboardText(board, fileName, encoding);
    return textfile::encode(text, encoding);
}

// The bytes are built before any file is touched, so an unwritable character throws before a
// backup or a write. The old backup is removed first because QFile::copy does not overwrite an
// existing file.
void SaveDataboard(const TXMLDataboardType& board, const QString& path) {
    const QByteArray bytes = EncodeDataboard(board, path);
    if (QFileInfo::exists(path)) {
        const QString backup = BackupFileName(path);
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            throw EDataboard(QStringLiteral("Cannot keep the backup file - ") + backup);
    }
    QString error;
    if (!textfile::writeBytes(path, bytes, &error))
        throw EDataboard(QStringLiteral("Cannot write file - ") + path + QStringLiteral(": ") + error);
}

// The time of day is dropped; an invalid date gives empty text.
QString DataboardDateText(const QDateTime& date) {
    return date.isValid() ? date.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The strict two-digit form is tried first, then single-digit day and month. The result is at
// midnight; unreadable text gives an invalid QDateTime.
QDateTime DataboardDate(const QString& text) {
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// Name is the complete base name, so "pumps.v2.dbd" gives "pumps.v2". QUuid::fromString yields
// null for text it cannot read; such a null is accepted only when the text is made of zeros,
// braces and hyphens, and anything else throws.
TBrdInfo BrdInfoOf(const TXMLDataboardType& board, const QString& fileName) {
    TBrdInfo info;
    info.Name = QFileInfo(fileName).completeBaseName();
    info.MiniHelp = board.comment.text;
    info.Keywords = board.comment.keywords;
    info.Author = board.comment.author;
    info.Hyperlink = board.comment.hyperlink;
    info.Version = board.registration.version;
    const QString classid = board.registration.classid.trimmed();
    if (!classid.isEmpty()) {
        info.Classid = QUuid::fromString(classid);
        static const QRegularExpression notZero(QStringLiteral("[^0{}-]"));
        if (info.Classid.isNull() && classid.contains(notZero))
            throw EDataboard(QStringLiteral("Invalid classid - ") + board.registration.classid);
    }
    info.Created = DataboardDate(board.registration.Created);
    info.Modified = DataboardDate(board.registration.Modified);
    return info;
}

void SetBrdInfo(TXMLDataboardType& board, const TBrdInfo& info) {
    board.comment.text = info.MiniHelp;
    board.comment.keywords = info.Keywords;
    board.comment.author = info.Author;
    board.comment.hyperlink = info.Hyperlink;
    board.registration.version = info.Version;
    board.registration.classid =
        info.Classid.isNull() ? QString() : info.Classid.toString(QUuid::WithBraces).toUpper();
    board.registration.Created = DataboardDateText(info.Created);
    board.registration.Modified = DataboardDateText(info.Modified);
}

} // namespace kx
