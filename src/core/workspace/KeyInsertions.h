#pragma once
// What the workspace's editing keys insert: "[" opens a pair of brackets
// with the caret between them, Ctrl+2, Ctrl+3 and Ctrl+0 write the unit
// signs "²", "³" and "°" inside units. Pure decisions; the fields apply them.

#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

// Where the key was typed.
enum class TKeyTarget { Expression, VariableValue, VariableName, ProgramEditor };

// A text to insert at the caret; the caret then stands `caretBack`
// characters before the end of the inserted text.
struct TKeyInsertion {
    QString text;
    int caretBack = 0;
    bool operator==(const TKeyInsertion&) const = default;
};

// "[" in an unmarked item other than the program editor: "[]" in an
// expression or right after a data board's name, " []" (units) in a
// variable's value. Nothing (the key types itself) otherwise.
std::optional<TKeyInsertion> BracketInsertion(TKeyTarget target, bool marked, const QString& textBeforeCaret,
                                              const QStringList& dataBoards);

// Ctrl + a digit: "²" for 2, "³" for 3, "°" for 0, in an unmarked item whose
// text before the caret holds a "[". Nothing otherwise.
std::optional<TKeyInsertion> UnitSignInsertion(int digit, bool marked, const QString& textBeforeCaret);

// "]" typed right before a "]" (the one "[" put there) moves over it
// instead of writing a second one, so typing «5 [m]» in full gives «5 [m]».
bool StepsOverClosingBracket(QChar typed, bool marked, const QString& textAfterCaret);

} // namespace kx
