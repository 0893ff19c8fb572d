/*
 * Tests the modules window end to end, once with each script language through a parameterised
 * fixture, and then as part of the whole program. The fixture owns a workspace, a recording ui
 * that processes events and can run one hook at the first chance a run gives it, a module host and
 * the window over that host. A test opens a project, runs a module from the Run menu or a frame's
 * buttons, and reads back the frame's tables, the host's state and the workspace. Later tests
 * check a page given through ModulePageMakers, the holder that makes the panel only when something
 * is to be shown, and the assembled program's menus, undo log, options dialog, pause and close.
 */
#include "modules/ui/window/ModulesWindow.h"

#include "WindowProgram.h"
#include "core/ui/OptionsDialog.h"
#include "modules/framework/ModuleHost.h"
#include "modules/framework/ModuleWorkspace.h"
#include "modules/framework/RoundTripText.h"
#include "modules/framework/SingleFitModule.h"
#include "modules/ui/graph/GraphFrame.h"
#include "modules/ui/graph/GraphTableView.h"
#include "modules/ui/window/FitPage.h"
#include "modules/ui/window/MdlGeneral.h"
#include "modules/ui/window/ModulesPanelHolder.h"
#include "modules/ui/window/OptionFrames.h"
#include "modules/ui/window/ResultPages.h"
#include "support/ProgramRoot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDirIterator>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <cmath>

namespace kx::test {
namespace {

// The window's answers: events are processed as in the program, and a test
// may act at the first chance the run gives the window.
class ProcessingUi : public RecordingUiHooks {
public:
    // Runs once and is dropped: std::exchange empties it before the call, so a processEvents made
    // from inside the hook does not run it again.
    std::function<void()> atFirstEvents;
    // Records the call first, then gives the hook its single chance, then lets Qt handle pending
    // events as the program would.
    void processEvents() override {
        RecordingUiHooks::processEvents();
        if (auto first = std::exchange(atFirstEvents, nullptr)) first();
        QCoreApplication::processEvents();
    }
};

// Every test here runs twice, with VBScript and with JScript, by the instantiation further down.
class ModulesWindowTest : public ::testing::TestWithParam<Language> {
protected:
    // ui is declared before host and window, so it is built before they are handed it; the
    // workspace gets the test's language.
    ModulesWindowTest()
        : w(GetParam())
        , host(w.spot(), ModuleRegistry::Standard(), ui, &w.options())
        , window(host, w.spot(), ui) {}
    bool vb() const { return GetParam() == VBScript; }
    int index(const char* module) const { return host.IndexOf(QString::fromLatin1(module)); }
    // Finds a frame's table by object name and dereferences it unchecked, so the name must exist
    // in that module's frame.
    QTableWidget& table(const char* module, const char* name) {
        return *window.Frame(index(module))->findChild<QTableWidget*>(QString::fromLatin1(name));
    }
    // A cell whose item was never set reads as an empty string instead of a null item.
    QString cell(QTableWidget& t, int row, int column) {
        const QTableWidgetItem* item = t.item(row, column);
        return item ? item->text() : QString();
    }

