/*
 * Tests the databoard XML layer from sample file to bytes and back. It loads a hand-written file,
 * pins the exact text layout, round-trips boards through EncodeDataboard and ParseDataboard, and
 * maps registration and comment fields to a TBrdInfo record and back. Most tests build a board in
 * memory with the helpers below, encode it, parse it again and compare fields. Others cover the
 * choice of encoding, rejected characters, parser error messages, the DOM reader against the byte
 * parser, and the backup kept on save. Every failure in the layer shows up as an EDataboard
 * exception.
 */
#include "databoards/DataboardXml.h"

#include "Printers.h"
#include "databoards/DataboardError.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// Folder holding the sample boards; the trailing slash lets tests append bare file names.
const QString kData = QStringLiteral(KORVAX_TEST_DATA_DIR "/databoards/");

// Builds a board with fixed registration values and a two-line comment, so each test only sets the
// table parts it checks; NewDataboard supplies everything else.
TXMLDataboardType smallBoard(const QString& type) {
    TXMLDataboardType b = NewDataboard();
    b.registration.version = QStringLiteral("1.00");
    b.registration.Created = QStringLiteral("01/02/2024");
    b.registration.Modified = QStringLiteral("03/04/2024");
    b.registration.classid = QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    // The first comment line reappears in the written registration description, as the layout test
    // expects.
    b.comment.text = QStringLiteral("First line\nSecond line");
    b.Table.Type = type;
    return b;
}

// Cells are taken by value and moved in, so callers can pass brace lists directly.
TXMLColumnType column(const QString& name, const QString& type, QStringList cells) {
    TXMLColumnType c;
    c.Name = name;
    c.Type = type;
    c.Cells = std::move(cells);
    return c;
}

// Writes and reads back in memory without touching disk; the file name only feeds derived fields
// such as progid.
TXMLDataboardType roundTrip(const TXMLDataboardType& board) {
    return ParseDataboard(EncodeDataboard(board, QStringLiteral("Board.dbd")));
}

} // namespace

