// Sorting and finding the rows of a ".dbd" board.
#include "databoards/DataOrder.h"

#include "BoardFixtures.h"
#include "databoards/DataGrid.h"

namespace kx::test {
namespace {

using DataOrder = SmallBoards;

QStringList column0(const TData& board) {
    QStringList names;
    for (int r = 1; r < board.Grid().RowCount(); ++r)
        names << board.Grid().Cell(r, 0);
    return names;
}

TEST_F(DataOrder, ColumnsSortAsTheirTypeSays) {
    auto rods = column();
    EXPECT_EQ(rods->SortColumns(), (QList<int>{0, 1, 2}));
    // Numbers ascending, the non-number last.
    rods->SortBy(1);
    EXPECT_EQ(column0(*rods), (QStringList{"axle", "rod", "Bar", "pin"}));
    EXPECT_EQ(rods->SortedColumn(), 1);
    // Equal masses keep the order they had.
    rods->SortBy(2);
    EXPECT_EQ(column0(*rods), (QStringList{"axle", "Bar", "pin", "rod"}));
    // Text ignoring case; the rows move whole.
    rods->SortBy(0);
    EXPECT_EQ(column0(*rods), (QStringList{"axle", "Bar", "pin", "rod"}));
    EXPECT_EQ(rods->Grid().Cell(2, 1), QStringLiteral("2"));
    EXPECT_EQ(rods->Elem(3, 0).toDouble(), 1.5);
    // User boards are never sorted.
    auto usr = user("3\n1\n2\n");
    EXPECT_TRUE(usr->SortColumns().isEmpty());
    usr->SortBy(0);
    EXPECT_EQ(usr->Elem(0, 0).toDouble(), 3.0);
}

TEST_F(DataOrder, FindingANumberGivesTheFirstRowNotSmaller) {
    auto rods = column();
    rods->SortBy(1); // 0.25, 1.5, 2, n/a
    const struct {
        double value;
        int row;
    } cases[] = {{0.1, 1}, {0.25, 1}, {1, 2}, {1.5, 2}, {1.7, 3}, {99, 4}};
    for (const auto& k : cases)
        EXPECT_EQ(FindNumberRow(rods->Grid(), 1, k.value), k.row) << k.value;
}

TEST_F(DataOrder, FindingTextSearchesUpOrDownFromTheCurrentRow) {
    auto rods = column(); // rod, Bar, pin, axle
    const struct {
        const char* text;
        int current;
        bool down;
        int row;
    } cases[] = {
        {"b", 0, true, 2},    {"B", 2, true, -1},    {"r", 4, false, 1},
        {"..xl", 0, true, 4}, {"..IN", 4, false, 3}, {"xl", 0, true, -1},
    };
    for (const auto& k : cases)
        EXPECT_EQ(FindTextRow(rods->Grid(), 0, QString::fromLatin1(k.text), k.current, k.down), k.row)
            << k.text;
}

} // namespace
} // namespace kx::test
