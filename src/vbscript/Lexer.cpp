/*
 * Turns script source text into a flat list of tokens, and supplies the helpers around that step:
 * compile-error texts, lower-casing, extracting one line of text, and parsing date literals.
 * tokenize walks the text once, from left to right. It tracks the current line and where that line
 * starts so every token gets a position, and it keeps a pending "blank seen" flag that the next
 * pushed token takes. Name, string and operator texts are views into the source or into the list's
 * lowered store, so the source must outlive the list. Number, string and date tokens carry a ready
 * Variant value; date literals are read through parseDateText.
 */
#include "Lexer.h"

#include "platform/NumberText.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace kx::vbs {

// The table is built once, on the first call, as a function-local static.
QString compileErrorText(int number) {
    static const QHash<int, QString> texts = {
        {1001, QStringLiteral("Out of memory")},
        {1002, QStringLiteral("Syntax error")},
        {1003, QStringLiteral("Expected ':'")},
        {1005, QStringLiteral("Expected '('")},
        {1006, QStringLiteral("Expected ')'")},
        {1007, QStringLiteral("Expected ']'")},
        {1010, QStringLiteral("Expected identifier")},
        {1011, QStringLiteral("Expected '='")},
        {1012, QStringLiteral("Expected 'If'")},
        {1013, QStringLiteral("Expected 'To'")},
        {1014, QStringLiteral("Expected 'End'")},
        {1015, QStringLiteral("Expected 'Function'")},
        {1016, QStringLiteral("Expected 'Sub'")},
        {1017, QStringLiteral("Expected 'Then'")},
        {1018, QStringLiteral("Expected 'Wend'")},
        {1019, QStringLiteral("Expected 'Loop'")},
        {1020, QStringLiteral("Expected 'Next'")},
        {1021, QStringLiteral("Expected 'Case'")},
        {1022, QStringLiteral("Expected 'Select'")},
        {1023, QStringLiteral("Expected expression")},
        {1024, QStringLiteral("Expected statement")},
        {1025, QStringLiteral("Expected end of statement")},
        {1026, QStringLiteral("Expected integer constant")},
        {1027, QStringLiteral("Expected 'While' or 'Until'")},
        {1028, QStringLiteral("Expected 'While', 'Until' or end of statement")},
        {1029, QStringLiteral("Expected 'With'")},
        {1030, QStringLiteral("Identifier too long")},
        {1031, QStringLiteral("Invalid number")},
        {1032, QStringLiteral("Invalid character")},
        {1033, QStringLiteral("Unterminated string constant")},
        {1034, QStringLiteral("Unterminated comment")},
        {1037, QStringLiteral("Invalid use of 'Me' keyword")},
        {1038, QStringLiteral("'loop' without 'do'")},
        {1039, QStringLiteral("Invalid 'exit' statement")},
        {1040, QStringLiteral("Invalid 'for' loop control variable")},
        {1041, QStringLiteral("Name redefined")},
        {1042, QStringLiteral("Must be first statement on the line")},
        {1044, QStringLiteral("Cannot use parentheses when calling a Sub")},
        {1045, QStringLiteral("Expected literal constant")},
        {1046, QStringLiteral("Expected 'In'")},
        {1047, QStringLiteral("Expected 'Class'")},
        {1048, QStringLiteral("Must be defined inside a Class")},
        {1049, QStringLiteral("Expected Let or Set or Get in property declaration")},
        {1050, QStringLiteral("Expected 'Property'")},
        {1051, QStringLiteral("Number of arguments must be consistent across property declarations")},
        {1052, QStringLiteral("Cannot have multiple default property/method in a Class")},
        {1053, QStringLiteral("Class initialize or terminate do not have arguments")},
        {1054, QStringLiteral("Property set or let must have at least one argument")},
        {1055, QStringLiteral("Unexpected 'Next'")},
        {1056, QStringLiteral("'Default' can be specified only on 'Property' or 'Function' or 'Sub'")},
        {1057, QStringLiteral("'Default' must go with 'Public'")},
        {1058, QStringLiteral("'Default' can only be on Property Get")},
    };
    // Any number that is not in the table, such as 1004, gets the generic "Syntax error" text.
    return texts.value(number, QStringLiteral("Syntax error"));
}

