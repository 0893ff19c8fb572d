#pragma once
// A new board function made from the workspace's state: its variables become
// the parameters and its first expression the result (the button menu's
// "Copy the state in func...", which the editor finishes).

#include "core/script/Board.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kx {

// What the workspace tells about itself.
struct TStateVariable {
    QString Name;
    uint8_t Kind = vkVariant;
    QString Units;
    bool Empty = false;
};
struct TWorkspaceState {
    bool SingleExpression = true;
    bool ProgramView = false;
    QString ProgramText;     // the program editor's text, in program view
    QString FirstExpression; // the first expression's text
    QList<TStateVariable> Variables;
    QString Hyperlink;
    QString Memo;
};

// The function `name` (VBScript) computing the first expression from the
// non-empty variables. A parameter name holds at most 8 characters: a longer
// variable is renamed to its cut name in the function's text (made unique
// when two cut names meet), so the function computes what the workspace did.
// With more than one expression only the empty frame is made.
tFn FunctionFromState(const QString& name, const TWorkspaceState& state);

// `text` with every identifier that `names` holds (by its lower-case form;
// not after a ".", outside strings and comments) replaced, all in one pass.
QString RenameIdentifiers(const QString& text, const QHash<QString, QString>& names);

} // namespace kx
