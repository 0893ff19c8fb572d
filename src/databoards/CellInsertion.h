#pragma once
// What a data board's cells put into the workspace's active field: a double
// click or the cell menu's "Insert as Variable", "Insert as Value" and
// "Insert as Matrix Element".

#include <QString>
#include <optional>

namespace kx {

class TData;

// The workspace's active field as the board sees it.
enum class TCellInsertTarget {
    None,          // no field takes text
    Expression,    // a one-line expression
    Variable,      // a variable's field
    ProgramEditor, // the script program editor
};

enum class TInsertCommand { DoubleClick, AsVariable, AsValue, AsMatrixElement };

// Data cells from (top, left) to (bottom, right), data indexes, inclusive.
struct TCellRange {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool Single() const { return top == bottom && left == right; }
};

// What the clicked cell and the selection offer.
struct TCellInsertion {
    QString name;        // the name a variable takes for it
    QString value;       // the clicked cell's text (a Misc row's value)
    QString reference;   // the element or block in the field's syntax
    QString units;       // single cells only
    QString description; // single cells only
    bool single = true;
    bool numeric = true; // the value is a number
    bool named = false;  // Misc and Column cells have names of their own
};

// The cell (r, c) under the mouse and the selected range (the cell itself
// when nothing else is selected). The range is cut to the occupied part of
// the table; none when it holds no occupied cell.
std::optional<TCellInsertion> DescribeCells(const TData& board, int r, int c, TCellRange selection,
                                            TCellInsertTarget field);

// What the active field is to do.
struct TInsertAction {
    enum Kind {
        Nothing,
        ReplaceSelection, // the field's selected text becomes `text`
        Insert,           // `text` goes in at the cursor
        DefineVariable,   // the variable becomes `text`; its hint the description
    };
    Kind kind = Nothing;
    QString text;
    QString description;
};

TInsertAction ChooseInsertion(const TCellInsertion& cells, TInsertCommand command, TCellInsertTarget field,
                              bool fieldHasSelection);

// The question asked (with the option "Beginners") before a cell that is no
// number is inserted.
inline const char* const kNotNumericQuestion =
    "The selected cell is not of numerical type.\nInsert it anyway ?";

} // namespace kx
