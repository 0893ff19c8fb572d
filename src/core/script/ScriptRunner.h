#pragma once

#include "core/script/ScriptLog.h"
#include "core/script/ScriptSettings.h"
#include "core/script/ScriptSite.h"

#include <QString>
#include <functional>

namespace kx {

class ComponentHost;
class TDataManager;

// The entry points the workspace and the modules evaluate and execute
// through, the reporting of script errors and the script log.
class TScriptRunner {
public:
    // Receives a script error instead of the message box (set while a
    // variable is evaluated): line, description, source line, position.
    using ErrorRedirect = ScriptSite::ErrorHandler;

    TScriptRunner(ScriptSite& site, ComponentHost& components, const TScriptSettings& settings,
                  const TDataManager& dataBoards, TScriptLog& log);

    // Called after each run once no script runs any more (a reload that
    // waited for the run).
    void SetIdleHook(std::function<void()> hook) { idle_ = std::move(hook); }

    // The expression's value; false (value Null) when it is empty, fails or is Null.
    bool EvalExpr(const QString& expr, Variant& value);
    // EvalExpr, logged in diagnostics mode.
    bool EvalQuiet(const QString& expr, Variant& value);
    // EvalExpr, logged with its value.
    void EvalShow(const QString& expr, Variant& value);
    // «name = value»: a data board's name takes the value through SetData; a
    // failed assignment leaves the name without a value.
    bool AssignVar(const QString& name, const QString& valueText);
    // «name = number» without a statement to compose and compile: the
    // analysis modules set their range variable once per point.
    bool AssignNumber(const QString& name, double value);
    // Runs statements and logs them; a text starting with "!" is a trace
    // note and does not run.
    bool ExecScript(const QString& text);
    // Runs a text through the site with the balanced-quotes guard.
    bool Execute(const QString& text);

    // Shows (or redirects) a script error and remembers it.
    void ScriptError(int line, const QString& description, const QString& sourceLine, int position);
    // An error the site reports: one raised inside a component is reported
    // with its place in the component.
    void SiteError(int line, const QString& description, const QString& sourceLine, int position);
    void SetErrorRedirect(ErrorRedirect redirect) { redirect_ = std::move(redirect); }
    void ClearErrorRedirect() { redirect_ = nullptr; }
    bool HasErrorRedirect() const { return bool(redirect_); }
    void SetSilentErrors(bool on) { silentErrors_ = on; }
    bool SilentErrors() const { return silentErrors_; }
    const QString& LastError() const { return lastError_; }
    void ClearLastError() { lastError_.clear(); }
    // The lines that precede the program text in the script that defines
    // it (0 outside Program view): error lines past them count from the
    // program's first line.
    void SetProgramLineOffset(int lines) { programLineOffset_ = lines; }
    // The main window's "Full Trace" menu item.
    void SetFullTrace(bool on) { fullTrace_ = on; }

private:
    Variant evaluate(const QString& text);
    void afterRun();
    bool rejectUnbalanced(const QString& text);

    ScriptSite& site_;
    ComponentHost& components_;
    const TScriptSettings& settings_;
    const TDataManager& dataBoards_;
    TScriptLog& log_;
    std::function<void()> idle_;
    ErrorRedirect redirect_;
    QString lastError_;
    bool silentErrors_ = false;
    bool fullTrace_ = false;
    int programLineOffset_ = 0;
};

} // namespace kx
