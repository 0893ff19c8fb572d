/*
 * Builds the modules' tab panel from the module host. For each module it picks a result page and
 * an option frame, from the given makers first and then from the kinds known here, wraps the page
 * in a TfmMdlGeneral and puts it in a hidden tab at module index + 1, after "Boards". As the
 * host's view it passes the host's calls (show, hide, run start, progress, end, clear, chart
 * element) on to the matching frame. frames_ and options_ are indexed by module; Frame and
 * OptionFrame give null for any index out of range, -1 included. The options dialog receives the
 * option frames as it opens, and rerunAfterOptions_ keeps the module whose Options button opened
 * it until the dialog finishes.
 */
#include "ModulesWindow.h"

#include "FitPage.h"
#include "MdlGeneral.h"
#include "OptionFrames.h"
#include "ResultPages.h"
#include "core/messages/Messages.h"
#include "core/ui/OptionsDialog.h"
#include "modules/framework/GraphModule.h"
#include "modules/framework/IntegralModule.h"
#include "modules/framework/ModuleHost.h"
#include "modules/framework/SearchModule.h"
#include "modules/framework/SingleFitModule.h"

#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kx {

namespace {

// The page that shows a module's results, by the kind of its logic.
ModuleResultPage* makePage(IModuleLogic& logic, const QString& name, TCalcSpot& spot, UiHooks& ui) {
    // The kinds are tried in order by dynamic_cast and the first match wins; a logic of none of
    // these kinds gets no page here.
    if (dynamic_cast<SearchModule*>(&logic)) return new SearchResultPage(name);
    if (dynamic_cast<IntegralModule*>(&logic)) return new IntegralResultPage;
    if (auto* fit = dynamic_cast<SingleFitModule*>(&logic)) return new FitResultPage(*fit, spot, ui);
    if (auto* graph = dynamic_cast<GraphModule*>(&logic)) return new GraphResultPage(*graph, spot, ui);
    return nullptr;
}

// The option frame of a module; the graph's comes with its chart frame.
std::unique_ptr<TfmOptGeneral> makeOptionFrame(IModuleLogic& logic, const QString& name) {
    // Search modules show Extended Search only when they look for roots; the integral hides
    // Extended Search, and the fit also hides Number of Parts.
    if (auto* search = dynamic_cast<SearchModule*>(&logic))
        return std::make_unique<TfmOSolver>(name, search->Target() == SearchTarget::Roots, true);
    if (dynamic_cast<IntegralModule*>(&logic)) return std::make_unique<TfmOSolver>(name, false, true);
    if (dynamic_cast<SingleFitModule*>(&logic)) return std::make_unique<TfmOSolver>(name, false, false);
    // Any other kind, the graph included, gets no option frame here, so its Options stays disabled
    // unless makers.options supplies one.
    return nullptr;
}

} // namespace

TfmModules::TfmModules(ModuleHost& host, TCalcSpot& spot, UiHooks& ui, QWidget* parent,
                       const ModulePageMakers& makers)
    : QWidget(parent)
    , host_(host) {
    setObjectName(QStringLiteral("fmModules"));
    pcModules_ = new QTabWidget;
    pcModules_->setObjectName(QStringLiteral("pcModules"));
    pcModules_->setTabPosition(QTabWidget::South);
    auto* boards = new QLabel(QStringLiteral("The groups of boards stand here."));
    boards->setObjectName(QStringLiteral("tsBoards"));
    boards->setAlignment(Qt::AlignCenter);
    pcModules_->addTab(boards, QStringLiteral("Boards"));
    // Both vectors are sized to the host's count up front, so a module index can address them
    // directly.
    frames_.resize(size_t(host.Count()), nullptr);
    options_.resize(size_t(host.Count()));
    for (int i = 0; i < host.Count(); ++i) {
        IModuleLogic* logic = host.Module(i);
        // A maker is asked first, and the built-in pages apply only when it returns null; a null
        // logic gets no page and therefore no frame.
        ModuleResultPage* page = logic && makers.page ? makers.page(*logic, host.Name(i)) : nullptr;
        if (logic && !page) page = makePage(*logic, host.Name(i), spot, ui);
        // The tab keeps its place (page index = module index + 1) even for a module not built.
        auto* frame = page ? new TfmMdlGeneral(host, i, page) : nullptr;
        pcModules_->addTab(frame ? static_cast<QWidget*>(frame) : new QWidget, host.Name(i));
        // Every module tab starts hidden until ShowModule, so module 0 is tab 1, not yet visible.
        pcModules_->setTabVisible(i + 1, false);
        if (!frame) continue;
        frames_[size_t(i)] = frame;
        if (makers.options) options_[size_t(i)] = makers.options(*logic, host.Name(i));
        if (!options_[size_t(i)]) options_[size_t(i)] = makeOptionFrame(*logic, host.Name(i));
        // The fit page's own Fit button runs the module through its frame, with the same enabled
        // check and BeforeRun as Update.
        if (auto* fit = qobject_cast<FitResultPage*>(page))
            connect(fit, &FitResultPage::fitRequested, frame, &TfmMdlGeneral::RunModule);
        connect(frame, &TfmMdlGeneral::optionsRequested, this, [this, i](const QString& module) {
            // Nothing happens without a handler or an option frame; otherwise the module index is
            // kept so that OK in the dialog can run it again.
            if (!onOptionsRequested || !options_[size_t(i)]) return;
            rerunAfterOptions_ = i;
            onOptionsRequested(module);
        });
        connect(frame, &TfmMdlGeneral::helpRequested, this, [this](int topic) {
            if (onHelpRequested) onHelpRequested(topic);
        });
        // Options is enabled according to what both sources gave in the end.
        frame->SetHasOptions(options_[size_t(i)] != nullptr);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcModules_);
    // Registers the panel as the host's view, replacing the view set before, such as a
    // TModulesPanelHolder standing in.
    host_.SetView(this);
    // Until a module is used there is nothing to show here.
    hide();
}

