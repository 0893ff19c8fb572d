/*
 * Tests TDataGrid, a grid of cell texts that tracks which part of it holds data. A seeded random
 * run compares the tracked occupied rectangle and HasData with a full cell scan after every
 * SetCell. Further tests cover how cell text is read as a number or trimmed text, and which
 * indices and sizes make the grid throw EDataboard.
 */
#include "databoards/DataGrid.h"

#include "databoards/DataboardError.h"

#include <gtest/gtest.h>
#include <random>

using namespace kx;

namespace {

// The occupied rectangle counted cell by cell, and whether any data cell is non-blank.
struct Scan {
    // bottom and right start at 1, the values the grid must report when no data cell is filled.
    int bottom = 1;
    int right = 1;
    bool any = false;
};
Scan occupiedByScan(const TDataGrid& g) {
    Scan s;
    // Row 0 and column 0 are skipped, so text there never counts as data.
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.ColCount(); ++c)
            if (!IsBlankText(g.Cell(r, c))) {
                s.bottom = std::max(s.bottom, r);
                s.right = std::max(s.right, c);
                s.any = true;
            }
    return s;
}

} // namespace

TEST(DataGrid, TheOccupiedRectangleFollowsRandomEdits) {
    TDataGrid g;
    g.Resize(30, 12);
    std::mt19937 random(17);
    // Space-only and tab-only texts count as blank, so writing them can shrink the rectangle,
    // which the tracked values must follow.
    const QString texts[] = {QString(), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("x"),
                             QStringLiteral("2.5")};
    for (int step = 0; step < 5000; ++step) {
        // r and c include row 0 and column 0, which must leave the rectangle unchanged.
        const int r = int(random() % 30), c = int(random() % 12);
        g.SetCell(r, c, texts[random() % 5]);
        const Scan scan = occupiedByScan(g);
        ASSERT_EQ(g.OccupiedBottom(), scan.bottom) << step;
        ASSERT_EQ(g.OccupiedRight(), scan.right) << step;
        ASSERT_EQ(g.HasData(), scan.any) << step;
    }
}

TEST(DataGrid, ValuesAreNumbersOrTrimmedTexts) {
    TDataGrid g;
    g.Resize(3, 3);
    // Surrounding spaces are trimmed before parsing, so " 1.5E3 " reads as the double 1500.
    g.SetCell(1, 1, QStringLiteral(" 1.5E3 "));
    g.SetCell(1, 2, QStringLiteral(" abc "));
    g.SetCell(2, 1, QStringLiteral("1,5"));
    EXPECT_EQ(g.Value(1, 1).type(), VarType::Double);
    EXPECT_EQ(g.Value(1, 1).toDouble(), 1500.0);
    EXPECT_EQ(g.Value(1, 2).toString(), QStringLiteral("abc"));
    EXPECT_EQ(g.Value(2, 1).toString(), QStringLiteral("1,5")); // no locale's comma
    // A changed cell is read afresh.
    g.SetCell(1, 1, QStringLiteral("7"));
    EXPECT_EQ(g.Value(1, 1).toDouble(), 7.0);
    EXPECT_EQ(g.Value(2, 2).toString(), QString());
}

TEST(DataGrid, CellsOutsideTheGridOrPastTheLimitsAreRefused) {
    TDataGrid g;
    g.Resize(3, 3);
    // Resize gives counts and indices start at 0, so row 3 of a 3-row grid is outside.
    EXPECT_THROW(g.SetCell(3, 0, QStringLiteral("x")), EDataboard);
    EXPECT_THROW(g.SetCell(0, -1, QStringLiteral("x")), EDataboard);
    EXPECT_THROW(g.Grow(TDataGrid::kMaxRows + 1, 3), EDataboard);
    EXPECT_THROW(g.Resize(3, TDataGrid::kMaxColumns + 1), EDataboard);
    // Shrinking drops what lies outside.
    g.SetCell(2, 2, QStringLiteral("x"));
    // Shrinking removes (2, 2), the only data cell, so HasData turns false; Cell outside the grid
    // then returns empty text instead of throwing as SetCell does.
    g.Resize(2, 2);
    EXPECT_EQ(g.Cell(2, 2), QString());
    EXPECT_FALSE(g.HasData());
}