    ModuleWorkspace w;
    ProcessingUi ui;
    ModuleHost host;
    TfmModules window;
};

TEST_P(ModulesWindowTest, TheRunMenuShowsRootsAndListsThem) {
    // JScript reaches sin only through Math, so the expression differs by language.
    w.Open({vb() ? QStringLiteral("Sin(x)") : QStringLiteral("Math.sin(x)")}, {{"x", "-10..10"}});
    EXPECT_TRUE(window.isHidden());
    window.RunFromMenu(QStringLiteral("Roots"));
    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(window.ActiveIdx(), index("Roots"));
    EXPECT_FALSE(window.IsModuleVisible(index("Graph")));

    QTableWidget& roots = table("Roots", "sgResults");
    // The roots kπ for k = -3..3 fill rows 0..6 with row = k + 3; column 0 numbers the rows from
    // 1, and column 3 stays empty for each of them.
    ASSERT_EQ(roots.rowCount(), 7);
    EXPECT_EQ(roots.horizontalHeaderItem(1)->text(), QStringLiteral(" x"));
    for (int k = -3; k <= 3; ++k) {
        const int row = k + 3;
        EXPECT_EQ(cell(roots, row, 0), QString::number(row + 1));
        EXPECT_NEAR(cell(roots, row, 1).toDouble(), k * M_PI, 1e-6); // Prec -6
        EXPECT_EQ(cell(roots, row, 3), QString()) << "no doubt at " << k;
    }
    // Full precision, on screen and in the copy.
    EXPECT_EQ(cell(roots, 4, 1), RoundTripText(cell(roots, 4, 1).toDouble()));
    EXPECT_GT(cell(roots, 4, 1).size(), 15);
    // The page's text starts with row number 1 and a tab, with no header line.
    EXPECT_TRUE(window.Frame(index("Roots"))->Page().TableText().startsWith(QStringLiteral("1\t")));
    EXPECT_FALSE(w.spot().Locked());
}

TEST_P(ModulesWindowTest, StopEndsALongRunWithTheWorkspaceRestored) {
    // A step of 1e-6 over 0..1 gives 1000001 points, a run long enough to be stopped while it
    // goes.
    w.Open({QStringLiteral("x*x")}, {{"x", "0..1;0.000001"}});
    w.spot().Evaluate();
    // The expression's result before the run, to show that the stopped run puts the workspace
    // back.
    const double before = w.spot().GetCalcResult(-1).toDouble();
    window.ShowModule(index("Graph"));
    TfmMdlGeneral& frame = *window.Frame(index("Graph"));
    bool stopShown = false, locked = false;
    // At the run's first event pass: Cancel reads Stop, Recalc is off, the progress bar shows and
    // the workspace is locked; then Stop is pressed.
    ui.atFirstEvents = [&] {
        stopShown = frame.tbCancel->text() == QStringLiteral("  Stop") && !frame.tbRecalc->isEnabled() &&
                    frame.progress->isVisible();
        locked = w.spot().Locked();
        frame.tbCancel->trigger();
    };
    frame.tbRecalc->trigger();
    EXPECT_TRUE(stopShown);
    EXPECT_TRUE(locked);
    // -1 means no module is running any more.
    EXPECT_EQ(host.RunningIndex(), -1);
    EXPECT_FALSE(w.spot().Locked());
    EXPECT_EQ(w.spot().GetCalcResult(-1).toDouble(), before);
    EXPECT_EQ(frame.tbCancel->text(), QStringLiteral(" Cancel"));
    EXPECT_TRUE(frame.tbRecalc->isEnabled());
    // What was computed before the stop stays on screen.
    QAbstractItemModel& rows = *static_cast<GraphResultPage&>(frame.Page()).frame->TableView().model();
    EXPECT_GT(rows.rowCount(), 0);
    EXPECT_LT(rows.rowCount(), 1000001);
    // Row 1 is the second point, x = 1e-06: rows made before the stop stay, fewer than all
    // 1000001.
    EXPECT_EQ(rows.data(rows.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("1e-06"));

    // Idle, the button cancels the module: cleared and hidden.
    frame.tbCancel->trigger();
    // With nothing running, Cancel clears the rows and hides the module, and with no module left
    // visible the window hides too.
    EXPECT_FALSE(window.IsModuleVisible(index("Graph")));
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_TRUE(window.isHidden());
}

TEST_P(ModulesWindowTest, OptionFramesWriteAndReadTheOptionsFile) {
    TfrmOptions dialog(w.options(), nullptr);
    window.AddOptionPages(dialog);
    // Module page names carry two leading spaces.
    EXPECT_TRUE(dialog.pageNames().contains(QStringLiteral("  Roots")))
        << dialog.pageNames().join(',').toStdString();
    dialog.open(QStringLiteral("Roots"));
    auto* roots = static_cast<TfmOSolver*>(window.OptionFrame(index("Roots")));
    auto* fit = static_cast<TfmOSolver*>(window.OptionFrame(index("Single_Fit")));
    auto* integral = static_cast<TfmOSolver*>(window.OptionFrame(index("Integral")));
    EXPECT_EQ(roots->sePrec->value(), -6);
    roots->sePrec->setValue(-9);
    roots->chkExtSearch->setChecked(true);
    fit->seMaxIter->setValue(250);
    dialog.accept();

    // The checked ExtSearch box is stored as -1; NParts and MaxIter keep their values 200 and 100.
    EXPECT_EQ(host.Options(index("Roots")),
              QStringList({"Prec=-9", "NParts=200", "MaxIter=100", "ExtSearch=-1"}));
    // Each frame writes only what its module has.
    EXPECT_EQ(host.Options(index("Single_Fit")), QStringList({"Prec=-6", "MaxIter=250"}));
    // The integral's frame was not touched and gives those same values; Single_Fit's frame writes
    // only Prec and MaxIter.
    EXPECT_EQ(integral->StoreControls(), QStringList({"Prec=-6", "NParts=200", "MaxIter=100"}));

    ASSERT_TRUE(w.options().SaveOptions(true));
    QFile file(w.options().fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The saved section may use either line ending.
    EXPECT_TRUE(
        text.contains(QStringLiteral("[Roots]\nPrec=-9\nNParts=200\nMaxIter=100\nExtSearch=-1")) ||
        text.contains(QStringLiteral("[Roots]\r\nPrec=-9\r\nNParts=200\r\nMaxIter=100\r\nExtSearch=-1")))
        << text.toStdString();

    // The next start reads them into the frames.
    TOptions next(w.options().fileName());
    next.LoadOptions();
    ModuleHost nextHost(w.spot(), ModuleRegistry::Standard(), ui, &next);
    TfmModules nextWindow(nextHost, w.spot(), ui);
    TfrmOptions nextDialog(next, nullptr);
    nextWindow.AddOptionPages(nextDialog);
    auto* nextRoots = static_cast<TfmOSolver*>(nextWindow.OptionFrame(index("Roots")));
    EXPECT_EQ(nextRoots->sePrec->value(), -9);
    EXPECT_TRUE(nextRoots->chkExtSearch->isChecked());
    EXPECT_EQ(static_cast<TfmOSolver*>(nextWindow.OptionFrame(index("Single_Fit")))->seMaxIter->value(), 250);
    nextDialog.reject();
}

TEST_P(ModulesWindowTest, TheOptionsButtonOpensTheModulesPageAndRunsAgainOnOk) {
    w.Open({QStringLiteral("x - 0.5")}, {{"x", "0..1"}});
    TfrmOptions dialog(w.options(), nullptr);
    // The window reaches the dialog only through this callback; here it adds the module pages and
    // opens the dialog on the page name given.
    window.onOptionsRequested = [&](const QString& page) {
        window.AddOptionPages(dialog);
        dialog.open(page);
    };
    TfmMdlGeneral& frame = *window.Frame(index("Integral"));
    window.ShowModule(index("Integral"));
    frame.tbOptions->trigger();
    // Page names are padded with spaces, hence the trim.
    EXPECT_EQ(dialog.currentPage().trimmed(), QStringLiteral("Integral"));
    static_cast<TfmOSolver*>(window.OptionFrame(index("Integral")))->sePrec->setValue(-10);
    dialog.accept();
    // Accepting clears the integral's results at once; the new run with Prec=-10 comes only with
    // the next event pass.
    EXPECT_FALSE(host.HasResults(index("Integral")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.HasResults(index("Integral"))) << "the module runs again with its new options";
    EXPECT_EQ(host.Options(index("Integral")).first(), QStringLiteral("Prec=-10"));
    // The graph's option frame comes with its chart frame, also after a run.
    window.RunFromMenu(QStringLiteral("Graph"));
    EXPECT_TRUE(host.HasResults(index("Graph")));
    // After the graph has run, its Options button is disabled.
    EXPECT_FALSE(window.Frame(index("Graph"))->tbOptions->isEnabled());
}

TEST_P(ModulesWindowTest, TheFitCopiesBackInFullPrecision) {
    w.Open({QStringLiteral("a*x + b")}, {{"x", "0..5"}, {"a", "1"}, {"b", "0"}});
    window.RunFromMenu(QStringLiteral("Single_Fit"));
    EXPECT_EQ(window.ActiveIdx(), index("Single_Fit"));
    auto& page = static_cast<FitResultPage&>(window.Frame(index("Single_Fit"))->Page());
    // Without data the variables are listed, nothing is fitted.
    ASSERT_EQ(page.sgVars->rowCount(), 2);
    EXPECT_FALSE(page.bbFit->isEnabled());
    EXPECT_FALSE(page.bbCopyBack->isEnabled());

    // The data with a third point left out: the line through the others.
    ASSERT_TRUE(page.LoadData(QStringLiteral("1, 3\n2, 5.2\n3, 100\n4, 9.1\n"), QStringLiteral("<test>")));
    EXPECT_EQ(page.sgTable->rowCount(), 4);
    // Point 2 is (3, 100), far off the others; toggling it empties its column 1 cell and drops it
    // from the fit.
    page.ToggleIncluded(2);
    EXPECT_EQ(cell(*page.sgTable, 2, 1), QString());
    page.bbFit->click();
    ASSERT_TRUE(page.bbCopyBack->isEnabled()) << ui.texts(QStringLiteral("message")).join('\n').toStdString();

    auto& fit = *static_cast<SingleFitModule*>(host.Module(index("Single_Fit")));
    // For (1,3), (2,5.2), (4,9.1): mean x = 7/3, Sxx = 14/3, Sxy = 28.3/3, so the slope is
    // 28.3/14, about 2.021.
    const double a = fit.Result().values[0], b = fit.Result().values[1];
    EXPECT_NEAR(a, 28.3 / 14, 1e-6); // the least-squares line through (1,3), (2,5.2), (4,9.1)
    // Column 4 shows a in round-trip text, so nothing is lost when it is copied back.
    EXPECT_EQ(cell(*page.sgVars, 0, 4), RoundTripText(a));
    page.bbCopyBack->click();
    const int ia = fit.VariableIndexes()[0], ib = fit.VariableIndexes()[1];
    // The copied expression reads back as exactly the fitted double.
    EXPECT_EQ(w.spot().GetCalcExpr(ia).toDouble(), a) << w.spot().GetCalcExpr(ia).toStdString();
    EXPECT_EQ(w.spot().GetCalcExpr(ib).toDouble(), b) << w.spot().GetCalcExpr(ib).toStdString();

    // b held fixed at a typed start value: only a moves.
    page.ToggleVary(1);
    page.sgVars->item(1, 3)->setText(QStringLiteral("0.5"));
    page.bbFit->click();
    EXPECT_EQ(fit.Result().values[1], 0.5);
    EXPECT_EQ(cell(*page.sgVars, 1, 1), QString());
    EXPECT_FALSE(w.spot().Locked());
}

TEST_P(ModulesWindowTest, TheIntegralShowsItsValuePrecisionAndTable) {
    w.Open({QStringLiteral("x*x")}, {{"x", "0..1;0.25"}});
    window.RunFromMenu(QStringLiteral("Integral"));
    auto& page = static_cast<IntegralResultPage&>(window.Frame(index("Integral"))->Page());
    EXPECT_NEAR(page.lbIntegral->text().toDouble(), 1.0 / 3, 1e-15);
    EXPECT_TRUE(page.lbPrecision->text().contains(QStringLiteral("precision reached")));
    ASSERT_EQ(page.sgTable->rowCount(), 5); // 0, 0.25, ..., 1
    EXPECT_EQ(cell(*page.sgTable, 4, 0), QStringLiteral("1"));
    // Column 2 of the last row is the running integral, which ends at 1/3.
    EXPECT_NEAR(cell(*page.sgTable, 4, 2).toDouble(), 1.0 / 3, 1e-12);
    EXPECT_NEAR(cell(*page.sgTable, 2, 3).toDouble(), 1.0, 1e-6); // (x²)' at 0.5
}

TEST_P(ModulesWindowTest, TypedDataGoToTheFitOrAreRefused) {
    w.Open({QStringLiteral("a*x + b")}, {{"x", "0..5"}, {"a", "1"}, {"b", "0"}});
    window.RunFromMenu(QStringLiteral("Single_Fit"));
    auto& page = static_cast<FitResultPage&>(window.Frame(index("Single_Fit"))->Page());
    auto& fit = *static_cast<SingleFitModule*>(host.Module(index("Single_Fit")));
    ASSERT_TRUE(page.LoadData(QStringLiteral("1, 3\n2, 5\n3, 7\n"), QStringLiteral("<test>")));
    // Each case types into one cell: a refused value posts a message and puts the cell's previous
    // text back, an accepted one posts none. Columns 2, 3 and 4 carry x, y and the error of y; x =
    // 2.5 in row 0 would pass row 1's x = 2, so it is refused.
    const struct {
        int row, column;
        const char* typed;
        const char* message; // empty: taken
        const char* shown;   // the cell afterwards
    } cases[] = {
        {1, 3, "5.5", "", "5.5"},
        {1, 2, "abc", "Line 2: x \"abc\" is not a number", "2"},
        {2, 4, "0", "Line 3: the error of y cannot be 0", "1"},
        {0, 2, "2.5", "X values must be in increasing order.", "1"},
        {2, 4, "0.25", "", "0.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.events.clear();
        page.sgTable->item(c.row, c.column)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(ui.texts(QStringLiteral("message")).join('\n'), QString::fromLatin1(c.message));
        EXPECT_EQ(cell(*page.sgTable, c.row, c.column), QString::fromLatin1(c.shown));
    }
    // Only the accepted edits reached the module: y of row 1 and the error of row 2, while x of
    // row 0 stayed 1.
    EXPECT_EQ(fit.Data()[1].y, 5.5);
    EXPECT_EQ(fit.Data()[2].sigma, 0.25);
    EXPECT_EQ(fit.Data()[0].x, 1.0);
}

TEST_P(ModulesWindowTest, FitDataComeFromAFileAndTheTableCopiesWithoutItsHeader) {
    w.Open({QStringLiteral("a*x + b")}, {{"x", "0..5"}, {"a", "1"}, {"b", "0"}});
    window.RunFromMenu(QStringLiteral("Single_Fit"));
    TfmMdlGeneral& frame = *window.Frame(index("Single_Fit"));
    auto& page = static_cast<FitResultPage&>(frame.Page());
    // The data button shows for the fit and not for Roots.
    EXPECT_TRUE(frame.tbData->isVisible()) << "the fit takes data";
    EXPECT_FALSE(window.Frame(index("Roots"))->tbData->isVisible());
    const QString file = w.root() + QStringLiteral("Projects/points.prn");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("; measured\n1\t3\t0.5\nnot, numbers\n2\t5\n3\t7.5\n");
    out.close();

    // Lines that are not numbers: the user is asked, and No loads nothing.
    ui.answers = {MsgButton::No};
    EXPECT_FALSE(page.LoadDataFile(file));
    EXPECT_EQ(page.sgTable->rowCount(), 0);
    EXPECT_EQ(ui.texts(QStringLiteral("question")).value(0),
              QStringLiteral("Problem with interpretation of the data\nContinue anyway ?"));
    ui.answers = {MsgButton::Yes};
    ASSERT_TRUE(page.LoadDataFile(file));
    ASSERT_EQ(page.sgTable->rowCount(), 3);
    EXPECT_EQ(cell(*page.sgTable, 0, 0), QStringLiteral("2")) << "the line number in the file";
    EXPECT_EQ(cell(*page.sgTable, 0, 4), QStringLiteral("0.5"));
    EXPECT_FALSE(page.LoadDataFile(w.root() + QStringLiteral("Projects/missing.prn")));

    // Both criteria: least absolute values reports its own measure.
    page.rbAbsVal->setChecked(true);
    page.bbFit->click();
    auto& fit = *static_cast<SingleFitModule*>(host.Module(index("Single_Fit")));
    ASSERT_TRUE(fit.Fitted()) << ui.texts(QStringLiteral("message")).join('\n').toStdString();
    EXPECT_EQ(fit.Criterion(), fit::FitCriterion::AbsoluteValues);
    EXPECT_TRUE(page.lChiSq->text().startsWith(QStringLiteral("Opt.Value: ")));

    frame.CopyTable();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("2\t@\t1\t3\t0.5\t"))) << copied.toStdString();
    // Three newlines for three rows: the copy has no header line.
    EXPECT_EQ(copied.count(QLatin1Char('\n')), 3);
}

// Names each instance by its language, so a failure shows which script ran.
INSTANTIATE_TEST_SUITE_P(Languages, ModulesWindowTest, ::testing::Values(VBScript, JScript),
                         [](const auto& info) { return info.param == VBScript ? "VBScript" : "JScript"; });

// A chart frame given for the graph: it shows the graph's results and gives its picture to the report.
class ChartPage : public ModuleResultPage {
public:
    // Counts the calls, so the test can see that the host's results reached this page.
    void ShowResults(IModuleLogic&) override { ++shown; }
    void ClearResults() override {}
    QString TableText() const override { return {}; }
    // Always the same empty VML element, so a report that contains it proves this page gave the
    // picture.
    QString ChartElement(ChartImageFormat) const override {
        return QStringLiteral("<Result_chart Type=\"VML\" >\r\n</Result_chart>");
    }
    int shown = 0;
};

TEST(ModulesWindowMakersTest, AGivenPageServesItsModule) {
    ModuleWorkspace w(VBScript);
    ModuleHost host(w.spot(), ModuleRegistry::Standard(), w.ui, nullptr);
    ChartPage* chart = nullptr;
    ModulePageMakers makers;
    // Gives a page only for Graph; for any other name it returns nullptr and the module keeps the
    // window's own page, as Roots's SearchResultPage shows.
    makers.page = [&chart](IModuleLogic&, const QString& name) -> ModuleResultPage* {
        return name == QLatin1String("Graph") ? (chart = new ChartPage) : nullptr;
    };
    TfmModules window(host, w.spot(), w.ui, nullptr, makers);
    ASSERT_TRUE(chart);
    EXPECT_EQ(&window.Frame(QStringLiteral("Graph"))->Page(), chart);
    EXPECT_TRUE(dynamic_cast<SearchResultPage*>(&window.Frame(QStringLiteral("Roots"))->Page()));
    w.Open({QStringLiteral("x")}, {{"x", "0..1"}});
    window.RunFromMenu(QStringLiteral("Graph"));
    // One run, one call of ShowResults.
    EXPECT_EQ(chart->shown, 1);
    EXPECT_TRUE(host.MakeReport(0).contains(QStringLiteral("<Result_chart Type=\"VML\" >")));
    // Roots never ran, so it has no report.
    EXPECT_TRUE(host.MakeReport(host.IndexOf(QStringLiteral("Roots"))).isEmpty()) << "no run, no report";
}

// The panel stands in the host until something is to be shown: hiding and
// clearing what was never shown make nothing, a module shown or run makes the
// panel once, which then takes the host's reports itself.
TEST(ModulesPanelHolderTest, MakesThePanelOnceWhenSomethingIsShown) {
    ModuleWorkspace w(VBScript);
    ModuleHost host(w.spot(), ModuleRegistry::Standard(), w.ui, nullptr);
    QWidget parent;
    int made = 0;
    // The maker counts its calls; each panel it makes is parented to a plain widget.
    TModulesPanelHolder holder(host, [&] {
        ++made;
        return new TfmModules(host, w.spot(), w.ui, &parent);
    });
    const int graph = host.IndexOf(QStringLiteral("Graph"));
    const int roots = host.IndexOf(QStringLiteral("Roots"));
    QString opts;
    // Before any project, an Execute with both flags false and a CancelAll have nothing to show,
    // so no panel is made.
    host.Execute(QStringLiteral("Graph"), false, false, opts, QString());
    host.CancelAll();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(holder.Made(), nullptr);

    w.Open({QStringLiteral("x*x - 2")}, {{"x", "0..3"}});
    // A hidden run still goes through the panel: its page's choices go with the run.
    host.Execute(QStringLiteral("Roots"), false, true, opts, QString());
    // The panel is made once, stays hidden and lists the single root of x*x - 2 on 0..3, √2.
    ASSERT_EQ(made, 1);
    TfmModules* panel = holder.Made();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parent(), &parent);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->Frame(roots)->findChild<QTableWidget*>(QStringLiteral("sgResults"))->rowCount(), 1);

    // The next Execute reuses that panel and makes Graph its active module.
    host.Execute(QStringLiteral("Graph"), true, false, opts, QString());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(&holder.Panel(), panel);
    EXPECT_EQ(panel->ActiveIdx(), graph);
}

TEST(ModulesPanelHolderTest, ShowingAModuleMakesThePanelAndAHolderGoneLeavesTheHostAlone) {
    ModuleWorkspace w(VBScript);
    ModuleHost host(w.spot(), ModuleRegistry::Standard(), w.ui, nullptr);
    QWidget parent;
    int made = 0;
    {
        // This holder is gone at the end of the block; the host must go on running without it.
        TModulesPanelHolder holder(host, [&] {
            ++made;
            return new TfmModules(host, w.spot(), w.ui, &parent);
        });
    }
    // Without a view the host still runs (and nothing is made).
    w.Open({QStringLiteral("x*x - 2")}, {{"x", "0..3"}});
    QString opts;
    // The run gives a non-null result and still nothing is made.
    EXPECT_FALSE(host.Execute(QStringLiteral("Roots"), true, true, opts, QString()).isNull());
    EXPECT_EQ(made, 0);

    TModulesPanelHolder holder(host, [&] {
        ++made;
        return new TfmModules(host, w.spot(), w.ui, &parent);
    });
    // This Execute makes the panel, shows it and selects Integral.
    host.Execute(QStringLiteral("Integral"), true, false, opts, QString());
    ASSERT_EQ(made, 1);
    EXPECT_FALSE(holder.Made()->isHidden());
    EXPECT_EQ(holder.Made()->ActiveIdx(), host.IndexOf(QStringLiteral("Integral")));
    // Hiding it again goes to the panel that was made.
    host.CancelAll();
    EXPECT_TRUE(holder.Made()->isHidden());
    EXPECT_EQ(made, 1);
}

// Types an expression and a variable into the program's workspace, as after
// the first activation (which would open the start-up project).
void typeProject(TKorvaxProgram& program, const QString& expression, const QString& variable) {
    TCalcSpot& spot = program.session().workspace();
    spot.loading = false;
    // Field -1 takes the expression, the same index GetCalcResult(-1) reads; field 1 takes the
    // variable line, and ArrangeVars runs after both.
    spot.SetCalcField(-1, expression);
    spot.SetCalcField(1, variable);
    spot.Vars.ArrangeVars();
}

// The program put together: the Run menu opens the module window on the module's tab.
TEST(ModulesProgramTest, TheRunMenuOpensTheModuleOnItsTab) {
    ProgramRoot root{QStringLiteral(KORVAX_TEMPLATE_DIR "/")};
    TKorvaxProgram program(root.path(), false);
    TfrmKorvax& window = program.window();
    // Commands are looked up by their menu path.
    QAction* roots = window.command(QStringLiteral("Run/Roots..."));
    ASSERT_TRUE(roots);
    EXPECT_TRUE(roots->isEnabled());
    EXPECT_FALSE(window.command(QStringLiteral("Run/Fit Data Batch..."))->isEnabled());
    // Roots is for explicit expressions and equations, the integral for explicit ones only.
    window.SetExprModeMain(TMainState::emParametric);
    EXPECT_FALSE(roots->isEnabled());
    EXPECT_FALSE(window.command(QStringLiteral("Run/Integral / Drv..."))->isEnabled());
    EXPECT_TRUE(window.command(QStringLiteral("Run/Graph/Tab..."))->isEnabled());
    window.SetExprModeMain(TMainState::emExplicit);

    typeProject(program, QStringLiteral("x*x - 2"), QStringLiteral("x = 0..3"));
    roots->trigger();
    TfmModules& modules = program.modulesPanel();
    EXPECT_FALSE(modules.isHidden());
    EXPECT_EQ(modules.ActiveIdx(), program.modules().IndexOf(QStringLiteral("Roots")));
    QTableWidget* list =
        modules.Frame(QStringLiteral("Roots"))->findChild<QTableWidget*>(QStringLiteral("sgResults"));
    // x*x - 2 on 0..3 has one root, √2.
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_NEAR(list->item(0, 1)->text().toDouble(), std::sqrt(2.0), 1e-9);
    // The run left its report in the undo log, with the chart in the export format of the options.
    const auto lastReport = [&program] {
        // The undo log's last record is the latest run's report.
        return program.session().undoLog().GetRecord(program.session().undoLog().RecordCount() - 1);
    };
    EXPECT_TRUE(lastReport().contains(QStringLiteral("Proc=\"Roots\"")));
    EXPECT_TRUE(lastReport().contains(QStringLiteral("<Result_chart Type=\"PNG\" >")));
    // (A run of the same project adds no second undo step.)
    program.options().chartExport = QStringLiteral("VML");
    typeProject(program, QStringLiteral("x*x - 3"), QStringLiteral("x = 0..3"));
    roots->trigger();
    EXPECT_TRUE(lastReport().contains(QStringLiteral("<Result_chart Type=\"SVG\" >")));
    // Module_ is the scripts' way to the same modules.
    Variant r;
    // The scripts see Module_ as an object.
    ASSERT_TRUE(program.session().manager().EvalQuiet(QStringLiteral("IsObject(Module_)"), r));
    EXPECT_TRUE(r.toBool());
}

// The program starts without the modules' panel or the converter's window:
// the first module command makes the panel once and runs the module; the
// converter's window comes when it is first asked for.
TEST(ModulesProgramTest, ThePanelIsMadeByTheFirstModuleCommand) {
    ProgramRoot root{QStringLiteral(KORVAX_TEMPLATE_DIR "/")};
    TKorvaxProgram program(root.path(), false);
    TfrmKorvax& window = program.window();
    // At start neither the panel nor the converter's window exists, yet the commands are enabled.
    EXPECT_EQ(program.modulesPanelHolder().Made(), nullptr);
    EXPECT_TRUE(window.findChildren<TfmModules*>().isEmpty());
    EXPECT_TRUE(window.findChildren<TfrmDimTrans*>().isEmpty());
    QAction* roots = window.command(QStringLiteral("Run/Roots..."));
    EXPECT_TRUE(roots->isEnabled()) << "the commands are there before the panel";
    EXPECT_TRUE(window.command(QStringLiteral("Edit/Units Converter..."))->isEnabled());

    // A script that only hides or clears a module makes nothing.
    Variant r;
    // A script Execute of Graph with both flags False gives Null and still makes no panel.
    ASSERT_TRUE(program.session().manager().EvalQuiet(
        QStringLiteral("IsNull(Module_.Execute(\"Graph\", False, False, \"\", \"\"))"), r));
    EXPECT_TRUE(r.toBool());
    EXPECT_TRUE(window.findChildren<TfmModules*>().isEmpty());

    typeProject(program, QStringLiteral("x*x - 2"), QStringLiteral("x = 0..3"));
    const int runsBefore = program.session().undoLog().RecordCount();
    roots->trigger();
    ASSERT_EQ(window.findChildren<TfmModules*>().size(), 1);
    TfmModules* panel = program.modulesPanelHolder().Made();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isHidden());
    // The panel is placed inside the workspace splitter.
    EXPECT_TRUE(window.findChild<QSplitter*>(QStringLiteral("workspaceSplitter"))->isAncestorOf(panel));
    QTableWidget* list =
        panel->Frame(QStringLiteral("Roots"))->findChild<QTableWidget*>(QStringLiteral("sgResults"));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_NEAR(list->item(0, 1)->text().toDouble(), std::sqrt(2.0), 1e-9);
    // Exactly one undo record for the run.
    EXPECT_EQ(program.session().undoLog().RecordCount(), runsBefore + 1);
    EXPECT_TRUE(roots->isEnabled()) << "the run's end came to the window";

