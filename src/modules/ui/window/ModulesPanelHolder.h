#pragma once
// The modules' panel, made the first time something needs it: until then it
// stands in for the panel as the module host's view. What shows something (a
// module shown, a run starting, a report's chart) makes the panel; hiding or
// clearing what was never shown does not.

#include "ModulesWindow.h"
#include "modules/framework/ModuleView.h"

#include <QPointer>
#include <functional>

namespace kx {

class ModuleHost;

class TModulesPanelHolder : public IModuleView {
public:
    // `make` builds the panel (its parent owns it); the panel then becomes the host's view.
    using Maker = std::function<TfmModules*()>;
    TModulesPanelHolder(ModuleHost& host, Maker make);
    ~TModulesPanelHolder() override;
    TModulesPanelHolder(const TModulesPanelHolder&) = delete;
    TModulesPanelHolder& operator=(const TModulesPanelHolder&) = delete;

    // The panel, made now when it is not there yet.
    TfmModules& Panel();
    // The panel when it has been made; null before.
    TfmModules* Made() const { return panel_; }

    // IModuleView
    void ShowModule(int index) override { Panel().ShowModule(index); }
    void HideModule(int index) override;
    void RunStarted(int index, ModuleRun& run) override { Panel().RunStarted(index, run); }
    void RunProgress(int index, double fraction) override { Panel().RunProgress(index, fraction); }
    void RunEnded(int index) override { Panel().RunEnded(index); }
    void ResultsCleared(int index) override;
    QString ChartElement(int index) override { return Panel().ChartElement(index); }

private:
    ModuleHost& host_;
    Maker make_;
    QPointer<TfmModules> panel_;
};

} // namespace kx
