#pragma once
// The text of a function board's component file: the writer, the reader and
// the checks they share. The file is a script component that the script host
// registers, with this program's conventions on top (the board's record in
// the comment, one method per button, the script in marked sections).

#include "core/script/Board.h"
#include "databoards/BrdInfo.h"

#include <QString>
#include <QStringList>

namespace kx {

// The strings a board's language writes and finds its script sections by.
struct TLngSpecs {
    QString CommentMark; // "'" or "//"
    QString BlockOpen;   // "" or "{"
    QString FnEnd;       // "end function" or "}"
    QString StmtEnd;     // "" or ";"
};
// VBScript for 1, JScript for every other code.
TLngSpecs LngSpecs(ScriptLanguage language);

// Longest function name a button takes.
inline constexpr int MaxFnNameLength = 10;
// The message of the name check ("x is not valid function name", "x is too
// long"); empty for a good name.
QString FnNameError(const QString& name);
// Throws EM with that message.
void CheckFnName(const QString& name);

// Degrees per radian, as exactly as a double holds it.
inline constexpr double DegPerRad = 57.295779513082320876798;

// The board's script as the engine runs it: degree support, private
// methods, the constructor (JScript) and the functions.
QString ComposeBoardScript(const TInnerFB& board);

// The component text of a board. Throws EM when an attached board's id is
// not an identifier (nothing is written then).
QString ComposeBoardText(const TInnerFB& board, const TBrdInfo& info);

// What the reader made of a text: `Ok` false with `Error` naming what and
// where; `Notices` lists what was read but could not be matched (a method
// whose function is missing from the script).
struct TBoardReadResult {
    bool Ok = false;
    QString Error;
    QStringList Notices;
};

// Largest board text the reader accepts, in characters.
inline constexpr qsizetype MaxBoardTextSize = 4 * 1024 * 1024;
// Most parameters of one function and most attached boards.
inline constexpr int MaxBoardParams = 64;
inline constexpr int MaxAttachedBoards = 64;

// Reads a component text into `info` (all but Name, which the caller sets
// from the file name) and `board`. On failure `board` and `info` are left as
// they were.
TBoardReadResult ParseBoardText(const QString& boardName, const QString& text, TBrdInfo& info,
                                TInnerFB& board);

} // namespace kx