TfmModules::~TfmModules() {
    host_.SetView(nullptr);
}

TfmMdlGeneral* TfmModules::Frame(int index) const {
    return index >= 0 && index < int(frames_.size()) ? frames_[size_t(index)] : nullptr;
}

TfmMdlGeneral* TfmModules::Frame(const QString& module) const {
    // Frame gives null for any index outside the module range, whatever IndexOf returns for an
    // unknown name.
    return Frame(host_.IndexOf(module));
}

TfmOptGeneral* TfmModules::OptionFrame(int index) const {
    return index >= 0 && index < int(options_.size()) ? options_[size_t(index)].get() : nullptr;
}

int TfmModules::ActiveIdx() const {
    // Tab 0 is Boards and gives -1; tab 3 gives module 2. A hidden panel also gives -1.
    return isHidden() ? -1 : pcModules_->currentIndex() - 1;
}

bool TfmModules::IsModuleVisible(int index) const {
    // False while the whole panel is hidden, even when the module's tab is flagged visible.
    return !isHidden() && pcModules_->isTabVisible(index + 1);
}

void TfmModules::RunFromMenu(const QString& module) {
    QString opts = QStringLiteral("Sender=main");
    try {
        host_.Execute(module, true, true, opts, QString());
    } catch (const EM& e) {
        ShowFailure(e);
    }
}

void TfmModules::ShowModule(int index) {
    // A module without a frame is never shown; showing one also shows the hidden panel.
    if (!Frame(index)) return;
    show();
    pcModules_->setTabVisible(index + 1, true);
    pcModules_->setCurrentIndex(index + 1);
}

void TfmModules::HideModule(int index) {
    // The range check uses the host's count, not the frames, so placeholder tabs can be hidden
    // too; the scan below starts at 1, so Boards alone does not keep the panel open.
    if (index < 0 || index >= host_.Count()) return;
    pcModules_->setTabVisible(index + 1, false);
    for (int i = 1; i < pcModules_->count(); ++i)
        if (pcModules_->isTabVisible(i)) return;
    // No module in use: the place goes back to the workspace.
    hide();
}

void TfmModules::RunStarted(int index, ModuleRun&) {
    // runStarted and runEnded are emitted even for modules that have no frame.
    emit runStarted(index);
    TfmMdlGeneral* frame = Frame(index);
    if (!frame) return;
    // The page's choices (flags, start values, the integral's table) go with this run.
    if (IModuleLogic* logic = host_.Module(index)) frame->Page().BeforeRun(*logic);
    frame->SetRunState(false);
}

void TfmModules::RunProgress(int index, double fraction) {
    if (TfmMdlGeneral* frame = Frame(index)) frame->SetProgress(fraction);
}

void TfmModules::RunEnded(int index) {
    TfmMdlGeneral* frame = Frame(index);
    if (!frame) {
        emit runEnded(index);
        return;
    }
    frame->SetRunState(true);
    // The page follows the host's result state: a run that leaves no results, such as a failed or
    // stopped one, clears the page.
    if (host_.HasResults(index))
        frame->ShowResults();
    else
        frame->ClearResults();
    emit runEnded(index);
}

QString TfmModules::ChartElement(int index) {
    TfmMdlGeneral* frame = Frame(index);
    // The format is asked for on each call; a module without a frame gives an empty string.
    const ChartImageFormat format = reportChartFormat ? reportChartFormat() : ChartImageFormat::Png;
    return frame ? frame->Page().ChartElement(format) : QString();
}

void TfmModules::ResultsCleared(int index) {
    if (TfmMdlGeneral* frame = Frame(index)) frame->ClearResults();
}

void TfmModules::AddOptionPages(TfrmOptions& dialog) {
    for (int i = 0; i < host_.Count(); ++i)
        if (TfmOptGeneral* frame = OptionFrame(i)) {
            // Each frame is filled from its module's current options before it goes into the
            // dialog.
            frame->LoadControls(host_.Options(i));
            dialog.addPage(host_.Name(i), frame);
        }
    connect(
        &dialog, &QDialog::finished, this,
        [this](int result) {
            // The rerun index is taken and reset to -1 whether or not the dialog was accepted, so
            // a cancelled dialog leaves no rerun behind for the next one.
            const int rerun = std::exchange(rerunAfterOptions_, -1);
            if (result != QDialog::Accepted) return;
            for (int i = 0; i < host_.Count(); ++i)
                if (TfmOptGeneral* frame = OptionFrame(i)) host_.SetOptions(i, frame->StoreControls());
            if (TfmMdlGeneral* frame = Frame(rerun))
                QTimer::singleShot(0, frame, [frame] { frame->RunModule(); });
        },
        Qt::SingleShotConnection);
}

} // namespace kx
