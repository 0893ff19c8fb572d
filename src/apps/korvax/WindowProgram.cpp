/*
 * Builds the desktop program from its parts and ties them together through callbacks. Members are
 * constructed in declaration order: the trace log starts first, then the extra options and message
 * center, then the options file is read. The calculator session, module host and main window
 * follow. The constructor body then wires the units converter, the modules panel and the window
 * groups; the converter window and the panel are made only on first use. Show starts the first
 * activation from the event loop, and SaveExtOptions and the destructor write the extra options
 * once and close the groups.
 */
#include "WindowProgram.h"

#include "ModuleWiring.h"
#include "core/system/Desktop.h"
#include "core/ui/MessageWindow.h"
#include "core/ui/OptionsDialog.h"
#include "modules/ui/window/ModulesWindow.h"
#include "units/UnitsConverter.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace kx {

namespace {

// Falls back to 96 dots per inch when there is no primary screen, so the options can still be
// built.
int screenDpi() {
    const QScreen* screen = QApplication::primaryScreen();
    return screen ? int(screen->logicalDotsPerInch()) : 96;
}

// Reads the options as the first thing the program does with its own files.
TOptions& loaded(TOptions& options) {
    // Called inside the session's initializer, so the options are read after options_ is
    // constructed and before the session receives them. This order holds because options_ is
    // declared before session_.
    options.LoadOptions();
    TraceLog(QStringLiteral("Options load"));
    return options;
}

} // namespace

TKorvaxProgram::TraceStart::TraceStart(const QString& root, bool enabled) {
    // trace_ is declared right after root_, so the trace file under Temp/ is opened before any
    // other member writes to the trace.
    ProgramTrace().start(root + QStringLiteral("Temp/TraceLog.txt"), enabled);
}

TKorvaxProgram::Installed::Installed(MessageCenter& center) {
    center.setDiagnostics(DebuggerAttached());
    // The center becomes global only after its diagnostics are set. installed_ is declared after
    // messages_, so the destructor uninstalls it with nullptr before messages_ is destroyed.
    MessageCenter::install(&center);
    TraceLog(QStringLiteral("Options create"));
}

TKorvaxProgram::Installed::~Installed() {
    MessageCenter::install(nullptr);
}

TKorvaxProgram::TKorvaxProgram(const QString& root, bool traceLog)
    : root_(root)
    , trace_(root, traceLog)
    , extOptions_(root + QStringLiteral("Bin/Korvax.ext"), root)
    , messages_(ui_, root + QStringLiteral("Bin/"), &extOptions_.counters())
    , installed_(messages_)
    , options_(root + QStringLiteral("Bin/Korvax.ini"), screenDpi())
    , units_(std::make_unique<TUnitsConverter>())
    , unitsPort_(*units_)
    , session_(root, loaded(options_), &extOptions_, ui_)
    , modules_(session_.workspace(), ModuleRegistry::Standard(), ui_, &options_)
    , window_(session_, options_, extOptions_, ui_, root) {
    // runTime_ counts from here; SaveExtOptions stores it in whole minutes.
    runTime_.start();
    createUnitsConverter();
    createModules();
    ui_.setWindow(&window_);
    ui_.setMessageWindow(&window_.messageWindow());
    TraceLog(QStringLiteral("CalcSpot init"));
    groups_ = std::make_unique<TWindowGroups>(session_, window_, options_, extOptions_, ui_, root);
    // The groups ask through this callback whether a module is running; RunningIndex is negative
    // when none is.
    groups_->ModuleRunning = [this] { return modules_.RunningIndex() >= 0; };
    TraceLog(QStringLiteral("Groups create"));
    // The loaded options are applied only once the converter, modules panel holder and groups
    // exist.
    window_.ApplyOptions(true);
    TraceLog(QStringLiteral("Creating forms"));
}

void TKorvaxProgram::createUnitsConverter() {
    // Without its units file the converter stays disabled and says so when asked.
    units_->Load(root_ + QStringLiteral("Bin/DimUnits.tre"));
    // The session reaches the converter through the adapter, not through units_ directly.
    session_.SetUnitsPort(&unitsPort_);
    // The port makes the converter window only when it is first asked for, through
    // makeConverterWindow.
    converterPort_ = std::make_unique<ConverterDialogPort>(*units_, [this] { return makeConverterWindow(); });
    window_.SetUnitsConverter(converterPort_.get());
    TraceLog(QStringLiteral("UnitConv create"));
    // Unit symbols colour as units in every field.
    session_.highlighter().SetUnitNames(units_->UnitSymbols(false));
    // Warnings from reading the units file go to stderr at once. They reach the converter's
    // message hook from the event loop, which makes the converter window.
    if (!units_->UnitFile.Warnings.isEmpty()) {
        const QString warnings = units_->UnitFile.Warnings.join(QLatin1Char('\n'));
        std::fprintf(stderr, "%s\n", warnings.toLocal8Bit().constData());
        QTimer::singleShot(
            0, &window_, [this, warnings] { converterPort_->Window().pages().Hooks->showMessage(warnings); });
    }

    // Runs each time the options dialog opens. The modules panel adds its pages, and one units
    // page is made once, then reused and reloaded from the options on every opening.
    window_.onOptionsOpening = [this](TfrmOptions& dialog) {
        modulesPanel_->Panel().AddOptionPages(dialog);
        if (!unitsPage_) unitsPage_ = std::make_unique<UnitsOptionsPage>();
        unitsPage_->Load(options_.UnitsConverterOptions());
        dialog.addPage(QStringLiteral("Units Converter"), unitsPage_.get());
        // SingleShotConnection drops the connection after the first finish, so reopening the
        // dialog does not add handlers.
        QObject::connect(
            &dialog, &QDialog::finished, &window_,
            [this](int result) {
                // Only Accepted stores the page. The converter is refreshed either way, and only
                // if it has already been made.
                if (result == QDialog::Accepted) options_.SetUnitsConverterOptions(unitsPage_->Store());
                // The variables' precision may have changed with the other pages.
                if (TfrmDimTrans* converter = converterPort_->Made())
                    converter->pages().ApplyOptions(options_.UnitsConverterOptions());
            },
            Qt::SingleShotConnection);
    };
    TraceLog(QStringLiteral("UnitConv init <1>"));
}