namespace {

// A name must begin with a letter. Digits and '_' may only follow it, so "_x" fails further down
// as an invalid character.
bool isIdentStart(QChar c) {
    return c.isLetter();
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A hexadecimal or octal literal: its value and how many characters it takes.
struct RadixLiteral {
    Variant value;
    qsizetype length;
};

// Reads "&H1F", "&O17" or "&17" at `start` (the '&'), with an optional '&'
// suffix. Without digits the '&' is the concatenation operator ("x" &hi).
// The 32-bit value takes the smallest of Integer and Long that holds it;
// without the suffix four hex digits or fewer are 16 bits («&HFFFF» is -1).
std::optional<RadixLiteral> radixLiteral(const QString& text, qsizetype start, SrcPos pos) {
    const qsizetype n = text.size();
    qsizetype i = start + 1;
    if (i >= n) return std::nullopt;
    // When neither 'H' nor 'O' follows the '&', the digits are read as octal, so "&17" is 15.
    int base = 8;
    if (text[i].toUpper() == QLatin1Char('H')) {
        base = 16;
        ++i;
    } else if (text[i].toUpper() == QLatin1Char('O')) {
        ++i;
    }
    // Only ASCII characters count as digits. In octal an '8' or '9' simply ends the digit run.
    auto isDigit = [base](QChar c) {
        if (c.unicode() >= 128) return false;
        return base == 16 ? bool(isxdigit(c.toLatin1())) : c >= QLatin1Char('0') && c <= QLatin1Char('7');
    };
    const qsizetype digitsStart = i;
    while (i < n && isDigit(text[i]))
        ++i;
    // When there are no digits, as in "&O" alone or "&x", there is no literal and the caller
    // treats the '&' as an operator.
    if (i == digitsStart) return std::nullopt;
    bool ok = false;
    const qulonglong v = text.mid(digitsStart, i - digitsStart).toULongLong(&ok, base);
    // Values wider than 32 bits are rejected, for example "&H100000000".
    if (!ok || v > 0xFFFFFFFFULL) throw CompileError{cerr::InvalidNumber, pos, {}};
    const bool longSuffix = i < n && text[i] == QLatin1Char('&');
    if (longSuffix) ++i;
    // For example, "&H8000" has v = 0x8000 and no suffix, so it becomes int16 -32768, an Integer.
    // "&H8000&" stays 32768, a Long. "&H10000" is over 0xFFFF, so it becomes 65536, a Long.
    const int32_t value = (!longSuffix && v <= 0xFFFF) ? int16_t(uint16_t(v)) : int32_t(uint32_t(v));
    const Variant typed =
        value >= -32768 && value <= 32767 ? Variant::integer(int16_t(value)) : Variant(value);
    // The length runs from the '&' through any suffix, so "&H1F&" takes 5 characters.
    return RadixLiteral{typed, i - start};
}

// Integer literals take the smallest of Integer, Long, Double that holds them.
Variant integerLiteral(double v) {
    // The lexer reads the minus sign as an operator, so v is never negative here. For example,
    // 32767 is an Integer, 40000 is a Long and 3000000000 is a Double.
    if (v <= 32767) return Variant::integer(int16_t(v));
    if (v <= 2147483647.0) return Variant(int32_t(v));
    return Variant(v);
}

// The text of a one-character operator, shared by all its tokens; nullptr
// when `c` is no operator.
const QString* singleOperator(QChar c) {
    static const QString operators[] = {
        QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"),
        QStringLiteral("\\"), QStringLiteral("^"), QStringLiteral("&"), QStringLiteral("="),
        QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("("), QStringLiteral(")"),
        QStringLiteral(","), QStringLiteral("."), QStringLiteral(";"),
    };
    // The operator's first character is compared with c, in table order; the returned pointer
    // stays valid because the array is static.
    for (const QString& o : operators)
        if (o.front() == c) return &o;
    return nullptr;
}

// Any non-ASCII character counts as a possible capital, so such names always get a lower-cased
// copy.
bool hasNoUpperCase(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() >= 128 || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) return false;
    return true;
}

// A name in lower case: the name itself when it is, else a lower-cased copy
// kept in `store`.
QStringView lowerView(QStringView name, std::vector<QString>& store) {
    // An all-lower-case name is returned as it is, with no allocation. Otherwise the returned view
    // points at the copy just appended to store.
    if (hasNoUpperCase(name)) return name;
    return store.emplace_back(name.toString().toLower());
}

} // namespace

