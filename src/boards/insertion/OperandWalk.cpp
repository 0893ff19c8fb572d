#include "boards/insertion/OperandWalk.h"

#include "boards/insertion/CallTokens.h"

namespace kx {

namespace {

bool is(const TScriptToken& t, const char* text) {
    return t.Kind == tkSymbol && t.Text == QLatin1String(text);
}
int startOf(const TScriptToken& t) {
    return t.Position - 1;
}
int endOf(const TScriptToken& t) {
    return t.Position - 1 + t.Length;
}

// The partner of the parenthesis at `from`, walking by `step` (+1 forward
// from "(", −1 back from ")"); none in an unbalanced text.
std::optional<int> partner(const TScriptTokens& tokens, int from, int step) {
    int depth = 0;
    for (int i = from; i >= 0 && i < int(tokens.size()); i += step) {
        if (is(tokens[size_t(i)], "(")) depth += step;
        if (is(tokens[size_t(i)], ")")) depth -= step;
        if (depth == 0) return i;
    }
    return std::nullopt;
}

// The last token that is no operator and starts at or before the caret.
int tokenAtCaret(const TScriptTokens& tokens, int caret) {
    int e = -1;
    for (int i = 0; i < int(tokens.size()); ++i) {
        const TScriptToken& t = tokens[size_t(i)];
        if (IsOperatorToken(t)) continue;
        if (startOf(t) > caret) break;
        e = i;
    }
    return e;
}

// Blanks are no operand: the operand right after them, else the last one before them.
int besideBlank(const TScriptTokens& tokens, int blank) {
    const int next = blank + 1;
    if (next < int(tokens.size()) && !IsOperatorToken(tokens[size_t(next)]) && !is(tokens[size_t(next)], ")"))
        return next;
    for (int i = blank - 1; i >= 0; --i)
        if (!IsOperatorToken(tokens[size_t(i)]) && !IsBlankToken(tokens[size_t(i)])) return i;
    return -1;
}

} // namespace

std::optional<TOperand> OperandAt(const TScriptTokens& tokens, int caret) {
    const int count = int(tokens.size());
    int e = tokenAtCaret(tokens, caret);
    if (e < 0) return std::nullopt;
    // The caret just before a closing parenthesis: the operand before it.
    if (is(tokens[size_t(e)], ")") && startOf(tokens[size_t(e)]) == caret && e > 0) --e;
    if (IsBlankToken(tokens[size_t(e)])) e = besideBlank(tokens, e);
    if (e < 0 || IsOperatorToken(tokens[size_t(e)])) return std::nullopt;

    TOperand op{startOf(tokens[size_t(e)]), endOf(tokens[size_t(e)]), false};
    if (is(tokens[size_t(e)], ")")) {
        // The caret after a group: the whole group, from its opening parenthesis.
        // Without a partner the walk ends at the text's start.
        op.end = endOf(tokens[size_t(e)]);
        e = partner(tokens, e, -1).value_or(0);
        op.start = startOf(tokens[size_t(e)]);
    }
    if (is(tokens[size_t(e)], "(") && e > 0 && IsCallName(tokens[size_t(e - 1)])) {
        // The parenthesis of a call: the call from its name.
        --e;
        op.start = startOf(tokens[size_t(e)]);
    }
    if (is(tokens[size_t(e)], "(")) {
        // Without a partner the walk ends at the text's end.
        const std::optional<int> close = partner(tokens, e, +1);
        op.group = close.has_value();
        op.end = endOf(tokens[size_t(close.value_or(count - 1))]);
    } else if (IsCallName(tokens[size_t(e)]) && e + 1 < count - 1 && is(tokens[size_t(e + 1)], "(")) {
        op.end = endOf(tokens[size_t(partner(tokens, e + 1, +1).value_or(count - 1))]);
    }
    return op;
}

} // namespace kx
