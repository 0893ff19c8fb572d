/*
 * Wraps the port's script calls so that any exception becomes an error outcome instead of reaching
 * the event loop, turns outcomes into log lines, and keeps the evaluator's history with the newest
 * entry first.
 */
#include "BoardBrowserConsole.h"

#include <exception>

namespace kx {

namespace {
// A host call from an event handler: nothing may escape into the event loop.
template <typename Call> TScriptOutcome guarded(Call&& call) {
    try {
        return call();
    } catch (const std::exception& e) {
        return {false, QString::fromStdString(e.what())};
    } catch (...) {
        return {false, QStringLiteral("Unknown error")};
    }
}
} // namespace

TScriptOutcome EvaluateSafely(IBrowserPort& port, const QString& text) {
    return guarded([&] { return port.Evaluate(text); });
}

TScriptOutcome ReloadSafely(IBrowserPort& port) {
    return guarded([&] { return port.ReloadBoards(); });
}

QString EvalLogLine(const QString& text, const TScriptOutcome& outcome) {
    // For example, > 1+1 = 2; a failure without text gets a fixed reason, so nothing after error -
    // is ever blank.
    if (outcome.Ok) return QStringLiteral("> ") + text + QStringLiteral(" = ") + outcome.Text;
    return QStringLiteral("> ") + text + QStringLiteral(" : error - ") +
           (outcome.Text.isEmpty() ? QStringLiteral("the expression could not be evaluated") : outcome.Text);
}

QString ReloadLogLine(const TScriptOutcome& outcome) {
    if (outcome.Ok) return {};
    return QStringLiteral("Reload failed - ") +
           (outcome.Text.isEmpty() ? QStringLiteral("the script host gave no reason") : outcome.Text);
}

bool PushHistory(QStringList& history, const QString& text) {
    // A blank text, or one equal to the newest entry, leaves the history unchanged; comparison is
    // exact, so a text that differs only in case becomes a new entry.
    if (text.trimmed().isEmpty() || (!history.isEmpty() && history.first() == text)) return false;
    history.removeAll(text); // an older entry moves up rather than standing twice
    history.prepend(text);
    return true;
}

} // namespace kx
