/*
 * Checks the dBase III reader and the import of legacy boards, where a board text of sections and
 * keys comes with a sibling .dbf table. A helper builds .dbf bytes from field and record lists, so
 * each test controls every header value. The reader tests open those bytes or a file, read records
 * by index and close. The damage cases patch single header bytes of one good table. The import
 * tests cover both the path that finds the table beside the board file and the one that takes text
 * and table bytes directly, then check the XML board's columns, cells, comment and registration.
 */
#include "databoards/LegacyDataboard.h"

#include "Printers.h"
#include "databoards/BoardClassId.h"
#include "databoards/DBase3.h"
#include "databoards/DataboardError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

const QString kLegacy = QStringLiteral(KORVAX_TEST_DATA_DIR "/databoards/legacy/");

// One field descriptor for dbf(). Length and decimals are each stored as a single byte, and only
// type 'N' gets its values right-aligned.
struct Field {
    QByteArray name; // written as it stands, zero-padded to 11 bytes
    char type;
    int length;
    int decimals;
};

// Stores the low 16 bits of v low byte first: 300 (0x012C) becomes 0x2C at `at` and 0x01 at `at` +
// 1.
void putU16(QByteArray& b, int at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// Same order over four bytes: byte i holds bits 8i to 8i + 7, so a count of 3 is written 3, 0, 0,
// 0.
void putU32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A dBase III table laid out byte by byte: the 32-byte file header, one
// 32-byte descriptor per field, the 0x0D end mark, then fixed-width records
// each led by its deletion flag (' ' or '*'), and the 0x1A end-of-file byte.
QByteArray dbf(const std::vector<Field>& fields,
               const std::vector<std::pair<char, std::vector<QByteArray>>>& records) {
    // The leading 1 is the deletion-flag byte that starts each record; for alloysTable the widths
    // 8 + 8 + 5 give 22.
    int recordLength = 1;
    for (const auto& f : fields)
        recordLength += f.length;
    // File header, one descriptor per field and the single 0x0D byte: three fields give 32 + 96 +
    // 1 = 129, where record data begins.
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray b(32, '\0');
    b[0] = 0x03;
    b[1] = char(124); // updated 2024-05-06
    b[2] = 5;
    b[3] = 6;
    // The count covers every record passed, including those flagged '*', so the reader must return
    // deleted records as well.
    putU32(b, 4, std::uint32_t(records.size()));
    putU16(b, 8, headerLength);
    putU16(b, 10, recordLength);
    for (const auto& f : fields) {
        QByteArray d(32, '\0');
        // At most 11 name bytes are copied, zero bytes included, so a name with an embedded zero
        // reaches the reader as it stands; type goes to byte 11, width to 16 and decimals to 17,
        // and every other descriptor byte stays zero.
        for (int i = 0; i < f.name.size() && i < 11; ++i)
            d[i] = f.name[i];
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        b += d;
    }
    b += char(0x0D);
    // Each record needs at least fields.size() values. Longer values are cut to the field width
    // and shorter ones are padded with spaces, so every record is exactly recordLength bytes.
    for (const auto& [flag, values] : records) {
        b += flag;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            QByteArray v = values[i].left(fields[i].length);
            // Numbers are right-aligned, characters left-aligned.
            if (fields[i].type == 'N')
                v = QByteArray(fields[i].length - v.size(), ' ') + v;
            else
                v += QByteArray(fields[i].length - v.size(), ' ');
            b += v;
        }
    }
    // Dropping the last five bytes, as one damage case does, removes this byte and four bytes of
    // the last record.
    b += char(0x1A);
    return b;
}

// Three records over fields 8, 8 and 5 wide. "GRADE" is followed by a zero byte and junk. The
// deleted record holds a right-aligned "12.50" and a non-number "abc". The last record holds byte
// 0xB0, an empty number and a negative one. The tests expect these back trimmed, with 0xB0 as
// U+00B0.
QByteArray alloysTable() {
    return dbf({{QByteArray("GRADE\0xyz", 9), 'C', 8, 0}, {"RM", 'N', 8, 2}, {"A", 'N', 5, 1}},
               {{' ', {"6061-T6", "310.00", "12.0"}},
                {'*', {"7075", "  12.50", "abc"}}, // a deleted record is imported too
                {' ', {"2024 \xb0", "", "-1.5"}}});
}

