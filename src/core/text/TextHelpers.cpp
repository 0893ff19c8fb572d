/*
 * Small text checks and transforms. These cover number and identifier tests, cutting comments and
 * splitting text into tokens with ScriptLexis::Tokens, and hints of the form "short|long\nrest".
 * They also split lists and escape or unescape a few XML characters. Literals and comments are
 * found only through the shared scanner, so the tokenizer and CutComment agree on what a string
 * is.
 */
#include "TextHelpers.h"

#include "ScriptLexis.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace kx {

namespace {

// Every character is an ASCII digit or one of `allowed`.
bool onlyChars(const QString& text, QLatin1String allowed) {
    // Only ASCII digits pass as digits, and any character above 127 is refused before the allowed
    // set is consulted.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') continue;
        if (u > 127 || !allowed.contains(QLatin1Char(char(u)))) return false;
    }
    return true;
}

bool isIdentStart(QChar c) {
    return c.isLetter();
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

bool IsIntText(const QString& text) {
    // The filter refuses blanks and letters before parsing, and the parsed value must then lie in
    // the signed 32-bit range.
    if (text.isEmpty() || !onlyChars(text, QLatin1String("+-"))) return false;
    const auto v = parseInteger(text);
    return v && *v >= INT32_MIN && *v <= INT32_MAX;
}

bool IsFloatText(const QString& text) {
    // Only digits, signs, the point and E pass the filter, so words such as "inf" or "nan" are
    // refused whatever parseDouble would accept.
    if (text.isEmpty() || !onlyChars(text, QLatin1String("+-.Ee"))) return false;
    return parseDouble(text).has_value();
}

bool IsIdentifier(const QString& text) {
    // An identifier starts with a letter, not an underscore, continues with letters, digits or
    // underscores, and has at most 255 characters.
    if (text.isEmpty() || text.size() > 255 || !isIdentStart(text[0])) return false;
    for (QChar c : text)
        if (!isIdentChar(c)) return false;
    return true;
}

bool IsValidName(const QString& text) {
    // Only the first dot splits the name, so "a.b.c" fails because "b.c" is not an identifier.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) return IsIdentifier(text);
    return IsIdentifier(text.left(dot)) && IsIdentifier(text.mid(dot + 1));
}

bool CutComment(QString& text) {
    // Gives true when the text has no comment; otherwise truncates the text at the comment,
    // keeping any spaces before it, and gives false. In x = 'a' ' note the cut falls at the second
    // apostrophe.
    const int end = ScriptLexis::Tokens().CodeEnd(text);
    if (end == text.size()) return true;
    text.truncate(end);
    return false;
}

QStringList TokenizeText(const QString& input) {
    QString text = input.trimmed();
    QStringList tokens;
    if (text.isEmpty()) return tokens;
    CutComment(text);
    // Trimmed again so that spaces left before a cut comment form no trailing text.
    text = text.trimmed();
    // The text is scanned once, and each literal is then looked up by its start index.
    const std::vector<ScriptLexis::Span> literals = ScriptLexis::Tokens().Scan(text);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        qsizetype start = i;
        // Tokens may start with an underscore here, although IsIdentifier requires a letter.
        if (isIdentStart(c) || c == QLatin1Char('_')) {
            while (i < n && isIdentChar(text[i]))
                ++i;
        } else if (c.isDigit()) {
            // Digits and dots run together, so "1.2.3" is one token.
            while (i < n && (text[i].isDigit() || text[i] == QLatin1Char('.')))
                ++i;
            // An exponent belongs to the number.
            if (i + 1 < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E')) &&
                (text[i + 1].isDigit() ||
                 ((text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-')) && i + 2 < n &&
                  text[i + 2].isDigit()))) {
                // "2e-5" is one token, but in "2e" or "2e+" the e begins a new identifier token.
                i += 2;
                while (i < n && text[i].isDigit())
                    ++i;
            }
        } else if (const auto literal = std::find_if(
                       literals.begin(), literals.end(),
                       [&](const ScriptLexis::Span& s) { return s.kind == ScriptLexis::Kind::Literal && s.start == i; });
                   literal != literals.end()) {
            // The whole literal, quotes included, becomes one token, even when it is unclosed and
            // runs to the end of the text.
            i = literal->end;
        } else {
            // Any other character is a token of its own, so "<=" gives "<" and "=".
            ++i;
        }
        tokens << text.mid(start, i - start);
    }
    return tokens;
}

QString RemoveMarks(const QString& text) {
    QString out = text;
    out.remove(QChar(Pilcrow));
    return out;
}

namespace {

struct HintParts {
    QString shortHint, longHint, rest;
};

// "Save|Saves the file\nmore" splits into "Save", "Saves the file" and "more"; the rest is
// trimmed.
HintParts splitHint(const QString& hint) {
    HintParts p;
    QString first = hint;
    const qsizetype nl = hint.indexOf(QLatin1Char('\n'));
    if (nl >= 0) {
        first = hint.left(nl);
        p.rest = hint.mid(nl + 1).trimmed();
    }
    if (first.endsWith(QLatin1Char('\r'))) first.chop(1);
    const qsizetype bar = first.indexOf(QLatin1Char('|'));
    // Without a bar the first line is both the short and the long hint.
    p.shortHint = bar < 0 ? first : first.left(bar);
    p.longHint = bar < 0 ? first : first.mid(bar + 1);
    return p;
}

} // namespace

QString HintPart(int part, const QString& hint) {
    // An empty hint, or a part other than 0, 1 or 2, gives an empty string.
    if (hint.isEmpty()) return {};
    const HintParts p = splitHint(hint);
    switch (part) {
    case 0:
        return p.shortHint;
    case 1:
        return p.longHint;
    case 2:
        return p.rest;
    default:
        return {};
    }
}

QString SetHintPart(int part, const QString& hint, const QString& text) {
    HintParts p = hint.isEmpty() ? HintParts{} : splitHint(hint);
    const QString value = text.trimmed();
    if (part == 0)
        p.shortHint = value;
    else if (part == 1)
        p.longHint = value;
    else if (part == 2)
        p.rest = value;
    // Always writes the full form: setting part 0 of "Open" to "O" gives "O|Open\n", because a
    // hint without a bar counts as both short and long.
    return p.shortHint + QLatin1Char('|') + p.longHint + QLatin1Char('\n') + p.rest;
}

QString FirstLine(const QString& text) {
    // The text is trimmed first, so leading blank lines are skipped.
    const QString t = text.trimmed();
    const qsizetype nl = t.indexOf(QLatin1Char('\n'));
    QString line = nl < 0 ? t : t.left(nl);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return line;
}

QStringList SplitList(const QString& text) {
    // The text is lowercased but the parts are not trimmed, so "a, b" gives "a" and " b".
    return text.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

int IndexOfText(const QString& text, const QStringList& values) {
    // The first value that matches ignoring case, or −1 when none does.
    for (int i = 0; i < values.size(); ++i)
        if (values[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString XmlEscape(const QString& text) {
    QString s = text.trimmed();
    // Only an ampersand followed by a space is escaped, so an existing entity such as "&lt;" is
    // left as it is.
    s.replace(QLatin1String("& "), QLatin1String("&amp; "));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s;
}

QString XmlUnescape(const QString& text) {
    // Like XmlEscape, the text is trimmed first, and only the four forms XmlEscape writes are
    // turned back.
    QString s = text.trimmed();
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp; "), QLatin1String("& "));
    return s;
}

} // namespace kx
