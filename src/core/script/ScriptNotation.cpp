/*
 * Turns a formula's short notation into script text in two passes that do not depend on each
 * other. TokenizeScript scans the line through the highlighter, with its comment cut off, and
 * joins «A.B» pairs of function words. TranslateFunctions rewrites each standalone short function
 * name as BoardName.Name from the function registry and then joins the token texts back together.
 * TranslateBlocks rewrites «Board[...]» for each data board name into a SubM call, using the
 * language's lexis to skip literals and comments. Both read the language from the shared settings,
 * and tokenizing needs a highlighter to be set first.
 */
#include "ScriptNotation.h"

#include "BoardRegistries.h"
#include "ScriptText.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/messages/Messages.h"
#include "core/text/ScriptLexis.h"

namespace kx {

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

TScriptTokens TScriptNotation::TokenizeScript(const QString& input) const {
    TScriptTokens out;
    if (!highlighter_) return out;
    // Only the code before the language's comment is scanned, and it is trimmed, so token
    // positions count from the trimmed text and not from the input.
    const QString line = input.left(ScriptLexis::OfLanguage(settings_.language).CodeEnd(input)).trimmed();
    for (const TSynToken& t : highlighter_->ScanLine(line))
        out.push_back({t.Text, t.Start + 1, int(t.Text.size()), t.Kind});
    // «A.B» of two function words is one function token.
    for (size_t i = 0; i + 2 < out.size(); ++i) {
        if (out[i].Kind == tkFunction && out[i + 1].Text == QLatin1String(".") &&
            out[i + 2].Kind == tkFunction) {
            out[i].Text += out[i + 1].Text + out[i + 2].Text;
            out[i].Length = int(out[i].Text.size());
            // Removes the "." and the second word. The loop then moves past the merged token, so
            // in «A.B.C» only «A.B» is joined.
            out.erase(out.begin() + long(i) + 1, out.begin() + long(i) + 3);
        }
    }
    return out;
}

QString TScriptNotation::TranslateFunctions(const QString& text) const {
    // Without a highlighter there are no tokens: leave the text alone
    // rather than return nothing.
    if (!highlighter_) return text;
    const TFuncManager& funcs = boards_.Functions();
    TScriptTokens tokens = TokenizeScript(text);
    for (size_t i = 0; i < tokens.size(); ++i) {
        TScriptToken& t = tokens[i];
        if (t.Kind != tkFunction) continue;
        // A function word after a dot is already qualified by its object and is left as it is.
        if (i > 0 && tokens[i - 1].Text == QLatin1String(".")) continue;
        const TFnRef* ref = funcs.FindShort(t.Text);
        // Names the registry does not know, and the VBScript built-in functions, stay
        // untranslated.
        if (!ref || TSynVBScriptSyn::IsInternalFunction(t.Text)) continue;
        const auto inner = ref->Board->Inner();
        // A slot marked FullSyntax means the short name is ambiguous, so only «Brd.Fn» is
        // accepted.
        if (inner && inner->Fn(ref->Slot).FullSyntax)
            throw EM(QStringLiteral("Duplicated function name \"") + t.Text + QStringLiteral("\".") +
                     QStringLiteral("\n") + QStringLiteral("Use full syntax: Brd.Fn"));
        // For example, a short name found in the registry becomes the board's name, a dot and the
        // function's registered name.
        t.Text = ref->BoardName + QLatin1Char('.') + ref->Name;
    }
    // The line is rebuilt from the token texts only, so the comment cut off by TokenizeScript does
    // not come back.
    QString out;
    for (const TScriptToken& t : tokens)
        out += t.Text;
    return out;
}

QString TScriptNotation::TranslateBlocks(const QString& input) const {
    const ScriptLanguage language = settings_.language;
    // Raises before any rewrite, because the literal map used below is built from the quotes.
    if (!scripttext::QuotesBalanced(input, language)) throw EM(scripttext::UnbalancedMessage(input));
    const TDataManager& data = boards_.Data();
    QString text = input;
    QStringList done;
    for (int b = 0; b < data.Count(); ++b) {
        const QString name = data.BoardName(b);
        // Board names compare without case, so a name listed twice is rewritten only once.
        if (done.contains(name, Qt::CaseInsensitive)) continue;
        done.append(name);
        const QString open = name + QLatin1Char('[');
        int from = 0;
        for (;;) {
            // The literal map is rebuilt on each pass, because every replacement changes the
            // text's length and adds a quoted literal of its own.
            const auto inside = ScriptLexis::OfLanguage(language).NotCode(text);
            int at = int(text.indexOf(open, from, Qt::CaseInsensitive));
            // Only the whole name outside literals and comments: «xTab[» is no «Tab[».
            while (at >= 0 && (inside[size_t(at)] ||
                               (at > 0 && (isWordChar(text[at - 1]) || text[at - 1] == QLatin1Char('.')))))
                at = int(text.indexOf(open, at + 1, Qt::CaseInsensitive));
            if (at < 0) break;
            const int bracket = at + int(name.size());
            // The first ']' outside literals closes the block, and nested brackets are not
            // matched. In «Tab[A1:B3]*2», at is 0, bracket is 3 and close is 9, so the content is
            // «A1:B3».
            int close = int(text.indexOf(QLatin1Char(']'), bracket + 1));
            while (close >= 0 && inside[size_t(close)])
                close = int(text.indexOf(QLatin1Char(']'), close + 1));
            // With no closing bracket, the search for this board stops and the rest of the text
            // stays as it is.
            if (close < 0) break;
            const QString content = text.mid(bracket + 1, close - bracket - 1);
            // The board's own spelling: JScript's names are case-sensitive.
            const QString call =
                name + QStringLiteral(".SubM(") + scripttext::Quote(content, language) + QLatin1Char(')');
            text.replace(at, close - at + 1, call);
            // The search resumes after the inserted call, so the call's quoted content is not
            // scanned again.
            from = at + int(call.size());
        }
    }
    return text;
}

} // namespace kx
