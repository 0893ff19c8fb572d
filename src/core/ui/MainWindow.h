#pragma once

#include "core/app/MainCommands.h"
#include "core/app/MainState.h"
#include "core/project/ProjectFile.h"
#include "core/system/HelpOpener.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

namespace kx {

class CalcSpotWidget;
class IConverterDialog;
class QtProjectDialogs;
class TCalculatorSession;
class TExtOptions;
class TOptions;
class TTempMsg;
class TTrayIcon;
class TfrmOptions;
class UiHooks;

// The main window: toolbar, menus, status bar, the workspace, views and
// modes. Commands whose parts of the program are not there yet stand in the
// menus disabled. What a command does to the calculator is TMainCommands';
// the window asks, shows and refreshes.
class TfrmKorvax : public QMainWindow, public IProjectWindow {
    Q_OBJECT
public:
    // `root` is the installation root ("/"-terminated).
    TfrmKorvax(TCalculatorSession& session, TOptions& options, TExtOptions& extOptions, UiHooks& ui,
               QString root, QWidget* parent = nullptr);
    ~TfrmKorvax() override;

    // The action of a command by its caption path, e.g. "Run/Calculate"; null when unknown.
    QAction* command(const QString& path) const;
    const TMainState& state() const { return state_; }
    TTempMsg& messageWindow() const { return *messages_; }
    CalcSpotWidget& workspaceWidget() const { return *workspace_; }
    TMainCommands& commands() { return commands_; }
    QString statusPanel(int index) const;
    // The program's help, for every window and dialog that asks for a topic.
    THelpOpener& help() { return help_; }

    // Applies the options (at start also the modes and window placement kept in "Korvax.ext").
    void ApplyOptions(bool atStart);
    // Stores the window's state into "Korvax.ext".
    void SaveWindowState();
    // Opens the options dialog on a page.
    void ShowOptions(const QString& page);
    // Called as the options dialog opens, to add pages of other parts (the units converter's).
    std::function<void(TfrmOptions&)> onOptionsOpening;
    // The first activation: the start-up project, the first calculation, the tip of the day.
    void FirstActivation(const QString& commandLineFile);
    bool Started() const { return commands_.Started(); }
    // Another start asked this one to come to the front and open a file (may be empty).
    void ActivationRequested(const QString& file);
    // A signal asks the program to end: a changed project is kept for the next
    // start and the window closes without asking; otherwise it closes as by Exit.
    void EndOnRequest();
    // Opens a file as the Open command does and shows the result.
    bool OpenFileCmd(const QString& file);
    // The units converter's dialog (may be null: the converter is then disabled).
    void SetUnitsConverter(IConverterDialog* dialog) { unitsDialog_ = dialog; }
    void UnitsConverterCmd();
    // The piles of boards and groups stand right of the workspace.
    void SetBoardsPanel(QWidget* panel);

    void SetView(TMainState::View view);
    void SetCalcModeMain(TCalcMode mode);
    void SetDegreeMode(bool on);
    void SetExprModeMain(TMainState::ExprMode mode, int equations = 2);
    void CalculateCmd();

    // The analysis modules, when the program has them: the Run menu's module
    // commands (and their toolbar buttons) call onRunModule with the module's
    // name ("Graph", "Roots", "Minima", "Maxima", "Integral", "Single_Fit").
    void SetModuleCommands(std::function<void(const QString& module)> onRunModule);
    // The modules' panel goes below the workspace (once the program has made it).
    void AddModulesPanel(QWidget* panel);
    // Asked when the window is to close, before anything is saved: false while
    // something must end first (a module's run, which it is told to stop); the
    // window then stays open, to be closed again once that has ended.
    std::function<bool()> onClosing;
    // The Pause key: a running module is asked to stop.
    std::function<void()> onPause;
    // While a module runs, the commands that would change the workspace under
    // it are disabled (Exit and Help stay); afterwards they are as before.
    void SetModuleRunning(bool running);

    // IProjectWindow: a loaded project sets the view and expression mode.
    int View() const override { return int(state_.view()); }
    void SetView(int view) override { SetView(TMainState::View(view)); }
    void SetExprMode(int mode, int equations) override {
        SetExprModeMain(TMainState::ExprMode(mode), equations);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildRunMenu();
    void buildModesMenu();
    void buildHelpMenu();
    void buildServiceMenu();
    void buildToolbar();
    QAction* addCommand(QMenu* menu, const QString& caption, const QKeySequence& shortcut = {},
                        std::function<void()> handler = {});
    void refreshStatus();
    void refreshModeMenus();
    void refreshModuleCommands();
    void refreshWorkspace();
    void refreshCaption();
    void fillReopenMenu();
    void applyWorkspaceCalcMode();
    void setPiles(int piles);

    void newProjectCmd();
    void openProjectCmd();
    void saveProjectAsCmd();
    void saveProjectCmd();
    void undoCmd();
    void clearAllCmd();
    void deleteCmd();
    void analyzeCmd();
    void refreshCmd();
    void editCmd(const char* slot);
    void restoreFromTray(bool reduced);
    void openHelp();
    void showAbout();

    TCalculatorSession& session_;
    TOptions& options_;
    TExtOptions& extOptions_;
    UiHooks& ui_;
    QString root_;
    THelpOpener help_;
    TMainState state_;
    TMainCommands commands_;
    std::unique_ptr<QtProjectDialogs> dialogs_;
    TTempMsg* messages_;
    TfrmOptions* optionsDialog_ = nullptr; // made on first use
    CalcSpotWidget* workspace_;
    QSplitter* splitter_;
    TTrayIcon* tray_;
    QToolBar* toolBar_;
    QLabel* panels_[5];
    QMenu* reopenMenu_ = nullptr;
    bool projectKept_ = false; // the project was kept for recovery: no save question at close
    QHash<QString, QAction*> commandsByPath_;
    QActionGroup* viewGroup_ = nullptr;
    QActionGroup* angleGroup_ = nullptr;
    QActionGroup* exprModeGroup_ = nullptr;
    QActionGroup* calcModeGroup_ = nullptr;
    QActionGroup* pilesGroup_ = nullptr;
    // The height the window had before the Reduced view.
    int heightBeforeReduced_ = 0;
    IConverterDialog* unitsDialog_ = nullptr;
    std::function<void(const QString&)> runModule_;
    // The commands a module's run disabled, to be enabled again after it.
    QList<QAction*> disabledForRun_;
    // The view to restore from the tray.
    TMainState::View trayView_ = TMainState::vExpression;
};

} // namespace kx
