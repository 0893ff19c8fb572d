/*
 * Builds and runs the calculator's main window: a vertical splitter with the workspace on top, a
 * toolbar, five status panels, and menus whose actions are registered under "Menu/Caption" paths
 * so the toolbar and other code can look them up. Menu commands call into the command object
 * (commands_) and then refreshWorkspace, which redraws the workspace and updates the title, the
 * status panels and the checked marks of the mode menus from the TMainState. The constructor hooks
 * callbacks into the session's workspace and project file, and the destructor unhooks them.
 * FirstActivation marks the program started; closeEvent saves window state and options, then
 * closes the project, keeping the window open if that throws.
 */
#include "MainWindow.h"

#include "AppIcon.h"
#include "MessageWindow.h"
#include "OptionsDialog.h"
#include "ProjectDialogs.h"
#include "TrayIcon.h"
#include "core/app/CalculatorSession.h"
#include "core/app/UnitsConverterCommand.h"
#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/system/Desktop.h"
#include "core/ui/workspace/CalcSpotWidget.h"
#include "core/workspace/ScopedValue.h"
#include "platform/Paths.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace kx {

namespace {

// The Run menu's module commands: caption, module name, shortcut.
struct ModuleCommand {
    const char* caption;
    const char* module;
    const char* shortcut;
};
// Each module name is passed to runModule_. The captions also form the "Run/..." paths that
// refreshModuleCommands and buildToolbar look up, so a caption changed here must be changed in
// buildToolbar too.
constexpr ModuleCommand moduleCommands[] = {
    {"Graph/Tab...", "Graph", "Ctrl+G"},   {"Roots...", "Roots", "Ctrl+Y"},
    {"Minima...", "Minima", ""},           {"Maxima...", "Maxima", ""},
    {"Integral / Drv...", "Integral", ""}, {"Fit a Single Func...", "Single_Fit", ""}};

} // namespace

// help_ and commands_ are built from root_ after it has been moved in, so root_ has to be declared
// before them in the class.
TfrmKorvax::TfrmKorvax(TCalculatorSession& session, TOptions& options, TExtOptions& extOptions, UiHooks& ui,
                       QString root, QWidget* parent)
    : QMainWindow(parent)
    , session_(session)
    , options_(options)
    , extOptions_(extOptions)
    , ui_(ui)
    , root_(std::move(root))
    , help_(root_, ui)
    , state_(options)
    , commands_(session, state_, options, extOptions, ui, root_) {
    setWindowIcon(KorvaxIcon());
    setAcceptDrops(true);
    // root_ is joined without a separator, so it is expected to end in one. The message window is
    // a child of this window.
    messages_ = new TTempMsg(root_ + QStringLiteral("Templates/tips.txt"), this);
    connect(messages_, &TTempMsg::tipPageRequested, this,
            [this](const QString& address) { ui_.openDocument(address); });
    connect(messages_, &TTempMsg::showTipsAtStartChanged, this,
            [this](bool on) { extOptions_.tipOfTheDay = on; });

    dialogs_ = std::make_unique<QtProjectDialogs>(this, commands_);
    TProjectFile& project = session_.projectFile();
    // The project file points back at this window and its dialogs; the destructor sets both back
    // to null.
    project.window = this;
    project.dialogs = dialogs_.get();

    // The workspace on top; the groups of boards and the modules come below it
    // as they are built.
    TCalcSpot& spot = session_.workspace();
    // The workspace stays in loading mode until FirstActivation clears the flag and parses it.
    spot.loading = true;
    workspace_ = new CalcSpotWidget(spot, options_, session_.highlighter());
    workspace_->setObjectName(QStringLiteral("workspace"));
    connect(workspace_, &CalcSpotWidget::calculateRequested, this, &TfrmKorvax::CalculateCmd);
    connect(workspace_, &CalcSpotWidget::unitsConverterRequested, this, &TfrmKorvax::UnitsConverterCmd);
    connect(workspace_, &CalcSpotWidget::edited, this, &TfrmKorvax::refreshCaption);
    connect(workspace_, &CalcSpotWidget::hintChanged, this,
            [this](const QString& hint) { panels_[0]->setText(hint); });
    connect(workspace_, &CalcSpotWidget::memoRequested, this,
            [this](const QString& memo) { messages_->TempMessage(memo, 0); });
    connect(workspace_, &CalcSpotWidget::hyperlinkRequested, this, [this](const QString& address) {
        // A project may come from anyone: anything but a web page is opened only when the user agrees.
        if (!IsWebAddress(address) &&
            ui_.askYesNo(QStringLiteral("The project's hyperlink is not a web address:\n") + address +
                         QStringLiteral("\nOpen it?")) != MsgButton::Yes)
            return;
        OpenWebPage(address, QString(), ui_, &extOptions_.counters());
    });
    // These callbacks capture this, which is why the destructor replaces or clears each of them.
    spot.onFileNameChanged = [this] {
        refreshCaption();
        commands_.ProjectNameChanged();
    };
    spot.onExpressionView = [this] { SetView(TMainState::vExpression); };
    // When the variables ask for manual mode, the whole window switches, so the menus and the
    // status panel follow the change.
    spot.Vars.onManualArray = [this] { SetCalcModeMain(TCalcMode::Manual); };

    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->setObjectName(QStringLiteral("workspaceSplitter"));
    splitter_->addWidget(workspace_);
    splitter_->setChildrenCollapsible(false);
    setCentralWidget(splitter_);

    tray_ = new TTrayIcon(this);
    connect(tray_, &TTrayIcon::openRequested, this, &TfrmKorvax::restoreFromTray);
    connect(tray_, &TTrayIcon::exitRequested, this, &QWidget::close);

    toolBar_ = addToolBar(QStringLiteral("Speedbar"));
    toolBar_->setObjectName(QStringLiteral("speedbar"));
    // Panel 0 carries hints; refreshStatus writes the angle, expression mode and calc mode into
    // panels 1 to 3.
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel;
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setMinimumWidth(i == 0 ? 200 : 48);
        // Status tips replace only the first panel; the mode panels stay.
        if (i == 0)
            statusBar()->addWidget(panels_[i], 1);
        else
            statusBar()->addPermanentWidget(panels_[i]);
    }
    // buildToolbar finds its actions through command(), so the menus must be built first.
    buildMenus();
    buildToolbar();
    // A double click on the toolbar brings every field up to date.
    toolBar_->installEventFilter(this);
    // An application-wide filter sees Ctrl presses and releases in any widget, not only in this
    // window. The destructor removes it.
    qApp->installEventFilter(this);
    refreshCaption();
    refreshStatus();
}

