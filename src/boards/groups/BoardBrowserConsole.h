#pragma once
// The board browser's script page apart from its widgets: what it asks of
// the script host, the lines it logs and the evaluator's history.

#include <QString>
#include <QStringList>

namespace kx {

class TInnerObj;

// What a call into the script host gave: the result's text, or the error.
struct TScriptOutcome {
    bool Ok = false;
    QString Text;
};

// What the board browser needs from outside; the window answers over the
// real script host and options.
class IBrowserPort {
public:
    virtual ~IBrowserPort() = default;
    virtual TScriptOutcome Evaluate(const QString& text) = 0;
    // Reloads all boards into the script host (a reinitialization).
    virtual TScriptOutcome ReloadBoards() = 0;
    // The host's global object of that name (case-blind); null when none.
    virtual const TInnerObj* GlobalObject(const QString& name) const = 0;
    // The option that has the log follow the host while its page is hidden.
    virtual bool ShowChange() const = 0;
};

// Runs `text` through the port, turning any exception into an error outcome.
TScriptOutcome EvaluateSafely(IBrowserPort& port, const QString& text);
TScriptOutcome ReloadSafely(IBrowserPort& port);

// "> text = result", or the error.
QString EvalLogLine(const QString& text, const TScriptOutcome& outcome);
// The line logged after a reload: empty when it went well.
QString ReloadLogLine(const TScriptOutcome& outcome);

// Puts `text` first in the history unless it is already first; false when
// nothing changed (also for a blank text).
bool PushHistory(QStringList& history, const QString& text);

// Whether a line reaches the log: while its page shows, or always with ShowChange.
inline bool LogTakesLine(bool pageShown, bool showChange) {
    return pageShown || showChange;
}

} // namespace kx