// The same ASCII test decides here, so text with any non-ASCII character always goes through
// toLower.
QString lowerCased(const QString& text) {
    return hasNoUpperCase(text) ? text : text.toLower();
}

QString lineOfText(const QString& text, int line) {
    // Line numbers below 1 have no text and give an empty result.
    if (line < 1) return {};
    const qsizetype n = text.size();
    qsizetype start = 0;
    int current = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        if (current == line) return text.mid(start, i - start);
        // A "\r\n" pair counts as a single break.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
        ++current;
    }
    // This returns the last line when it has no trailing break ("c" in the example above). A line
    // number past the end gives an empty string.
    return current == line ? text.mid(start) : QString();
}

// The list always ends in a Newline token followed by End, even for empty text, because of the
// final newline call.
TokenList tokenize(const QString& text) {
    TokenList list;
    std::vector<Token>& out = list.tokens;
    const qsizetype n = text.size();
    // The capacity is only a guess of one token per four characters. More tokens simply grow the
    // vector.
    out.reserve(size_t(n / 4) + 2);
    qsizetype i = 0;
    int line = 1;
    qsizetype lineStart = 0;
    bool space = false;
    // Columns are 1-based: the first character of a line is column 1.
    auto posAt = [&](qsizetype at) { return SrcPos{line, int(at - lineStart) + 1}; };
    // Adds a token and returns it for its text, lower-cased text and value.
    auto push = [&](Tok kind, qsizetype at) -> Token& {
        Token& tok = out.emplace_back();
        tok.kind = kind;
        tok.pos = posAt(at);
        // The blank flag belongs to exactly one token; it is cleared as soon as a token takes it.
        tok.spaceBefore = space;
        space = false;
        return tok;
    };
    auto newline = [&](qsizetype at, bool colon) {
        // Runs of statement ends collapse into one.
        if (out.empty() || out.back().kind != Tok::Newline || colon) {
            static const QString colonText = QStringLiteral(":"), lineText = QStringLiteral("\n");
            Token& tok = push(Tok::Newline, at);
            tok.text = colon ? colonText : lineText;
            tok.colon = colon;
        }
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            newline(i, false);
            // A "\r\n" pair is one break and advances the line count once.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            ++i;
            ++line;
            lineStart = i;
            continue;
        }
        // NBSP, NUL, vertical tab and form feed count as blanks, alongside space and tab.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0) || c == QChar(0) ||
            c == QChar(0x0B) || c == QChar(0x0C)) {
            ++i;
            space = true;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // The scan stops before the line break, so the next round still emits the Newline and
            // counts the line.
            while (i < n && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            newline(i, true);
            ++i;
            continue;
        }
        // A lone '_' that is not followed by a name character may start a line continuation.
        if (c == QLatin1Char('_') && (i + 1 >= n || !isIdentChar(text[i + 1]))) {
            // Line continuation: "_" then blanks up to the line end.
            qsizetype j = i + 1;
            while (j < n && (text[j] == QLatin1Char(' ') || text[j] == QLatin1Char('\t')))
                ++j;
            if (j < n && (text[j] == QLatin1Char('\r') || text[j] == QLatin1Char('\n'))) {
                if (text[j] == QLatin1Char('\r') && j + 1 < n && text[j + 1] == QLatin1Char('\n')) ++j;
                i = j + 1;
                ++line;
                lineStart = i;
                // The joined lines read as separated by a blank, and no Newline token is emitted.
                space = true;
                continue;
            }
            // A '_' followed by anything other than blanks and a line break, or a '_' at the very
            // end of the text, is an invalid character.
            throw CompileError{cerr::InvalidCharacter, posAt(i), {}};
        }
        if (isIdentStart(c)) {
            const qsizetype start = i;
            while (i < n && isIdentChar(text[i]))
                ++i;
            const QStringView word = QStringView(text).mid(start, i - start);
            // Names longer than 255 characters are rejected.
            if (word.size() > 255) throw CompileError{cerr::IdentifierTooLong, posAt(start), {}};
            // "Rem" starts a comment, except as a member name ("obj.Rem").
            const bool afterDot =
                !out.empty() && out.back().kind == Tok::Op && out.back().lower == QLatin1String(".");
            const QStringView lower = lowerView(word, list.lowered);
            // A "Rem" comment, matched in any case, skips to the line end just like an apostrophe
            // comment.
            if (!afterDot && lower == QLatin1String("rem")) {
                while (i < n && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
                    ++i;
                continue;
            }
            Token& tok = push(Tok::Ident, start);
            tok.text = word;
            tok.lower = lower;
            continue;
        }
        if (c == QLatin1Char('[')) {
            // A bracketed name may hold any character but "]" and line ends.
            const qsizetype start = i++;
            while (i < n && text[i] != QLatin1Char(']') && text[i] != QLatin1Char('\r') &&
                   text[i] != QLatin1Char('\n'))
                ++i;
            // A '[' with no ']' before the line end, or before the end of the text, is an error.
            // "[]" gives an empty name.
            if (i >= n || text[i] != QLatin1Char(']')) throw CompileError{cerr::ExpectedRBracket, posAt(start), {}};
            const QStringView word = QStringView(text).mid(start + 1, i - start - 1);
            ++i;
            Token& tok = push(Tok::Ident, start);
            tok.text = word;
            tok.lower = lowerView(word, list.lowered);
            tok.colon = true; // marks a bracketed name: never a keyword
            continue;
        }
        // A '.' followed by a digit starts a number unless it comes straight after a name or ')'
        // with no blank between. So "x.5" reads '.' as an operator, while "x .5" reads the number
        // 0.5.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit() &&
                            !(space == false && !out.empty() &&
                              (out.back().kind == Tok::Ident || out.back().lower == QLatin1String(")"))))) {
            const qsizetype start = i;
            bool isFloat = false;
            while (i < n && text[i].isDigit())
                ++i;
            if (i < n && text[i] == QLatin1Char('.')) {
                isFloat = true;
                ++i;
                while (i < n && text[i].isDigit())
                    ++i;
            }
            // An 'e' that is not followed by digits is an error, for example "1e" or "2ex".
            if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) ++j;
                if (j < n && text[j].isDigit()) {
                    isFloat = true;
                    i = j;
                    while (i < n && text[i].isDigit())
                        ++i;
                } else {
                    throw CompileError{cerr::InvalidNumber, posAt(start), {}};
                }
            }
            QString t = text.mid(start, i - start);
            // The text is normalised before parsing: ".5" becomes "0.5", "3." becomes "3.0", and
            // "1.e5" becomes "1.0e5" through the replace below.
            if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
            if (t.endsWith(QLatin1Char('.'))) t.append(QLatin1Char('0'));
            const auto v = parseDouble(QString(t).replace(QLatin1String(".e"), QLatin1String(".0e")));
            // A value that does not parse, or that overflows such as "1e400", is an invalid
            // number.
            if (!v || !std::isfinite(*v)) throw CompileError{cerr::InvalidNumber, posAt(start), {}};
            Token& tok = push(Tok::Number, start);
            tok.text = QStringView(text).mid(start, i - start);
            // A dot or exponent keeps the value a Double even when it is whole, as in "3.0" or
            // "1e3". Plain digits such as "5" go through integerLiteral.
            tok.value = isFloat ? Variant(*v) : integerLiteral(*v);
            continue;
        }
        if (c == QLatin1Char('&')) {
            // When no radix literal follows, control falls through and '&' becomes the
            // concatenation operator.
            if (auto literal = radixLiteral(text, i, posAt(i))) {
                Token& tok = push(Tok::Number, i);
                tok.text = QStringView(text).mid(i, literal->length);
                tok.value = std::move(literal->value);
                i += literal->length;
                continue;
            }
        }
        if (c == QLatin1Char('"')) {
            const qsizetype start = i++;
            QString s;
            for (;;) {
                // A string cannot cross a line break or run to the end of the text.
                if (i >= n || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'))
                    throw CompileError{cerr::UnterminatedString, posAt(start), {}};
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote inside a string stands for one quote character.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        s += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += text[i++];
            }
            Token& tok = push(Tok::String, start);
            // The token text keeps the surrounding quotes, while the value holds the content
            // without them.
            tok.text = QStringView(text).mid(start, i - start);
            tok.value = Variant(std::move(s));
            continue;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype start = i++;
            while (i < n && text[i] != QLatin1Char('#') && text[i] != QLatin1Char('\r') &&
                   text[i] != QLatin1Char('\n'))
                ++i;
            // A '#' with no closing '#' on the same line is a syntax error.
            if (i >= n || text[i] != QLatin1Char('#')) throw CompileError{cerr::Syntax, posAt(start), {}};
            const QString inner = text.mid(start + 1, i - start - 1);
            ++i;
            double d = 0;
            // The text between the marks, such as "1/2/2003" in "#1/2/2003#", must read as a date.
            if (!parseDateText(inner, d)) throw CompileError{cerr::Syntax, posAt(start), {}};
            Token& tok = push(Tok::Date, start);
            tok.text = QStringView(text).mid(start, i - start);
            tok.value = Variant::date(d);
            continue;
        }
        // Operators.
        // Two-character operators, with the reversed spellings read as the usual ones.
        struct TwoCharOperator {
            char first, second;
            QString op;
        };
        // For example, "=<" becomes "<=" and "><" becomes "<>". The token text is the usual
        // spelling, not the source characters.
        static const TwoCharOperator two[] = {
            {'<', '>', QStringLiteral("<>")}, {'<', '=', QStringLiteral("<=")}, {'>', '=', QStringLiteral(">=")},
            {'=', '<', QStringLiteral("<=")}, {'=', '>', QStringLiteral(">=")}, {'>', '<', QStringLiteral("<>")},
        };
        bool matched = false;
        // The two-character forms are tried before the single ones, so "<=" is not split into "<"
        // and "=".
        if (i + 1 < n) {
            for (const TwoCharOperator& o : two) {
                if (text[i] == QLatin1Char(o.first) && text[i + 1] == QLatin1Char(o.second)) {
                    Token& tok = push(Tok::Op, i);
                    tok.text = o.op;
                    tok.lower = o.op;
                    i += 2;
                    matched = true;
                    break;
                }
            }
        }
        if (matched) continue;
        if (const QString* o = singleOperator(c)) {
            Token& tok = push(Tok::Op, i);
            tok.text = *o;
            tok.lower = *o;
            ++i;
            continue;
        }
        throw CompileError{cerr::InvalidCharacter, posAt(i), {}};
    }
    // The final newline call makes the last statement end before End. It adds nothing if the last
    // token is already a Newline.
    newline(n, false);
    push(Tok::End, n);
    return list;
}