TfrmKorvax::~TfrmKorvax() {
    qApp->removeEventFilter(this);
    TCalcSpot& spot = session_.workspace();
    spot.onFileNameChanged = nullptr;
    spot.onExpressionView = nullptr;
    // The manual-array callback now changes only the workspace, capturing spot instead of the
    // window that is being destroyed.
    spot.Vars.onManualArray = [&spot] { spot.SetCalcModeAll(TCalcMode::Manual); };
    TProjectFile& project = session_.projectFile();
    project.window = nullptr;
    project.dialogs = nullptr;
}

// Adds an action and registers it under the menu title without '&' plus the caption; for example
// "&File" and "Exit" give "File/Exit", and the "New" submenu gives "New/User Data Board". An
// action given no handler stays disabled.
QAction* TfrmKorvax::addCommand(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                                std::function<void()> handler) {
    QAction* action = menu->addAction(caption);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (handler)
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    else
        action->setEnabled(false);
    QString path = menu->title().remove(QLatin1Char('&')) + QLatin1Char('/') + caption;
    commandsByPath_.insert(path, action);
    return action;
}

QAction* TfrmKorvax::command(const QString& path) const {
    // An unknown path gives a null pointer.
    return commandsByPath_.value(path);
}

void TfrmKorvax::buildMenus() {
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildRunMenu();
    buildModesMenu();
    buildHelpMenu();
    // The Service menu exists only in diagnostics mode.
    if (DiagnosticsMode()) buildServiceMenu();
}

void TfrmKorvax::buildServiceMenu() {
    QMenu* service = menuBar()->addMenu(QStringLiteral("&Service"));
    TCalcSpot& spot = session_.workspace();
    // Wraps each service step so that the workspace is redrawn after it runs.
    auto step = [this](std::function<void()> what) {
        return [this, what = std::move(what)] {
            what();
            refreshWorkspace();
        };
    };
    addCommand(service, QStringLiteral("Vars Parse"), {}, step([&spot] { spot.Vars.ParseVars(); }));
    addCommand(service, QStringLiteral("Vars Eval"), {}, step([&spot] { spot.Vars.CalcVars(true); }));
    addCommand(service, QStringLiteral("Exprs Parse"), {}, step([&spot] { spot.UpdateContent(); }));
    addCommand(service, QStringLiteral("Exprs Eval"), {}, step([&spot] { spot.Exprs.CalcExprs(true); }));
    addCommand(service, QStringLiteral("Calc Parse"), {}, step([&spot] { spot.Parse(); }));
    addCommand(service, QStringLiteral("Calc Eval"), {}, step([&spot] { spot.Evaluate(); }));
    addCommand(service, QStringLiteral("Boards Update"), {}, step([this] { session_.manager().Reload(); }));
    // The empty handler keeps the action enabled; the real work hangs on its toggled signal.
    QAction* trace = addCommand(service, QStringLiteral("Full Trace"), {}, [] {});
    trace->setCheckable(true);
    connect(trace, &QAction::toggled, this, [this](bool on) { session_.manager().SetFullTrace(on); });
}

void TfrmKorvax::buildFileMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommand(file, QStringLiteral("New Project..."), QKeySequence(QStringLiteral("Ctrl+N")),
               [this] { newProjectCmd(); });
    addCommand(file, QStringLiteral("Open Project..."), QKeySequence(QStringLiteral("Ctrl+O")),
               [this] { openProjectCmd(); });
    reopenMenu_ = file->addMenu(QStringLiteral("Reopen Project"));
    connect(reopenMenu_, &QMenu::aboutToShow, this, &TfrmKorvax::fillReopenMenu);
    addCommand(file, QStringLiteral("Save Project As..."), QKeySequence(QStringLiteral("Ctrl+S")),
               [this] { saveProjectAsCmd(); });
    addCommand(file, QStringLiteral("Save Project"), {}, [this] { saveProjectCmd(); });
    // Project tabs come with their own part of the program.
    addCommand(file, QStringLiteral("Close Project"), QKeySequence(QStringLiteral("Ctrl+W")));
    file->addSeparator();
    QMenu* newBoard = file->addMenu(QStringLiteral("New"));
    for (const char* caption :
         {"User Data Board", "Function Board...", "Import Old Func. Board...", "Group of Boards..."})
        addCommand(newBoard, QString::fromLatin1(caption));
    for (const char* caption : {"Open Board/Group...", "Reopen Board/Group", "Save User Data Board As...",
                                "Save Group As...", "Save All Boards/Groups", "Close Board/Group"})
        addCommand(file, QString::fromLatin1(caption));
    addCommand(file, QStringLiteral("Board Browser"), QKeySequence(QStringLiteral("Ctrl+B")));
    file->addSeparator();
    addCommand(file, QStringLiteral("Exit"), QKeySequence(QStringLiteral("Alt+F4")), [this] { close(); });
}

