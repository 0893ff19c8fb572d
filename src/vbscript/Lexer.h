#pragma once

#include "platform/ScriptErrorNumbers.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace kx::vbs {

// A position in a script text: 1-based line and 1-based character in the line.
struct SrcPos {
    int line = 0;
    int col = 0;
};

enum class Tok : uint8_t {
    End,     // end of the text
    Newline, // end of a statement: a line break or ':'
    Ident,   // a name or a keyword (text is lower-cased in `lower`)
    Number,
    String,
    Date,
    Op, // operator or punctuation; the text says which
};

struct Token {
    Tok kind = Tok::End;
    SrcPos pos;
    bool spaceBefore = false; // blanks between this token and the one before
    bool colon = false;       // a Newline that was written as ':'
    QStringView text;         // as written (for names: without brackets)
    QStringView lower;        // names: lower-cased; operators: the operator
    Variant value;            // numbers, strings and dates
};

// A text's tokens. Their texts view into the script text, which must outlive
// them, or into `lowered`.
struct TokenList {
    std::vector<Token> tokens;
    std::vector<QString> lowered; // lower-cased names that differ from their text
};

// A compile error: the language's number and text at a position.
struct CompileError {
    int number;
    SrcPos pos;
    QString extra; // appended to the text, if any
};

// The language's text of a compile error number.
QString compileErrorText(int number);

// Whether a token's text is `word`; the sizes are compared first, inline, as
// most tokens differ from most words in size.
inline bool isWord(QStringView text, QLatin1StringView word) {
    return text.size() == word.size() && text == word;
}

// The text in lower case; shares the text itself (no copy) when it has no
// upper-case letter, as most names in scripts have not.
QString lowerCased(const QString& text);

// Line `line` (1-based) of the text, lines being cut at "\r\n", "\r" or "\n";
// empty when the text has no such line.
QString lineOfText(const QString& text, int line);

// Cuts a script text into tokens. Throws CompileError on a bad character,
// number or string.
TokenList tokenize(const QString& text);
TokenList tokenize(QString&&) = delete; // the tokens would outlive their text

// Parses a date text the way date literals and CDate read it (m/d/y, y-m-d,
// month names, times with AM/PM). False when the text is no date.
bool parseDateText(const QString& text, double& oleDate);

} // namespace kx::vbs
