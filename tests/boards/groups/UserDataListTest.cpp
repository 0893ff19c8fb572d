// The user data files of a folder as the open dialog lists them (first line,
// mini help) and the bounded preview of a file's table.
#include "boards/groups/UserDataList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// Creates or truncates the file at path and writes the bytes into it. An ASSERT inside a void
// helper only leaves this helper, so a failed open shows up as this failure plus the caller's own
// later checks.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each case pairs a file's text with what DescribeUserData takes from it. Case two: the first line
// is "'Kepler" with its CR LF dropped and its apostrophe kept. Help lines are lines that start
// with an apostrophe, shown without it and without trailing blanks, each ending in "\n". The third
// case shows that a help line may come after data, may be indented, and that a ';' line is no
// help. A lone CR also ends a line. Only a wholly empty text gives " " as its first line; an empty
// first line gives "".
TEST(UserDataList, TheFirstLineAndTheMiniHelpLines) {
    const struct {
        QString text, firstLine, miniHelp;
    } cases[] = {
        {"", " ", ""},
        {"'Kepler\r\n'  orbits \r\n1\t2\r\n", "'Kepler", "Kepler\n  orbits\n"},
        {"1\t2\n  'late help\n;comment\n3\t4", "1\t2", "late help\n"},
        {"x\ry\r'z", "x", "z\n"},
        {"\n'only help", "", "only help\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The file name is passed through as given; only the text is parsed.
        const TUserDataEntry entry = DescribeUserData("f.dat", c.text);
        EXPECT_EQ(entry.FileName, "f.dat");
        EXPECT_EQ(entry.FirstLine, c.firstLine);
        EXPECT_EQ(entry.MiniHelp, c.miniHelp);
    }
}

TEST(UserDataList, AFolderListsItsDataTextAndPrintFilesByName) {
    QTemporaryDir dir;
    write(dir.filePath("b.txt"), "second\n");
    write(dir.filePath("a.DAT"), "first\n");
    write(dir.filePath("c.prn"), "");
    write(dir.filePath("d.csv"), "not listed\n");
    write(dir.filePath("e.grp"), "[MiniHelp]\n");
    QDir(dir.path()).mkdir("sub.dat");
    const auto entries = ListUserData(dir.path());
    QStringList names, firsts;
    for (const auto& e : entries) {
        names << e.FileName;
        firsts << e.FirstLine;
    }
    EXPECT_EQ(names, (QStringList{"a.DAT", "b.txt", "c.prn"})) << "a folder named like a file is no file";
    // The empty c.prn gives " ", as an empty text does in DescribeUserData.
    EXPECT_EQ(firsts, (QStringList{"first", "second", " "}));
    // A folder that does not exist gives an empty list and no error.
    EXPECT_TRUE(ListUserData(dir.filePath("missing")).empty());
}

TEST(UserDataList, AListingReadsOnlyTheStartOfALargeFileAndSplitsNoCharacter) {
    QTemporaryDir dir;
    // An odd first line and a long line of two-byte characters: the cut
    // falls inside a character.
    QByteArray big = "'R\xc3\xa9sum\xc3\xa9!\n";
    // The first line takes 11 bytes, an odd count, so every two-byte character after it starts at
    // an odd offset. A cut after an even number of bytes therefore lands between a character's two
    // bytes.
    ASSERT_EQ(big.size() % 2, 1);
    // The file ends at least 100 bytes past UserDataListingBytes, so the "'late" help line lies
    // beyond what a listing reads.
    while (big.size() < UserDataListingBytes + 100)
        big += "\xc3\xa9";
    big += "\n'late\n";
    write(dir.filePath("big.dat"), big);
    const auto entries = ListUserData(dir.path());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].FirstLine, QString::fromUtf8("'Résumé!")) << "still read as UTF-8";
    // Only the first line's help is found; "'late" is never seen.
    EXPECT_EQ(entries[0].MiniHelp, QString::fromUtf8("Résumé!\n")) << "what lies past the start is not read";
}

// A trailing separator on the folder is not doubled, and the root "/" gives "/k.dat".
TEST(UserDataList, TheChosenPathJoinsFolderAndFileWithOneSeparator) {
    EXPECT_EQ(UserDataPath("/data/user", "k.dat"), "/data/user/k.dat");
    EXPECT_EQ(UserDataPath("/data/user/", "k.dat"), "/data/user/k.dat");
    EXPECT_EQ(UserDataPath("/", "k.dat"), "/k.dat");
}

// In small.dat the help line is no row. The short row "3" is padded with "" to the table's two
// columns.
TEST(UserDataList, ThePreviewShowsTheTableUpToTheGridsSize) {
    QTemporaryDir dir;
    write(dir.filePath("small.dat"), "'help\n1\t2\n3\n");
    const TUserDataPreview small = PreviewUserData(dir.filePath("small.dat"));
    EXPECT_TRUE(small.Error.isEmpty());
    EXPECT_EQ(small.Cells, (std::vector<QStringList>{{"1", "2"}, {"3", ""}}));
    EXPECT_FALSE(small.Cut());

    QByteArray wide;
    for (int r = 0; r < TUserDataPreview::MaxRows + 5; ++r)
        wide += QByteArray::number(r) + QByteArray(300, '\t') + "end\n";
    write(dir.filePath("wide.dat"), wide);
    const TUserDataPreview big = PreviewUserData(dir.filePath("wide.dat"));
    // Rows and Columns report the whole table, while Cells is held to MaxRows by MaxColumns. Cut()
    // is true because a limit trimmed it.
    EXPECT_EQ(big.Rows, TUserDataPreview::MaxRows + 5);
    EXPECT_EQ(big.Columns, 301);
    ASSERT_EQ(int(big.Cells.size()), TUserDataPreview::MaxRows);
    EXPECT_EQ(big.Cells.front().size(), TUserDataPreview::MaxColumns);
    // Row 999 is read here, so this test needs MaxRows to be at least 1000.
    EXPECT_EQ(big.Cells[999][0], "999");
    EXPECT_TRUE(big.Cut());
}

TEST(UserDataList, AFileTheReaderRefusesGivesItsMessageAndNoCells) {
    QTemporaryDir dir;
    // More columns than a user data table may hold.
    write(dir.filePath("bad.dat"), QByteArray(20000, '\t') + "x\n");
    const struct {
        QString path, message;
    } cases[] = {
        {dir.filePath("bad.dat"), "too large"},
        {dir.filePath("missing.dat"), "Cannot open file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const TUserDataPreview preview = PreviewUserData(c.path);
        // Only a part of the message is checked, so any text around it is allowed.
        EXPECT_TRUE(preview.Error.contains(c.message)) << preview.Error.toStdString();
        EXPECT_TRUE(preview.Cells.empty());
    }
}

} // namespace
