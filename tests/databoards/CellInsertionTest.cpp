// What a data board's cells insert into the workspace's active field.
#include "databoards/CellInsertion.h"

#include "BoardFixtures.h"

namespace kx::test {
namespace {

using CellInsertion = SmallBoards;

// A range covering the single cell (r, c).
TCellRange cell(int r, int c) {
    return {r, c, r, c};
}

TEST_F(CellInsertion, EachKindNamesDescribesAndValuesItsCells) {
    auto m = misc();
    auto col = column();
    auto u = uni();
    // The quoted first line supplies the description text "Measured rods", and the two number rows
    // the data.
    auto usr = user("'Measured rods\n1\t2\n3\t4\n");
    const struct {
        TData* board;
        int r, c;
        const char *name, *value, *units, *description;
    } cases[] = {
        // A Misc row is one constant, whatever its cell.
        {m.get(), 1, 2, "h", "6.62607015E-34", "J s", "exact too"},
        {m.get(), 1, 0, "h", "6.62607015E-34", "J s", "exact too"},
        {col.get(), 3, 0, "Length", "0.25", "m", "length of axle"},
        {u.get(), 1, 0, "Grid2_1_0", "0.6", "bar", "A test board (r20 X c1)"},
        {usr.get(), 1, 1, "Meas_1_1", "4", "", "Measured rods (r1 X c1)"},
    };
    // Cells without a name of their own get one built from the file's base name, the row and the
    // column, as in "Meas_1_1" for the value 4 at row 1, column 1.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.board->BoardName().toStdString());
        const auto d = DescribeCells(*k.board, k.r, k.c, cell(k.r, k.c), TCellInsertTarget::Expression);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->name, QString::fromLatin1(k.name));
        EXPECT_EQ(d->value, QString::fromLatin1(k.value));
        EXPECT_EQ(d->units, QString::fromLatin1(k.units));
        EXPECT_EQ(d->description, QString::fromLatin1(k.description));
        EXPECT_TRUE(d->single);
        EXPECT_TRUE(d->numeric);
    }
    // Misc row 2 holds "none" as its value, so a description is still given but it is not numeric.
    EXPECT_FALSE(DescribeCells(*m, 2, 1, cell(2, 1), TCellInsertTarget::Expression)->numeric);
}

TEST_F(CellInsertion, ReferencesFollowTheFieldAndTheOccupiedPart) {
    auto usr = user("1\t2\t3\n4\t5\t6\n");
    const struct {
        TCellRange range;
        TCellInsertTarget field;
        const char* reference;
    } cases[] = {
        {cell(1, 2), TCellInsertTarget::Expression, "Meas[1,2]"},
        {cell(1, 2), TCellInsertTarget::Variable, "Meas[1,2]"},
        {cell(1, 2), TCellInsertTarget::ProgramEditor, "Meas.Elem(1,2)"},
        {{0, 1, 1, 2}, TCellInsertTarget::Expression, "Meas[0..1,1..2]"},
        {{0, 1, 1, 2}, TCellInsertTarget::ProgramEditor, "Meas.SubM(\"0..1,1..2\")"},
        // A whole selected column is cut to the rows that hold data.
        {{0, 0, 999, 0}, TCellInsertTarget::Variable, "Meas[0..1,0..0]"},
    };
    for (const auto& k : cases) {
        const auto d = DescribeCells(*usr, k.range.top, k.range.left, k.range, k.field);
        ASSERT_TRUE(d);
        // Expressions and variables get bracket references, the program editor method calls; a
        // range prints as top..bottom,left..right, so {0, 1, 1, 2} gives "0..1,1..2". The board
        // has two rows, so {0, 0, 999, 0} is cut to "0..1,0..0".
        EXPECT_EQ(d->reference, QString::fromLatin1(k.reference));
        // single is true only for one-cell ranges.
        EXPECT_EQ(d->single, k.range.Single());
    }
    // Nothing to insert outside the data.
    EXPECT_FALSE(DescribeCells(*usr, 5, 5, cell(5, 5), TCellInsertTarget::Expression));
    // An empty file loads as a board without data, so even cell (0, 0) yields nothing.
    auto empty = user("", "Blank.dat");
    EXPECT_FALSE(DescribeCells(*empty, 0, 0, cell(0, 0), TCellInsertTarget::Expression));
}

TEST_F(CellInsertion, TheCommandAndTheFieldChooseWhatIsInserted) {
    TCellInsertion constant{"h", "6.6E-34", "Consts[1,1]", "J s", "Planck's", true, true, true};
    TCellInsertion block{"Meas_0_0", "1", "Meas[0..1,0..1]", "", "", false, true, false};
    using K = TInsertAction::Kind;
    using C = TInsertCommand;
    using F = TCellInsertTarget;
    const struct {
        const TCellInsertion* cells;
        C command;
        F field;
        bool selection;
        K kind;
        const char* text;
    } cases[] = {
        // A selection in the field is replaced.
        {&constant, C::AsMatrixElement, F::Expression, true, K::ReplaceSelection, "Consts[1,1]"},
        {&constant, C::AsVariable, F::Expression, true, K::ReplaceSelection, "h"},
        {&constant, C::DoubleClick, F::Expression, true, K::ReplaceSelection, "6.6E-34"},
        {&constant, C::AsValue, F::Variable, true, K::ReplaceSelection, "6.6E-34"},
        // Without one, values and references go in at the cursor...
        {&constant, C::AsValue, F::Variable, false, K::Insert, "6.6E-34"},
        {&block, C::AsMatrixElement, F::Variable, false, K::Insert, "Meas[0..1,0..1]"},
        // ...a variable takes a definition with units...
        {&constant, C::DoubleClick, F::Variable, false, K::DefineVariable, "h=6.6E-34 [J s]"},
        {&block, C::AsVariable, F::Variable, false, K::DefineVariable, "Meas_0_0=Meas[0..1,0..1]"},
        // ...and other fields the name, the reference or the value.
        {&constant, C::AsVariable, F::Expression, false, K::Insert, "h"},
        {&block, C::AsVariable, F::Expression, false, K::Insert, "Meas[0..1,0..1]"},
        {&constant, C::DoubleClick, F::Expression, false, K::Insert, "6.6E-34"},
        {&block, C::DoubleClick, F::ProgramEditor, false, K::Insert, "Meas[0..1,0..1]"},
        {&constant, C::DoubleClick, F::None, false, K::Nothing, ""},
    };
    for (const auto& k : cases) {
        // With a selection every command replaces it, and the command chooses name, reference or
        // value. In a variable field without one, a definition is built as name=value [units]; a
        // block uses its reference and, having no units, gets no bracket part.
        const TInsertAction a = ChooseInsertion(*k.cells, k.command, k.field, k.selection);
        EXPECT_EQ(a.kind, k.kind) << k.text;
        EXPECT_EQ(a.text, QString::fromLatin1(k.text));
    }
    // The cells' description is carried in the action as well.
    EXPECT_EQ(ChooseInsertion(constant, C::DoubleClick, F::Variable, false).description,
              QStringLiteral("Planck's"));
}

} // namespace
} // namespace kx::test