// Checks that the sample file loads with entity-escaped text, non-ASCII units and a bare
// ampersand, and that BrdInfoOf takes the board name from the file path without its extension.
TEST(DataboardXml, ReadsAHandWrittenMiscBoard) {
    const TXMLDataboardType b = LoadDataboard(kData + QStringLiteral("Steel.dbd"));
    EXPECT_EQ(dbTypeOf(b), dtMisc);
    EXPECT_EQ(b.registration.version, QStringLiteral("1.20"));
    EXPECT_EQ(b.registration.progid, QStringLiteral("Korvax.Steel.dbd"));
    EXPECT_EQ(b.comment.keywords, QStringLiteral("steel,metal"));
    EXPECT_EQ(b.comment.author, QStringLiteral("J. Smith & Sons"));
    EXPECT_EQ(b.comment.source, QStringLiteral("Handbook p. 12"));
    EXPECT_EQ(b.comment.text, QStringLiteral("Properties of steels\nDensity in kg/m\u00B3 & E in GPa"));
    ASSERT_EQ(b.Table.Columns.size(), 5u);
    EXPECT_EQ(b.Table.Columns[2].Name, QStringLiteral("Value"));
    EXPECT_EQ(b.Table.Columns[2].Type, QStringLiteral("Number"));
    EXPECT_EQ(b.Table.Columns[2].Cells, (QStringList{"7850", "210", "1.2E-5"}));
    EXPECT_EQ(b.Table.Columns[3].Cells, (QStringList{"kg/m\u00B3", "GPa", "1/\u00B0C"}));
    // Escaped once by the file, unescaped once here; the old writers' bare
    // ampersand reads as text.
    EXPECT_EQ(b.Table.Columns[0].Cells[1], QStringLiteral("Young's modulus"));
    // The second cell holds an escaped less-than and the third a bare ampersand; both must come
    // out as plain text.
    EXPECT_EQ(b.Table.Columns[4].Cells, (QStringList{"mass per volume", "stress < yield", "R&D value"}));

    // BrdInfoOf parses the registration strings, so classid becomes a QUuid and the created and
    // modified strings become QDateTime values.
    const TBrdInfo info = BrdInfoOf(b, kData + QStringLiteral("Steel.dbd"));
    EXPECT_EQ(info.Name, QStringLiteral("Steel"));
    EXPECT_EQ(info.Hyperlink, QStringLiteral("http://example.org/steel"));
    EXPECT_EQ(info.Classid, QUuid(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")));
    EXPECT_EQ(info.Created.date(), QDate(2005, 4, 3));
    EXPECT_EQ(info.Modified.date(), QDate(2006, 11, 17));
}

// dbTypeOf matches the whole table type case-sensitively; a wrong case, an extra letter or an
// empty type all give dtNone.
TEST(DataboardXml, TypeNamesAreExact) {
    const std::pair<const char*, TdbType> cases[] = {{"Misc", dtMisc}, {"Column", dtColumn}, {"Uni", dtUni},
                                                     {"uni", dtNone},  {"Columns", dtNone},  {"", dtNone}};
    for (const auto& [name, type] : cases) {
        TXMLDataboardType b;
        b.Table.Type = QString::fromLatin1(name);
        EXPECT_EQ(dbTypeOf(b), type) << name;
    }
}

// Pins the exact output: WINDOWS-1252 declaration for plain text, description built from the first
// comment line, progid built from the file name without its folder, one line per comment line, and
// each column's cells on one line, every cell followed by a space.
TEST(DataboardXml, WritesTheLineLayout) {
    TXMLDataboardType b = smallBoard(QStringLiteral("Column"));
    b.comment.keywords = QStringLiteral("a,b");
    b.comment.author = QStringLiteral("Ann");
    TXMLColumnType x = column(QStringLiteral("x"), QStringLiteral("Number"), {"1", "2"});
    x.Units = QStringLiteral("m");
    x.Description = QStringLiteral("length");
    b.Table.Columns.push_back(x);
    b.Table.Columns.push_back(column(QStringLiteral("name"), QStringLiteral("String"), {"a"}));
    const QString text = ComposeDataboardText(b, QStringLiteral("/boards/Lengths.dbd"));
    const QStringList expected = {
        "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>",
        "<Databoard>",
        "<registration",
        "description=\"Korvax 4.0 data board - First line\"",
        "progid=\"Korvax.Lengths.dbd\"",
        "version=\"1.00\" Created=\"01/02/2024\" Modified=\"03/04/2024\"",
        "classid=\"{01234567-89AB-CDEF-0123-456789ABCDEF}\"",
        "/>",
        "<comment",
        "keywords=\"a,b\"",
        "author=\"Ann\"",
        ">",
        "First line",
        "Second line",
        "</comment>",
        "<Table Type=\"Column\" >",
        "<Column Name=\"x\" Type=\"Number\" Units=\"m\" Description=\"length\">",
        "<Cell>1</Cell> <Cell>2</Cell> ",
        "</Column>",
        "<Column Name=\"name\" Type=\"String\">",
        "<Cell>a</Cell> ",
        "</Column>",
        "</Table>",
        "</Databoard>",
    };
    // join puts CRLF only between lines, so the composed text must end with the closing tag and no
    // line break.
    EXPECT_EQ(text, expected.join(QStringLiteral("\r\n")));
}

// For Misc and Uni tables the writer ignores the given column types and derives them from the
// cells, so a Number column holding a letter reads back as String.
TEST(DataboardXml, ColumnTypesOfMiscAndUniFollowTheirContent) {
    TXMLDataboardType misc = smallBoard(QStringLiteral("Misc"));
    // Column 0 is declared Number but holds a letter, and column 1 is declared String but holds a
    // number; the round trip swaps both.
    misc.Table.Columns = {column("Short Name", "Number", {"a"}), column("Value", "String", {"1"})};
    const auto m = roundTrip(misc);
    EXPECT_EQ(m.Table.Columns[0].Type, QStringLiteral("String"));
    EXPECT_EQ(m.Table.Columns[1].Type, QStringLiteral("Number"));

    TXMLDataboardType uni = smallBoard(QStringLiteral("Uni"));
    uni.Table.Units = QStringLiteral("MPa");
    uni.Table.FirstRow = QStringLiteral("temperature");
    uni.Table.FirstCol = QStringLiteral("grade");
    // The label (first cell) does not count; blank cells do not either.
    uni.Table.Columns = {column("", "", {"corner", "S235", "S355"}), column("", "", {"20", "235", " "}),
                         column("", "", {"100", "210", "n/a"})};
    // Uni tables carry FirstRow, FirstCol and Units as Table attributes; the doubled space before
    // Units is part of the expected layout.
    const QString text = ComposeDataboardText(uni, QStringLiteral("U.dbd"));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<Table Type=\"Uni\" FirstRow=\"temperature\" FirstCol=\"grade\"  Units=\"MPa\">")))
        << text.toStdString();
    // Worked case: column 1 skips its label 20 and the blank cell, leaving 235, so it is Number.
    // Column 2 skips 100 and keeps 210 and n/a, so it is String. Column 0 holds only grade names,
    // so it is String.
    const auto u = roundTrip(uni);
    EXPECT_EQ(u.Table.Columns[0].Type, QStringLiteral("String"));
    EXPECT_EQ(u.Table.Columns[1].Type, QStringLiteral("Number"));
    EXPECT_EQ(u.Table.Columns[2].Type, QStringLiteral("String"));
    EXPECT_EQ(u.Table.Units, QStringLiteral("MPa"));
    EXPECT_EQ(u.Table.FirstRow, QStringLiteral("temperature"));
    // The blank cell is kept exactly as written even though it did not count toward the type.
    EXPECT_EQ(u.Table.Columns[1].Cells, (QStringList{"20", "235", " "}));
}