    // The next command uses the same panel.
    typeProject(program, QStringLiteral("x*x - 3"), QStringLiteral("x = 0..3"));
    roots->trigger();
    EXPECT_EQ(window.findChildren<TfmModules*>().size(), 1);
    EXPECT_EQ(&program.modulesPanel(), panel);
    // The table found after the first run is the same one, now showing √3.
    EXPECT_NEAR(list->item(0, 1)->text().toDouble(), std::sqrt(3.0), 1e-9);

    // The converter's window comes with the options of the time it is made.
    program.options().SetUnitsConverterOptions({QStringLiteral("AskOnNewTarget=0")});
    EXPECT_TRUE(window.findChildren<TfrmDimTrans*>().isEmpty());
    EXPECT_TRUE(program.unitsConverter().pages().Converter.Enabled());
    EXPECT_FALSE(program.unitsConverter().pages().AskOnNewTarget);
    EXPECT_EQ(window.findChildren<TfrmDimTrans*>().size(), 1);
}

// The options dialog shows the modules' option pages though no module was used yet.
TEST(ModulesProgramTest, TheOptionsDialogHasTheModulesPages) {
    ProgramRoot root{QStringLiteral(KORVAX_TEMPLATE_DIR "/")};
    TKorvaxProgram program(root.path(), false);
    QStringList pages;
    const auto opening = program.window().onOptionsOpening;
    // Keeps the program's own handler and calls it first so the pages are added, then records
    // their names and queues a reject so the dialog returns.
    program.window().onOptionsOpening = [&pages, opening](TfrmOptions& dialog) {
        opening(dialog);
        pages = dialog.pageNames();
        QTimer::singleShot(0, &dialog, &QDialog::reject);
    };
    program.window().ShowOptions(QStringLiteral("Roots"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pages.contains(QStringLiteral("  Roots")));
    EXPECT_TRUE(pages.contains(QStringLiteral("  Single_Fit")));
    EXPECT_TRUE(pages.contains(QStringLiteral("Units Converter")));
    // Showing the options made the panel for its pages.
    EXPECT_TRUE(program.modulesPanelHolder().Made());
}

TEST(ModulesProgramTest, PauseStopsARunAndClosingWaitsForItsEnd) {
    ProgramRoot root{QStringLiteral(KORVAX_TEMPLATE_DIR "/")};
    TKorvaxProgram program(root.path(), false);
    program.options().retrieveLastProject = false;
    program.options().autoSaveKXp = QStringLiteral("No");
    TfrmKorvax& window = program.window();
    // The window is marked started, so its close can be seen through Started() at the end.
    window.commands().SetStarted(true);
    typeProject(program, QStringLiteral("x*x"), QStringLiteral("x = 0..1;0.000001"));
    QAction* graph = window.command(QStringLiteral("Run/Graph/Tab..."));
    // modulesPanel() makes the panel before any run, so the graph's table can be held across both
    // runs.
    QAbstractItemModel* table =
        static_cast<GraphResultPage&>(program.modulesPanel().Frame(QStringLiteral("Graph"))->Page())
            .frame->TableView()
            .model();

    // Pause, at the first chance the run gives the window; meanwhile nothing
    // may change the workspace under the run.
    bool calculateDuring = true, openDuring = true, exitDuring = false;
    // Fires during the run's first event processing: Calculate and Open are off, Exit is not, and
    // the Pause key sent to the window stops the run.
    QTimer::singleShot(0, &window, [&] {
        calculateDuring = window.command(QStringLiteral("Run/Calculate"))->isEnabled();
        openDuring = window.command(QStringLiteral("File/Open Project..."))->isEnabled();
        exitDuring = window.command(QStringLiteral("File/Exit"))->isEnabled();
        QKeyEvent pause(QEvent::KeyPress, Qt::Key_Pause, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &pause);
    });
    graph->trigger();
    EXPECT_FALSE(calculateDuring);
    EXPECT_FALSE(openDuring);
    EXPECT_TRUE(exitDuring);
    EXPECT_TRUE(window.command(QStringLiteral("Run/Calculate"))->isEnabled());
    EXPECT_TRUE(graph->isEnabled());
    // Rows made before the pause stay, fewer than all 1000001.
    EXPECT_GT(table->rowCount(), 0);
    EXPECT_LT(table->rowCount(), 1000001);
    EXPECT_FALSE(program.session().workspace().Locked());

    // Closing during a run: the window stays until the run has let go of the workspace.
    bool closedAtOnce = true, lockedThen = false;
    // close() during the run returns false while the workspace is still locked; after the run the
    // window stays Started until the next event pass closes it.
    QTimer::singleShot(0, &window, [&] {
        closedAtOnce = window.close();
        lockedThen = program.session().workspace().Locked();
    });
    graph->trigger();
    EXPECT_FALSE(closedAtOnce);
    EXPECT_TRUE(lockedThen);
    EXPECT_TRUE(window.Started());
    EXPECT_FALSE(program.session().workspace().Locked());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.Started()) << "the window closes once the run has ended";
}

} // namespace
} // namespace kx::test
