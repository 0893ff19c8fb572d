// Group files: the layout written, the entries read, the mini help kept as
// written through a save and reload, and files that are no group files.
#include "boards/groups/GroupFile.h"

#include "core/messages/Messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// Writes the bytes exactly as given, so a test can put non-text content into a file. A failed open
// ends only this helper, not the calling test, because gtest's ASSERT returns from the function it
// is in.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file compares as empty instead
// of failing the read.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line ends in CRLF and a blank line follows each of the first two sections. [General] holds
// only Keywords because Hyperlink is left empty. The third board keeps its full path exactly as
// given.
TEST(GroupFile, ComposesTheThreeSectionsInOrderAndLeavesOutEmptyKeys) {
    TGroupText g;
    g.MiniHelp = {"Trigonometry", "and more"};
    g.Keywords = "math,angles";
    g.Boards = {"Trig.wsc", "Constants.dbd", "/home/u/Data/Results.dat"};
    EXPECT_EQ(ComposeGroupText(g).toStdString(),
              "[MiniHelp]\r\nTrigonometry\r\nand more\r\n\r\n[General]\r\nKeywords=math,angles\r\n\r\n"
              "[Boards]\r\nTrig.wsc\r\nConstants.dbd\r\n/home/u/Data/Results.dat\r\n");
}

// Each case is appended after a [Boards] header in an otherwise minimal group text, so only the
// board-list rules vary between cases.
TEST(GroupFile, BoardEntriesFollowTheIniConventions) {
    const struct {
        const char* what;
        const char* boards;
        QStringList expected;
    } cases[] = {
        {"bare names", "Trig.wsc\nHyper.wsc\n", {"Trig.wsc", "Hyper.wsc"}},
        {"name=entry takes the part after the first =", "3=Trig.wsc\nx=a=b.dbd\n", {"Trig.wsc", "a=b.dbd"}},
        {"an empty entry ends the list", "Trig.wsc\n4=\nHyper.wsc\n", {"Trig.wsc"}},
        {"comments and blank lines are skipped",
         "  ; gone\n'also gone\n\n  Trig.wsc  \n1=;x.wsc\n",
         {"Trig.wsc"}},
    };
    // In the third case the empty entry 4= stops the list, so Hyper.wsc after it is never read. In
    // the fourth case, surrounding spaces are trimmed from Trig.wsc, and 1=;x.wsc also yields no
    // entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TGroupText g = ParseGroupText(QStringLiteral("[MiniHelp]\nA group\n\n[Boards]\n") + c.boards);
        EXPECT_EQ(g.Boards, c.expected);
    }
}

// The section names and keys are cased differently from the written layout, and the hyperlink
// value is padded with spaces. That value also contains a second =, so the reader must split only
// at the first one.
TEST(GroupFile, GeneralKeysAreReadCaseInsensitivelyAndMissingOnesStayEmpty) {
    TGroupText g =
        ParseGroupText("[miniHELP]\nx\n[general]\n hyperlink = http://a.b/c?d=e \nKEYWORDS=a, b\n[Boards]\n");
    EXPECT_EQ(g.Hyperlink, "http://a.b/c?d=e");
    EXPECT_EQ(g.Keywords, "a, b");
    g = ParseGroupText("[MiniHelp]\nx\n[Boards]\nTrig.wsc\n");
    EXPECT_TRUE(g.Hyperlink.isEmpty());
    EXPECT_TRUE(g.Keywords.isEmpty());
}

