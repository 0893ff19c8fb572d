// The open dialog's knowledge of the files: descriptions of every kind, the
// lists by kind, the common list's kind and keyword filters, and Find.
#include "boards/groups/BoardCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

const QString kShipped = QStringLiteral(KORVAX_SOURCE_ROOT_DIR "/");

// Creates the parent folders first, because QFile cannot open a file in a folder that does not
// exist yet. The ASSERT_TRUE here ends only this helper, not the calling test.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unreadable file gives an empty string, so a missing shipped board makes DescribeBoard return
// false instead of the test crashing.
QString read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One call per kind reuses the same items and info. Function and data items read as
// "name=description", while a group's items are the bare file names of its [Boards] section, in
// file order.
TEST(DescribeBoard, EachKindGivesItsRecordAndItems) {
    QStringList items;
    TBrdInfo info;
    ASSERT_TRUE(DescribeBoard(TCatalogKind::Function, read(kShipped + "BrdFunc/Trig.wsc"), items, info));
    EXPECT_EQ(info.Keywords, "trigonometry, angle, degree, radian");
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items.first().startsWith("Asin(x)=")) << items.first().toStdString();

    ASSERT_TRUE(DescribeBoard(TCatalogKind::Data, read(kShipped + "BrdData/Constants.dbd"), items, info));
    // A data board's Name is the program id from its registration, not its file name.
    EXPECT_EQ(info.Name, "Korvax.Constants.dbd") << "the registration's program id";
    EXPECT_TRUE(info.Keywords.contains("CODATA"));
    EXPECT_TRUE(items.first().startsWith("speed of light in vacuum=")) << items.first().toStdString();

    ASSERT_TRUE(DescribeBoard(TCatalogKind::Group, read(kShipped + "Groups/Math.grp"), items, info));
    EXPECT_EQ(items, (QStringList{"Trig.wsc", "Hyper.wsc", "SpecFn.wsc", "NumTheory.wsc"}));
    EXPECT_TRUE(info.MiniHelp.startsWith("Mathematics"));
}

// Created is read as a yyyy-MM-dd date. An unreadable Modified leaves an invalid QDateTime and
// does not make the call fail.
TEST(DescribeBoard, AFunctionBoardsDatesAreReadOrZero) {
    QString text = read(kShipped + "BrdFunc/Trig.wsc");
    ASSERT_TRUE(text.contains("<comment\n"));
    // Adds both date attributes to the comment element of the real shipped board, so only the
    // dates differ from a board that parses.
    text.replace("<comment\n", "<comment Created=\"2019-05-20\" Modified=\"the other day\"\n");
    QStringList items;
    TBrdInfo info;
    ASSERT_TRUE(DescribeBoard(TCatalogKind::Function, text, items, info));
    EXPECT_EQ(info.Created.date(), QDate(2019, 5, 20));
    EXPECT_FALSE(info.Modified.isValid()) << "an unreadable date is zero";
}

