#pragma once
// A call of a board function put into a workspace field: the field's text
// and caret in, the new text and caret out. With the automatic calculation
// on, the call takes the selection, or the operand at the caret, as its
// first argument; otherwise it goes in at the caret.

#include "core/script/Board.h"

#include <QString>
#include <QStringList>

namespace kx {

class TCallTokenizer;

enum class TInsertFieldKind { Expression, Variable, Program };

// The field a call goes into, as the workspace reports it.
struct TInsertField {
    TInsertFieldKind kind = TInsertFieldKind::Expression;
    // Expression and variable fields: the text (marks are dropped) and the
    // caret as the characters before it; a selection starts at the caret.
    // A variable's units after " [" stay as they are.
    QString text;
    int caret = 0;
    int selLength = 0;
    // The program editor: its lines, the caret's row and column (0-based; a
    // selection starts there). A mark in a line stands for the caret instead.
    QStringList lines;
    int caretRow = 0;
    int caretColumn = 0;
};

// The function called.
struct TInsertCall {
    QString fnName;
    QString boardName;
    bool fullSyntax = false; // the name must be qualified by the board
    QStringList paramNames;
};
TInsertCall CallOf(const tFn& fn, const QString& boardName);

struct TInsertOptions {
    bool fullSyntax = false;   // the option: every call qualified
    bool wrapOperands = false; // the automatic calculation is on
};

// The field after the insertion.
struct TInsertResult {
    // Expression and variable fields: the whole new text (units included).
    // The program editor: the line written, and all lines.
    QString text;
    QStringList lines;
    int row = 0;
    // Characters before the caret in `text`: where it stood before.
    int caret = 0;
};

// Throws EM "Wrong place for a function" when the caret is before the text.
TInsertResult InsertFunctionCall(const TInsertField& field, const TInsertCall& call,
                                 const TInsertOptions& options, TCallTokenizer& tokenizer);

// A text put in at the caret as it stands (a data board's cell reference):
// over the selection when `replaceSelection`, the caret after it.
TInsertResult InsertPlainText(const TInsertField& field, const QString& text, bool replaceSelection);

} // namespace kx
