/*
 * Runs the highlighter's own scanner over a line and turns each of its tokens into a TScriptToken,
 * shifting the start to 1-based. It then merges every run of touching word, dot and word into one
 * identifier token, so a dotted name counts as a single operand. The free predicates sort tokens
 * into call names, operators and blanks for the operand walk.
 */
#include "boards/insertion/CallTokens.h"

#include "core/text/TextHelpers.h"

namespace kx {

namespace {
bool isWord(const TScriptToken& t) {
    return t.Kind != tkKey && IsIdentifier(t.Text);
}
bool isDot(const TScriptToken& t) {
    return t.Kind == tkSymbol && t.Text == QLatin1String(".");
}
// Touching tokens: no blank between them.
bool adjacent(const TScriptToken& a, const TScriptToken& b) {
    return a.Position + a.Length == b.Position;
}
} // namespace

TScriptTokens TCallTokenizer::Tokens(const QString& text) {
    TScriptTokens out;
    for (const TSynToken& t : highlighter_.ScanLine(text))
        out.push_back({t.Text, t.Start + 1, int(t.Text.size()), t.Kind});
    // «A.B.C» of words without blanks is one name.
    for (size_t i = 0; i + 2 < out.size();) {
        TScriptToken& a = out[i];
        const TScriptToken& dot = out[i + 1];
        const TScriptToken& b = out[i + 2];
        if (IsCallName(a) && isDot(dot) && isWord(b) && adjacent(a, dot) && adjacent(dot, b)) {
            a.Text += dot.Text + b.Text;
            a.Length = int(a.Text.size());
            a.Kind = tkIdentifier;
            out.erase(out.begin() + long(i) + 1, out.begin() + long(i) + 3);
        } else {
            ++i;
        }
    }
    return out;
}

bool IsCallName(const TScriptToken& token) {
    if (token.Kind == tkKey) return false;
    for (const QString& part : token.Text.split(QLatin1Char('.')))
        if (!IsIdentifier(part)) return false;
    return true;
}

bool IsOperatorToken(const TScriptToken& token) {
    return token.Kind == tkSymbol && token.Text != QLatin1String("(") && token.Text != QLatin1String(")");
}

bool IsBlankToken(const TScriptToken& token) {
    return token.Kind == tkSpace;
}

} // namespace kx