void TfrmKorvax::buildEditMenu() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    addCommand(edit, QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")), [this] { undoCmd(); });
    addCommand(edit, QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")),
               [this] { editCmd("cut"); });
    addCommand(edit, QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")),
               [this] { editCmd("copy"); });
    addCommand(edit, QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")),
               [this] { editCmd("paste"); });
    addCommand(edit, QStringLiteral("Delete"), QKeySequence(QStringLiteral("Ctrl+D")),
               [this] { deleteCmd(); });
    addCommand(edit, QStringLiteral("Clear all"), QKeySequence(QStringLiteral("Alt+Backspace")),
               [this] { clearAllCmd(); });
    addCommand(edit, QStringLiteral("Units Converter..."), QKeySequence(QStringLiteral("Ctrl+U")),
               [this] { UnitsConverterCmd(); });
    addCommand(edit, QStringLiteral("Options..."), {}, [this] { ShowOptions(QStringLiteral("General")); });
}

void TfrmKorvax::buildViewMenu() {
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    viewGroup_ = new QActionGroup(this);
    const std::pair<const char*, TMainState::View> views[] = {{"Reduced", TMainState::vReduced},
                                                              {"Expression", TMainState::vExpression},
                                                              {"Program", TMainState::vProgram}};
    // Only Reduced has a shortcut (Ctrl+R). The group makes the three views exclusive.
    for (auto [caption, v] : views) {
        QAction* a =
            addCommand(view, QString::fromLatin1(caption),
                       v == TMainState::vReduced ? QKeySequence(QStringLiteral("Ctrl+R")) : QKeySequence(),
                       [this, v = v] { SetView(v); });
        a->setCheckable(true);
        viewGroup_->addAction(a);
    }
    view->addSeparator();
    QAction* speedbar = addCommand(view, QStringLiteral("Speedbar"), {}, [this] {
        extOptions_.speedbar = !extOptions_.speedbar;
        // The toolbar shows only when the option is on and the view is not Reduced, the same rule
        // SetView applies.
        toolBar_->setVisible(extOptions_.speedbar && state_.view() != TMainState::vReduced);
    });
    speedbar->setCheckable(true);
    QAction* statusLine = addCommand(view, QStringLiteral("Status Bar"), {}, [this] {
        extOptions_.statusLine = !extOptions_.statusLine;
        statusBar()->setVisible(extOptions_.statusLine && state_.view() != TMainState::vReduced);
    });
    statusLine->setCheckable(true);
    QMenu* piles = view->addMenu(QStringLiteral("Variable piles"));
    pilesGroup_ = new QActionGroup(this);
    // Item 0 is Auto and items 1 to 5 are fixed pile counts; refreshModeMenus reads the number
    // from the action data.
    for (int n = 0; n <= 5; ++n) {
        QAction* a = addCommand(piles, n == 0 ? QStringLiteral("Auto") : QString::number(n), {},
                                [this, n] { setPiles(n); });
        a->setCheckable(true);
        a->setData(n);
        pilesGroup_->addAction(a);
    }
    // Reports come with their own window.
    addCommand(view, QStringLiteral("Report..."), QKeySequence(QStringLiteral("F7")));
    addCommand(view, QStringLiteral("Refresh"), QKeySequence(QStringLiteral("F5")), [this] { refreshCmd(); });
}

void TfrmKorvax::buildRunMenu() {
    QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
    addCommand(run, QStringLiteral("Calculate"), QKeySequence(QStringLiteral("F9")),
               [this] { CalculateCmd(); });
    addCommand(run, QStringLiteral("Analyze"), QKeySequence(QStringLiteral("F8")), [this] { analyzeCmd(); });
    // The analysis modules, enabled once the program gives them (SetModuleCommands).
    for (const auto& [caption, module, shortcut] : moduleCommands) {
        QAction* a = addCommand(run, QString::fromLatin1(caption),
                                QKeySequence(QString::fromLatin1(shortcut)), [this, module = module] {
                                    // runModule_ is checked again when the action fires, because
                                    // it may be unset.
                                    if (runModule_) runModule_(QString::fromLatin1(module));
                                });
        // Each module command stays disabled until SetModuleCommands provides a runner and
        // refreshModuleCommands enables it.
        a->setEnabled(false);
    }
    // The batch fits are not modules of this program.
    for (const char* caption : {"Fit Data Batch...", "Fit Func Batch..."})
        addCommand(run, QString::fromLatin1(caption));
}

void TfrmKorvax::SetModuleCommands(std::function<void(const QString&)> onRunModule) {
    runModule_ = std::move(onRunModule);
    // Enables the module commands that the current expression mode allows.
    refreshModuleCommands();
}

