/*
 * Thin wrappers over the language's ScriptLexis that find an unclosed string literal, word the
 * error message for it, and build a string literal for VBScript or JScript.
 */
#include "ScriptText.h"

#include "core/text/ScriptLexis.h"

namespace kx::scripttext {

int UnclosedQuote(const QString& text, ScriptLanguage language) {
    return ScriptLexis::OfLanguage(language).UnclosedQuote(text);
}

bool QuotesBalanced(const QString& text, ScriptLanguage language) {
    // UnclosedQuote gives −1 exactly when every literal closes.
    return UnclosedQuote(text, language) < 0;
}

QString UnbalancedMessage(const QString& text) {
    return QStringLiteral("Unterminated string constant: the quotes of \"%1\" are not balanced")
        .arg(text.trimmed());
}

// JScript escapes backslash and double quote with a backslash and writes CR and LF as \r and \n;
// every other language only doubles the double quote, so a"b becomes "a\"b" in JScript and "a""b"
// otherwise.
QString Quote(const QString& text, ScriptLanguage language) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (language == ScriptLanguage::JScript) {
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
