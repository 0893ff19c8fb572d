#include "MainWindow.h"

#include "MessageWindow.h"
#include "OptionsDialog.h"
#include "core/options/Options.h"
#include "core/system/Desktop.h"
#include "platform/Paths.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

namespace kx {

TfrmKorvax::TfrmKorvax(TOptions& options, TExtOptions& extOptions, UiHooks& ui, QWidget* parent)
    : QMainWindow(parent)
    , options_(options)
    , extOptions_(extOptions)
    , ui_(ui)
    , state_(options) {
    setWindowTitle(QStringLiteral("Korvax %1").arg(QCoreApplication::applicationVersion()));
    messages_ = new TTempMsg(RootPath(folder::Templates) + QStringLiteral("tips.txt"), this);
    connect(messages_, &TTempMsg::tipPageRequested, this,
            [this](const QString& address) { ui_.openDocument(address); });
    connect(messages_, &TTempMsg::showTipsAtStartChanged, this,
            [this](bool on) { extOptions_.tipOfTheDay = on; });
    optionsDialog_ = new TfrmOptions(options_, &extOptions_.counters(), this);
    connect(optionsDialog_, &TfrmOptions::applyRequested, this, [this] { ApplyOptions(false); });

    // The workspace on top, the groups of boards beside it and the modules below
    // come into these places as they are built.
    auto* centre = new QSplitter(Qt::Vertical);
    centre->setObjectName(QStringLiteral("workspaceSplitter"));
    auto* workspace = new QWidget;
    workspace->setObjectName(QStringLiteral("workspace"));
    workspace->setMinimumHeight(200);
    centre->addWidget(workspace);
    setCentralWidget(centre);

    toolBar_ = addToolBar(QStringLiteral("Speedbar"));
    toolBar_->setObjectName(QStringLiteral("speedbar"));
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel;
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setMinimumWidth(i == 0 ? 200 : 48);
        statusBar()->addWidget(panels_[i], i == 0 ? 1 : 0);
    }
    buildMenus();
    qApp->installEventFilter(this);
    refreshStatus();
}

TfrmKorvax::~TfrmKorvax() {
    qApp->removeEventFilter(this);
}

QAction* TfrmKorvax::addCommand(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                                std::function<void()> handler) {
    QAction* action = menu->addAction(caption);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (handler)
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    else
        action->setEnabled(false);
    QString path = menu->title().remove(QLatin1Char('&')) + QLatin1Char('/') + caption;
    commands_.insert(path, action);
    return action;
}

QAction* TfrmKorvax::command(const QString& path) const {
    return commands_.value(path);
}

