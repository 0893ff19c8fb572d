#include "ScriptText.h"

namespace kx::scripttext {

namespace {

// The index of the quote that opens a string literal left unclosed; −1 when
// every literal is closed.
int unclosedVBScript(const QString& t) {
    const int n = int(t.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('\'')) { // a comment runs to the end of the line
            while (i < n && t[i] != QLatin1Char('\n') && t[i] != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('"')) {
            const int start = i++;
            for (;; ++i) {
                if (i >= n || t[i] == QLatin1Char('\n') || t[i] == QLatin1Char('\r')) return start;
                if (t[i] == QLatin1Char('"')) {
                    if (i + 1 < n && t[i + 1] == QLatin1Char('"')) {
                        ++i; // a doubled quote stands for one inside the literal
                        continue;
                    }
                    break;
                }
            }
        }
    }
    return -1;
}

int unclosedJScript(const QString& t) {
    const int n = int(t.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('/') && i + 1 < n && t[i + 1] == QLatin1Char('/')) {
            while (i < n && t[i] != QLatin1Char('\n') && t[i] != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && t[i + 1] == QLatin1Char('*')) {
            const int end = int(t.indexOf(QStringLiteral("*/"), i + 2));
            if (end < 0) return -1; // the engine reports an open comment itself
            i = end + 1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            const int start = i++;
            for (;; ++i) {
                if (i >= n) return start;
                if (c != QLatin1Char('`') && (t[i] == QLatin1Char('\n') || t[i] == QLatin1Char('\r')))
                    return start;
                if (t[i] == QLatin1Char('\\')) {
                    ++i;
                    continue;
                }
                if (t[i] == c) break;
            }
        }
    }
    return -1;
}

} // namespace

int UnclosedQuote(const QString& text, int languageCode) {
    return languageCode == 2 ? unclosedJScript(text) : unclosedVBScript(text);
}

bool QuotesBalanced(const QString& text, int languageCode) {
    return UnclosedQuote(text, languageCode) < 0;
}

QString UnbalancedMessage(const QString& text) {
    return QStringLiteral("Unterminated string constant: the quotes of \"%1\" are not balanced")
        .arg(text.trimmed());
}

QString Quote(const QString& text, int languageCode) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (languageCode == 2) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('"')) out += QLatin1Char('\\');
            if (c == QLatin1Char('\n')) {
                out += QStringLiteral("\\n");
                continue;
            }
            if (c == QLatin1Char('\r')) {
                out += QStringLiteral("\\r");
                continue;
            }
        } else if (c == QLatin1Char('"')) {
            out += QLatin1Char('"');
        }
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace kx::scripttext