void TfrmKorvax::AddModulesPanel(QWidget* panel) {
    // A panel added here goes below the workspace in the vertical splitter.
    splitter_->addWidget(panel);
}

void TfrmKorvax::SetModuleRunning(bool running) {
    // While a module runs, every enabled action except File/Exit and the Help entries is disabled
    // and remembered. Actions that were already disabled are left out, so only the remembered ones
    // come back on.
    if (running) {
        for (auto it = commandsByPath_.cbegin(); it != commandsByPath_.cend(); ++it)
            if (it.value()->isEnabled() && it.key() != QLatin1String("File/Exit") &&
                !it.key().startsWith(QLatin1String("Help/"))) {
                it.value()->setEnabled(false);
                disabledForRun_ << it.value();
            }
        return;
    }
    // std::exchange empties the list before the actions are re-enabled, so refreshModuleCommands
    // then sees no run in progress.
    for (QAction* a : std::exchange(disabledForRun_, {}))
        a->setEnabled(true);
    refreshModuleCommands();
}

void TfrmKorvax::refreshModuleCommands() {
    // Graph/Tab not for equations; Roots for explicit and equations; the rest explicit only.
    const TMainState::ExprMode mode = state_.exprMode();
    // Example: in Parametric mode Graph is allowed (not equations), Roots is not (it excludes
    // parametric), and the rest need Explicit, so only Graph/Tab turns on.
    for (const auto& [caption, module, shortcut] : moduleCommands) {
        const QString name = QString::fromLatin1(module);
        bool allowed = mode == TMainState::emExplicit;
        if (name == QLatin1String("Graph")) allowed = mode != TMainState::emEquations;
        if (name == QLatin1String("Roots")) allowed = mode != TMainState::emParametric;
        QAction* a = command(QStringLiteral("Run/") + QString::fromLatin1(caption));
        // A module command needs a runner, an allowed mode and no module run in progress.
        a->setEnabled(runModule_ && allowed && !disabledForRun_.contains(a) && disabledForRun_.isEmpty());
    }
}

void TfrmKorvax::buildModesMenu() {
    QMenu* modes = menuBar()->addMenu(QStringLiteral("&Modes"));
    angleGroup_ = new QActionGroup(this);
    for (bool degrees : {true, false}) {
        QAction* a = addCommand(modes, degrees ? QStringLiteral("Degrees") : QStringLiteral("Radians"), {},
                                [this, degrees] { SetDegreeMode(degrees); });
        a->setCheckable(true);
        angleGroup_->addAction(a);
    }
    modes->addSeparator();
    exprModeGroup_ = new QActionGroup(this);
    // The lambda captures by reference, which is fine because it is called only inside this
    // function.
    auto exprMode = [&](const QString& caption, TMainState::ExprMode mode, int equations) {
        QAction* a =
            addCommand(modes, caption, {}, [this, mode, equations] { SetExprModeMain(mode, equations); });
        a->setCheckable(true);
        // The data sets modes apart: a system of equations stores its count (2 to 6), and any
        // other mode stores -mode-1, a negative number (a mode worth 1 gives -2), so the two kinds
        // never clash.
        a->setData(mode == TMainState::emEquations ? equations : -int(mode) - 1);
        exprModeGroup_->addAction(a);
    };
    exprMode(QStringLiteral("Explicit (1)"), TMainState::emExplicit, 0);
    exprMode(QStringLiteral("Parametric"), TMainState::emParametric, 0);
    for (int n = 2; n <= 6; ++n)
        exprMode(QStringLiteral("System Equations %1").arg(n), TMainState::emEquations, n);
    modes->addSeparator();
    calcModeGroup_ = new QActionGroup(this);
    const std::pair<const char*, TCalcMode> calcModes[] = {{"Manual", TCalcMode::Manual},
                                                           {"Semiauto", TCalcMode::Semiauto},
                                                           {"Automatic", TCalcMode::Automatic}};
    for (auto [caption, mode] : calcModes) {
        QAction* a = addCommand(modes, QString::fromLatin1(caption), {},
                                [this, mode = mode] { SetCalcModeMain(mode); });
        a->setCheckable(true);
        calcModeGroup_->addAction(a);
    }
}

void TfrmKorvax::buildHelpMenu() {
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    addCommand(help, QStringLiteral("Contents"), QKeySequence(QStringLiteral("F1")), [this] { openHelp(); });
    addCommand(help, QStringLiteral("Script Help"));
    addCommand(help, QStringLiteral("Mini Help ->"), QKeySequence(QStringLiteral("Ctrl+F1")));
    addCommand(help, QStringLiteral("Tip Of The Day"), {},
               [this] { messages_->ShowTip(extOptions_.tipOfTheDay); });
    addCommand(help, QStringLiteral("Web Tutorial"), {},
               [this] { ui_.openDocument(QString::fromLatin1(WebSite) + QStringLiteral("/tutorial/")); });
    addCommand(help, QStringLiteral("Check for Updates"), {},
               [this] { ui_.openDocument(QString::fromLatin1(WebSite) + QStringLiteral("/download/")); });
    addCommand(help, QStringLiteral("About..."), {}, [this] { showAbout(); });
}