// True only if the file opens for writing and every byte is written; a short write counts as
// failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(DBase3, ReadsHeaderFieldsAndRecords) {
    // The name given here only appears in error messages, as the damage test shows; the data come
    // from openBytes.
    TDBase3Plus table(QStringLiteral("alloys.dbf"));
    table.openBytes(alloysTable());
    EXPECT_EQ(table.version(), 3);
    EXPECT_EQ(table.recordCount(), 3u);
    ASSERT_EQ(table.fields().size(), 3u);
    EXPECT_EQ(table.fields()[0].name, QStringLiteral("GRADE")); // the name ends at the first zero byte
    EXPECT_EQ(table.fields()[0].type, 'C');
    EXPECT_EQ(table.fields()[1].name, QStringLiteral("RM"));
    EXPECT_EQ(table.fields()[1].length, 8);
    EXPECT_EQ(table.fields()[1].decimals, 2);
    // The offset counts the deletion flag: 1 + 8 + 8 = 17 for the third field.
    EXPECT_EQ(table.fields()[2].offset, 17);
    EXPECT_EQ(table.read(0), (QStringList{"6061-T6", "310.00", "12.0"}));
    // Values come back without padding, so the stored "   12.50" reads as "12.50", and a deleted
    // record reads like any other.
    EXPECT_EQ(table.read(1), (QStringList{"7075", "12.50", "abc"}));
    EXPECT_EQ(table.read(2), (QStringList{"2024 \u00B0", "", "-1.5"}));
    // Index 3 is one past the last record and throws rather than returning an empty list; after
    // close() even index 0 throws.
    EXPECT_THROW(table.read(3), EDataboard);
    table.close();
    EXPECT_FALSE(table.isOpen());
    EXPECT_THROW(table.read(0), EDataboard);
}

TEST(DBase3, OpensAFileAndKeepsItOpenUntilClosed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    ASSERT_TRUE(writeFile(path, alloysTable()));
    {
        TDBase3Plus table;
        table.setFileName(path);
        table.open();
        EXPECT_TRUE(table.isOpen());
        // Record 2 is read before record 0, so reads by index work in any order while the file
        // stays open.
        EXPECT_EQ(table.read(2)[0], QStringLiteral("2024 \u00B0"));
        EXPECT_EQ(table.read(0)[1], QStringLiteral("310.00"));
    }
    // Constructing with a missing path does not throw; only open() does.
    TDBase3Plus missing(dir.filePath(QStringLiteral("none.dbf")));
    EXPECT_THROW(missing.open(), EDataboard);
}

TEST(DBase3, DamagedTablesFailCleanly) {
    const QByteArray good = alloysTable();
    // Copies the good table and applies one change, so each case differs from a readable file in a
    // single place.
    auto with = [&](auto change) {
        QByteArray b = good;
        change(b);
        return b;
    };
    // The good table is 129 + 3 × 22 + 1 = 196 bytes. Offsets 4, 8 and 10 hold record count,
    // header length and record length, and 32 + 16 holds the first field's width. A header of 32 +
    // 40 = 72 bytes ends inside the second descriptor (bytes 64 to 95), as does a cut at 70. A
    // width of 255 exceeds the record length 22, and a count of 4 needs 88 record bytes where 66
    // exist.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"shorter than a header", good.left(20)},
        {"header longer than the file", with([](QByteArray& b) { putU16(b, 8, 0xFFFF); })},
        {"header length too small", with([](QByteArray& b) { putU16(b, 8, 10); })},
        {"descriptor past the header", with([](QByteArray& b) { putU16(b, 8, 32 + 40); })},
        {"record length zero", with([](QByteArray& b) { putU16(b, 10, 0); })},
        {"records shorter than the fields", with([](QByteArray& b) { putU16(b, 10, 5); })},
        {"more records than the file holds", with([](QByteArray& b) { putU32(b, 4, 4); })},
        {"record count at its maximum", with([](QByteArray& b) { putU32(b, 4, 0xFFFFFFFFu); })},
        {"truncated in the last record", good.left(good.size() - 5)},
        {"truncated in the descriptors", good.left(70)},
        {"a field wider than the record", with([](QByteArray& b) { b[32 + 16] = char(0xFF); })},
    };
    // Every case must throw EDataboard with the file name in the message and leave the table
    // closed.
    for (const auto& [what, bytes] : cases) {
        TDBase3Plus table(QStringLiteral("bad.dbf"));
        try {
            table.openBytes(bytes);
            ADD_FAILURE() << "opened: " << what;
        } catch (const EDataboard& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Damaged dBase file - bad.dbf: "))) << what;
        }
        EXPECT_FALSE(table.isOpen()) << what;
    }
}

