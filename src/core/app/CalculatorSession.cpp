/*
 * Builds and drives one calculator. The constructor wires the board manager, its port, the
 * workspace environment, the workspace and the project file together in a fixed order. Calculate
 * runs Analyze, then Evaluate, then adds an undo record. The undo log is created on first use, and
 * a failure to record undo is shown without failing the calculation.
 */
#include "CalculatorSession.h"

#include "core/messages/Messages.h"
#include "core/script/EngineFactory.h"

#include <QSet>

namespace kx {

// The order matters. The manager gets its hooks, highlighter and options and starts its host
// before the environment points at the port. The workspace is initialised before the project file
// is built on it. The boards are reloaded before the first Parse.
TCalculatorSession::TCalculatorSession(QString root, TOptions& options, TExtOptions* extOptions, UiHooks& ui)
    : root_(std::move(root))
    , options_(options)
    , ui_(ui)
    , manager_(CreateScriptEngine, root_ + QStringLiteral("Bin/Components.ini"))
    , port_(manager_) {
    manager_.SetUiHooks(&ui_);
    manager_.SetHighlighter(&highlighter_);
    manager_.SetOptionExplicit(options_.optionExplicit);
    manager_.SetBeginners(options_.beginners);
    manager_.InitHost();
    env_.host = &port_;
    env_.options = &options_;
    if (extOptions) env_.counters = &extOptions->counters();
    spot_ = std::make_unique<TCalcSpot>(env_);
    spot_->Init();
    project_ = std::make_unique<TProjectFile>(*spot_, env_, root_, extOptions);
    manager_.Reload();
    spot_->Parse();
}

TCalculatorSession::~TCalculatorSession() {
    // The project file is released before the workspace it was built on.
    project_.reset();
    spot_.reset();
}

TUndoLog& TCalculatorSession::undoLog() {
    if (!undoLog_) undoLog_ = std::make_unique<TUndoLog>(root_ + QStringLiteral("Temp/"), ui_, IsSameProject);
    return *undoLog_;
}

void TCalculatorSession::SetLanguage(ScriptLanguage language) {
    manager_.SetScriptLanguage(language);
    spot_->Parse();
}

void TCalculatorSession::SetDegrees(bool on) {
    // Nothing is done when the flag already has that value.
    if (manager_.Degrees() == on) return;
    // The boards with degree support take the flag from the reloaded script.
    manager_.SetDegrees(on);
}

bool TCalculatorSession::Calculate(bool analyze, UndoRecord record) {
    // Cleared on every call, so it lists only names from this call, and it is filled only when
    // Analyze returns false.
    created_.clear();
    TCalcSpot& spot = *spot_;
    if (analyze && spot.CalcViewMode() != cvProgram) {
        // The names before Analyze are kept so that a failed Analyze can report the ones that
        // appeared since, skipping empty names.
        QSet<QString> before;
        for (int i = 0; i < spot.Vars.Count(); ++i)
            before.insert(spot.Vars.Var(i)->GetName());
        if (!spot.Analyze(true, true)) {
            for (int i = 0; i < spot.Vars.Count(); ++i) {
                const QString name = spot.Vars.Var(i)->GetName();
                if (!name.isEmpty() && !before.contains(name)) created_ << name;
            }
            return false;
        }
    }
    const bool ok = spot.Evaluate(); // parses first
    if (record == UndoRecord::Add && !spot.IsEmpty() && !undoUnavailable_) {
        try {
            undoLog().AddRecord(project_->GetXML());
        } catch (const EM& e) {
            // The calculation stands; only its undo step is lost, and the user is
            // told why. A log that cannot be opened is reported once a session.
            undoUnavailable_ = !undoLog_;
            ShowFailure(e);
        }
    }
    return ok;
}

} // namespace kx
