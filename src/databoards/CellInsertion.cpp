/*
 * Turns a click on a data board's cells into text for the workspace's active field, in two steps
 * called in that order. DescribeCells reads the clicked cell and the selection from the board's
 * grid, where data index (r, c) sits at grid cell (r+1, c+1). It fills a TCellInsertion with a
 * name, the value, a reference in the field's syntax and, for a single cell only, units and a
 * description. ChooseInsertion then reads only that record, the command and the kind of field to
 * decide which text goes in and whether it replaces, inserts or defines a variable.
 */
#include "CellInsertion.h"

#include "Data.h"
#include "core/text/TextHelpers.h"

namespace kx {

namespace {

// The document's column of a grid column; null for user boards and beyond the document.
const TXMLColumnType* documentColumn(const TData& board, int gridColumn) {
    const auto& doc = board.Document();
    if (!doc || gridColumn < 0 || gridColumn >= int(doc->Table.Columns.size())) return nullptr;
    return &doc->Table.Columns[std::size_t(gridColumn)];
}

// The index text SubM parses: rows 2..5 and columns 0..1 give "2..5,0..1".
QString rangeText(const TCellRange& r) {
    return QStringLiteral("%1..%2,%3..%4").arg(r.top).arg(r.bottom).arg(r.left).arg(r.right);
}

// Board "B", cell (2,3) gives "B.Elem(2,3)" in the program editor and "B[2,3]" elsewhere; a block
// gives B.SubM("2..5,0..1") or B[2..5,0..1].
QString referenceOf(const QString& board, const TCellRange& r, TCellInsertTarget field) {
    if (field == TCellInsertTarget::ProgramEditor) {
        // Elem reads a cell in either script language.
        if (r.Single()) return QStringLiteral("%1.Elem(%2,%3)").arg(board).arg(r.top).arg(r.left);
        return QStringLiteral("%1.SubM(\"%2\")").arg(board, rangeText(r));
    }
    if (r.Single()) return QStringLiteral("%1[%2,%3]").arg(board).arg(r.top).arg(r.left);
    return board + QLatin1Char('[') + rangeText(r) + QLatin1Char(']');
}

} // namespace

std::optional<TCellInsertion> DescribeCells(const TData& board, int r, int c, TCellRange selection,
                                            TCellInsertTarget field) {
    const TDataGrid& grid = board.Grid();
    // The occupied part of the selection.
    selection.bottom = std::min(selection.bottom, board.nRow() - 1);
    selection.right = std::min(selection.right, board.nCol() - 1);
    // Only bottom and right are cut, so with nRow 4 rows 2..9 become 2..3, while a selection
    // starting at row 5 ends with top 5 above bottom 3 and yields none.
    if (!grid.HasData() || selection.top > selection.bottom || selection.left > selection.right) return {};
    const int row = r + 1, column = c + 1; // grid cell
    const TdbType kind = board.dbType();
    TCellInsertion out;
    // Judged after the cut, so a block cut down to one cell counts as single.
    out.single = selection.Single();
    // Misc rows hold name and value in grid columns 1 and 2; Column boards take the name from the
    // column's heading in grid row 0; other kinds get a made-up name from CellName.
    switch (kind) {
    case dtMisc:
        out.name = grid.Cell(row, 1).trimmed();
        out.value = grid.Cell(row, 2).trimmed();
        break;
    case dtColumn:
        out.name = grid.Cell(0, column).trimmed();
        out.value = grid.Cell(row, column).trimmed();
        break;
    default:
        out.name = board.CellName(r, c);
        out.value = grid.Cell(row, column).trimmed();
        break;
    }
    // Only the clicked cell's value is tested, not the rest of the selection.
    out.numeric = IsFloatText(out.value);
    // Other kinds have only the made-up name, which ChooseInsertion does not insert for
    // AsVariable.
    out.named = kind == dtMisc || kind == dtColumn;
    out.reference = referenceOf(board.BoardName(), selection, field);
    // A block keeps units and description empty.
    if (!out.single) return out;
    const auto& doc = board.Document();
    switch (kind) {
    case dtMisc:
        out.units = grid.Cell(row, 3).trimmed();
        out.description = grid.Cell(row, 4).trimmed();
        break;
    case dtColumn:
        if (const TXMLColumnType* field = documentColumn(board, column)) {
            out.units = field->Units.trimmed();
            // Gives "<column description> of <row label>", the label read from grid column 0.
            out.description =
                field->Description.trimmed() + QStringLiteral(" of ") + grid.Cell(row, 0).trimmed();
        }
        break;
    default:
        // Uni boards take the table-wide units of the document; the description reads like "<first
        // help line> (r<row label> X c<column heading>)".
        if (kind == dtUni && doc) out.units = doc->Table.Units.trimmed();
        out.description = FirstLine(board.Info().MiniHelp) + QStringLiteral(" (r") +
                          grid.Cell(row, 0).trimmed() + QStringLiteral(" X c") +
                          grid.Cell(0, column).trimmed() + QLatin1Char(')');
        break;
    }
    return out;
}

TInsertAction ChooseInsertion(const TCellInsertion& cells, TInsertCommand command, TCellInsertTarget field,
                              bool fieldHasSelection) {
    using K = TInsertAction::Kind;
    if (field == TCellInsertTarget::None) return {};
    // With text selected, AsMatrixElement puts in the reference, AsVariable the name, and
    // DoubleClick or AsValue the value.
    if (fieldHasSelection) {
        switch (command) {
        case TInsertCommand::AsMatrixElement:
            return {K::ReplaceSelection, cells.reference, {}};
        case TInsertCommand::AsVariable:
            return {K::ReplaceSelection, cells.name, {}};
        default:
            return {K::ReplaceSelection, cells.value, {}};
        }
    }
    if (command == TInsertCommand::AsValue) return {K::Insert, cells.value, {}};
    if (command == TInsertCommand::AsMatrixElement) return {K::Insert, cells.reference, {}};
    // A variable's field is defined, not typed into: name "len", value "12", units "m" give
    // "len=12 [m]", with the description as its hint; a block gives "len=B[2..5,0..1]".
    if (field == TCellInsertTarget::Variable) {
        QString definition = cells.name + QLatin1Char('=') + (cells.single ? cells.value : cells.reference);
        if (!cells.units.isEmpty()) definition += QStringLiteral(" [") + cells.units + QLatin1Char(']');
        return {K::DefineVariable, definition, cells.description};
    }
    // In an expression or the program editor, a cell with no name of its own goes in as its
    // reference.
    if (command == TInsertCommand::AsVariable)
        return {K::Insert, cells.named ? cells.name : cells.reference, {}};
    // DoubleClick: the value for one cell, the reference for a block.
    return {K::Insert, cells.single ? cells.value : cells.reference, {}};
}

} // namespace kx
