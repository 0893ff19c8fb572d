/*
 * Checks the tab-separated user data format and the recognition of board files. ParseUserData
 * turns text into a TUserData: mini help from lines led by an apostrophe, plus a TUserTable grid.
 * ComposeUserData writes both back as CRLF lines over the occupied rectangle, and can list in a
 * QStringList what the format cannot carry. ReadUserDataFile and WriteUserDataFile do the same
 * through files, with a size limit on reading. TUserTable starts at fixed sizes, grows on demand
 * up to kMaxRows by kMaxColumns, and reads as empty outside its cells.
 */
#include "databoards/UserDataFile.h"

#include "Printers.h"
#include "databoards/DataboardError.h"
#include "databoards/DataboardFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

const QString kData = QStringLiteral(KORVAX_TEST_DATA_DIR "/databoards/");

// Cells of row r across the occupied width only, so shorter rows come back padded with "".
QStringList rowOf(const TUserTable& t, int r) {
    QStringList out;
    for (int c = 0; c < t.occupiedColumns(); ++c)
        out << t.cell(r, c);
    return out;
}

// Composes, then parses the result; losses, if given, receives the problems composing reports.
TUserData roundTrip(const TUserData& data, QStringList* losses = nullptr) {
    return ParseUserData(ComposeUserData(data, losses));
}

} // namespace

TEST(UserDataFile, ReadsAHandWrittenFile) {
    // The 300-character help line checks that long help lines are kept whole.
    const TUserData d = ReadUserDataFile(kData + QStringLiteral("Cooling.dat"));
    const QString longLine = QStringLiteral("L") + QString(298, QLatin1Char('x')) + QStringLiteral("E");
    EXPECT_EQ(d.miniHelp,
              QStringLiteral("Cooling curve of a copper block\nTime in s, temperature in \u00B0C\n") +
                  longLine + QStringLiteral("\nanother help line\n"));
    // The table keeps its initial size, while occupiedRows and occupiedColumns measure only the
    // filled part, 6 by 4 here.
    EXPECT_EQ(d.table.rowCount(), TUserTable::kInitialRows);
    EXPECT_EQ(d.table.columnCount(), TUserTable::kInitialColumns);
    EXPECT_EQ(d.table.occupiedRows(), 6);
    EXPECT_EQ(d.table.occupiedColumns(), 4);
    EXPECT_EQ(rowOf(d.table, 0), (QStringList{"time", "temp", "note", ""}));
    EXPECT_EQ(rowOf(d.table, 1), (QStringList{"0", "95.0", "start", ""}));
    EXPECT_EQ(rowOf(d.table, 2), (QStringList{"10", "91.5", "", ""}));
    EXPECT_EQ(rowOf(d.table, 3), (QStringList{"", "", "", ""})); // a row of tabs keeps its place
    EXPECT_EQ(rowOf(d.table, 4), (QStringList{"20", "88.25", "", "late"}));
    EXPECT_EQ(rowOf(d.table, 5), (QStringList{"", "30", "85.0", ""})); // a leading tab is an empty first cell
}

