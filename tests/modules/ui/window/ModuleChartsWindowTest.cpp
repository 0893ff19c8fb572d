// The module window with its charts: a run from the Run menu shows the chart
// beside the results, the list and the chart select together, and the chart
// goes to the clipboard and into the report as a picture.

#include "modules/framework/ModuleHost.h"
#include "modules/framework/ModuleWorkspace.h"
#include "modules/framework/SingleFitModule.h"
#include "modules/ui/charts/FitChartsView.h"
#include "modules/ui/charts/GraphChartView.h"
#include "modules/ui/charts/IntegralChartView.h"
#include "modules/ui/charts/ModulePictures.h"
#include "modules/ui/charts/SearchChartView.h"
#include "modules/ui/graph/GraphFrame.h"
#include "modules/ui/graph/GraphTableView.h"
#include "modules/ui/window/FitPage.h"
#include "modules/ui/window/MdlGeneral.h"
#include "modules/ui/window/ModulesWindow.h"
#include "modules/ui/window/ResultPages.h"

#include <QAbstractSeries>
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QXmlStreamReader>

namespace kx::test {
namespace {

// One workspace in VBScript, a module host over the standard registry and the module window over
// that host; each test opens its own project and runs modules through the window.
class ModuleChartsWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the workspace exists before host and window take
    // its spot, its ui and its options.
    ModuleChartsWindowTest()
        : w(VBScript)
        , host(w.spot(), ModuleRegistry::Standard(), w.ui, &w.options())
        , window(host, w.spot(), w.ui) {}
    // Position of a module in the host by name; the window's frames are looked up by the same
    // index.
    int index(const char* module) const { return host.IndexOf(QString::fromLatin1(module)); }
    TfmMdlGeneral& frame(const char* module) { return *window.Frame(index(module)); }
    // The page is cast unchecked, so the caller must name the type the module really shows, such
    // as SearchResultPage for Roots.
    template <class Page> Page& page(const char* module) { return static_cast<Page&>(frame(module).Page()); }

    ModuleWorkspace w;
    ModuleHost host;
    TfmModules window;
};

// Counts the points of the chart's XY series only; an area series is not a QXYSeries and adds
// nothing.
int pointsIn(const QChart& chart) {
    int n = 0;
    for (QAbstractSeries* s : chart.series())
        if (auto* xy = qobject_cast<QXYSeries*>(s)) n += int(xy->count());
    return n;
}

QValueAxis& bottomAxis(const QChart& chart) {
    // Reads the first horizontal axis as a value axis; its min and max show the zoom.
    return *qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).first());
}

// The picture of a report's Result_chart and its Type.
std::pair<QString, QByteArray> reportPicture(const QString& report) {
    // Scans to the first Result_chart element; a PNG picture is hex text decoded to bytes, any
    // other type is its UTF-8 text, and a report without the element gives an empty pair.
    QXmlStreamReader reader(report);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("Result_chart")) {
            const QString type = reader.attributes().value(QLatin1String("Type")).toString();
            const QString text = reader.readElementText().trimmed();
            return {type,
                    type == QLatin1String("PNG") ? QByteArray::fromHex(text.toLatin1()) : text.toUtf8()};
        }
    return {};
}