void TfrmKorvax::buildToolbar() {
    // A null path marks a separator.
    const std::pair<const char*, QStyle::StandardPixmap> buttons[] = {
        {"File/Open Project...", QStyle::SP_DialogOpenButton},
        {"File/Save Project", QStyle::SP_DialogSaveButton},
        {nullptr, {}},
        {"Run/Calculate", QStyle::SP_MediaPlay},
        {"Edit/Undo", QStyle::SP_ArrowBack},
        {"Edit/Clear all", QStyle::SP_DialogResetButton},
        {nullptr, {}},
        {"Run/Graph/Tab...", QStyle::SP_FileDialogDetailedView},
        {"Run/Roots...", QStyle::SP_FileDialogContentsView},
        {"Run/Minima...", QStyle::SP_ArrowDown},
        {"Run/Integral / Drv...", QStyle::SP_FileDialogInfoView}};
    // Each path must match an action registered by addCommand.
    for (auto [path, icon] : buttons) {
        if (!path) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* a = command(QString::fromLatin1(path));
        a->setIcon(style()->standardIcon(icon));
        toolBar_->addAction(a);
    }
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The Min/Max button: the left button finds minima, the right one maxima.
    if (QWidget* minMax = toolBar_->widgetForAction(command(QStringLiteral("Run/Minima...")))) {
        minMax->setObjectName(QStringLiteral("tbMinMax"));
        minMax->setToolTip(QStringLiteral("Minima (right button: Maxima)"));
        minMax->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(minMax, &QWidget::customContextMenuRequested, this, [this] {
            if (QAction* maxima = command(QStringLiteral("Run/Maxima...")); maxima->isEnabled())
                maxima->trigger();
        });
    }
}

QString TfrmKorvax::statusPanel(int index) const {
    // An index outside 0 to 4 gives an empty string.
    return index >= 0 && index < 5 ? panels_[index]->text() : QString();
}

void TfrmKorvax::refreshStatus() {
    // Panels 1 to 3 show the angle, expression mode and calc mode; panel 0 is left to hints.
    panels_[1]->setText(state_.AnglePanel());
    panels_[2]->setText(state_.ExprModePanel());
    panels_[3]->setText(state_.CalcModePanel());
    // While Ctrl suspends calculation the mode panel stands out.
    panels_[3]->setFrameShadow(state_.suspended() ? QFrame::Raised : QFrame::Sunken);
    refreshModeMenus();
}

void TfrmKorvax::refreshModeMenus() {
    for (QAction* a : viewGroup_->actions())
        a->setChecked(a->text() == TMainState::ViewName(state_.view()));
    for (QAction* a : angleGroup_->actions())
        a->setChecked((a->text() == QLatin1String("Degrees")) == state_.degrees());
    for (QAction* a : exprModeGroup_->actions()) {
        const int data = a->data().toInt();
        // Uses the same encoding as buildModesMenu: the equation count for systems, -mode-1 for
        // the other modes.
        a->setChecked(state_.exprMode() == TMainState::emEquations ? data == state_.equations()
                                                                   : data == -int(state_.exprMode()) - 1);
    }
    for (QAction* a : calcModeGroup_->actions())
        a->setChecked(a->text() == TMainState::CalcModeName(state_.calcMode()));
    refreshModuleCommands();
    const TVars& vars = session_.workspace().Vars;
    for (QAction* a : pilesGroup_->actions())
        a->setChecked(vars.AutoPiles() ? a->data().toInt() == 0 : a->data().toInt() == vars.ChosenPiles());
}

void TfrmKorvax::refreshCaption() {
    setWindowTitle(commands_.Caption());
}

void TfrmKorvax::refreshWorkspace() {
    workspace_->Refresh();
    refreshCaption();
    refreshStatus();
    if (state_.view() == TMainState::vReduced) {
        // The window is as high as what the workspace shows.
        const int frame = height() - centralWidget()->height();
        // The window height is the workspace's needed height plus the frame (menus, bars and
        // title) plus 6 pixels: a frame of 80 and a need of 40 give 126.
        resize(width(), workspace_->NeededHeight() + frame + 6);
    }
}

void TfrmKorvax::applyWorkspaceCalcMode() {
    session_.workspace().SetCalcModeAll(state_.calcMode());
}

void TfrmKorvax::SetView(TMainState::View view) {
    const TMainState::View before = state_.view();
    // The height is remembered when entering Reduced and restored when leaving it, so the reduced
    // resize in refreshWorkspace does not lose the user's size.
    if (before == TMainState::vReduced && view != TMainState::vReduced && heightBeforeReduced_ > 0)
        resize(width(), heightBeforeReduced_);
    if (view == TMainState::vReduced && before != TMainState::vReduced) heightBeforeReduced_ = height();
    // When state_.SetView reports true, the workspace takes over the state's calc mode.
    if (state_.SetView(view)) applyWorkspaceCalcMode();
    session_.workspace().SetViewMode(int(view));
    // The Reduced view keeps only the workspace.
    const bool reduced = view == TMainState::vReduced;
    toolBar_->setVisible(!reduced && extOptions_.speedbar);
    statusBar()->setVisible(!reduced && extOptions_.statusLine);
    refreshWorkspace();
}

void TfrmKorvax::SetCalcModeMain(TCalcMode mode) {
    // If the state asks for an immediate calculation, CalculateCmd also refreshes; otherwise only
    // the refresh runs.
    const bool calculateNow = state_.SetCalcMode(mode);
    applyWorkspaceCalcMode();
    if (calculateNow)
        CalculateCmd();
    else
        refreshWorkspace();
}