TEST(UserDataFile, AnyLineEndSeparatesLines) {
    // "\r\n" is one line end, and a lone "\r" also ends a line; the run "\n\r\r" between "3" and
    // "4" leaves no empty row.
    const TUserData d = ParseUserData(QStringLiteral("'help\r1\t2\r\n3\n\r\r4"));
    // The leading apostrophe is stripped and the help line ends in "\n".
    EXPECT_EQ(d.miniHelp, QStringLiteral("help\n"));
    EXPECT_EQ(d.table.occupiedRows(), 3);
    EXPECT_EQ(rowOf(d.table, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(rowOf(d.table, 1), (QStringList{"3", ""}));
    EXPECT_EQ(rowOf(d.table, 2), (QStringList{"4", ""}));
}

TEST(UserDataFile, TheTableGrowsWhenALineNeedsMore) {
    // 1005 one-cell lines, then one line of 300 cells, which becomes row 1005.
    QString text;
    for (int r = 0; r < 1005; ++r)
        text += QString::number(r) + QStringLiteral("\n");
    QStringList wide;
    for (int c = 0; c < 300; ++c)
        wide << QString::number(c);
    text += wide.join(QLatin1Char('\t'));
    const TUserData d = ParseUserData(text);
    // Rows and columns grow to exactly what the text needs: 1006 and 300.
    EXPECT_EQ(d.table.rowCount(), 1006);
    EXPECT_EQ(d.table.columnCount(), 300);
    EXPECT_EQ(d.table.cell(1005, 299), QStringLiteral("299"));
    EXPECT_EQ(d.table.cell(1004, 0), QStringLiteral("1004"));
    // Outside the table reads as empty.
    EXPECT_TRUE(d.table.cell(5000, 5000).isEmpty());
    // A negative index also reads as empty; setCell throws for the same index.
    EXPECT_TRUE(d.table.cell(-1, 0).isEmpty());
}

TEST(UserDataFile, LimitsStopRunawayTables) {
    // One line with too many tabs.
    QString line(TUserTable::kMaxColumns, QLatin1Char('\t'));
    line += QStringLiteral("x");
    try {
        ParseUserData(QStringLiteral("1\n") + line);
        ADD_FAILURE();
    } catch (const EDataboard& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("columns in line 2"))) << e.message().toStdString();
    }
    // Too many cells over many lines.
    const QString wide = QString(15000, QLatin1Char('\t')) + QStringLiteral("x\n");
    QString many;
    for (int r = 0; r < 300; ++r)
        many += wide;
    EXPECT_THROW(ParseUserData(many), EDataboard);

    // setCell throws at or past either maximum and for negative indexes. The last valid corner is
    // accepted and grows the table to the full row count.
    TUserTable t;
    EXPECT_THROW(t.setCell(TUserTable::kMaxRows, 0, "x"), EDataboard);
    EXPECT_THROW(t.setCell(0, TUserTable::kMaxColumns, "x"), EDataboard);
    EXPECT_THROW(t.setCell(-1, 0, "x"), EDataboard);
    EXPECT_THROW(t.ensureSize(TUserTable::kMaxRows + 1, 1), EDataboard);
    t.setCell(TUserTable::kMaxRows - 1, TUserTable::kMaxColumns - 1, "corner");
    EXPECT_EQ(t.rowCount(), TUserTable::kMaxRows);
    EXPECT_EQ(t.occupiedColumns(), TUserTable::kMaxColumns);

    // A file too large is refused before it is read.
    QTemporaryDir dir;
    // resize gives a file of kMaxUserDataFileBytes + 1 bytes without writing them; that size alone
    // makes ReadUserDataFile throw, as does a missing file.
    QFile big(dir.filePath(QStringLiteral("big.dat")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(kMaxUserDataFileBytes + 1));
    big.close();
    EXPECT_THROW(ReadUserDataFile(big.fileName()), EDataboard);
    EXPECT_THROW(ReadUserDataFile(dir.filePath(QStringLiteral("none.dat"))), EDataboard);
}

TEST(UserDataFile, WritesTheOccupiedRectangle) {
    // Each help line gets an apostrophe and CRLF. Rows 0 to 3 and columns 0 to 2 form the
    // rectangle, so the empty row 1 still writes two tabs, and "  " at (2, 1) is written as it
    // stands.
    TUserData d;
    d.miniHelp = QStringLiteral("Two lines\nof help\n");
    d.table.setCell(0, 0, QStringLiteral("a"));
    d.table.setCell(0, 2, QStringLiteral("c"));
    d.table.setCell(2, 1, QStringLiteral("  "));
    d.table.setCell(3, 1, QStringLiteral("x y"));
    d.table.setCell(9, 9, QStringLiteral(" ")); // blank: outside the rectangle
    EXPECT_EQ(ComposeUserData(d), QStringLiteral("'Two lines\r\n'of help\r\n"
                                                 "a\t\tc\r\n"
                                                 "\t\t\r\n"
                                                 "\t  \t\r\n"
                                                 "\tx y\t\r\n"));
}

TEST(UserDataFile, EmptyTables) {
    // With no help and no cells nothing is written, not even a line end.
    TUserData d;
    EXPECT_TRUE(ComposeUserData(d).isEmpty());
    // The mini help is kept even without data.
    d.miniHelp = QStringLiteral("Only help\n");
    EXPECT_EQ(ComposeUserData(d), QStringLiteral("'Only help\r\n"));
    EXPECT_EQ(roundTrip(d).miniHelp, d.miniHelp);
    // A blank cell at (4, 4) does not enlarge the rectangle, so only the help is written.
    d.table.setCell(4, 4, QStringLiteral("   "));
    EXPECT_EQ(ComposeUserData(d), QStringLiteral("'Only help\r\n"));
}

TEST(UserDataFile, RoundTripKeepsTheTable) {
    TUserData d;
    // Help with an empty line, leading blanks, a 400-character line and an α, which Windows-1252
    // lacks; the file written below must still keep it.
    d.miniHelp = QStringLiteral("First\n\n  indented line\n") + QString(400, QLatin1Char('h')) +
                 QStringLiteral("\nlast \u20AC \u03B1\n");
    // Row 1 is empty, and semicolons and apostrophes never start a line, so composing reports no
    // losses.
    const QStringList rows[] = {
        {"", "", "leading blanks"},          {},
        {"x;y", "'quoted'", ";semi", "a'b"}, {"\u00B5m", "caf\u00E9", "\u03C0", "1E-5"},
        {"", "  inner  ", "", "last"},       {"x", "", "", "ends in blanks  "},
    };
    for (int r = 0; r < int(std::size(rows)); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c)
            d.table.setCell(r, c, rows[r][c]);
    QStringList losses;
    const TUserData back = roundTrip(d, &losses);
    EXPECT_TRUE(losses.isEmpty()) << losses.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(back.miniHelp, d.miniHelp);
    // Trailing and inner blanks survive; the widest row sets 4 columns.
    EXPECT_EQ(back.table.occupiedRows(), 6);
    EXPECT_EQ(back.table.occupiedColumns(), 4);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(back.table.cell(r, c), d.table.cell(r, c)) << r << "," << c;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.prn"));
    // The same data through a .prn file; a directory that does not exist makes the write throw.
    WriteUserDataFile(path, d);
    EXPECT_TRUE(ReadUserDataFile(path).table == back.table);
    EXPECT_EQ(ReadUserDataFile(path).miniHelp, d.miniHelp);
    EXPECT_THROW(WriteUserDataFile(dir.filePath(QStringLiteral("no/t.dat")), d), EDataboard);
}

TEST(UserDataFile, WritesWindows1252WhenItCan) {
    QTemporaryDir dir;
    TUserData d;
    d.table.setCell(0, 0, QStringLiteral("25 \u00B0C"));
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    WriteUserDataFile(path, d);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The degree sign is written as the single byte 0xB0, and the line ends with CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("25 \xB0"
                                      "C\r\n"));
}