// Every text field must return unchanged for each table type, covering markup characters,
// entity-like text, CDATA markers, tabs, bare CR and CRLF, padding spaces, empty strings and
// non-Latin-1 characters.
TEST(DataboardXml, EveryTextSurvivesARoundTrip) {
    const QStringList texts = {
        "a & b",     "a&b",        "&amp;",     "<tag attr=\"v\">", "x > y",      "]]>",   "it's \"so\"",
        "tab\there", "two\nlines", "cr\rhere",  "crlf\r\nend",      " padded  ",  "   ",   "",
        "\t",        "\n",         "&lt;&#13;", "caf\u00E9 \u20AC", "\u00A0nbsp", "&quot", "a]]>b<![CDATA[",
        "&#x41;",    "semi;colon", "'quote",
    };
    // Misc, Column and Uni tables are written differently, so each one gets the same checks.
    for (const char* type : {"Misc", "Column", "Uni"}) {
        TXMLDataboardType b = smallBoard(QString::fromLatin1(type));
        b.comment.text = QStringLiteral("Help & <more>\n\"quoted\" ]]> line\ncr\rinside\r\n  indented");
        b.comment.author = QStringLiteral("A & B <c> \"d\"\tx\ny");
        b.comment.source = QStringLiteral("]]> &amp;");
        b.comment.keywords = QStringLiteral("k<1>,k&2");
        b.comment.hyperlink = QStringLiteral("http://x/?a=1&b=2");
        b.registration.version = QStringLiteral("2.<5>");
        b.Table.Units = QStringLiteral("N/mm\u00B2 & \"x\"");
        // FirstRow and FirstCol are only set for Uni, the one type the layout test shows writing
        // them.
        if (QString::fromLatin1(type) == QLatin1String("Uni")) {
            b.Table.FirstRow = QStringLiteral("rows & <r>");
            b.Table.FirstCol = QStringLiteral("cols \" c");
        }
        // Misc uses the Long Name column; Column tables then get a name with markup characters, to
        // test escaping in the Name attribute.
        TXMLColumnType c =
            column(QString::fromLatin1(type) == QLatin1String("Misc") ? "Long Name" : "f", "String", texts);
        c.Units = QStringLiteral("<u>");
        c.Description = QStringLiteral("d & \"e\"");
        if (QString::fromLatin1(type) == QLatin1String("Column")) c.Name = QStringLiteral("field&<1>");
        b.Table.Columns.push_back(c);
        const auto back = roundTrip(b);
        EXPECT_EQ(back.comment.text, b.comment.text) << type;
        EXPECT_EQ(back.comment.author, b.comment.author) << type;
        EXPECT_EQ(back.comment.source, b.comment.source) << type;
        EXPECT_EQ(back.comment.keywords, b.comment.keywords) << type;
        EXPECT_EQ(back.comment.hyperlink, b.comment.hyperlink) << type;
        EXPECT_EQ(back.registration.version, b.registration.version) << type;
        EXPECT_EQ(back.registration.classid, b.registration.classid) << type;
        EXPECT_EQ(back.Table.Units, b.Table.Units) << type;
        EXPECT_EQ(back.Table.FirstRow, b.Table.FirstRow) << type;
        EXPECT_EQ(back.Table.FirstCol, b.Table.FirstCol) << type;
        ASSERT_EQ(back.Table.Columns.size(), 1u) << type;
        EXPECT_EQ(back.Table.Columns[0].Name, c.Name) << type;
        EXPECT_EQ(back.Table.Columns[0].Units, c.Units) << type;
        EXPECT_EQ(back.Table.Columns[0].Description, c.Description) << type;
        ASSERT_EQ(back.Table.Columns[0].Cells.size(), texts.size()) << type;
        for (qsizetype i = 0; i < texts.size(); ++i)
            EXPECT_EQ(back.Table.Columns[0].Cells[i], texts[i]) << type << " cell " << i;
        // Writing what was read gives the same file again.
        EXPECT_EQ(EncodeDataboard(back, "Board.dbd"), EncodeDataboard(b, "Board.dbd")) << type;
    }
}

