/*
 * Wraps one module's result page in a frame with a toolbar and a thin progress bar. Each button
 * goes either to the module host (run, stop, cancel, report), keyed by the frame's module index,
 * or to the page (data loading, table text, chart picture). The module window drives the frame
 * through SetRunState, SetProgress, ShowResults and ClearResults as the host reports a run, and
 * the page can hold the tools off through its toolsHeld signal. SetRunState, SetToolsHeld and
 * SetHasOptions all set the enabled state of the same actions, and each of them counts hasOptions_
 * for Options, so the latest call decides.
 */
#include "MdlGeneral.h"

#include "ResultPages.h"
#include "core/messages/Messages.h"
#include "modules/framework/ModuleHost.h"
#include "modules/ui/charts/ModulePictures.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace kx {

namespace {

// Help topics of the modules' frames.
int helpTopic(const QString& module) {
    // Maps the module's name to the topic number sent with helpRequested; any name not listed
    // here, an empty one included, gets the last value.
    if (module == QLatin1String("Graph")) return 3410;
    if (module == QLatin1String("Roots")) return 3420;
    if (module == QLatin1String("Minima") || module == QLatin1String("Maxima")) return 3430;
    if (module == QLatin1String("Integral")) return 3440;
    return 3450;
}

} // namespace

TfmMdlGeneral::TfmMdlGeneral(ModuleHost& host, int index, ModuleResultPage* page, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , index_(index)
    , page_(page) {
    setObjectName(host.Name(index));
    toolBar = new QToolBar;
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Update goes through RunModule, which also checks that this action is enabled, so a run or a
    // hold blocks triggers that reach the slot by another way, such as the fit page's
    // fitRequested.
    tbRecalc = toolBar->addAction(QStringLiteral(" Update "), this, &TfmMdlGeneral::RunModule);
    tbRecalc->setObjectName(QStringLiteral("tbRecalc"));

    auto* dataMenu = new QMenu(this);
    dataMenu->addAction(QStringLiteral("Open Data File"), this, [this] { page_->OpenDataFile(); })
        ->setToolTip(QStringLiteral("Open data file (XY type)"));
    dataMenu->addAction(QStringLiteral("Paste Data"), this, [this] { page_->PasteData(); })
        ->setToolTip(QStringLiteral("Paste data from the clipboard"));
    tbData = toolBar->addAction(QStringLiteral("   Data"));
    tbData->setObjectName(QStringLiteral("tbData"));
    tbData->setMenu(dataMenu);
    // The Data button shows only for pages that take data; both of its menu entries call the page
    // directly.
    tbData->setVisible(page_->TakesData());

    tbReport = toolBar->addAction(QStringLiteral(" Report"), this, &TfmMdlGeneral::ShowReport);
    tbReport->setObjectName(QStringLiteral("tbReport"));

    auto* copyMenu = new QMenu(this);
    copyMenu->addAction(QStringLiteral("Data Table"), this, &TfmMdlGeneral::CopyTable);
    copyMenu->addAction(QStringLiteral("Chart Image"), this, &TfmMdlGeneral::CopyChartImage)
        ->setEnabled(page_->HasChart());
    // A plain click on Copy picks a single target from the page's CopiesChart, while the menu
    // offers both, with Chart Image disabled when the page has no chart.
    tbCopy = toolBar->addAction(QStringLiteral("  Copy"), this, [this] {
        if (page_->CopiesChart())
            CopyChartImage();
        else
            CopyTable();
    });
    tbCopy->setObjectName(QStringLiteral("tbCopy"));
    tbCopy->setMenu(copyMenu);

    tbOptions =
        toolBar->addAction(QStringLiteral("Options"), this, [this] { emit optionsRequested(ModuleName()); });
    tbOptions->setObjectName(QStringLiteral("tbOptions"));
    tbCancel = toolBar->addAction(QStringLiteral(" Cancel"), this, &TfmMdlGeneral::CancelClicked);
    tbCancel->setObjectName(QStringLiteral("tbCancel"));
    tbHelp = toolBar->addAction(QStringLiteral("  Help"), this,
                                [this] { emit helpRequested(helpTopic(ModuleName())); });
    tbHelp->setObjectName(QStringLiteral("tbHelp"));
    // The page gets the toolbar and the Data menu only after the shared actions are in place.
    page_->AddTools(*toolBar, *dataMenu);
    connect(page_, &ModuleResultPage::toolsHeld, this, &TfmMdlGeneral::SetToolsHeld);

    progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("progress"));
    // With a range of 0 to 1000, SetProgress can map a fraction onto steps of one thousandth.
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    progress->setMaximumHeight(8);
    progress->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolBar);
    layout->addWidget(progress);
    layout->addWidget(page_, 1);
    // Starts idle, with every tool enabled, Options subject to hasOptions_ (true by default), the
    // Cancel text and the progress bar hidden.
    SetRunState(true);
}