TEST(UserDataFile, ReportsWhatTheFormatCannotCarry) {
    // Each text must give exactly one loss, whose message names the problem and the cell or row.
    const struct {
        int row, column;
        const char* text;
        const char* loss;
    } cases[] = {
        {0, 0, ";note", "begins with \";\""},
        {0, 0, "  'quote", "begins with \"'\""},
        {1, 1, "a\tb", "Cell (1, 1) holds a tab"},
        {0, 2, "two\nlines", "Cell (0, 2) holds a tab or a line break"},
        {2, 0, "\x01x", "Row 2 begins with a control character"},
    };
    for (const auto& c : cases) {
        TUserData d;
        d.table.setCell(c.row, c.column, QString::fromLatin1(c.text));
        QStringList losses;
        ComposeUserData(d, &losses);
        ASSERT_EQ(losses.size(), 1) << c.text;
        EXPECT_TRUE(losses[0].contains(QString::fromLatin1(c.loss))) << losses[0].toStdString();
    }
    // A first cell that is blank protects the next one.
    TUserData d;
    // An empty first cell makes the line start with a tab, so ";fine" in column 1 reads back
    // unchanged and no loss is reported.
    d.table.setCell(0, 1, QStringLiteral(";fine"));
    QStringList losses;
    EXPECT_EQ(roundTrip(d, &losses).table.cell(0, 1), QStringLiteral(";fine"));
    EXPECT_TRUE(losses.isEmpty());
}

