#pragma once
// The analysis modules of one workspace, as the window and scripts use them:
// each module's logic with its options (kept in "Korvax.ini"), the run as the
// Run menu, the module's Update button and Module_.Execute start it, the
// report of a run and the undo-log entry it leaves. Scripts reach it as the
// global object Module_.

#include "ModuleLogic.h"
#include "ModuleRegistry.h"
#include "core/script/ScriptObject.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <vector>

namespace kx {

class IModuleView;
class ModuleRun;
class TCalcSpot;
class TOptions;
class UiHooks;
class UsageCounters;

class ModuleHost : public IScriptObject {
public:
    // `options` (may be null) holds each module's section: read now, written
    // whenever a module's options change. `ui` keeps the window responsive
    // during runs.
    ModuleHost(TCalcSpot& spot, ModuleRegistry registry, UiHooks& ui, TOptions* options);
    ~ModuleHost() override;
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    // The window that shows the modules (null: none).
    void SetView(IModuleView* view) { view_ = view; }
    // The usage counters a run increases ("ProcRoots", ...; null: none kept).
    void SetCounters(UsageCounters* counters) { counters_ = counters; }
    // Receives the report of every run Execute completes (the undo log).
    std::function<void(const QString& report)> onReport;
    // Evaluates a script expression (the fit reads a user data board through it).
    std::function<bool(const QString& expr, Variant& value)> evaluate;

    int Count() const { return registry_.Count(); }
    QString Name(int index) const { return registry_.Name(index); }
    // The index of a module name (trimmed, any case); −1 when there is none.
    int IndexOf(const QString& name) const { return registry_.IndexOf(name); }
    // The module's logic; null when the module is not available in this build.
    IModuleLogic* Module(int index) const;
    // The module whose run is in progress; −1 when none runs.
    int RunningIndex() const { return running_; }
    // Whether the module's last run left results (cleared by ClearResults).
    bool HasResults(int index) const;

    // The module's complete option list.
    QStringList Options(int index) const;
    // Applies name=value lines (unknown names change nothing) and keeps the
    // resulting list in the options file.
    void SetOptions(int index, const QStringList& lines);

    // Module_.Execute: shows or hides the module, and with `autoRun` runs it
    // with `opts` (which comes back as the module's complete option list) and
    // the project text `report` (empty: the workspace's own). An unknown name
    // gives the text "Error: No such module " + name. A completed run's report
    // goes to onReport. Errors of the run leave as EM, the workspace unlocked.
    Variant Execute(const QString& name, bool showUp, bool autoRun, QString& opts, const QString& report);
    // The run protocol (the Update button: empty opts and report). Returns the
    // module's result; Null when nothing was produced or the run was cancelled.
    Variant Run(int index, QString& opts, const QString& report = {});
    // Asks the running module to stop; what it computed so far stays.
    void Stop(int index);
    // Stops the module if it runs, clears its results and hides it.
    void CancelModule(int index);
    // Every module, when the window closes.
    void CancelAll();
    void ClearResults(int index);

    // The report of the module's last run; empty when it has no results.
    QString MakeReport(int index) const;

    // IScriptObject
    QString ObjName() const override { return QStringLiteral("Module_"); }
    Ref<IDispatchObject> ObjDispatch() override;
    QString ObjMethods() const override {
        return QStringLiteral("Execute(MdlName;ShowUp,AutoRun;Opts,Report)\r\n");
    }
    QString ObjDescription() const override {
        return QStringLiteral("Internal pressentation of the modules");
    }

private:
    struct Slot {
        std::unique_ptr<IModuleLogic> logic;
        QString runXml; // the project text the last run started from
        bool hasResults = false;
        ModuleRun* run = nullptr;    // while it runs
        bool clearWhenEnded = false; // cancelled while running: cleared and hidden as it ends
    };
    void loadOptions(int index);
    void storeOptions(int index);
    void prepareInput(int index, const QStringList& passed);
    void progress(int index, double fraction);

    TCalcSpot& spot_;
    ModuleRegistry registry_;
    UiHooks& ui_;
    TOptions* options_;
    IModuleView* view_ = nullptr;
    UsageCounters* counters_ = nullptr;
    std::vector<Slot> slots_;
    int running_ = -1;
    QElapsedTimer sinceEvents_;
    Ref<IDispatchObject> dispatch_;
};

} // namespace kx
