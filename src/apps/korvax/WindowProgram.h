#pragma once
// The desktop program put together: the options, the messages, the
// calculator session and the main window, created in the order start-up
// needs them, and the options files written back at the end.

#include "ConverterDialogPort.h"
#include "WindowGroups.h"
#include "core/app/CalculatorSession.h"
#include "core/app/UnitsPortAdapter.h"
#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/ui/MainWindow.h"
#include "core/ui/QtUiHooks.h"
#include "modules/framework/ModuleHost.h"
#include "modules/ui/window/ModulesPanelHolder.h"
#include "units/ui/UnitsOptionsPage.h"

#include <QElapsedTimer>
#include <memory>

namespace kx {

class TKorvaxProgram {
public:
    // `root` is the installation root ("/"-terminated); `traceLog` starts a fresh trace log.
    TKorvaxProgram(const QString& root, bool traceLog);
    ~TKorvaxProgram();
    TKorvaxProgram(const TKorvaxProgram&) = delete;
    TKorvaxProgram& operator=(const TKorvaxProgram&) = delete;

    TfrmKorvax& window() { return window_; }
    // The converter's window, made on first use.
    TfrmDimTrans& unitsConverter() { return converterPort_->Window(); }
    TWindowGroups& groups() { return *groups_; }
    TCalculatorSession& session() { return session_; }
    ModuleHost& modules() { return modules_; }
    // The modules' panel, made on first use (the Run menu, Module_, the options dialog).
    TfmModules& modulesPanel() { return modulesPanel_->Panel(); }
    const TModulesPanelHolder& modulesPanelHolder() const { return *modulesPanel_; }
    TOptions& options() { return options_; }

    // Shows the window; the first activation (the start-up project) follows
    // from the event loop, with `file` from the command line.
    void Show(const QString& file);
    // Writes "Korvax.ext" (the window writes "Korvax.ini" when it closes).
    void SaveExtOptions();

private:
    void createUnitsConverter();
    void createModules();
    TfrmDimTrans* makeConverterWindow();
    TfmModules* makeModulesPanel();

private:
    // Starts the trace clock before anything else is created.
    struct TraceStart {
        TraceStart(const QString& root, bool enabled);
    };
    // Keeps the program's message center installed while the program lives.
    struct Installed {
        explicit Installed(MessageCenter& center);
        ~Installed();
    };

    QString root_;
    TraceStart trace_;
    QElapsedTimer runTime_;
    TExtOptions extOptions_;
    QtUiHooks ui_;
    MessageCenter messages_;
    Installed installed_;
    TOptions options_;
    std::unique_ptr<TUnitsConverter> units_;
    TUnitsPortAdapter unitsPort_;
    TCalculatorSession session_;
    // Before the window: the modules' panel (the window's child) reports to it until it goes.
    ModuleHost modules_;
    TfrmKorvax window_;
    // The panel below the workspace (owned by the main window once made).
    std::unique_ptr<TModulesPanelHolder> modulesPanel_;
    // The converter's window (owned by the main window once made).
    std::unique_ptr<ConverterDialogPort> converterPort_;
    // The options dialog's "Units Converter" page, made as the dialog first opens (the
    // dialog gives it back when it closes).
    std::unique_ptr<UnitsOptionsPage> unitsPage_;
    bool extSaved_ = false;
    // The window was asked to close during a module's run: it closes when the run has ended.
    bool closeAfterRun_ = false;
    // The piles of groups beside the workspace.
    std::unique_ptr<TWindowGroups> groups_;
};

} // namespace kx