void TfrmKorvax::SetDegreeMode(bool on) {
    state_.SetDegrees(on);
    session_.SetDegrees(on);
    // In Automatic mode a changed angle unit recalculates at once, but only once the program has
    // started.
    if (state_.calcMode() == TCalcMode::Automatic && Started())
        CalculateCmd();
    else
        refreshStatus();
}

void TfrmKorvax::SetExprModeMain(TMainState::ExprMode mode, int equations) {
    // The Reduced view has a single explicit line.
    if (state_.view() == TMainState::vReduced) mode = TMainState::emExplicit;
    state_.SetExprMode(mode, equations);
    TExprs& exprs = session_.workspace().Exprs;
    // The equation count is set before the mode, so the workspace switches straight to the right
    // number of lines.
    if (mode == TMainState::emEquations) exprs.SetEquations(state_.equations());
    exprs.SetExprMode(int(mode));
    refreshWorkspace();
}

void TfrmKorvax::CalculateCmd() {
    commands_.Calculate();
    refreshWorkspace();
    // Variables the analysis created wait for their values.
    if (!session_.createdVariables().isEmpty()) workspace_->FocusActiveItem();
}

void TfrmKorvax::analyzeCmd() {
    commands_.Analyze();
    refreshWorkspace();
}

void TfrmKorvax::undoCmd() {
    commands_.Undo();
    refreshWorkspace();
}

void TfrmKorvax::clearAllCmd() {
    commands_.ClearAll();
    refreshWorkspace();
    workspace_->FocusActiveItem();
}

void TfrmKorvax::UnitsConverterCmd() {
    const QString refusal =
        unitsDialog_ ? RunUnitsConverterCommand(session_.workspace(), *unitsDialog_, &extOptions_.counters())
                     : QStringLiteral("Units converter is disabled.");
    refreshWorkspace();
    if (!refusal.isEmpty()) ShowMsg(refusal);
    workspace_->FocusActiveItem();
}

void TfrmKorvax::deleteCmd() {
    commands_.DeleteActive();
    refreshWorkspace();
    workspace_->FocusActiveItem();
}

void TfrmKorvax::refreshCmd() {
    // A fresh layout drops the spare variables that "IncrsVars" keeps.
    const bool keep = options_.incrsVars;
    options_.incrsVars = false;
    session_.workspace().Vars.ArrangeVars();
    options_.incrsVars = keep;
    workspace_->ApplyOptions();
    refreshWorkspace();
}

void TfrmKorvax::setPiles(int piles) {
    TVars& vars = session_.workspace().Vars;
    // 0 means automatic piles; any other number also becomes the fixed count. The value is kept in
    // the options for the next start.
    vars.SetAutoPiles(piles == 0);
    if (piles > 0) vars.SetPiles(piles);
    extOptions_.varPiles = piles;
    vars.ArrangeVars();
    refreshWorkspace();
}

void TfrmKorvax::editCmd(const char* slot) {
    QWidget* focused = QApplication::focusWidget();
    // Paste is refused unless the clipboard holds text. The other edit commands call the slot of
    // that name on the focused widget by name; invokeMethod just returns false for a widget
    // without it.
    if (qstrcmp(slot, "paste") == 0 && !QApplication::clipboard()->mimeData()->hasText()) {
        ShowMsg(QStringLiteral("Clipboard format is other than text"));
        return;
    }
    if (focused) QMetaObject::invokeMethod(focused, slot);
}

void TfrmKorvax::newProjectCmd() {
    bool ok = false;
    // If the input is cancelled, nothing changes.
    const QString name = ui_.inputText(QStringLiteral("Project Name: "), QStringLiteral("New Project"),
                                       commands_.ProposedProjectName(), &ok);
    if (!ok) return;
    commands_.NewProject(name);
    refreshWorkspace();
    workspace_->FocusActiveItem();
}

void TfrmKorvax::openProjectCmd() {
    QString file;
    if (!dialogs_->OpenProjectDialog(file)) return;
    extOptions_.counters().increment(QStringLiteral("OpenProject"));
    // A name with no suffix gets ".kxp": "calc" becomes "calc.kxp", while "a.b" is kept as it is.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".kxp");
    if (!QFileInfo::exists(file)) {
        if (ui_.askYesNo(QStringLiteral("File ") + QDir::toNativeSeparators(file) +
                         QStringLiteral(" does not exist.\nDo you like to create one?")) == MsgButton::No)
            return;
        // A missing file is passed to OpenFile with false, and only after the user agrees to
        // create it.
        commands_.OpenFile(file, false);
        refreshWorkspace();
        return;
    }
    OpenFileCmd(file);
}

bool TfrmKorvax::OpenFileCmd(const QString& file) {
    const bool ok = commands_.OpenFile(file);
    refreshWorkspace();
    return ok;
}

