/*
 * Sits between callers and the ScriptSite. Each entry point first rejects a text with an unclosed
 * quote, clears the component host's error only when no script is running, runs the text, and then
 * calls afterRun so the idle hook fires once the site is no longer busy. Errors come back through
 * SiteError, which prefers the place a component recorded, and through ScriptError, which records
 * and traces them before redirecting, silencing or showing them. What reaches the log depends on
 * diagnostics mode, the full trace setting and the "Calc_" prefix.
 */
#include "ScriptRunner.h"

#include "ComponentHost.h"
#include "DataManager.h"
#include "ScriptText.h"
#include "core/messages/Messages.h"
#include "core/text/TextHelpers.h"
#include "core/values/ValueKind.h"
#include "platform/NumberText.h"

namespace kx {

namespace {

// Text of a value for the script log: numbers and strings as text, Null as "Null".
QString logValue(const Variant& v) {
    // Null is checked before the kind; every other kind, such as an object, logs as empty text.
    if (v.isNull()) return QStringLiteral("Null");
    switch (ValueKindOf(v)) {
    case vkDouble:
    case vkInteger:
    case vkString:
        return ValueToText(v);
    default:
        return {};
    }
}

} // namespace

TScriptRunner::TScriptRunner(ScriptSite& site, ComponentHost& components, const TScriptSettings& settings,
                             const TDataManager& dataBoards, TScriptLog& log)
    : site_(site)
    , components_(components)
    , settings_(settings)
    , dataBoards_(dataBoards)
    , log_(log) {}

bool TScriptRunner::rejectUnbalanced(const QString& text) {
    const int at = scripttext::UnclosedQuote(text, settings_.language);
    if (at < 0) return false;
    // Report where the open literal is, as the engine reports its errors.
    const int lineStart = int(text.lastIndexOf(QLatin1Char('\n'), at)) + 1;
    int lineEnd = int(text.indexOf(QLatin1Char('\n'), at));
    if (lineEnd < 0) lineEnd = int(text.size());
    // For «a=1\nb="x», the quote is at 6: lineStart is 4, lineEnd is 8, line is 2 and the reported
    // position is 3.
    const int line = int(text.left(at).count(QLatin1Char('\n'))) + 1;
    QString source = text.mid(lineStart, lineEnd - lineStart);
    // Drops the CR of a CRLF line end, so the shown source has no stray character.
    if (source.endsWith(QLatin1Char('\r'))) source.chop(1);
    ScriptError(line, scripttext::UnbalancedMessage(source), source, at - lineStart + 1);
    return true;
}

void TScriptRunner::afterRun() {
    if (!site_.Busy() && idle_) idle_();
}

bool TScriptRunner::Execute(const QString& text) {
    if (rejectUnbalanced(text)) return false;
    // A nested run from inside a busy script leaves the host's pending error in place.
    if (!site_.Busy()) components_.ClearError();
    const bool ok = site_.Execute(text, false);
    afterRun();
    return ok;
}

Variant TScriptRunner::evaluate(const QString& text) {
    if (rejectUnbalanced(text)) return Variant::null();
    if (!site_.Busy()) components_.ClearError();
    Variant v = site_.Evaluate(text);
    afterRun();
    return v;
}

bool TScriptRunner::EvalExpr(const QString& expr, Variant& value) {
    value = Variant::null();
    if (expr.trimmed().isEmpty()) return false;
    if (rejectUnbalanced(expr)) return false;
    if (settings_.optionExplicit) {
        // Declaring s_ under Option Explicit makes any undefined name in the expression an error.
        // The value is then read back by a separate evaluation of s_.
        const QString text =
            settings_.IsJScript()
                ? QStringLiteral("var s_;\r\ns_ = ") + expr + QStringLiteral("\r\n;\r\n")
                : QStringLiteral("Option Explicit\r\ndim s_\r\ns_ = ") + expr + QStringLiteral("\r\n");
        // The wrapped text is checked again, because the wrapper adds text around the expression.
        if (rejectUnbalanced(text)) return false;
        if (!site_.Busy()) components_.ClearError();
        // A reload the expression asked for (it opened a board) waits until s_ is read.
        if (!site_.Execute(text, false)) {
            afterRun();
            return false;
        }
        value = evaluate(QStringLiteral("s_"));
    } else {
        value = evaluate(expr);
    }
    // A Null result counts as failure even when the expression ran.
    return !value.isNull();
}

bool TScriptRunner::EvalQuiet(const QString& expr, Variant& value) {
    const bool ok = EvalExpr(expr, value);
    if (DiagnosticsMode()) log_.Append(QStringLiteral("# ") + expr);
    return ok;
}

void TScriptRunner::EvalShow(const QString& expr, Variant& value) {
    EvalExpr(expr, value);
    // Expressions starting with "Calc_." are logged only in diagnostics mode.
    if (expr.startsWith(QStringLiteral("Calc_.")) && !DiagnosticsMode()) return;
    log_.Append(expr + QStringLiteral(" = ") + logValue(value));
}

bool TScriptRunner::AssignNumber(const QString& name, double value) {
    // Non-identifiers and data board names take the general text path, where a board name goes
    // through SetData and a bad name is reported.
    if (!IsIdentifier(name) || dataBoards_.IndexOfBoard(name) >= 0) return AssignVar(name, roundTripFloat(value));
    if (DiagnosticsMode()) log_.Append(QStringLiteral(": ") + name + QStringLiteral(" = ") + roundTripFloat(value));
    if (!site_.Busy()) components_.ClearError();
    const bool ok = site_.AssignNumber(name, value);
    afterRun();
    return ok;
}

bool TScriptRunner::AssignVar(const QString& name, const QString& valueText) {
    const bool js = settings_.IsJScript();
    const QString end = js ? QStringLiteral(";") : QString();
    const bool diag = DiagnosticsMode();
    auto run = [&](const QString& statement) {
        if (diag) log_.Append(QStringLiteral(": ") + statement);
        return Execute(statement);
    };
    if (!IsIdentifier(name)) {
        ScriptError(0, QStringLiteral("\"%1\" is not a valid variable name").arg(name),
                    name + QStringLiteral(" = ") + valueText, 1);
        return false;
    }
    if (rejectUnbalanced(valueText)) return false;
    // The "call" keyword is needed in VBScript to run SetData with a parenthesised argument list
    // as a statement.
    if (const int board = dataBoards_.IndexOfBoard(name); board >= 0)
        // The board's own spelling: JScript's names are case-sensitive.
        return run((js ? QString() : QStringLiteral("call ")) + dataBoards_.BoardName(board) +
                   QStringLiteral(".SetData(") + valueText + QStringLiteral(")") + end);
    // The declaration runs as a statement of its own, and its result is ignored.
    if (settings_.explicitDeclarations) run((js ? QStringLiteral("var ") : QStringLiteral("dim ")) + name + end);
    QString statement = name + QStringLiteral(" = ") + valueText + end;
    // A rule is held to the same explicitness as an expression: a name it
    // uses that nothing defines is an error, not an Empty that computes as 0.
    // (JScript raises that by itself.)
    if (settings_.optionExplicit && !js)
        statement = QStringLiteral("Option Explicit\r\ndim ") + name + QStringLiteral("\r\n") + statement;
    if (run(statement)) return true;
    // No value: Null in VBScript; in JScript undefined, which makes the lines
    // that use it NaN rather than computing with 0 as null would.
    run(name + (js ? QStringLiteral(" = undefined;") : QStringLiteral(" = Null")));
    return false;
}

bool TScriptRunner::ExecScript(const QString& text) {
    // Trace notes are logged only with diagnostics mode and full trace both on, and they never
    // run.
    if (text.startsWith(QLatin1Char('!'))) {
        if (DiagnosticsMode() && fullTrace_) log_.Append(text);
        return false;
    }
    const bool ok = Execute(text);
    if (!text.startsWith(QStringLiteral("Calc_.")) || DiagnosticsMode()) log_.Append(text);
    return ok;
}

void TScriptRunner::SiteError(int line, const QString& description, const QString& sourceLine, int position) {
    // An error taken from the host, matched by its description, replaces the site's place with the
    // component's own line, source and position.
    if (auto e = components_.TakeError(description)) {
        ScriptError(e->line, e->description, e->sourceLine, e->position);
        return;
    }
    ScriptError(line, description, sourceLine, position);
}

void TScriptRunner::ScriptError(int line, const QString& description, const QString& sourceLine, int position) {
    lastError_ = description + QStringLiteral(" in \"") + sourceLine + QStringLiteral("\"");
    TraceLog(QStringLiteral("Script error: %1 -> %2 (line %3, position %4)")
                 .arg(description, sourceLine)
                 .arg(line)
                 .arg(position));
    // The redirect takes precedence over silence, the line offset and the message box, but
    // lastError_ and the trace are recorded in every case.
    if (redirect_) {
        redirect_(line, description, sourceLine, position);
        return;
    }
    if (silentErrors_) return;
    if (line > programLineOffset_) line -= programLineOffset_;
    QString text = description.isEmpty() ? QStringLiteral("Undefined script error") : description;
    if (!sourceLine.isEmpty()) text += QStringLiteral("\n-> ") + sourceLine;
    text += QStringLiteral("\n\nAt line:") + QString::number(line) + QStringLiteral(" pos:") +
            QString::number(position);
    ShowMsg(text);
}

} // namespace kx
