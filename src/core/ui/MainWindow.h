#pragma once

#include "core/app/MainState.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;

namespace kx {

class TExtOptions;
class TOptions;
class TTempMsg;
class TfrmOptions;
class UiHooks;

// The main window: toolbar, menus, status bar, views and modes. Commands
// whose parts of the program are not there yet stand in the menus disabled.
class TfrmKorvax : public QMainWindow {
    Q_OBJECT
public:
    TfrmKorvax(TOptions& options, TExtOptions& extOptions, UiHooks& ui, QWidget* parent = nullptr);
    ~TfrmKorvax() override;

    // The action of a command by its caption path, e.g. "Run/Calculate"; null when unknown.
    QAction* command(const QString& path) const;
    const TMainState& state() const { return state_; }
    TTempMsg& messageWindow() const { return *messages_; }
    QString statusPanel(int index) const;

    // Applies the options (at start also the modes and window placement kept in "Korvax.ext").
    void ApplyOptions(bool atStart);
    // Stores the window's state into "Korvax.ext".
    void SaveWindowState();
    // Opens the options dialog on a page.
    void ShowOptions(const QString& page);

    void SetView(TMainState::View view);
    void SetCalcModeMain(TMainState::CalcMode mode);
    void SetDegreeMode(bool on);
    void SetExprModeMain(TMainState::ExprMode mode, int equations = 2);

    // The calculation the Calculate command and the modes ask for; the
    // workspace connects here.
    std::function<void()> onCalculate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QAction* addCommand(QMenu* menu, const QString& caption, const QKeySequence& shortcut = {},
                        std::function<void()> handler = {});
    void refreshStatus();
    void refreshModeMenus();
    void calculateRequested();
    void openHelp();
    void showAbout();

    TOptions& options_;
    TExtOptions& extOptions_;
    UiHooks& ui_;
    TMainState state_;
    TTempMsg* messages_;
    TfrmOptions* optionsDialog_;
    QToolBar* toolBar_;
    QLabel* panels_[5];
    QHash<QString, QAction*> commands_;
    QActionGroup* viewGroup_;
    QActionGroup* angleGroup_;
    QActionGroup* exprModeGroup_;
    QActionGroup* calcModeGroup_;
};

} // namespace kx
