#pragma once
// Which part of an expression a function call takes as its first argument
// when the caret stands inside the text: the operand at the caret, a whole
// call «g(x)», or a group in parentheses.

#include "boards/highlighter/ScriptToken.h"

#include <optional>

namespace kx {

struct TOperand {
    int start = 0; // 0-based, first character
    int end = 0;   // 0-based, one past the last character
    // The operand is a group «(...)» whose own parentheses match: the call
    // takes them over instead of adding its own.
    bool group = false;
};

// The operand at `caret` (characters before it, inside the text) among the
// text's tokens; none when there is nothing to wrap there (only operators
// around the caret). Unbalanced parentheses end a walk at the text's ends.
std::optional<TOperand> OperandAt(const TScriptTokens& tokens, int caret);

} // namespace kx