void TfrmKorvax::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommand(file, QStringLiteral("New Project..."), QKeySequence(QStringLiteral("Ctrl+N")));
    addCommand(file, QStringLiteral("Open Project..."), QKeySequence(QStringLiteral("Ctrl+O")));
    addCommand(file, QStringLiteral("Reopen Project"));
    addCommand(file, QStringLiteral("Save Project As..."), QKeySequence(QStringLiteral("Ctrl+S")));
    addCommand(file, QStringLiteral("Save Project"));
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

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    addCommand(edit, QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    addCommand(edit, QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")));
    addCommand(edit, QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    addCommand(edit, QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    addCommand(edit, QStringLiteral("Delete"), QKeySequence(QStringLiteral("Ctrl+D")));
    addCommand(edit, QStringLiteral("Clear all"), QKeySequence(QStringLiteral("Alt+Backspace")));
    addCommand(edit, QStringLiteral("Units Converter..."), QKeySequence(QStringLiteral("Ctrl+U")));
    addCommand(edit, QStringLiteral("Options..."), {}, [this] { ShowOptions(QStringLiteral("General")); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    viewGroup_ = new QActionGroup(this);
    const std::pair<const char*, TMainState::View> views[] = {{"Reduced", TMainState::vReduced},
                                                              {"Expression", TMainState::vExpression},
                                                              {"Program", TMainState::vProgram}};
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
        toolBar_->setVisible(extOptions_.speedbar);
    });
    speedbar->setCheckable(true);
    QAction* statusLine = addCommand(view, QStringLiteral("Status Bar"), {}, [this] {
        extOptions_.statusLine = !extOptions_.statusLine;
        statusBar()->setVisible(extOptions_.statusLine);
    });
    statusLine->setCheckable(true);
    QMenu* piles = view->addMenu(QStringLiteral("Variable piles"));
    for (const char* caption : {"Auto", "1", "2", "3", "4", "5"})
        addCommand(piles, QString::fromLatin1(caption));
    addCommand(view, QStringLiteral("Report..."), QKeySequence(QStringLiteral("F7")));
    addCommand(view, QStringLiteral("Refresh"), QKeySequence(QStringLiteral("F5")));

    QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
    addCommand(run, QStringLiteral("Calculate"), QKeySequence(QStringLiteral("F9")),
               [this] { calculateRequested(); });
    addCommand(run, QStringLiteral("Analyze"), QKeySequence(QStringLiteral("F8")));
    addCommand(run, QStringLiteral("Graph/Tab..."), QKeySequence(QStringLiteral("Ctrl+G")));
    addCommand(run, QStringLiteral("Roots..."), QKeySequence(QStringLiteral("Ctrl+Y")));
    for (const char* caption : {"Minima...", "Maxima...", "Integral / Drv...", "Fit a Single Func...",
                                "Fit Data Batch...", "Fit Func Batch..."})
        addCommand(run, QString::fromLatin1(caption));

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
    auto exprMode = [&](const QString& caption, TMainState::ExprMode mode, int equations) {
        QAction* a =
            addCommand(modes, caption, {}, [this, mode, equations] { SetExprModeMain(mode, equations); });
        a->setCheckable(true);
        a->setData(mode == TMainState::emEquations ? equations : -int(mode) - 1);
        exprModeGroup_->addAction(a);
    };
    exprMode(QStringLiteral("Explicit (1)"), TMainState::emExplicit, 0);
    exprMode(QStringLiteral("Parametric"), TMainState::emParametric, 0);
    for (int n = 2; n <= 6; ++n)
        exprMode(QStringLiteral("System Equations %1").arg(n), TMainState::emEquations, n);
    modes->addSeparator();
    calcModeGroup_ = new QActionGroup(this);
    const std::pair<const char*, TMainState::CalcMode> calcModes[] = {{"Manual", TMainState::cmManual},
                                                                      {"Semiauto", TMainState::cmSemiauto},
                                                                      {"Automatic", TMainState::cmAutomatic}};
    for (auto [caption, mode] : calcModes) {
        QAction* a = addCommand(modes, QString::fromLatin1(caption), {},
                                [this, mode = mode] { SetCalcModeMain(mode); });
        a->setCheckable(true);
        calcModeGroup_->addAction(a);
    }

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

    toolBar_->addAction(command(QStringLiteral("File/Open Project...")));
    toolBar_->addAction(command(QStringLiteral("File/Save Project")));
    toolBar_->addSeparator();
    toolBar_->addAction(command(QStringLiteral("Run/Calculate")));
    toolBar_->addAction(command(QStringLiteral("Edit/Undo")));
    toolBar_->addAction(command(QStringLiteral("Edit/Clear all")));
    toolBar_->addSeparator();
    toolBar_->addAction(command(QStringLiteral("Run/Graph/Tab...")));
    toolBar_->addAction(command(QStringLiteral("Run/Roots...")));
    toolBar_->addAction(command(QStringLiteral("Run/Integral / Drv...")));
}

QString TfrmKorvax::statusPanel(int index) const {
    return index >= 0 && index < 5 ? panels_[index]->text() : QString();
}

void TfrmKorvax::refreshStatus() {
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
        a->setChecked(state_.exprMode() == TMainState::emEquations ? data == state_.equations()
                                                                   : data == -int(state_.exprMode()) - 1);
    }
    for (QAction* a : calcModeGroup_->actions())
        a->setChecked(a->text() == TMainState::CalcModeName(state_.calcMode()));
}

void TfrmKorvax::SetView(TMainState::View view) {
    state_.SetView(view);
    // Reduced view keeps only the workspace.
    const bool reduced = view == TMainState::vReduced;
    toolBar_->setVisible(!reduced && extOptions_.speedbar);
    statusBar()->setVisible(!reduced && extOptions_.statusLine);
    refreshStatus();
}

void TfrmKorvax::SetCalcModeMain(TMainState::CalcMode mode) {
    const bool calculateNow = state_.SetCalcMode(mode);
    refreshStatus();
    if (calculateNow) calculateRequested();
}

void TfrmKorvax::SetDegreeMode(bool on) {
    state_.SetDegrees(on);
    refreshStatus();
}

void TfrmKorvax::SetExprModeMain(TMainState::ExprMode mode, int equations) {
    state_.SetExprMode(mode, equations);
    refreshStatus();
}

void TfrmKorvax::calculateRequested() {
    if (onCalculate) onCalculate();
}

void TfrmKorvax::ShowOptions(const QString& page) {
    optionsDialog_->open(page);
}

void TfrmKorvax::ApplyOptions(bool atStart) {
    // Changing a window flag hides the window; show it again as it was.
    const bool visible = isVisible();
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != options_.stayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, options_.stayOnTop);
    if (atStart) {
        resize(std::max(width(), 900), std::max(extOptions_.height, 400));
        state_.SetView(TMainState::ViewOfName(extOptions_.exprMode));
        state_.SetCalcMode(TMainState::CalcModeOfName(extOptions_.calcMode));
        state_.SetDegrees(extOptions_.degreeMode);
        state_.SetExprMode(TMainState::ExprModeOfName(extOptions_.graphMode), extOptions_.equationsNumber);
        if (extOptions_.maximized) {
            setWindowState(windowState() | Qt::WindowMaximized);
        } else if (options_.savePosition && extOptions_.xPosition >= 0) {
            // Keep at least 50 pixels of the window on the screen.
            const QRect screen = QApplication::primaryScreen()
                                     ? QApplication::primaryScreen()->availableGeometry()
                                     : QRect(0, 0, 1024, 768);
            move(std::clamp(extOptions_.xPosition, screen.left(), screen.right() - 50),
                 std::clamp(extOptions_.yPosition, screen.top(), screen.bottom() - 50));
        }
        command(QStringLiteral("View/Speedbar"))->setChecked(extOptions_.speedbar);
        command(QStringLiteral("View/Status Bar"))->setChecked(extOptions_.statusLine);
        toolBar_->setVisible(extOptions_.speedbar);
        statusBar()->setVisible(extOptions_.statusLine);
        SetView(state_.view());
    }
    refreshStatus();
    if (visible && !isVisible()) show();
}

void TfrmKorvax::SaveWindowState() {
    extOptions_.xPosition = x();
    extOptions_.yPosition = y();
    extOptions_.maximized = isMaximized();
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

bool TfrmKorvax::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control && !state_.suspended() &&
            state_.calcMode() != TMainState::cmManual) {
            state_.CtrlPressed();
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
            refreshStatus();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmKorvax::closeEvent(QCloseEvent* event) {
    SaveWindowState();
    event->accept();
}

void TfrmKorvax::openHelp() {
    const QString index = RootDir() + QStringLiteral("Help/index.html");
    if (!QFileInfo::exists(index)) {
        ui_.showMessage(QStringLiteral("Help file is missing"));
        return;
    }
    ui_.openDocument(index);
}

void TfrmKorvax::showAbout() {
    QMessageBox::about(
        this, QStringLiteral("About Korvax"),
        QStringLiteral("<h3>Korvax %1</h3><p>A scientific calculator with a workspace of variables and "
                       "expressions, boards of functions and data, and analysis modules.</p>")
            .arg(QCoreApplication::applicationVersion().toHtmlEscaped()));
}

} // namespace kx
