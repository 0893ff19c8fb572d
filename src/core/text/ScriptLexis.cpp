/*
 * A table-driven scanner that cuts script text into code, literal and comment spans. Each language
 * is one static ScriptLexis built from its Rules. Scan asks commentAt and then the quote rules at
 * each position, and fills the gaps with code spans, so the spans cover the text in order without
 * overlap. UnclosedQuote, CodeEnd and NotCode are all read off that single Scan.
 */
#include "ScriptLexis.h"

#include <algorithm>

namespace kx {

namespace {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The index of the first CR or LF at or after i, or the text's length when there is none.
int lineEndFrom(const QString& t, int i) {
    while (i < t.size() && !isLineEnd(t[i]))
        ++i;
    return i;
}

} // namespace

const ScriptLexis& ScriptLexis::VBScript() {
    // Each lexis is a function-local static built on first use and shared by every caller; the
    // fields follow the order of Rules.
    static const ScriptLexis lexis({QStringLiteral("\""), {}, true, false, QStringLiteral("'"), true, false, {}});
    return lexis;
}

const ScriptLexis& ScriptLexis::JScript() {
    static const ScriptLexis lexis(
        {QStringLiteral("\"'`"), QStringLiteral("`"), false, true, QStringLiteral("//"), false, true, {}});
    return lexis;
}

const ScriptLexis& ScriptLexis::Tokens() {
    static const ScriptLexis lexis(
        {QStringLiteral("\"'"), QStringLiteral("\"'"), true, false, {}, false, false, QLatin1Char('\'')});
    return lexis;
}

const ScriptLexis& ScriptLexis::OfLanguage(ScriptLanguage language) {
    // Every language other than JScript gets the VBScript rules.
    return language == ScriptLanguage::JScript ? JScript() : VBScript();
}

// «Rem» as a statement: first on its line or after ":", then a blank or the line end.
bool ScriptLexis::remAt(const QString& t, int i) const {
    // Most characters are no "r": decide those before comparing a word.
    if (!rules_.remStatements || t[i].toLower() != QLatin1Char('r') ||
        QStringView(t).mid(i, 3).compare(QLatin1String("rem"), Qt::CaseInsensitive) != 0)
        return false;
    // Rem must be followed by whitespace or the end of the text, so "Remark" does not start a
    // comment.
    const int after = i + 3;
    if (after < t.size() && !t[after].isSpace()) return false;
    int before = i - 1;
    while (before >= 0 && (t[before] == QLatin1Char(' ') || t[before] == QLatin1Char('\t')))
        --before;
    // Spaces and tabs before Rem are skipped, so "x = 1: Rem note" is a comment while "x = rem" is
    // not.
    return before < 0 || isLineEnd(t[before]) || t[before] == QLatin1Char(':');
}

// The length of the comment opener at i (0 when none); fills the comment's span.
int ScriptLexis::commentAt(const QString& t, int i, Span& span) const {
    const QString& line = rules_.lineComment;
    // The first character is compared before the substring, which rejects most positions cheaply.
    const bool lineComment = !line.isEmpty() && t[i] == line[0] && QStringView(t).mid(i, line.size()) == line;
    if (lineComment || remAt(t, i)) {
        // A line comment stops before the CR or LF, leaving the line end to the following code
        // span.
        span = {Kind::Comment, i, lineEndFrom(t, i), true, true};
        // The return value only signals that a comment was found; the span's end is what moves the
        // scan forward.
        return 1;
    }
    if (rules_.blockComments && t[i] == QLatin1Char('/') && QStringView(t).mid(i, 2) == QLatin1String("/*")) {
        const int close = int(t.indexOf(QLatin1String("*/"), i + 2));
        // An unclosed block comment runs to the end of the text and counts as running to the line
        // end, so CodeEnd cuts there too.
        span = close < 0 ? Span{Kind::Comment, i, int(t.size()), false, true}
                         : Span{Kind::Comment, i, close + 2, true, false};
        return 1;
    }
    return 0;
}

ScriptLexis::Span ScriptLexis::literalAt(const QString& t, int i) const {
    const QChar quote = t[i];
    // A literal may cross a line end only when its quote is listed as multi-line.
    const bool multiLine = rules_.multiLineQuotes.contains(quote);
    const int n = int(t.size());
    for (int k = i + 1; k < n; ++k) {
        const QChar c = t[k];
        // A single-line literal cut off by a line end is unclosed and ends before the line end.
        if (!multiLine && isLineEnd(c)) return {Kind::Literal, i, k, false};
        if (rules_.backslashEscapes && c == QLatin1Char('\\')) {
            // The escaped character is skipped, so \" does not close the literal; a backslash at
            // the very end steps past the text and leaves the literal unclosed.
            ++k;
            continue;
        }
        if (c != quote) continue;
        // In "a""b" the doubled quote is skipped as a pair, and only the final quote closes the
        // literal.
        if (rules_.doubledQuotes && k + 1 < n && t[k + 1] == quote) {
            ++k;
            continue;
        }
        return {Kind::Literal, i, k + 1, true};
    }
    // Running off the end of the text leaves the literal unclosed up to the text's length.
    return {Kind::Literal, i, n, false};
}

std::vector<ScriptLexis::Span> ScriptLexis::Scan(const QString& t) const {
    std::vector<Span> spans;
    const int n = int(t.size());
    int codeStart = 0;
    // Emits the code run before the span, then the span itself, and moves codeStart past the span.
    auto push = [&](Span span) {
        if (span.start > codeStart) spans.push_back({Kind::Code, codeStart, span.start});
        codeStart = span.end;
        spans.push_back(span);
    };
    int i = 0;
    while (i < n) {
        Span span;
        if (commentAt(t, i, span)) {
            push(span);
        } else if (rules_.quotes.contains(t[i])) {
            span = literalAt(t, i);
            // Only the Tokens lexis sets unclosedComment; the other lexes leave it as a null
            // QChar, which opens no literal.
            if (!span.closed && t[i] == rules_.unclosedComment) span = {Kind::Comment, i, n, true, true};
            push(span);
        } else {
            ++i;
            continue;
        }
        // Scanning resumes after the span, and max guarantees that each step moves at least one
        // character forward.
        i = std::max(span.end, i + 1);
    }
    // Code after the last span, or the whole text when there were no spans.
    if (n > codeStart) spans.push_back({Kind::Code, codeStart, n});
    return spans;
}

int ScriptLexis::UnclosedQuote(const QString& text) const {
    for (const Span& s : Scan(text))
        if (s.kind == Kind::Literal && !s.closed) return s.start;
    return -1;
}

int ScriptLexis::CodeEnd(const QString& line) const {
    // This includes an unclosed block comment, which Scan marks as running to the line end.
    for (const Span& s : Scan(line))
        if (s.kind == Kind::Comment && s.toLineEnd) return s.start;
    return int(line.size());
}

std::vector<bool> ScriptLexis::NotCode(const QString& text) const {
    // Quotes and comment openers lie inside their spans, so they are marked as not code too.
    std::vector<bool> mask(size_t(text.size()), false);
    for (const Span& s : Scan(text))
        if (s.kind != Kind::Code)
            for (int k = s.start; k < s.end; ++k)
                mask[size_t(k)] = true;
    return mask;
}

} // namespace kx