QString TfmMdlGeneral::ModuleName() const {
    return host_.Name(index_);
}

void TfmMdlGeneral::RunModule() {
    IModuleLogic* logic = host_.Module(index_);
    // Nothing runs when the module was not built, or while Update is disabled by a run or by the
    // page holding the tools.
    if (!logic || !tbRecalc->isEnabled()) return;
    page_->BeforeRun(*logic);
    QString opts;
    try {
        // EM errors from the run go to ShowFailure instead of leaving the slot; other exception
        // types are not caught here.
        host_.Run(index_, opts);
    } catch (const EM& e) {
        ShowFailure(e);
    }
}

void TfmMdlGeneral::CancelClicked() {
    // The same button stops this module only when the host reports it as the one running;
    // otherwise it asks the host to cancel the module.
    if (host_.RunningIndex() == index_)
        host_.Stop(index_);
    else
        host_.CancelModule(index_);
}

void TfmMdlGeneral::SetRunState(bool idle) {
    // While it runs, only Stop and Help answer.
    for (QAction* a : {tbRecalc, tbData, tbReport, tbCopy, tbOptions})
        a->setEnabled(idle);
    // All five actions first take `idle`, and then Options is narrowed by hasOptions_.
    tbOptions->setEnabled(idle && hasOptions_);
    tbCancel->setText(idle ? QStringLiteral(" Cancel") : QStringLiteral("  Stop"));
    progress->setVisible(!idle);
    // The bar starts at zero on each run, so the previous run's fill does not show.
    if (!idle) progress->setValue(0);
}

void TfmMdlGeneral::SetToolsHeld(bool held) {
    // Unlike SetRunState, this leaves Cancel, Help, the Cancel text and the progress bar as they
    // are.
    for (QAction* a : {tbRecalc, tbData, tbReport, tbCopy})
        a->setEnabled(!held);
    tbOptions->setEnabled(!held && hasOptions_);
}

void TfmMdlGeneral::SetHasOptions(bool on) {
    hasOptions_ = on;
    // Reading Update's state keeps Options disabled when options are switched on during a run or a
    // hold.
    tbOptions->setEnabled(on && tbRecalc->isEnabled());
}

void TfmMdlGeneral::SetProgress(double fraction) {
    // Clamped to [0, 1] and then scaled with truncation: 0.4567 gives 456, -0.2 gives 0 and 1.5
    // gives 1000.
    progress->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
}

void TfmMdlGeneral::ShowResults() {
    // The page changes only when the module exists and the host says it has results.
    if (IModuleLogic* logic = host_.Module(index_); logic && host_.HasResults(index_))
        page_->ShowResults(*logic);
}

void TfmMdlGeneral::ClearResults() {
    page_->ClearResults();
}

void TfmMdlGeneral::CopyTable() {
    QApplication::clipboard()->setText(page_->TableText());
}

void TfmMdlGeneral::CopyChartImage() {
    // The page renders its chart as PNG bytes at the shared picture size; bytes that are empty or
    // unreadable give a null image, which counts as no chart.
    const QImage picture = QImage::fromData(page_->ChartPicture(ChartImageFormat::Png, ModulePictureSize));
    if (picture.isNull()) {
        ShowMsg(QStringLiteral("There is no chart to copy yet."));
        return;
    }
    QApplication::clipboard()->setImage(picture);
}

void TfmMdlGeneral::ShowReport() {
    const QString report = host_.MakeReport(index_);
    if (report.isEmpty()) {
        ShowMsg(QStringLiteral("There are no results to report yet."));
        return;
    }
    // The report opens in a modal dialog on the stack; exec blocks until Close, and the text view
    // and buttons belong to the dialog's layout.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Korvax Report"));
    auto* text = new QPlainTextEdit(report);
    text->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(640, 480);
    dialog.exec();
}

} // namespace kx