// The first board's text fits WINDOWS-1252, so that encoding is declared and the accented e and
// euro sign are stored as single bytes. Adding Greek letters and a character outside the BMP
// switches the whole file to UTF-8, and it still parses back to the same cells.
TEST(DataboardXml, ChoosesUtf8OnlyWhenWindows1252CannotHoldTheText) {
    TXMLDataboardType b = smallBoard(QStringLiteral("Column"));
    b.Table.Columns = {column("x", "String", {"caf\u00E9 \u20AC"})};
    QByteArray bytes = EncodeDataboard(b, "B.dbd");
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>"));
    EXPECT_TRUE(bytes.contains("caf\xE9 \x80"));

    b.Table.Columns[0].Cells << QStringLiteral("\u03B1\u03B2 \U0001D400");
    bytes = EncodeDataboard(b, "B.dbd");
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(ParseDataboard(bytes).Table.Columns[0].Cells, b.Table.Columns[0].Cells);
}

// A control character other than tab, CR or LF, the noncharacter U+FFFE, and lone high or low
// surrogates must make encoding throw.
TEST(DataboardXml, RefusesCharactersXmlCannotHold) {
    for (const QString& bad : {QStringLiteral("bell\x07"), QString(QChar(0xFFFE)),
                               QString(QChar(0xD800)) + "x", QString(QChar(0xDC00))}) {
        TXMLDataboardType b = smallBoard(QStringLiteral("Column"));
        b.Table.Columns = {column("x", "String", {bad})};
        EXPECT_THROW(EncodeDataboard(b, "B.dbd"), EDataboard);
    }
}

// Each damaged input must throw EDataboard with a message containing the given part. The inputs
// are empty text, a mismatched end tag, a wrong root element, content after the root, an undefined
// entity, and a less-than inside an attribute value.
TEST(DataboardXml, DamagedFilesFailWithTheParsersMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "line 1"},
        {"<?xml version=\"1.0\"?><Databoard><Table "
         "Type=\"Misc\"><Column><Cell>1</Column></Table></Databoard>",
         "line 1"},
        {"<?xml version=\"1.0\"?><Other/>", "not Databoard"},
        {"<?xml version=\"1.0\"?><Databoard></Databoard><extra/>", "line"},
        {"<?xml version=\"1.0\"?><Databoard><comment>x &unknown; y</comment></Databoard>", "line"},
        {"<Databoard><Table Type=\"a<b\"/></Databoard>", "line"},
    };
    for (const auto& [text, part] : cases) {
        // Returning normally means the parser accepted the text, which counts as a failure.
        try {
            ParseDataboard(QByteArray(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const EDataboard& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(part))) << e.message().toStdString();
        }
    }
    // A missing file throws rather than yielding an empty board.
    EXPECT_THROW(LoadDataboard(kData + QStringLiteral("NoSuchBoard.dbd")), EDataboard);
}