TfrmDimTrans* TKorvaxProgram::makeConverterWindow() {
    // Parented to the main window, which owns and deletes it; its pages start with the current
    // converter options.
    auto* converter = new TfrmDimTrans(*units_, nullptr, false, &window_);
    converter->pages().ApplyOptions(options_.UnitsConverterOptions());
    QObject::connect(converter, &TfrmDimTrans::helpRequested, &window_,
                     [this](int topic) { window_.help().Open(topic); });
    return converter;
}

void TKorvaxProgram::createModules() {
    // The panel is not shown at start: it is made when first needed.
    modulesPanel_ = std::make_unique<TModulesPanelHolder>(modules_, [this] { return makeModulesPanel(); });
    // Menu commands go through the holder, which makes the panel if it does not exist yet.
    window_.SetModuleCommands([this](const QString& module) { modulesPanel_->Panel().RunFromMenu(module); });
    modules_.SetCounters(&extOptions_.counters());
    // Closing the window stops a run and waits for it to let go of the
    // workspace before the project is closed; then the window closes.
    window_.onClosing = [this] {
        // Returning false keeps the window open. During a run the close is refused, closeAfterRun_
        // remembers the request, and the runEnded handler closes the window later.
        const bool running = modules_.RunningIndex() >= 0;
        modules_.CancelAll();
        closeAfterRun_ = running;
        if (running) return false;
        // A script still runs (its message box is open): the project and the
        // boards it uses stay until it has returned, then the window closes.
        return !(groups_ && groups_->groups().Closes().Defer(&window_, [this] { window_.close(); }));
    };
    // Pause stops whichever module RunningIndex reports.
    window_.onPause = [this] { modules_.Stop(modules_.RunningIndex()); };
    ConnectModules(modules_, session_);
    TraceLog(QStringLiteral("Modules init"));
}

TfmModules* TKorvaxProgram::makeModulesPanel() {
    auto* panel = new TfmModules(modules_, session_.workspace(), ui_);
    // The main window takes the panel as its child.
    window_.AddModulesPanel(panel);
    panel->onOptionsRequested = [this](const QString& page) { window_.ShowOptions(page); };
    panel->reportChartFormat = [this] { return ChartImageFormatFromOption(options_.chartExport); };
    panel->onHelpRequested = [this](int topic) { window_.help().Open(topic); };
    QObject::connect(panel, &TfmModules::runStarted, &window_, [this] { window_.SetModuleRunning(true); });
    QObject::connect(panel, &TfmModules::runEnded, &window_, [this] {
        window_.SetModuleRunning(false);
        // std::exchange clears the flag as it reads it, so a pending close happens once. The close
        // is queued so it runs after the runEnded handler returns.
        if (std::exchange(closeAfterRun_, false)) QTimer::singleShot(0, &window_, &QWidget::close);
    });
    return panel;
}

TKorvaxProgram::~TKorvaxProgram() {
    // The groups are remembered first. SaveExtOptions then returns at once if main already saved
    // after the loop. CloseForExit and the reset run before the window and session are destroyed.
    if (groups_) groups_->RememberGroups();
    SaveExtOptions();
    if (groups_) groups_->CloseForExit();
    groups_.reset();
}

void TKorvaxProgram::Show(const QString& file) {
    window_.show();
    // A zero timeout runs the first activation once the event loop runs and the window is shown.
    // Started() keeps the groups from being reopened on a later activation.
    QTimer::singleShot(0, &window_, [this, file] {
        // The groups of the last run come back before the start-up project calculates.
        if (!window_.Started()) groups_->ReopenGroups();
        window_.FirstActivation(file);
    });
}

void TKorvaxProgram::SaveExtOptions() {
    // extSaved_ makes only the first call write, so main's call after the loop and the
    // destructor's call do not write twice. Elapsed milliseconds become whole minutes; for
    // example, 150000 ms gives 2.
    if (extSaved_) return;
    extSaved_ = true;
    if (groups_) groups_->RememberGroups();
    QString error;
    // A failed save is only reported on stderr; the program goes on.
    if (!extOptions_.Save(options_.saveModes, options_.savePosition, int(runTime_.elapsed() / 60000), &error))
        std::fprintf(stderr, "Korvax.ext: %s\n", error.toLocal8Bit().constData());
}

} // namespace kx
