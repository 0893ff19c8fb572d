#pragma once

#include "Lexer.h"

#include <algorithm>

namespace kx::vbs {

// Reserved words that cannot name a variable or procedure.
bool isReservedWord(QStringView lower);

// The statement and expression parsers' shared place in a text's tokens, with
// the checks both make, and the nesting depth they both count.
class TokenCursor {
public:
    explicit TokenCursor(TokenList tokens)
        : t_(std::move(tokens.tokens))
        , lowered_(std::move(tokens.lowered)) {}

    const Token& cur() const { return t_[p_]; }
    const Token& peek(int k = 1) const { return t_[std::min(p_ + size_t(k), t_.size() - 1)]; }
    void next() {
        if (p_ + 1 < t_.size()) ++p_;
    }
    size_t position() const { return p_; }
    void seek(size_t position) { p_ = position; }

    [[noreturn]] void fail(int number) const { throw CompileError{number, cur().pos, {}}; }
    bool kw(const char* word) const { return isKw(cur(), word); }
    static bool isKw(const Token& tok, const char* word) {
        return tok.kind == Tok::Ident && !tok.colon && isWord(tok.lower, QLatin1String(word));
    }
    bool op(const char* o) const { return cur().kind == Tok::Op && isWord(cur().lower, QLatin1String(o)); }
    // Reads a comma-separated list: item() for the first item and once more
    // after each comma.
    template <class Item> void commaSeparated(Item&& item) {
        for (;;) {
            item();
            if (!op(",")) return;
            next();
        }
    }
    void expectKw(const char* word, int number) {
        if (!kw(word)) fail(number);
        next();
    }
    void expectOp(const char* o, int number) {
        if (!op(o)) fail(number);
        next();
    }
    bool atEos() const { return cur().kind == Tok::Newline || cur().kind == Tok::End; }
    void endOfStatement() {
        if (cur().kind == Tok::Newline) {
            next();
            return;
        }
        if (cur().kind == Tok::End) return;
        fail(cerr::ExpectedEndOfStatement);
    }
    // A statement inside a block may also end just before the block's closing
    // keyword on the same line («x = 1 End Sub», «If c Then a Else b End If»).
    void endOfStatementInBlock() {
        if (kw("end")) return;
        endOfStatement();
    }
    bool atStatementEnd() const { return atEos() || kw("else") || kw("end"); }
    void skipNewlines() {
        while (cur().kind == Tok::Newline)
            next();
    }
    QString identifier() {
        if (cur().kind != Tok::Ident || (!cur().colon && isReservedWord(cur().lower)))
            fail(cerr::ExpectedIdentifier);
        QString name = cur().text.toString();
        next();
        return name;
    }
    // Names after "." may be keywords ("obj.End", "Err.Raise").
    QString memberName() {
        if (cur().kind != Tok::Ident) fail(cerr::ExpectedIdentifier);
        QString name = cur().text.toString();
        next();
        return name;
    }

    // Counts one level of nesting while it lives: a text nested too deeply
    // is refused before the recursion that parses it exhausts the stack.
    class DepthGuard {
    public:
        explicit DepthGuard(TokenCursor& t)
            : t_(t) {
            if (++t_.depth_ > MaxDepth) throw CompileError{err::OutOfStack, t_.cur().pos, {}};
        }
        ~DepthGuard() { --t_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        TokenCursor& t_;
    };

private:
    static constexpr int MaxDepth = 200;
    std::vector<Token> t_;
    std::vector<QString> lowered_; // what the tokens' lower-cased names view
    size_t p_ = 0;
    int depth_ = 0;
};

} // namespace kx::vbs
