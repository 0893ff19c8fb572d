#pragma once
// What the module window shows of the modules' runs. The host works without
// one (the command line, scripts in tests); the window implements it.

#include <QString>

namespace kx {

class ModuleRun;

class IModuleView {
public:
    virtual ~IModuleView() = default;
    // The module's tab is shown and made active.
    virtual void ShowModule(int index) = 0;
    // The module's tab is hidden.
    virtual void HideModule(int index) = 0;
    // A run starts: the module's Stop button may cancel `run` until RunEnded.
    virtual void RunStarted(int index, ModuleRun& run) = 0;
    // The fraction done (0..1) of the running module.
    virtual void RunProgress(int index, double fraction) = 0;
    // The run ended (completed, cancelled or failed): the module's results are to be shown.
    virtual void RunEnded(int index) = 0;
    // The module's results are to be cleared from the screen.
    virtual void ResultsCleared(int index) = 0;
    // The module's chart as a report's "Result_chart" element; empty when it has none.
    virtual QString ChartElement(int index) = 0;
};

} // namespace kx
