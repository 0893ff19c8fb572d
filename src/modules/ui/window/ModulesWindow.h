#pragma once
// The modules below the workspace: the tab "Boards" and one tab per module,
// each module's tab shown while the module is in use. It shows what the
// module host reports of the runs, and hosts the modules' option frames in
// the options dialog.

#include "modules/framework/ChartFileFormat.h"
#include "modules/framework/ModuleView.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QTabWidget;

namespace kx {

class ModuleHost;
class TCalcSpot;
class TfmMdlGeneral;
class TfmOptGeneral;
class TfrmOptions;
class UiHooks;

class IModuleLogic;
class ModuleResultPage;

// What a part of the program adds for a module (the graph's chart frame and
// its option frame): each returns null for a module it does not serve.
struct ModulePageMakers {
    std::function<ModuleResultPage*(IModuleLogic& logic, const QString& name)> page;
    std::function<std::unique_ptr<TfmOptGeneral>(IModuleLogic& logic, const QString& name)> options;
};

class TfmModules : public QWidget, public IModuleView {
    Q_OBJECT
public:
    // `makers` come first; the pages of this folder serve the rest (the graph
    // with a plain table until its chart frame is given).
    TfmModules(ModuleHost& host, TCalcSpot& spot, UiHooks& ui, QWidget* parent = nullptr,
               const ModulePageMakers& makers = {});
    ~TfmModules() override;

    // The Run menu: shows the module and runs it for the main window.
    void RunFromMenu(const QString& module);
    // The module's frame; null when the module is not available.
    TfmMdlGeneral* Frame(int index) const;
    TfmMdlGeneral* Frame(const QString& module) const;
    // The module's option frame; null when it has none.
    TfmOptGeneral* OptionFrame(int index) const;
    // Index of the module whose tab is active; −1 for "Boards" or when hidden.
    int ActiveIdx() const;
    bool IsModuleVisible(int index) const;
    QTabWidget& Tabs() const { return *pcModules_; }

    // Puts the option frames into the options dialog as it opens; on OK the
    // options go to the modules (and "Korvax.ini"), and a module whose
    // Options button opened the dialog runs again.
    void AddOptionPages(TfrmOptions& dialog);
    // Asked to open the options dialog on a module's page (the main window does).
    std::function<void(const QString& page)> onOptionsRequested;
    // Asked to show a help topic.
    std::function<void(int topic)> onHelpRequested;
    // The picture format of a report's chart (the chart export option); PNG when not given.
    std::function<ChartImageFormat()> reportChartFormat;

    // IModuleView
    void ShowModule(int index) override;
    void HideModule(int index) override;
    void RunStarted(int index, ModuleRun& run) override;
    void RunProgress(int index, double fraction) override;
    void RunEnded(int index) override;
    void ResultsCleared(int index) override;
    QString ChartElement(int index) override;

Q_SIGNALS:
    void runStarted(int index);
    // A module's run ended (completed, stopped or failed).
    void runEnded(int index);

private:
    ModuleHost& host_;
    QTabWidget* pcModules_;
    std::vector<TfmMdlGeneral*> frames_;                  // by module index; null: not available
    std::vector<std::unique_ptr<TfmOptGeneral>> options_; // by module index; null: none
    int rerunAfterOptions_ = -1;
};

} // namespace kx