// Absent registration, comment and Cell elements read as empty strings and lists, and an empty
// classid gives a null QUuid instead of an error.
TEST(DataboardXml, MissingPartsReadAsEmpty) {
    const auto b =
        ParseDataboard("<Databoard><Table Type=\"Column\"><Column Name=\"x\"/></Table></Databoard>");
    EXPECT_EQ(dbTypeOf(b), dtColumn);
    EXPECT_TRUE(b.registration.classid.isEmpty());
    EXPECT_TRUE(b.comment.text.isEmpty());
    ASSERT_EQ(b.Table.Columns.size(), 1u);
    EXPECT_TRUE(b.Table.Columns[0].Cells.isEmpty());
    EXPECT_TRUE(BrdInfoOf(b, "x.dbd").Classid.isNull());
}

// GetDataboard reads from a QDomDocument and must give a board equal to what ParseDataboard makes
// of the same bytes.
TEST(DataboardXml, TheDomBindingReadsTheSameBoard) {
    QFile file(kData + QStringLiteral("Steel.dbd"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    bytes.replace("R&D", "R&amp;D"); // the DOM parser takes no bare ampersand
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(textfile::decodeXml(bytes)));
    // Both readers get the same patched bytes, so any difference comes from the readers alone.
    EXPECT_EQ(GetDataboard(doc), ParseDataboard(bytes));
}

// SetBrdInfo stores the record in the registration and comment fields, writing the classid
// upper-case with braces and dates day first. Reading the round-tripped board from a path whose
// base name matches Name restores an equal record.
TEST(DataboardXml, DescriptiveRecordRoundTrip) {
    TXMLDataboardType b = smallBoard(QStringLiteral("Misc"));
    TBrdInfo info;
    info.Name = QStringLiteral("Gases");
    info.MiniHelp = QStringLiteral("Gas constants\nat 20 \u00B0C & 1 atm");
    info.Keywords = QStringLiteral("gas,R");
    info.Author = QStringLiteral("O'Brien <ob>");
    info.Hyperlink = QStringLiteral("https://example.org/?q=1&r=2");
    info.Version = QStringLiteral("1.05");
    info.Classid = QUuid(QStringLiteral("{89ABCDEF-0123-4567-89AB-CDEF01234567}"));
    info.Created = QDateTime(QDate(2020, 12, 31), QTime(0, 0));
    info.Modified = QDateTime(QDate(2021, 1, 2), QTime(0, 0));
    SetBrdInfo(b, info);
    EXPECT_EQ(b.registration.classid, QStringLiteral("{89ABCDEF-0123-4567-89AB-CDEF01234567}"));
    EXPECT_EQ(b.registration.Created, QStringLiteral("31/12/2020"));
    EXPECT_EQ(BrdInfoOf(roundTrip(b), "/x/Gases.dbd"), info);

    // Without braces, and the null id, are classids too; anything else is not.
    b.registration.classid = QStringLiteral("89abcdef-0123-4567-89ab-cdef01234567");
    EXPECT_EQ(BrdInfoOf(b, "Gases.dbd").Classid, info.Classid);
    b.registration.classid = QStringLiteral("00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(BrdInfoOf(b, "Gases.dbd").Classid.isNull());
    // Malformed text makes BrdInfoOf throw: a garbled id, an id one hex digit short, and a plain
    // word.
    for (const char* bad : {"{not-a-guid}", "{89ABCDEF-0123-4567-89AB-CDEF0123456}", "zero"}) {
        b.registration.classid = QString::fromLatin1(bad);
        EXPECT_THROW(BrdInfoOf(b, "Gases.dbd"), EDataboard) << bad;
    }
}

// The first save has no earlier file to keep, so no backup appears. The second save keeps the old
// contents under the same name with a tilde before the extension, while the main file holds the
// new cells.
TEST(DataboardXml, SaveKeepsTheOldVersionAsBackup) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Board.dbd"));
    TXMLDataboardType b = smallBoard(QStringLiteral("Column"));
    b.Table.Columns = {column("x", "Number", {"1"})};
    SaveDataboard(b, path);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Board.~dbd"))));
    b.Table.Columns[0].Cells = {"2"};
    SaveDataboard(b, path);
    EXPECT_EQ(LoadDataboard(path).Table.Columns[0].Cells, QStringList{"2"});
    EXPECT_EQ(LoadDataboard(dir.filePath(QStringLiteral("Board.~dbd"))).Table.Columns[0].Cells,
              QStringList{"1"});
    // Saving into a folder that does not exist throws EDataboard.
    EXPECT_THROW(SaveDataboard(b, dir.filePath(QStringLiteral("missing/Board.dbd"))), EDataboard);
}