// Each text is unreadable for its kind: empty, a cut-off registration, a data board with no
// content, and a group without sections. On false the outputs must stay exactly as they were.
TEST(DescribeBoard, TextsThatCannotBeReadLeaveTheRecordAlone) {
    const struct {
        TCatalogKind kind;
        QString text;
    } cases[] = {
        {TCatalogKind::Function, ""},
        {TCatalogKind::Function, "<component><registration"},
        {TCatalogKind::Data, "<databoard>"},
        {TCatalogKind::Group, "no sections here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Preset "kept" values show that a failed call neither clears nor partly fills items or
        // info.
        QStringList items{"kept"};
        TBrdInfo info;
        info.Name = "kept";
        EXPECT_FALSE(DescribeBoard(c.kind, c.text, items, info));
        EXPECT_EQ(items, QStringList{"kept"});
        EXPECT_EQ(info.Name, "kept");
    }
}

// Builds a folder with four real boards, a broken function board and a hand-written group, then
// loads boards from the root and groups from Groups/.
class Catalog : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TBoardCatalog catalog;
    QString root() const { return dir.path() + "/"; }
    void SetUp() override {
        for (const char* f :
             {"BrdFunc/Trig.wsc", "BrdFunc/Stat.wsc", "BrdData/Constants.dbd", "BrdData/Steel.dbd"}) {
            QDir().mkpath(QFileInfo(root() + f).absolutePath());
            QFile::copy(kShipped + f, root() + f);
        }
        // The cut-off registration tag makes this board fail to parse, so Load leaves it out.
        write(root() + "BrdFunc/Broken.wsc", "<component><registration progid=");
        // Mine.grp lists a board that exists (Trig), one that does not (Gone) and a data board
        // (Steel). Its keywords "Mine, angle" feed the keyword test.
        write(root() + "Groups/Mine.grp",
              "[MiniHelp]\nMine\n[General]\nKeywords=Mine, angle\n[Boards]\nTrig.wsc\nGone.wsc\nSteel.dbd\n");
        catalog.Load(root(), root() + "Groups/");
    }
    // Reduces rows to their file names so order can be compared as plain strings.
    QStringList names(const std::vector<const TBrdItem*>& rows) const {
        QStringList n;
        for (const TBrdItem* r : rows)
            n << QFileInfo(r->Path).fileName();
        return n;
    }
};

// Common lists groups, then function boards, then data boards, each sorted by name (Stat before
// Trig, Constants before Steel). KindsShown is indexed by the kind's numeric value.
TEST_F(Catalog, FilesAreListedByKindAndABrokenBoardIsLeftOut) {
    EXPECT_EQ(catalog.List(TCatalogKind::Function).size(), 2u) << "Broken.wsc is no well-formed board";
    EXPECT_EQ(names(catalog.Common()),
              (QStringList{"Mine.grp", "Stat.wsc", "Trig.wsc", "Constants.dbd", "Steel.dbd"}));
    catalog.KindsShown[size_t(TCatalogKind::Function)] = false;
    EXPECT_EQ(names(catalog.Common()), (QStringList{"Mine.grp", "Constants.dbd", "Steel.dbd"}));
}

// A group's items become "file=description", with the description taken from the loaded board of
// that name.
TEST_F(Catalog, AGroupsBoardsCarryTheDescriptionsOfTheListedFiles) {
    const TBrdItem& mine = catalog.List(TCatalogKind::Group).front();
    const TBrdItem* trig = nullptr;
    for (const TBrdItem& f : catalog.List(TCatalogKind::Function))
        if (f.Path.endsWith("Trig.wsc")) trig = &f;
    ASSERT_NE(trig, nullptr);
    // Three items: Trig.wsc, Gone.wsc and Steel.dbd.
    ASSERT_EQ(mine.Items.size(), 3);
    EXPECT_EQ(mine.Items[0], "Trig.wsc=" + trig->Description());
    EXPECT_FALSE(trig->Description().isEmpty());
    EXPECT_EQ(mine.Items[1], "Gone.wsc=") << "a board missing from the lists has no description";
}

// LoadGroups swaps only the group list. Names in a group are matched to boards ignoring case. With
// no group folder at all, Common keeps 2 function and 2 data boards, which gives 4.
TEST_F(Catalog, AnotherGroupFolderReplacesOnlyTheGroups) {
    write(root() + "Other/Two.grp", "[MiniHelp]\nTwo\n[Boards]\nstat.WSC\nConstants.dbd\n");
    write(root() + "Other/Broken.grp", "no sections");
    catalog.LoadGroups(root() + "Other/");
    ASSERT_EQ(catalog.List(TCatalogKind::Group).size(), 1u) << "a file that is no group is left out";
    const TBrdItem& two = catalog.List(TCatalogKind::Group).front();
    EXPECT_TRUE(two.Path.endsWith("Other/Two.grp"));
    ASSERT_EQ(two.Items.size(), 2);
    EXPECT_TRUE(two.Items[0].startsWith("stat.WSC=")) << "found whatever the case";
    // Being longer than the bare "stat.WSC=" prefix shows that a description was appended.
    EXPECT_GT(two.Items[0].size(), QString("stat.WSC=").size());
    EXPECT_EQ(catalog.List(TCatalogKind::Function).size(), 2u) << "the board lists stay";
    catalog.LoadGroups(root() + "Nowhere/");
    EXPECT_TRUE(catalog.List(TCatalogKind::Group).empty());
    EXPECT_EQ(catalog.Common().size(), 4u);
}