TEST(LegacyDataboard, ImportsAColumnBoardWithItsTable) {
    QTemporaryDir dir;
    // The board text comes from test data; the table is generated so its contents match the cells
    // expected below.
    ASSERT_TRUE(
        QFile::copy(kLegacy + QStringLiteral("Alloys.dbd"), dir.filePath(QStringLiteral("Alloys.dbd"))));
    // Found ignoring case, as boards come from systems that ignore it.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("ALLOYS.DBF")), alloysTable()));
    TXMLDataboardType board;
    ASSERT_TRUE(ImportLegacyDataboard(dir.filePath(QStringLiteral("Alloys.dbd")), board));
    EXPECT_EQ(dbTypeOf(board), dtColumn);
    EXPECT_EQ(board.comment.text, QStringLiteral("Aluminium alloys\nTensile strength at 20 \u00B0C"));
    EXPECT_EQ(board.comment.hyperlink, QStringLiteral("http://example.org/alloys"));
    EXPECT_EQ(board.comment.keywords, QStringLiteral("alloy,aluminium"));
    EXPECT_EQ(board.comment.author, QStringLiteral("M. M\u00FCller"));
    EXPECT_EQ(board.comment.source, QStringLiteral("Tables & charts, 1999"));
    EXPECT_EQ(board.registration.version, QStringLiteral("1.00"));
    // The class id is stamped during import: decoding it yields this computer's identifier.
    const auto stamp = DecodeBoardClassId(board.registration.classid);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->computerId, ComputerIdentifier());

    ASSERT_EQ(board.Table.Columns.size(), 3u);
    const auto& grade = board.Table.Columns[0];
    const auto& rm = board.Table.Columns[1];
    const auto& a = board.Table.Columns[2];
    EXPECT_EQ(grade.Name, QStringLiteral("GRADE"));
    EXPECT_EQ(grade.Type, QStringLiteral("String"));
    EXPECT_EQ(grade.Description, QStringLiteral("Alloy grade"));
    EXPECT_TRUE(grade.Units.isEmpty());
    EXPECT_EQ(grade.Cells, (QStringList{"6061-T6", "7075", "2024 \u00B0"}));
    EXPECT_EQ(rm.Type, QStringLiteral("Number"));
    EXPECT_EQ(rm.Description, QStringLiteral("Tensile strength"));
    EXPECT_EQ(rm.Units, QStringLiteral("MPa"));
    // Numbers are rewritten in general format; what is no number is empty.
    EXPECT_EQ(rm.Cells, (QStringList{"310", "12.5", ""}));
    EXPECT_EQ(a.Units, QStringLiteral("%"));
    EXPECT_EQ(a.Description, QStringLiteral("Elongation"));
    // "12.0" becomes "12", and the deleted record's "abc" becomes empty instead of failing the
    // import.
    EXPECT_EQ(a.Cells, (QStringList{"12", "", "-1.5"}));

    // The imported board writes and reads back as an XML board.
    const auto back = ParseDataboard(EncodeDataboard(board, QStringLiteral("Alloys.dbd")));
    EXPECT_TRUE(back.Table == board.Table);
    EXPECT_TRUE(back.comment == board.comment);
    EXPECT_EQ(back.registration.classid, board.registration.classid);
    // The progid is built from the file name passed to EncodeDataboard.
    EXPECT_EQ(back.registration.progid, QStringLiteral("Korvax.Alloys.dbd"));
}

TEST(LegacyDataboard, UniBoardsTakeTheirGeneralKeys) {
    // One record over a character field 4 wide and a number field 6 wide.
    const QByteArray table = dbf({{"T", 'C', 4, 0}, {"C20", 'N', 6, 0}}, {{' ', {"S235", "235"}}});
    // The cases spell section, keys and the Type value in different cases. ShowFieldNames "0"
    // gives "False", while "1" and a missing key both give "True".
    const struct {
        const char* text;
        const char* showFieldNames;
    } cases[] = {
        {"[General]\nType=UNI\nDim=MPa\nFirstRow=Temperature\nFirstCol=Grade\n", "True"},
        {"[General]\nType=Uni\nShowFieldNames=0\n", "False"},
        {"[general]\ntype=uni\nshowfieldnames=1\n", "True"},
    };
    for (const auto& c : cases) {
        // Takes the board text, the board name, the table bytes and the table's path, skipping the
        // file lookup.
        const auto board = ImportLegacyDataboardText(QString::fromLatin1(c.text), "U", table, "U.dbf");
        EXPECT_EQ(dbTypeOf(board), dtUni) << c.text;
        EXPECT_EQ(board.Table.ShowFieldNames, QString::fromLatin1(c.showFieldNames)) << c.text;
        ASSERT_EQ(board.Table.Columns.size(), 2u);
        EXPECT_EQ(board.Table.Columns[1].Name, QStringLiteral("C20"));
        EXPECT_EQ(board.Table.Columns[1].Cells, QStringList{"235"});
        // Field types and descriptions belong to Column boards only.
        EXPECT_TRUE(board.Table.Columns[1].Type.isEmpty());
    }
    // Only the first case sets Dim, FirstRow and FirstCol; Dim lands in Table.Units, and text
    // without a comment leaves comment.text empty.
    const auto first = ImportLegacyDataboardText(QString::fromLatin1(cases[0].text), "U", table, "U.dbf");
    EXPECT_EQ(first.Table.Units, QStringLiteral("MPa"));
    EXPECT_EQ(first.Table.FirstRow, QStringLiteral("Temperature"));
    EXPECT_EQ(first.Table.FirstCol, QStringLiteral("Grade"));
    EXPECT_TRUE(first.comment.text.isEmpty());
}

