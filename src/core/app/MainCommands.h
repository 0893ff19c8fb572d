#pragma once
// What the main window's commands do to the calculator, apart from the
// widgets: calculating, analysing, undoing, clearing, the project commands,
// the caption, the project to open at start and the files other programs
// hand in. Errors reach the user as messages; nothing here throws.

#include "core/project/ProjectRecovery.h"

#include <QString>

namespace kx {

class TCalculatorSession;
class TExtOptions;
class TMainState;
class TOptions;
class UiHooks;

class TMainCommands {
public:
    // `root` is the installation root ("/"-terminated).
    TMainCommands(TCalculatorSession& session, TMainState& state, TOptions& options, TExtOptions& extOptions,
                  UiHooks& ui, QString root);

    // Calculate and Enter: Analyze first unless the mode is Manual or the view
    // Program; when that created variables the user fills them in first.
    bool Calculate();
    // Analyze with fill-in; refused in Program view.
    bool Analyze();
    // Loads the newest state of the undo log that differs from the workspace.
    bool Undo();
    void ClearAll();
    // Empties the active item's text; it stays active.
    void DeleteActive();

    // Opens a project (calculated in Automatic mode). A missing file does
    // nothing unless `mustExist` is false: then an empty project starts under that name.
    bool OpenFile(const QString& fileName, bool mustExist = true);
    // The name New Project proposes, and the file it starts for a name.
    QString ProposedProjectName() const;
    QString NewProjectFile(const QString& name) const;
    bool NewProject(const QString& name);
    // Saves under the current name and says so for a moment.
    bool SaveProject();
    bool SaveProjectAs(const QString& fileName);
    // The folder the project dialogs start in: "ProjectDir" when it exists.
    QString ProjectFolder() const;

    // "Korvax " + version, with the project's name unless it has none or is the autosave project.
    QString Caption() const;
    // The project the first activation opens: the command line's ".kxp", else
    // the last project (when the options say so and it still exists), else
    // the start-up project.
    QString StartupProject(const QString& commandLineFile) const;
    // The first activation's project: opened when it exists; a workspace
    // that already holds something keeps it under a new name.
    void OpenStartupProject(const QString& commandLineFile);
    // Another program's request: reads and deletes Temp/Request2Open.txt and
    // returns the file named in it (empty when there is none).
    QString TakeOpenRequest();
    QString OpenRequestFile() const;
    // Start-up has finished (caption bookkeeping and the recent lists follow the project).
    void SetStarted(bool on) { started_ = on; }
    bool Started() const { return started_; }
    // The caption changed: after start-up the project is remembered as the last one.
    void ProjectNameChanged();

    // The program is asked from outside to end (a logout, a service stop): a
    // changed project is kept for the next start instead of asking a question
    // nobody will answer. True when it was kept, so the window may close
    // without the save question; false when nothing changed, or when it could
    // not be kept (the reason on standard error): then close as by Exit.
    bool KeepForRecovery();
    // At start: a project kept that way is offered back ("Restore" or
    // "Discard"); unanswered, it is offered again at the next start.
    void OfferRecovery();

private:
    // OpenFile without the calculation.
    bool openProject(const QString& fileName, bool mustExist);
    // Loads the kept project; throws EM when it cannot be read or loaded.
    bool restoreKeptProject();
    void evaluateInAutomaticMode();

    TCalculatorSession& session_;
    TMainState& state_;
    TOptions& options_;
    TExtOptions& extOptions_;
    UiHooks& ui_;
    QString root_;
    TProjectRecovery recovery_;
    bool started_ = false;
};

} // namespace kx