TEST_F(ModuleChartsWindowTest, SearchResultsAreMarkedOnTheChartOneForEachRow) {
    w.Open({QStringLiteral("Sin(x)")}, {{"x", "-10..10"}});
    // sin on -10..10 has roots kπ for k = -3..3 (7), minima at -5π/2, -π/2, 3π/2 (3) and maxima at
    // -3π/2, π/2, 5π/2 (3).
    const struct {
        const char* module;
        int found; // of sin on -10..10
    } cases[] = {{"Roots", 7}, {"Minima", 3}, {"Maxima", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        window.RunFromMenu(QString::fromLatin1(c.module));
        auto& search = page<SearchResultPage>(c.module);
        ASSERT_EQ(search.sgResults->rowCount(), c.found);
        // One scatter series whose points follow the result rows in order, so mark k's x equals
        // row k's column 1.
        QScatterSeries* marks = SearchMarksOf(*search.chart->Chart());
        ASSERT_TRUE(marks);
        ASSERT_EQ(marks->count(), c.found);
        for (int row = 0; row < c.found; ++row)
            EXPECT_DOUBLE_EQ(marks->at(row).x(), search.sgResults->item(row, 1)->text().toDouble());
        // The marks alone give found points, so more than twice that shows further series carry
        // the curve.
        EXPECT_GT(pointsIn(*search.chart->Chart()), 2 * c.found) << "the curve is drawn too";
    }
    // A run that is cleared leaves no marks behind.
    frame("Roots").tbCancel->trigger();
    // After Cancel the chart's own data holds no marks, not only the drawn series.
    EXPECT_EQ(page<SearchResultPage>("Roots").chart->Data().marks.size(), 0u);
}

TEST_F(ModuleChartsWindowTest, TheListAndTheChartSelectTogether) {
    w.Open({QStringLiteral("Sin(x)")}, {{"x", "-10..10"}});
    window.RunFromMenu(QStringLiteral("Roots"));
    auto& roots = page<SearchResultPage>("Roots");
    SearchChartView& chart = *roots.chart;
    // Width of the whole interval before any selection, the reference for zooming in and back out.
    const double wholeWidth = bottomAxis(*chart.Chart()).max() - bottomAxis(*chart.Chart()).min();

    // A row selected: its root is selected and zoomed to.
    roots.sgResults->selectRow(4);
    // Row 4 is the root for k = 1, that is π, so the zoomed axis must span π and be under half the
    // width.
    EXPECT_EQ(chart.SelectedMark(), 4);
    const QValueAxis& zoomed = bottomAxis(*chart.Chart());
    EXPECT_LT(zoomed.max() - zoomed.min(), wholeWidth / 2);
    EXPECT_LT(zoomed.min(), M_PI);
    EXPECT_GT(zoomed.max(), M_PI);

    // The selection cleared: the whole interval again.
    roots.sgResults->clearSelection();
    // -1 means no mark is selected; the axis returns to the full width.
    EXPECT_EQ(chart.SelectedMark(), -1);
    EXPECT_DOUBLE_EQ(bottomAxis(*chart.Chart()).max() - bottomAxis(*chart.Chart()).min(), wholeWidth);

    // A root clicked on the chart: its row is selected, the view stays.
    emit chart.MarkClicked(1);
    // A click on mark 1 selects exactly one whole row, as many items as columns all in row 1,
    // while the axis keeps its full width, unlike a row selection.
    ASSERT_EQ(roots.sgResults->selectedItems().size(), roots.sgResults->columnCount());
    EXPECT_EQ(roots.sgResults->selectedItems().first()->row(), 1);
    EXPECT_EQ(chart.SelectedMark(), 1);
    EXPECT_DOUBLE_EQ(bottomAxis(*chart.Chart()).max() - bottomAxis(*chart.Chart()).min(), wholeWidth);
}

TEST_F(ModuleChartsWindowTest, TheIntegralFillsItsFourCharts) {
    // 0..1 in steps of 0.25 gives the five points 0, 0.25, 0.5, 0.75 and 1: five bars on the
    // function chart, five points on each other chart.
    w.Open({QStringLiteral("x*x")}, {{"x", "0..1;0.25"}});
    window.RunFromMenu(QStringLiteral("Integral"));
    auto& integral = page<IntegralResultPage>("Integral");
    ASSERT_EQ(integral.charts.size(), 4u);
    EXPECT_EQ(integral.tcCharts->count(), 4);
    for (IntegralChartView* view : integral.charts) {
        SCOPED_TRACE(IntegralPlotName(view->Plot()).toStdString());
        ASSERT_FALSE(view->Chart()->series().isEmpty());
        if (view->Plot() == IntegralPlot::Function) {
            // The function chart draws an area, which pointsIn does not count, so its bars are
            // checked in the chart's data.
            EXPECT_TRUE(qobject_cast<QAreaSeries*>(view->Chart()->series().first()));
            EXPECT_EQ(view->Data().bars.size(), 5u);
        } else {
            EXPECT_EQ(pointsIn(*view->Chart()), 5);
        }
    }
    // The running integral ends at the integral's value.
    auto* running = qobject_cast<QXYSeries*>(integral.charts[1]->Chart()->series().last());
    ASSERT_TRUE(running);
    EXPECT_NEAR(running->at(running->count() - 1).y(), 1.0 / 3, 1e-9);

    frame("Integral").tbCancel->trigger();
    EXPECT_TRUE(integral.charts[1]->Data().runningIntegral.points.empty());
}

TEST_F(ModuleChartsWindowTest, TheFitShowsItsCurveAndADoubleClickTogglesAPoint) {
    // The five points below lie near y = 2x + 1; the fit starts from a = 1, b = 0.
    w.Open({QStringLiteral("a*x + b")}, {{"x", "0..5"}, {"a", "1"}, {"b", "0"}});
    window.RunFromMenu(QStringLiteral("Single_Fit"));
    auto& fit = page<FitResultPage>("Single_Fit");
    ASSERT_TRUE(
        fit.LoadData(QStringLiteral("1, 3\n2, 5.2\n3, 7\n4, 9.1\n5, 11\n"), QStringLiteral("<test>")));
    // The data before a fit: points, no curve.
    ASSERT_TRUE(FitPointsOf(*fit.fcCharts->MainChart(), true));
    EXPECT_EQ(FitPointsOf(*fit.fcCharts->MainChart(), true)->count(), 5);
    EXPECT_TRUE(fit.fcCharts->Data().fit.points.empty());

    fit.bbFit->click();
    auto& module = *static_cast<SingleFitModule*>(host.Module(index("Single_Fit")));
    ASSERT_TRUE(module.Fitted()) << w.ui.texts(QStringLiteral("message")).join('\n').toStdString();
    const FitChartData& shown = fit.fcCharts->Data();
    ASSERT_EQ(shown.fit.points.size(), 5u);
    // Point 2 has x = 3, so the drawn fit there is a*3 + b from the module's result.
    EXPECT_NEAR(shown.fit.points[2].y, module.Result().values[0] * 3 + module.Result().values[1], 1e-12);
    EXPECT_EQ(shown.residuals.size(), 5u);

    // A double click on the third point leaves it out, in the grid and on the chart; another takes it back.
    emit fit.fcCharts->PointDoubleClicked(2);
    // A left-out point shows an empty cell in column 1 of the grid.
    EXPECT_EQ(fit.sgTable->item(2, 1)->text(), QString());
    EXPECT_FALSE(module.Data()[2].included);
    ASSERT_TRUE(FitPointsOf(*fit.fcCharts->MainChart(), false));
    EXPECT_EQ(FitPointsOf(*fit.fcCharts->MainChart(), false)->count(), 1);
    EXPECT_EQ(FitPointsOf(*fit.fcCharts->MainChart(), true)->count(), 4);
    emit fit.fcCharts->PointDoubleClicked(2);
    EXPECT_TRUE(module.Data()[2].included);
    EXPECT_FALSE(FitPointsOf(*fit.fcCharts->MainChart(), false));

    // The residuals' check box hides and shows them.
    fit.cbResiduals->setChecked(false);
    EXPECT_FALSE(fit.fcCharts->ResidualsVisible());
    fit.cbResiduals->setChecked(true);
    EXPECT_TRUE(fit.fcCharts->ResidualsVisible());
}

TEST_F(ModuleChartsWindowTest, TheGraphTabShowsEachRunAndAddedSeries) {
    w.Open({QStringLiteral("x*x")}, {{"x", "0..1;0.1"}});
    window.RunFromMenu(QStringLiteral("Graph"));
    auto& graph = page<GraphResultPage>("Graph");
    GraphChartView& chart = graph.frame->ChartView();
    ASSERT_TRUE(chart.Chart());
    EXPECT_EQ(pointsIn(*chart.Chart()), 11);
    EXPECT_EQ(graph.frame->TableView().model()->rowCount(), 11);
    EXPECT_TRUE(graph.TableText().startsWith(QStringLiteral("0\t0\n0.1\t")));

    // A series from the clipboard and one from a file go over the run's curve.
    const int before = int(chart.Chart()->series().size());
    // The data button shows for the graph, which takes added series.
    EXPECT_TRUE(frame("Graph").tbData->isVisible());
    QApplication::clipboard()->setText(QStringLiteral("0\t1\n0.5\t0.5\n1\t0\n"));
    graph.PasteData();
    EXPECT_EQ(graph.frame->DataSeriesList().size(), 1u);
    const QString file = w.root() + QStringLiteral("Projects/series.prn");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("0,0.2\n1,0.8\n");
    out.close();
    EXPECT_TRUE(graph.AddSeriesFile(file));
    EXPECT_EQ(int(chart.Chart()->series().size()), before + 2);
    // 11 curve points, 3 pasted from the clipboard and 2 from the file.
    EXPECT_EQ(pointsIn(*chart.Chart()), 11 + 3 + 2);

    // What is no series says so and adds nothing.
    w.ui.events.clear();
    EXPECT_FALSE(graph.AddSeriesText(QStringLiteral("no numbers here"), QStringLiteral("bad")));
    EXPECT_FALSE(graph.AddSeriesFile(w.root() + QStringLiteral("Projects/missing.prn")));
    // One message for each refusal; neither adds to the two series already listed.
    EXPECT_EQ(w.ui.texts(QStringLiteral("message")).size(), 2u);
    EXPECT_EQ(graph.frame->DataSeriesList().size(), 2u);

    // The next run's table replaces the curve.
    w.Open({QStringLiteral("x*x")}, {{"x", "0..1;0.05"}});
    window.RunFromMenu(QStringLiteral("Graph"));
    // The step 0.05 gives 21 rows where 0.1 gave 11.
    EXPECT_EQ(graph.frame->TableView().model()->rowCount(), 21);
}

TEST_F(ModuleChartsWindowTest, TheAnimateButtonNeedsAScalarAndBringsTheRunsChartBack) {
    w.Open({QStringLiteral("x*x")}, {{"x", "0..1;0.1"}});
    window.RunFromMenu(QStringLiteral("Graph"));
    auto& graph = page<GraphResultPage>("Graph");
    ASSERT_TRUE(graph.tbAnimate);
    w.ui.events.clear();
    graph.tbAnimate->trigger();
    // With only the interval x there is no scalar to scan, so Animate refuses with this message
    // and stays unchecked.
    EXPECT_EQ(w.ui.texts(QStringLiteral("message")),
              QStringList{QStringLiteral("No scalar variables to scan")});
    EXPECT_FALSE(graph.tbAnimate->isChecked());
    EXPECT_FALSE(graph.frame->Animating());

    // a = 2 is a scalar, so this project can be animated.
    w.Open({QStringLiteral("a*x")}, {{"x", "0..1;0.1"}, {"a", "2"}});
    window.RunFromMenu(QStringLiteral("Graph"));
    graph.tbAnimate->trigger();
    EXPECT_TRUE(graph.tbAnimate->isChecked());
    EXPECT_TRUE(graph.frame->Animating());
    EXPECT_FALSE(graph.frame->Animation().isHidden());
    // Meanwhile only Animate, Cancel and Help answer.
    TfmMdlGeneral& tools = frame("Graph");
    EXPECT_FALSE(tools.tbRecalc->isEnabled());
    EXPECT_FALSE(tools.tbCopy->isEnabled());
    EXPECT_TRUE(tools.tbHelp->isEnabled());
    EXPECT_TRUE(tools.tbCancel->isEnabled());
    // A run from the Run menu ends the animation with its new chart.
    window.RunFromMenu(QStringLiteral("Graph"));
    // A new run from the Run menu ends the animation and turns the tools back on.
    EXPECT_FALSE(graph.tbAnimate->isChecked());
    EXPECT_FALSE(graph.frame->Animating());
    EXPECT_TRUE(tools.tbRecalc->isEnabled());

    graph.tbAnimate->trigger();
    ASSERT_TRUE(graph.frame->Animating());
    // A second trigger stops it; the chart goes back to the run's 11 points and the workspace is
    // not left locked.
    graph.tbAnimate->trigger();
    EXPECT_TRUE(tools.tbRecalc->isEnabled());
    EXPECT_FALSE(graph.frame->Animating());
    EXPECT_EQ(pointsIn(*graph.frame->ChartView().Chart()), 11);
    EXPECT_FALSE(w.spot().Locked());
}

TEST_F(ModuleChartsWindowTest, TheChartImageGoesToTheClipboard) {
    w.Open({QStringLiteral("Sin(x)")}, {{"x", "-10..10"}});
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Nothing drawn yet: nothing is copied.
    w.ui.events.clear();
    // Before any run the frame posts one message and leaves the clipboard text as it was.
    frame("Roots").CopyChartImage();
    EXPECT_EQ(w.ui.texts(QStringLiteral("message")).size(), 1u);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    for (const char* module : {"Roots", "Integral", "Graph"}) {
        SCOPED_TRACE(module);
        window.RunFromMenu(QString::fromLatin1(module));
        // Cleared first, so the image read back can only come from this copy.
        QApplication::clipboard()->clear();
        frame(module).tbCopy->trigger();
        const QImage copied = QApplication::clipboard()->image();
        ASSERT_FALSE(copied.isNull());
        EXPECT_EQ(copied.size(), ModulePictureSize);
        // Not a blank picture: the chart is drawn on it.
        QImage blank(ModulePictureSize, QImage::Format_RGB32);
        blank.fill(Qt::white);
        // Compared with a white picture of the same size, so a copy with nothing drawn would fail.
        EXPECT_TRUE(copied.convertToFormat(QImage::Format_RGB32) != blank);
    }
    // The fit's button copies its grid; its chart is one item of the menu.
    window.RunFromMenu(QStringLiteral("Single_Fit"));
    auto& fit = page<FitResultPage>("Single_Fit");
    ASSERT_TRUE(fit.LoadData(QStringLiteral("1, 3\n2, 5\n3, 7\n"), QStringLiteral("<test>")));
    frame("Single_Fit").tbCopy->trigger();
    // The fit's copy button puts the grid's text on the clipboard, not the chart.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("1\t@\t1\t3")))
        << QApplication::clipboard()->text().toStdString();
    QApplication::clipboard()->clear();
    frame("Single_Fit").CopyChartImage();
    EXPECT_EQ(QApplication::clipboard()->image().size(), ModulePictureSize);
}

TEST_F(ModuleChartsWindowTest, TheReportCarriesTheChartInTheChosenFormat) {
    w.Open({QStringLiteral("Sin(x)")}, {{"x", "-10..10"}});
    window.RunFromMenu(QStringLiteral("Roots"));
    const int roots = index("Roots");

    // By default the report carries the chart as hex PNG, decoding to an image of the module
    // picture size.
    const auto [type, png] = reportPicture(host.MakeReport(roots));
    EXPECT_EQ(type, QStringLiteral("PNG"));
    const QImage picture = QImage::fromData(png, "PNG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), ModulePictureSize);

    // Replacing the window's format callback makes the next report embed the chart as SVG text,
    // which must parse.
    window.reportChartFormat = [] { return ChartImageFormat::Svg; };
    const auto [svgType, svg] = reportPicture(host.MakeReport(roots));
    EXPECT_EQ(svgType, QStringLiteral("SVG"));
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());

    // A module without results has no report.
    EXPECT_TRUE(host.MakeReport(index("Integral")).isEmpty());
}

} // namespace
} // namespace kx::test