// ---- dates ----

namespace {

// Returns 1 to 12 for a month name, or 0 for no match.
int monthFromName(const QString& word) {
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString w = word.toLower();
    // Words shorter than three letters never match, for example "ja".
    if (w.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        const QString full = QDate(2000, m + 1, 1).toString(QStringLiteral("MMMM")).toLower();
        // The word must start with the three-letter abbreviation and also be exactly three
        // letters, one of the listed English names (including "sept"), or equal to the month's
        // long name as QDate formats it. So "janu" gives 0.
        if (w.startsWith(QLatin1String(names[m])) &&
            (w.size() == 3 ||
             QStringLiteral("january february march april may june july august september "
                            "october november december sept")
                 .split(QLatin1Char(' '))
                 .contains(w) ||
             full == w))
            return m + 1;
    }
    return 0;
}

int fullYear(int y, int digits) {
    // Years of one or two digits pivot at 30: "29" gives 2029 and "30" gives 1930. Longer years
    // are taken as written.
    if (digits <= 2) return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

} // namespace

bool parseDateText(const QString& input, double& oleDate) {
    // Runs of whitespace collapse to one space and the ends are trimmed, so the patterns below
    // need only single separators.
    QString t = input.simplified();
    if (t.isEmpty()) return false;
    // Time part.
    static const QRegularExpression timeRe(
        QStringLiteral("(?:^|\\s)(\\d{1,2})(?::(\\d{1,2}))(?::(\\d{1,2}))?\\s*(AM|PM|A|P)?$|(?:^|\\s)(\\d{1,"
                       "2})\\s*(AM|PM|A|P)$"),
        QRegularExpression::CaseInsensitiveOption);
    bool haveTime = false;
    double fraction = 0;
    auto m = timeRe.match(t);
    // The time part must come at the end: either h:m[:s] with an optional AM/PM, or an hour with
    // AM/PM, such as "3 PM".
    if (m.hasMatch()) {
        int h, mi = 0, s = 0;
        QString ampm;
        if (!m.captured(1).isEmpty()) {
            h = m.captured(1).toInt();
            mi = m.captured(2).toInt();
            s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
            ampm = m.captured(4).toUpper();
        } else {
            h = m.captured(5).toInt();
            ampm = m.captured(6).toUpper();
        }
        if (!ampm.isEmpty()) {
            // With AM or PM the hour must be 1 to 12. "12 AM" becomes 0, "12 PM" stays 12 and "3
            // PM" becomes 15.
            if (h < 1 || h > 12) return false;
            if (ampm.startsWith(QLatin1Char('P')) && h != 12) h += 12;
            if (ampm.startsWith(QLatin1Char('A')) && h == 12) h = 0;
        }
        if (h > 23 || mi > 59 || s > 59) return false;
        // For example, "3:05 PM" gives (15*3600 + 5*60) / 86400 = 54300/86400, about 0.6285.
        fraction = (h * 3600 + mi * 60 + s) / 86400.0;
        haveTime = true;
        // The matched time is cut off, and what remains is read as the date.
        t = t.left(m.capturedStart()).trimmed();
    }
    if (t.isEmpty()) {
        if (!haveTime) return false;
        // A time with no date is a bare fraction on day 0.
        oleDate = fraction;
        return true;
    }
    int y = 0, mo = 0, d = 0;
    static const QRegularExpression numeric(
        QStringLiteral("^(\\d{1,4})[/\\-.](\\d{1,2})(?:[/\\-.](\\d{1,4}))?$"));
    static const QRegularExpression dayMonthYear(
        QStringLiteral("^(\\d{1,2})[\\s\\-/]+([A-Za-z]+)\\.?[\\s\\-/,]+(\\d{1,4})$"));
    static const QRegularExpression monthDayYear(
        QStringLiteral("^([A-Za-z]+)\\.?[\\s\\-/]+(\\d{1,2})(?:[\\s,\\-/]+(\\d{1,4}))?$"));
    // Numeric dates have two or three parts separated by '/', '-' or '.'.
    if (auto dm = numeric.match(t); dm.hasMatch()) {
        const int a = dm.captured(1).toInt(), b = dm.captured(2).toInt();
        if (dm.captured(3).isEmpty()) {
            mo = a;
            d = b;
            // Two parts are read as month and day in the current year.
            y = QDate::currentDate().year();
        } else if (dm.captured(1).size() >= 3) {
            y = a;
            mo = b;
            d = dm.captured(3).toInt();
        } else {
            mo = a;
            d = b;
            y = fullYear(dm.captured(3).toInt(), int(dm.captured(3).size()));
            // A month over 12 swaps with a day of 12 or less, so "13/2/99" reads as 13 February
            // 1999.
            if (mo > 12 && d <= 12) std::swap(mo, d);
        }
    } else if (auto dm2 = dayMonthYear.match(t); dm2.hasMatch()) {
        d = dm2.captured(1).toInt();
        // An unknown month name gives 0, which the QDate validity check below rejects.
        mo = monthFromName(dm2.captured(2));
        y = fullYear(dm2.captured(3).toInt(), int(dm2.captured(3).size()));
    } else if (auto dm3 = monthDayYear.match(t); dm3.hasMatch()) {
        mo = monthFromName(dm3.captured(1));
        d = dm3.captured(2).toInt();
        y = dm3.captured(3).isEmpty() ? QDate::currentDate().year()
                                      : fullYear(dm3.captured(3).toInt(), int(dm3.captured(3).size()));
    } else {
        return false;
    }
    // For example, "1/2/0099" has a four-digit year of 99 and is rejected.
    if (y < 100 || y > 9999) return false;
    const QDate date(y, mo, d);
    if (!date.isValid()) return false;
    // Days are counted from 1899-12-30, so 2000-01-01 gives 36526.
    const double days = double(QDate(1899, 12, 30).daysTo(date));
    // Before that day the time is subtracted, so 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
    oleDate = days >= 0 ? days + fraction : days - fraction;
    return true;
}

} // namespace kx::vbs
