#pragma once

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

// Compile error numbers.
namespace cerr {
inline constexpr int Syntax = 1002;
inline constexpr int ExpectedColon = 1003;
inline constexpr int ExpectedLParen = 1005;
inline constexpr int ExpectedRParen = 1006;
inline constexpr int ExpectedIdentifier = 1010;
inline constexpr int ExpectedEquals = 1011;
inline constexpr int ExpectedIf = 1012;
inline constexpr int ExpectedTo = 1013;
inline constexpr int ExpectedEnd = 1014;
inline constexpr int ExpectedFunction = 1015;
inline constexpr int ExpectedSub = 1016;
inline constexpr int ExpectedThen = 1017;
inline constexpr int ExpectedWend = 1018;
inline constexpr int ExpectedLoop = 1019;
inline constexpr int ExpectedNext = 1020;
inline constexpr int ExpectedCase = 1021;
inline constexpr int ExpectedSelect = 1022;
inline constexpr int ExpectedExpression = 1023;
inline constexpr int ExpectedStatement = 1024;
inline constexpr int ExpectedEndOfStatement = 1025;
inline constexpr int ExpectedInteger = 1026;
inline constexpr int ExpectedWhileUntil = 1027;
inline constexpr int ExpectedWith = 1029;
inline constexpr int IdentifierTooLong = 1030;
inline constexpr int InvalidNumber = 1031;
inline constexpr int InvalidCharacter = 1032;
inline constexpr int UnterminatedString = 1033;
inline constexpr int InvalidMe = 1037;
inline constexpr int LoopWithoutDo = 1038;
inline constexpr int InvalidExit = 1039;
inline constexpr int InvalidForVariable = 1040;
inline constexpr int NameRedefined = 1041;
inline constexpr int MustBeFirst = 1042;
inline constexpr int ParensOnSubCall = 1044;
inline constexpr int ExpectedLiteral = 1045;
inline constexpr int ExpectedIn = 1046;
inline constexpr int ExpectedClass = 1047;
inline constexpr int InsideClass = 1048;
inline constexpr int ExpectedLetSetGet = 1049;
inline constexpr int ExpectedProperty = 1050;
inline constexpr int InconsistentArgs = 1051;
inline constexpr int MultipleDefault = 1052;
inline constexpr int InitTerminateArgs = 1053;
inline constexpr int LetSetNeedsArg = 1054;
inline constexpr int UnexpectedNext = 1055;
inline constexpr int DefaultPlacement = 1056;
inline constexpr int DefaultNeedsPublic = 1057;
inline constexpr int DefaultOnlyGet = 1058;
inline constexpr int NestingTooDeep = 1001; // "Out of memory" (too deeply nested for the compiler)
} // namespace cerr

// Cuts a script text into tokens. Throws CompileError on a bad character,
// number or string.
std::vector<Token> tokenize(const QString& text);

// Parses a date text the way date literals and CDate read it (m/d/y, y-m-d,
// month names, times with AM/PM). False when the text is no date.
bool parseDateText(const QString& text, double& oleDate);

} // namespace kx::vbs