TEST(DataboardFile, RecognisesByExtensionAndContent) {
    // A prologue with CRLF line ends and a WINDOWS-1252 declaration, recognised as Xml.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>\r\n<Databoard>\r\n</Databoard>";
    // .dbd files are told apart by content, while .dat, .prn and .txt are User whatever they hold;
    // extensions match ignoring case. Of the XML-like texts only the first is Xml and the one
    // carrying "[General]" is Legacy. A lowercase "[general]" is unknown here, though the importer
    // accepts it.
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<DataboardFormat> format;
    } cases[] = {
        {"a.dbd", xml, DataboardFormat::Xml},
        {"A.DBD", xml, DataboardFormat::Xml},
        {"a.dbd", "[General]\r\nType=Misc\r\n", DataboardFormat::Legacy},
        {"a.dbd", "<?xml version=\"1.0\"?>\n<!-- [General] -->\n<Databoard >", DataboardFormat::Legacy},
        {"a.dbd", "<?xml version=\"1.0\"?><Databoard version=\"2\"></Databoard>", std::nullopt},
        {"a.dbd", "<Databoard></Databoard>", std::nullopt},
        {"a.dbd", "[general]\nType=Misc", std::nullopt},
        {"a.dbd", "", std::nullopt},
        {"a.dat", "anything", DataboardFormat::User},
        {"a.PRN", "", DataboardFormat::User},
        {"a.Txt", xml, DataboardFormat::User},
        {"a.csv", "1,2", std::nullopt},
        {"noextension", "[General]", std::nullopt},
    };
    // Cases without a format must throw with exactly this message.
    for (const auto& c : cases) {
        if (c.format) {
            EXPECT_EQ(RecognizeDataboard(QString::fromLatin1(c.name), c.bytes), *c.format) << c.name;
            continue;
        }
        try {
            RecognizeDataboard(QString::fromLatin1(c.name), c.bytes);
            ADD_FAILURE() << c.name << " " << c.bytes.toStdString();
        } catch (const EDataboard& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unknown databoard type"));
        }
    }
}

TEST(DataboardFile, ReadsEitherFormOfDbdFiles) {
    // Steel.dbd is an XML board with five columns. ReadDbdFile refuses a User file, and
    // recognition throws for a missing file.
    EXPECT_EQ(RecognizeDataboardFile(kData + QStringLiteral("Steel.dbd")), DataboardFormat::Xml);
    EXPECT_EQ(ReadDbdFile(kData + QStringLiteral("Steel.dbd")).Table.Columns.size(), 5u);
    EXPECT_EQ(RecognizeDataboardFile(kData + QStringLiteral("Cooling.dat")), DataboardFormat::User);
    EXPECT_THROW(ReadDbdFile(kData + QStringLiteral("Cooling.dat")), EDataboard);
    EXPECT_THROW(RecognizeDataboardFile(kData + QStringLiteral("Missing.dbd")), EDataboard);
    // A legacy board without its table fails with the importer's message.
    try {
        // Alloys.dbd has no .dbf beside it in the test data directory, so ReadDbdFile passes on
        // the legacy importer's error.
        ReadDbdFile(kData + QStringLiteral("legacy/Alloys.dbd"));
        ADD_FAILURE();
    } catch (const EDataboard& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot find dBase file - ")))
            << e.message().toStdString();
    }
}