// With KeywordsOn and nothing checked, nothing passes. Counts read "keyword (n)": " angle" keeps
// its leading space after the comma and occurs in Trig and Mine, which gives 2. "mine" is
// lowercased. Entries sort as plain strings.
TEST_F(Catalog, TheKeywordFilterKeepsFilesWithACheckedKeyword) {
    catalog.KeywordsOn = true;
    EXPECT_TRUE(catalog.Common().empty()) << "no keyword checked, nothing listed";
    const QStringList counts = catalog.KeywordCounts();
    EXPECT_TRUE(counts.contains(" angle (2)")) << counts.join('|').toStdString();
    EXPECT_TRUE(counts.contains("mine (1)"));
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    catalog.CheckedKeywords = {"mine"};
    EXPECT_EQ(names(catalog.Common()), QStringList{"Mine.grp"});
    // CheckAll brings back all 5 rows: one group, two function boards and two data boards.
    catalog.CheckAll();
    EXPECT_EQ(catalog.Common().size(), 5u);
    catalog.UncheckAll();
    EXPECT_TRUE(catalog.Common().empty());
}

// Find trims the text and ignores case. It starts from the row after the current one and does not
// wrap.
TEST_F(Catalog, FindMovesToTheNextOrPreviousRowWhoseMiniHelpHoldsTheText) {
    const auto rows = catalog.Common();
    const int steel = int(names(rows).indexOf("Steel.dbd"));
    // Builds the search text from the first 8 characters of Steel's description, upper-cased and
    // padded with spaces.
    const QString text = "  " + rows[size_t(steel)]->Description().left(8).toUpper() + " ";
    EXPECT_EQ(TBoardCatalog::Find(rows, -1, text, true), steel) << "trimmed, ignoring case";
    // Steel is last in Common, so a downward search from it finds nothing. The current row itself
    // is never matched.
    EXPECT_EQ(TBoardCatalog::Find(rows, steel, rows[size_t(steel)]->Description().left(8), true), -1);
    // Searching up from one past the end begins at the last row, which is Steel.
    EXPECT_EQ(TBoardCatalog::Find(rows, int(rows.size()), rows[size_t(steel)]->Description().left(8), false),
              steel);
    EXPECT_EQ(TBoardCatalog::Find(rows, -1, "   ", true), -1);
}

// The start row is excluded and out-of-range starts are clamped. For example, -7 going down starts
// at row 0, and 99 going up starts at row 4. From 0 going down, row 1 and the empty row 2 fail and
// row 3 "hyperbolic SINE" matches. From 3 going down there is no later match, so the result is -1.
TEST(FindMiniHelp, StepsFromTheCurrentRowInEitherDirection) {
    const QStringList helps{"Sine and cosine", "Steel grades", "", "hyperbolic SINE", "Kepler"};
    const struct {
        int from;
        QString text;
        bool down;
        int expected;
    } cases[] = {
        {-1, " sine ", true, 0}, {0, "sine", true, 3},     {3, "sine", true, -1},   {5, "SINE", false, 3},
        {3, "sine", false, 0},   {0, "sine", false, -1},   {-7, "kepler", true, 4}, {99, "steel", false, 1},
        {-1, "", true, -1},      {-1, "absent", true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " from " + std::to_string(c.from));
        EXPECT_EQ(FindMiniHelp(helps, c.from, c.text, c.down), c.expected);
    }
}

} // namespace