void TfrmKorvax::fillReopenMenu() {
    reopenMenu_->clear();
    // Files under the program's Projects folder are listed as "<ProjectDir>/...", for example
    // root/Projects/a.kxp as <ProjectDir>/a.kxp; the action still opens the full path.
    const QString projects = QDir::cleanPath(root_ + QStringLiteral("Projects"));
    for (const QString& file : extOptions_.openProjectLog) {
        QString caption = QDir::cleanPath(file);
        if (caption.startsWith(projects + QLatin1Char('/')))
            caption.replace(0, projects.size(), "<ProjectDir>");
        reopenMenu_->addAction(caption, this, [this, file] { OpenFileCmd(file); });
    }
    // An empty history shows one disabled "(none)" item.
    if (reopenMenu_->isEmpty()) reopenMenu_->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

void TfrmKorvax::saveProjectAsCmd() {
    QString file = session_.workspace().project.fileName;
    // The dialog starts from the current file name; cancelling it saves nothing.
    if (!dialogs_->ProjectDialog(file)) return;
    commands_.SaveProjectAs(file);
    refreshCaption();
}

void TfrmKorvax::saveProjectCmd() {
    commands_.SaveProject();
    refreshCaption();
}

void TfrmKorvax::ShowOptions(const QString& page) {
    // Made the first time it is asked for: the start does not need it.
    if (!optionsDialog_) {
        optionsDialog_ = new TfrmOptions(options_, &extOptions_.counters(), this);
        connect(optionsDialog_, &TfrmOptions::applyRequested, this, [this] { ApplyOptions(false); });
        connect(optionsDialog_, &TfrmOptions::helpRequested, this, [this](int topic) { help_.Open(topic); });
    }
    // The hook runs each time the dialog is about to open, not only on the first call.
    if (onOptionsOpening) onOptionsOpening(*optionsDialog_);
    optionsDialog_->open(page);
}

void TfrmKorvax::ApplyOptions(bool atStart) {
    // Changing a window flag hides the window; show it again as it was.
    const bool visible = isVisible();
    // The flag is changed only when it differs, because setting it hides the window.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != options_.stayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, options_.stayOnTop);
    session_.manager().SetOptionExplicit(options_.optionExplicit);
    tray_->SetActive(options_.minimizedOn);
    workspace_->ApplyOptions();
    if (atStart) {
        // The size is at least 600 by 400.
        resize(std::max(extOptions_.width, 600), std::max(extOptions_.height, 400));
        // The extOptions_.exprMode field holds the view name, as SaveWindowState writes it.
        state_.SetView(TMainState::ViewOfName(extOptions_.exprMode));
        state_.SetCalcMode(TMainState::CalcModeOfName(extOptions_.calcMode));
        state_.SetDegrees(extOptions_.degreeMode);
        session_.SetDegrees(extOptions_.degreeMode);
        state_.SetExprMode(TMainState::ExprModeOfName(extOptions_.graphMode), extOptions_.equationsNumber);
        applyWorkspaceCalcMode();
        if (extOptions_.maximized) {
            setWindowState(windowState() | Qt::WindowMaximized);
        } else if (options_.savePosition && extOptions_.xPosition >= 0) {
            // Keep at least 50 pixels of the window on the screen.
            const QRect screen = QApplication::primaryScreen()
                                     ? QApplication::primaryScreen()->availableGeometry()
                                     : QRect(0, 0, 1024, 768);
            // x is clamped between the left edge and 50 pixels short of the right edge: on a
            // screen from 0 to 1919, a saved 2500 becomes 1869.
            move(std::clamp(extOptions_.xPosition, screen.left(), screen.right() - 50),
                 std::clamp(extOptions_.yPosition, screen.top(), screen.bottom() - 50));
        }
        command(QStringLiteral("View/Speedbar"))->setChecked(extOptions_.speedbar);
        command(QStringLiteral("View/Status Bar"))->setChecked(extOptions_.statusLine);
        // Saved pile counts outside 0 to 5 are clamped.
        setPiles(std::clamp(extOptions_.varPiles, 0, 5));
        // The modes are applied again through the window's setters, so the workspace, the bars and
        // the menus follow the restored state.
        SetExprModeMain(state_.exprMode(), state_.equations());
        SetView(state_.view());
    }
    refreshWorkspace();
    // Shows the window again if the stays-on-top change hid it.
    if (visible && !isVisible()) show();
}

void TfrmKorvax::SaveWindowState() {
    extOptions_.xPosition = x();
    extOptions_.yPosition = y();
    extOptions_.maximized = isMaximized();
    // The width is not stored while maximized or Reduced, and the height only in the Program view,
    // since Reduced sets its own height.
    if (!isMaximized() && state_.view() != TMainState::vReduced) extOptions_.width = width();
    if (state_.view() == TMainState::vProgram) extOptions_.height = height();
    extOptions_.exprMode = TMainState::ViewName(state_.view());
    extOptions_.degreeMode = state_.degrees();
    extOptions_.graphMode = TMainState::ExprModeName(state_.exprMode());
    extOptions_.equationsNumber = state_.equations();
    // A mode suspended by Ctrl is kept as the mode the user chose.
    TMainState copy = state_;
    copy.ModifiersReleased();
    extOptions_.calcMode = TMainState::CalcModeName(copy.calcMode());
}

void TfrmKorvax::FirstActivation(const QString& commandLineFile) {
    // Runs once; later activations return at once.
    if (Started()) return;
    TCalcSpot& spot = session_.workspace();
    // Loading ends before the first parse, which the constructor put off.
    spot.loading = false;
    spot.Parse();
    spot.ActivateItem(-1);
    // The program counts as started before the startup project is opened.
    commands_.SetStarted(true);
    commands_.OpenStartupProject(commandLineFile);
    TraceLog(QStringLiteral("End of starting -> ") +
             QDateTime::currentDateTime().toString(QStringLiteral("d/MM/yyyy hh:mm:ss")));
    commands_.OfferRecovery();
    refreshWorkspace();
    workspace_->FocusActiveItem();
    if (extOptions_.tipOfTheDay) messages_->ShowTip(true);
}

void TfrmKorvax::ActivationRequested(const QString& file) {
    // Restores into Reduced when the window is Reduced now.
    restoreFromTray(state_.view() == TMainState::vReduced);
    raise();
    activateWindow();
    QString toOpen = file;
    // An empty file falls back to any pending open request; a path that does not exist is ignored.
    if (toOpen.isEmpty()) toOpen = commands_.TakeOpenRequest();
    if (!toOpen.isEmpty() && QFileInfo::exists(toOpen)) OpenFileCmd(toOpen);
}

void TfrmKorvax::EndOnRequest() {
    // closeEvent reads projectKept_: when the project is kept for recovery, it is not closed.
    projectKept_ = Started() && commands_.KeepForRecovery();
    close();
}

void TfrmKorvax::restoreFromTray(bool reduced) {
    showNormal();
    // Otherwise a window that is Reduced gets back the view it had when it was minimized to the
    // tray.
    if (reduced)
        SetView(TMainState::vReduced);
    else if (state_.view() == TMainState::vReduced && trayView_ != TMainState::vReduced)
        SetView(trayView_);
    activateWindow();
}

void TfrmKorvax::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only a minimize with the tray icon active hides the window.
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !tray_->Active()) return;
    // Minimized to the tray: the view comes back when the window is opened.
    if (state_.view() != TMainState::vReduced) trayView_ = state_.view();
    // The hide is queued for the event loop, so it runs after the state change has been fully
    // handled.
    QTimer::singleShot(0, this, &QWidget::hide);
}

