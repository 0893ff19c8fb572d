#pragma once
// One calculator put together: the script host with its board managers, the
// workspace over it, its project file and the undo log. The window and the
// command line both work through it.

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/options/Options.h"
#include "core/project/ProjectFile.h"
#include "core/project/UndoLog.h"
#include "core/script/BrdManager.h"
#include "core/app/BrdManagerPort.h"
#include "core/workspace/CalcSpot.h"

#include <memory>

namespace kx {

class UiHooks;

class TCalculatorSession {
public:
    // `root` is the installation root; `options` must outlive the session.
    TCalculatorSession(QString root, TOptions& options, TExtOptions* extOptions, UiHooks& ui);
    ~TCalculatorSession();

    TBrdManager& manager() { return manager_; }
    // The syntax colouring every field and editor shares.
    TSynVBScriptSyn& highlighter() { return highlighter_; }
    TCalcSpot& workspace() { return *spot_; }
    TProjectFile& projectFile() { return *project_; }
    // Opened on first use; throws EM when it cannot be opened.
    TUndoLog& undoLog();

    // The units converter the variables' units menu uses (null: none).
    void SetUnitsPort(IUnitsPort* port) { env_.units = port; }
    // Where block results go (null: a block result shows its display text).
    void SetBlockReceiver(IBlockReceiver* receiver) { env_.blocks = receiver; }

    // Each variable and expression keeps its own calculation error instead of
    // a message per error (the command line reports them after the calculation).
    void SetErrorsToItems(bool on) { env_.errorsToItems = on; }

    void SetLanguage(ScriptLanguage language);
    void SetDegrees(bool on);

    enum class UndoRecord { Add, Skip };
    // The Calculate command: Analyze (the window asks for it when the mode is
    // not Manual and the view is not Program), then Parse and Evaluate, then
    // the project goes into the undo log unless the workspace is empty or the
    // caller skips it (a one-shot evaluation). False when the calculation
    // failed or stopped for variables the user must fill in.
    bool Calculate(bool analyze, UndoRecord record = UndoRecord::Add);
    // The names of the variables the last Analyze created (empty values).
    const QStringList& createdVariables() const { return created_; }

private:
    QString root_;
    TOptions& options_;
    UiHooks& ui_;
    TSynVBScriptSyn highlighter_;
    TBrdManager manager_;
    TBrdManagerPort port_;
    TWorkspaceEnv env_;
    std::unique_ptr<TCalcSpot> spot_;
    std::unique_ptr<TProjectFile> project_;
    std::unique_ptr<TUndoLog> undoLog_;
    bool undoUnavailable_ = false;
    QStringList created_;
};

} // namespace kx
