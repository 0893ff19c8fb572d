#pragma once
// The frame every module shares: its toolbar (Update, Data, Report, Copy,
// Options, Cancel/Stop, Help), the progress of a run and the module's page.

#include <QWidget>

class QAction;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace kx {

class ModuleHost;
class ModuleResultPage;
class UiHooks;

class TfmMdlGeneral : public QWidget {
    Q_OBJECT
public:
    TfmMdlGeneral(ModuleHost& host, int index, ModuleResultPage* page, QWidget* parent = nullptr);

    int Index() const { return index_; }
    QString ModuleName() const;
    ModuleResultPage& Page() const { return *page_; }

    // The Update button: runs the module; an error is shown to the user.
    void RunModule();
    // The Cancel button: stops a run ("Stop"), else clears and hides the module ("Cancel").
    void CancelClicked();
    void CopyTable();
    // The page's chart as shown, as an image on the clipboard.
    void CopyChartImage();
    void ShowReport();

    // Whether the module has an option frame (else "Options" stays disabled).
    void SetHasOptions(bool on);

    // Called by the module window as the host reports the run.
    void SetRunState(bool idle);
    // The page holds the buttons off (the graph while it animates): only Cancel and Help answer.
    void SetToolsHeld(bool held);
    void SetProgress(double fraction);
    void ShowResults();
    void ClearResults();

    QToolBar* toolBar;
    QAction* tbRecalc;
    QAction* tbData;
    QAction* tbReport;
    QAction* tbCopy;
    QAction* tbOptions;
    QAction* tbCancel;
    QAction* tbHelp;
    QProgressBar* progress;

Q_SIGNALS:
    // The Options button: the options dialog on this module's page.
    void optionsRequested(const QString& module);
    void helpRequested(int topic);

private:
    ModuleHost& host_;
    int index_;
    ModuleResultPage* page_;
    bool hasOptions_ = true;
};

} // namespace kx