void TfrmKorvax::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmKorvax::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    for (const QUrl& url : urls)
        if (url.isLocalFile()) OpenFileCmd(url.toLocalFile());
}

bool TfrmKorvax::eventFilter(QObject* watched, QEvent* event) {
    if (watched == toolBar_ && event->type() == QEvent::MouseButtonDblClick) {
        session_.workspace().UpdateContent();
        refreshWorkspace();
        // The double click is consumed here.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Pause && onPause) onPause();
        // Pressing Ctrl in Semiauto or Automatic mode suspends calculation; the state remembers
        // the mode for the release.
        if (key->key() == Qt::Key_Control && !state_.suspended() && state_.calcMode() != TCalcMode::Manual) {
            state_.CtrlPressed();
            applyWorkspaceCalcMode();
            refreshStatus();
        }
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The release of a modifier key may still report that modifier.
        Qt::KeyboardModifiers remaining = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Control) remaining &= ~Qt::ControlModifier;
        if (key->key() == Qt::Key_Shift) remaining &= ~Qt::ShiftModifier;
        if (key->key() == Qt::Key_Alt) remaining &= ~Qt::AltModifier;
        if (key->key() == Qt::Key_Meta) remaining &= ~Qt::MetaModifier;
        if (state_.suspended() && remaining == Qt::NoModifier) {
            state_.ModifiersReleased();
            // Back in the remembered mode, the workspace catches up on what was typed.
            applyWorkspaceCalcMode();
            refreshWorkspace();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmKorvax::closeEvent(QCloseEvent* event) {
    // Before the start, the window closes without saving anything.
    if (!Started()) {
        event->accept();
        return;
    }
    // The hook can refuse the close.
    if (onClosing && !onClosing()) {
        event->ignore();
        return;
    }
    // Started is cleared before saving and set again if the project fails to close.
    commands_.SetStarted(false);
    SaveWindowState();
    QString error;
    // A failure to save the options is reported but does not stop the close.
    if (!options_.SaveOptions(true, &error)) ShowMsg(QStringLiteral("Korvax.ini: ") + error);
    TProjectFile& project = session_.projectFile();
    if (!projectKept_) {
        try {
            ScopedValue closing(project.programClosing, true);
            project.CloseProject(-1);
        } catch (const EM& failure) {
            // The project could not be saved: the window stays open with it.
            ShowFailure(failure);
            commands_.SetStarted(true);
            event->ignore();
            return;
        }
    }
    // The tray icon is switched off before the window goes.
    tray_->SetActive(false);
    event->accept();
}

void TfrmKorvax::openHelp() {
    help_.Open(THelpOpener::ContentsTopic);
}

void TfrmKorvax::showAbout() {
    QMessageBox::about(
        this, QStringLiteral("About Korvax"),
        QStringLiteral("<h3>Korvax %1</h3><p>A scientific calculator with a workspace of variables and "
                       "expressions, boards of functions and data, and analysis modules.</p>")
            .arg(QCoreApplication::applicationVersion().toHtmlEscaped()));
}

void TfrmKorvax::SetBoardsPanel(QWidget* panel) {
    auto* beside = new QSplitter(Qt::Horizontal);
    beside->setObjectName(QStringLiteral("boardsSplitter"));
    beside->setChildrenCollapsible(false);
    // The current central widget (the vertical splitter) moves to the left of the panel. The
    // stretch factor gives extra width to the workspace side, and centralWidget() is then the new
    // splitter that refreshWorkspace measures.
    QWidget* workspace = takeCentralWidget();
    beside->addWidget(workspace);
    beside->addWidget(panel);
    beside->setStretchFactor(0, 1);
    setCentralWidget(beside);
}

} // namespace kx