TEST(LegacyDataboard, ImportErrors) {
    const QByteArray table = dbf({{"X", 'N', 3, 0}}, {});
    // A missing key, an empty value and a Type outside [General] all count as absent. A value that
    // is present but not accepted gives the second message. Both messages name the board path
    // passed in.
    const std::pair<const char*, const char*> cases[] = {
        {"[General]\nDim=m\n", "Cannot find Type parameter in /b/Board"},
        {"[General]\nType=\n", "Cannot find Type parameter in /b/Board"},
        {"[Other]\nType=Misc\n", "Cannot find Type parameter in /b/Board"},
        {"[General]\nType=Columns\n", "Wrong Type parameter in /b/Board"},
        {"[General]\nType=Matrix\n", "Wrong Type parameter in /b/Board"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ImportLegacyDataboardText(QString::fromLatin1(text), "/b/Board", table, "/b/Board.dbf");
            ADD_FAILURE() << text;
        } catch (const EDataboard& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(message));
        }
    }
    // With std::nullopt in place of table bytes, the error names the .dbf path given as the last
    // argument.
    try {
        ImportLegacyDataboardText("[General]\nType=Misc\n", "/b/Board", std::nullopt, "/b/Board.dbf");
        ADD_FAILURE();
    } catch (const EDataboard& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot find dBase file - /b/Board.dbf"));
    }
    // A table with no records gives columns without cells.
    const auto empty = ImportLegacyDataboardText("[General]\nType=Misc\n", "B", table, "B.dbf");
    ASSERT_EQ(empty.Table.Columns.size(), 1u);
    EXPECT_TRUE(empty.Table.Columns[0].Cells.isEmpty());
}

TEST(LegacyDataboard, RefusesTablesTooLargeToHold) {
    // One field of width zero: a record is its deletion flag alone, so a
    // table of four million records fits in four megabytes.
    QByteArray table = dbf({{"X", 'C', 0, 0}}, {});
    // Drops the 0x1A byte so the appended spaces follow the header directly as records.
    table.chop(1);
    // One more than four million records, each a single space flag byte. The expected message is
    // the size error, not the damaged-file one.
    const std::uint32_t records = 4'000'001;
    putU32(table, 4, records);
    table += QByteArray(qsizetype(records), ' ');
    try {
        ImportLegacyDataboardText("[General]\nType=Misc\n", "Big", table, "Big.dbf");
        ADD_FAILURE();
    } catch (const EDataboard& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The data table is too large")))
            << e.message().toStdString();
    }
}

TEST(LegacyDataboard, MissingFilesAndSiblings) {
    QTemporaryDir dir;
    TXMLDataboardType board;
    board.Table.Type = QStringLiteral("kept");
    // A missing board file returns false and leaves the passed board untouched.
    EXPECT_FALSE(ImportLegacyDataboard(dir.filePath(QStringLiteral("None.dbd")), board));
    EXPECT_EQ(board.Table.Type, QStringLiteral("kept"));

    // A board with CRLF line ends and no .dbf beside it.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Lone.dbd")), "[General]\r\nType=Misc\r\n"));
    try {
        ImportLegacyDataboard(dir.filePath(QStringLiteral("Lone.dbd")), board);
        ADD_FAILURE();
    } catch (const EDataboard& e) {
        // The expected table path is the board path with its extension replaced, keeping the
        // board's own case.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Cannot find dBase file - ") + dir.filePath(QStringLiteral("Lone.dbf")));
    }
    // The search ignores case and returns the name as stored on disk; no match gives an empty
    // string.
    EXPECT_EQ(FindFileIgnoringCase(dir.path(), QStringLiteral("LONE.DBD")),
              dir.filePath(QStringLiteral("Lone.dbd")));
    EXPECT_TRUE(FindFileIgnoringCase(dir.path(), QStringLiteral("Lone.dbf")).isEmpty());
}
