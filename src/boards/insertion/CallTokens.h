#pragma once
// The tokens of an expression as the insertion of a function call reads
// them: the highlighter's tokens with their true positions (blanks are
// tokens, nothing is trimmed), and a dotted name («Geo.Hypot», «Tab.x») as
// one token, so that a qualified call is one operand.

#include "boards/highlighter/ScriptToken.h"
#include "boards/highlighter/SynVBScriptSyn.h"

namespace kx {

class TCallTokenizer {
public:
    // Positions are 1-based, as the script tokenizer gives them.
    TScriptTokens Tokens(const QString& text);

private:
    // Its own scanner: the walk needs no word lists, only the words' shapes.
    TSynVBScriptSyn highlighter_;
};

// A word that can name a variable or a function (no keyword, no number),
// or such words joined by ".".
bool IsCallName(const TScriptToken& token);
// A symbol other than a parenthesis.
bool IsOperatorToken(const TScriptToken& token);
bool IsBlankToken(const TScriptToken& token);

} // namespace kx
