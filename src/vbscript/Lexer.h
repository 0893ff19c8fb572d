#pragma once

#include "platform/ScriptErrorNumbers.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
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
    QString text;             // as written (for names: without brackets)
    QString lower;            // names: lower-cased; operators: the operator
    Variant value;            // numbers, strings and dates
};

// A compile error: the language's number and text at a position.
struct CompileError {
    int number;
    SrcPos pos;
    QString extra; // appended to the text, if any
};

// The language's text of a compile error number.
QString compileErrorText(int number);

// Cuts a script text into tokens. Throws CompileError on a bad character,
// number or string.
std::vector<Token> tokenize(const QString& text);

// Parses a date text the way date literals and CDate read it (m/d/y, y-m-d,
// month names, times with AM/PM). False when the text is no date.
bool parseDateText(const QString& text, double& oleDate);

} // namespace kx::vbs