// The second WriteGroupFile gets the reread copy, which proves that a load followed by a save
// leaves the mini help unchanged.
TEST(GroupFile, MiniHelpLinesSurviveASaveAndReloadUnchanged) {
    QTemporaryDir dir;
    TGroupText g;
    // Lines an ini reader would trim, drop or take for something else.
    g.MiniHelp = {"First line",      "",          "  indented", "; not a comment", "' nor this",
                  "[Not a section]", "key=value", "Ünïcödé ∑"};
    g.Boards = {"Trig.wsc"};
    const QString path = dir.filePath("Kept.grp");
    // The write and the read go through the file itself, so both the CRLF layout and the text
    // encoding take part in the round trip.
    WriteGroupFile(path, g);
    const TGroupText reread = ReadGroupFile(path);
    EXPECT_EQ(reread.MiniHelp, g.MiniHelp);
    EXPECT_EQ(reread, g);
    // And a second round trip writes the same bytes.
    const QByteArray first = readBytes(path);
    // Writing the reread copy over the same path must reproduce the first file byte for byte, so
    // repeated saves never drift.
    WriteGroupFile(path, reread);
    EXPECT_EQ(readBytes(path), first);
}

// ComposeGroupText has to write these entries so that ParseGroupText neither cuts the path at its
// = nor takes [old].wsc for a section header.
TEST(GroupFile, EntriesWithAnEqualsSignOrInBracketsSurviveARoundTrip) {
    TGroupText g;
    g.MiniHelp = {"x"};
    g.Boards = {"/data/run=3/Results.dat", "[old].wsc", "Trig.wsc"};
    EXPECT_EQ(ParseGroupText(ComposeGroupText(g)).Boards, g.Boards);
}

// The backup goes next to the file with a ~ before the extension, so Math.grp becomes Math.~grp.
// The backup holds the previous bytes, and the main file holds the new text.
TEST(GroupFile, SavingKeepsTheOldFileAsBackup) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Math.grp");
    TGroupText g;
    g.MiniHelp = {"old"};
    WriteGroupFile(path, g);
    const QByteArray old = readBytes(path);
    g.MiniHelp = {"new"};
    WriteGroupFile(path, g);
    EXPECT_EQ(readBytes(dir.filePath("Math.~grp")), old);
    EXPECT_EQ(ReadGroupFile(path).MiniHelp, QStringList{"new"});
}

// Each bad file must throw an EM that names both the reason and the file. The file's bytes must be
// unchanged afterwards, so a failed read neither rewrites it nor backs it up.
TEST(GroupFile, FilesThatAreNoGroupFilesGiveAClearErrorAndStayUntouched) {
    QTemporaryDir dir;
    const struct {
        const char* what;
        // The bytes are stored as a QByteArray so the binary case can carry its zero bytes. Its
        // explicit length of 12 covers the 9 characters of "[Boards]\n" plus the 3 control bytes.
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"no sections", "just some text\nTrig.wsc\n", "no [MiniHelp] or [Boards] section"},
        {"empty", "", "no [MiniHelp] or [Boards] section"},
        {"binary", QByteArray("[Boards]\n\0\1\2", 12), "is no text file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("Bad.grp");
        writeBytes(path, c.bytes);
        try {
            ReadGroupFile(path);
            ADD_FAILURE() << "read without error";
        } catch (const EM& e) {
            EXPECT_TRUE(e.message().contains(c.error)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("Bad.grp")) << e.message().toStdString();
        }
        EXPECT_EQ(readBytes(path), c.bytes);
    }
    // A missing file has its own message, checked in full, with the path in native separators.
    try {
        ReadGroupFile(dir.filePath("Missing.grp"));
        ADD_FAILURE() << "a missing file was read";
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), "Group file \"" + QDir::toNativeSeparators(dir.filePath("Missing.grp")) +
                                   "\" does not exist.");
    }
}

// The one legacy byte is not valid UTF-8, so the reader must fall back to Windows-1252 rather than
// reject the file as non-text.
TEST(GroupFile, AWindows1252FileIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Old.grp");
    writeBytes(path, "[MiniHelp]\r\nM\xfc"
                     "ller's boards\r\n\r\n[Boards]\r\nTrig.wsc\r\n");
    EXPECT_EQ(ReadGroupFile(path).MiniHelp, QStringList{QString::fromUtf8("Müller's boards")});
}

} // namespace
