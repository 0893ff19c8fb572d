#pragma once

#include "core/values/ScriptLanguage.h"

#include <QString>
#include <vector>

namespace kx {

// Where a language's string literals and comments are: the one scanner that
// every check of "inside a string" or "inside a comment" goes through, with
// one table of rules per language.
class ScriptLexis {
public:
    enum class Kind { Code, Literal, Comment };
    // A run of the text, [Start, End).
    struct Span {
        Kind kind = Kind::Code;
        int start = 0;
        int end = 0;
        bool closed = true;    // a literal or block comment that ends before the text does
        bool toLineEnd = false; // a comment that runs to the end of its line
    };

    // VBScript: "..." with "" for a quote, not across a line end; ' and a
    // Rem statement comment to the end of the line.
    static const ScriptLexis& VBScript();
    // JScript: "..." and '...' with backslash escapes, not across a line end,
    // and `...` that may; // to the end of the line and /* ... */.
    static const ScriptLexis& JScript();
    // The general tokenizer's texts: "..." and '...' with the quote doubled
    // inside; an apostrophe that opens no closed literal starts a comment.
    static const ScriptLexis& Tokens();
    // The lexis of a script language (VBScript unless JScript).
    static const ScriptLexis& OfLanguage(ScriptLanguage language);

    // The text cut into runs of code, literals and comments.
    std::vector<Span> Scan(const QString& text) const;
    // The index of the quote that opens the first literal left unclosed; −1 when none.
    int UnclosedQuote(const QString& text) const;
    // Where the first comment that runs to its line end begins; the text's
    // length when there is none.
    int CodeEnd(const QString& line) const;
    // For every character: whether it is inside a literal or a comment.
    std::vector<bool> NotCode(const QString& text) const;

private:
    struct Rules {
        QString quotes;          // characters that open a literal
        QString multiLineQuotes; // those whose literals may cross a line end
        bool doubledQuotes;      // "" inside "..." stands for one quote
        bool backslashEscapes;
        QString lineComment;     // starts a comment to the line end
        bool remStatements;      // VBScript's Rem
        bool blockComments;      // /* ... */
        QChar unclosedComment;   // a literal of this quote left open is a comment instead
    };
    explicit ScriptLexis(Rules rules)
        : rules_(std::move(rules)) {}

    int commentAt(const QString& t, int i, Span& span) const;
    Span literalAt(const QString& t, int i) const;
    bool remAt(const QString& t, int i) const;

    Rules rules_;
};

} // namespace kx
