// The roots/extrema, integral and fit charts, their views and pictures, under the offscreen platform.
#include "core/messages/Messages.h"
#include "modules/ui/charts/ChartAnnotations.h"
#include "modules/ui/charts/ChartExport.h"
#include "modules/ui/charts/FitChartsView.h"
#include "modules/ui/charts/IntegralChartView.h"
#include "modules/ui/charts/ModulePictures.h"
#include "modules/ui/charts/PlaneChartView.h"
#include "modules/ui/charts/SearchChartView.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Marks points that have no value.
const double NaN = std::nan("");

// Type and point count of one series, compared with the defaulted ==.
struct Shape {
    QAbstractSeries::SeriesType type;
    int points; // of a line or scatter; of the upper outline for an area
    bool operator==(const Shape&) const = default;
};

// An area is measured by its upper outline, any other series by casting it to QXYSeries.
std::vector<Shape> shapes(const QChart& chart) {
    std::vector<Shape> out;
    for (QAbstractSeries* s : chart.series()) {
        if (auto* area = qobject_cast<QAreaSeries*>(s))
            out.push_back({s->type(), int(area->upperSeries()->count())});
        else
            out.push_back({s->type(), int(static_cast<QXYSeries*>(s)->count())});
    }
    return out;
}

std::pair<double, double> range(const QChart& chart, Qt::Orientation o) {
    const auto* axis = static_cast<const QValueAxis*>(chart.axes(o).at(0));
    return {axis->min(), axis->max()};
}

constexpr auto Line = QAbstractSeries::SeriesTypeLine;
constexpr auto Scatter = QAbstractSeries::SeriesTypeScatter;
constexpr auto Area = QAbstractSeries::SeriesTypeArea;

// sin x over 0..10 sampled in 20 parts, with no value at x = 5, its three roots marked.
SearchChartData sineSearch() {
    SearchChartData d;
    d.start = 0;
    d.end = 10;
    d.partWidth = 0.5;
    for (int i = 0; i <= 20; ++i) {
        const double x = 0.5 * i;
        d.curve.points.push_back({x, i == 10 ? NaN : std::sin(x), 0});
    }
    // Marks at π, 2π and 3π are numbered 1 to 3; only the third has its last field true, which
    // labels it "3?".
    d.marks = {{M_PI, 0, 1, false}, {2 * M_PI, 0, 2, false}, {3 * M_PI, 0, 3, true}};
    return d;
}

TEST(SearchChartTest, CurveRunsAndTheResultsAsNumberedPoints) {
    const SearchChartData data = sineSearch();
    // Selection 1 is the zero-based index of the second mark, so that mark alone is selected.
    const auto chart = BuildSearchChart(data, {1, std::nullopt});
    // 21 samples less the NaN at i = 10 leave two runs of 10 points, followed by a scatter of the
    // three marks.
    EXPECT_EQ(shapes(*chart), (std::vector<Shape>{{Line, 10}, {Line, 10}, {Scatter, 3}}))
        << "no line bridges x = 5";
    QScatterSeries* marks = SearchMarksOf(*chart);
    ASSERT_NE(marks, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(marks->at(i), QPointF(data.marks[size_t(i)].x, data.marks[size_t(i)].y));
        EXPECT_EQ(marks->isPointSelected(i), i == 1) << i;
    }
    ChartAnnotations* notes = AnnotationsOf(*chart);
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->Labels().size(), 3u);
    EXPECT_EQ(notes->Labels()[0].text, QStringLiteral("1"));
    EXPECT_EQ(notes->Labels()[2].text, QStringLiteral("3?")) << "in doubt, as in the list";
    // The whole interval across; a window given is shown as it is.
    EXPECT_EQ(range(*chart, Qt::Horizontal), (std::pair{0.0, 10.0}));
    const ChartBounds window{3, 3.3, -0.2, 0.2, 0, 0, false};
    const auto zoomed = BuildSearchChart(data, {-1, window});
    EXPECT_EQ(range(*zoomed, Qt::Horizontal), (std::pair{3.0, 3.3}));
    EXPECT_EQ(range(*zoomed, Qt::Vertical), (std::pair{-0.2, 0.2}));
    // No results: the curve alone.
    SearchChartData none = data;
    none.marks.clear();
    // Without marks, SearchMarksOf and AnnotationsOf both give nullptr.
    EXPECT_EQ(SearchMarksOf(*BuildSearchChart(none)), nullptr);
    EXPECT_EQ(AnnotationsOf(*BuildSearchChart(none)), nullptr);
}

TEST(SearchChartViewTest, SelectsZoomsAndSaysWhichResultWasClicked) {
    SearchChartView view;
    view.resize(600, 400);
    view.show();
    const SearchChartData data = sineSearch();
    view.Show(data);
    // The starting ranges, kept so ResetZoom can be compared against them.
    const auto home = std::pair{range(*view.Chart(), Qt::Horizontal), range(*view.Chart(), Qt::Vertical)};
    EXPECT_EQ(view.SelectedMark(), -1);

    // ZoomToMark selects the mark and shows ZoomToMark(data, 1)'s window: x as given, y widened by
    // SearchChartMargin times its height on each side.
    view.ZoomToMark(1);
    EXPECT_EQ(view.SelectedMark(), 1);
    const ChartBounds near = ZoomToMark(data, 1);
    EXPECT_EQ(range(*view.Chart(), Qt::Horizontal), (std::pair{near.minX, near.maxX}));
    const auto [lo, hi] = range(*view.Chart(), Qt::Vertical);
    EXPECT_DOUBLE_EQ(lo, near.minY - SearchChartMargin * (near.maxY - near.minY));
    EXPECT_DOUBLE_EQ(hi, near.maxY + SearchChartMargin * (near.maxY - near.minY));
    EXPECT_TRUE(SearchMarksOf(*view.Chart())->isPointSelected(1));
    view.ResetZoom();
    EXPECT_EQ(range(*view.Chart(), Qt::Horizontal), home.first);
    EXPECT_EQ(range(*view.Chart(), Qt::Vertical), home.second);

    QSignalSpy clicked(&view, &SearchChartView::MarkClicked);
    QScatterSeries* marks = SearchMarksOf(*view.Chart());
    // Emitted directly rather than by mouse; a point beside 2π must still resolve to mark 1 and
    // select it.
    emit marks->clicked(QPointF(2 * M_PI + 0.01, 0.01)); // a click lands beside the point's centre
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(view.SelectedMark(), 1);
    // −1 clears the selection, and an index with no mark also leaves none selected.
    view.SelectMark(-1);
    EXPECT_FALSE(marks->isPointSelected(1));
    view.SelectMark(7);
    EXPECT_EQ(view.SelectedMark(), -1) << "no such result";

    // Clear keeps the chart but removes all of its series.
    view.Clear();
    EXPECT_TRUE(view.Chart()->series().isEmpty());
}

TEST(PlaneChartViewTest, FootFollowsTheMouseAndWindowsRoundTrip) {
    IntegralChartView view(IntegralPlot::RunningIntegral);
    view.resize(500, 400);
    view.show();
    IntegralChartData data;
    data.end = 1;
    // A line from (0, 0) to (1, 1) makes the chart value and the foot values easy to compare.
    data.runningIntegral.points = {{0, 0, 0}, {1, 1, 0}};
    view.Show(data);
    QCoreApplication::processEvents();
    QChartView* chartView = view.Plane()->View();
    QChart* chart = view.Chart();
    // Maps the value (0.25, 0.5) to a viewport pixel; the foot's second and fourth words then hold
    // x and y.
    const QPoint at = chartView->mapFromScene(chart->mapToScene(chart->mapToPosition(QPointF(0.25, 0.5))));
    QMouseEvent move(QEvent::MouseMove, at, chartView->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chartView->viewport(), &move);
    const QStringList parts = view.Plane()->FootText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(parts.size(), 4) << view.Plane()->FootText().toStdString();
    EXPECT_NEAR(parts[1].toDouble(), 0.25, 0.02);
    EXPECT_NEAR(parts[3].toDouble(), 0.5, 0.02);

    const ChartBounds window{0.2, 0.4, 0.1, 0.3, 0, 0, false};
    // A window that is shown reads back exactly from VisibleWindow.
    view.Plane()->ShowWindow(window);
    const ChartBounds shown = view.Plane()->VisibleWindow();
    EXPECT_EQ(std::vector({shown.minX, shown.maxX, shown.minY, shown.maxY}),
              std::vector({0.2, 0.4, 0.1, 0.3}));
}

IntegralChartData integralData() {
    IntegralChartData d;
    d.start = 0;
    d.end = 1;
    d.barWidth = 0.25;
    for (int i = 0; i <= 4; ++i) {
        const double x = 0.25 * i, y = x - 0.4; // two bars below 0, three above
        d.bars.push_back({x, y});
        // x²/2 − 0.4x is the antiderivative of the bars' x − 0.4, starting at 0.
        d.runningIntegral.points.push_back({x, x * x / 2 - 0.4 * x, 0});
        d.firstDerivative.points.push_back({x, 1, 0});
        // The NaN at x = 0.5 splits the second derivative's line.
        d.secondDerivative.points.push_back({x, i == 2 ? NaN : 0, 0});
    }
    return d;
}

TEST(IntegralChartTest, BarsForTheTableAndLinesForTheRest) {
    const IntegralChartData data = integralData();
    const auto bars = BuildIntegralChart(data, IntegralPlot::Function);
    // Each bar is four corners of the outline: three above 0 (red), two below (blue).
    EXPECT_EQ(shapes(*bars), (std::vector<Shape>{{Area, 12}, {Area, 8}}));
    // The bar at x = 0.5 spans 0.5 ± 0.125 with height f(0.5) = 0.1, so outline points 1 and 2 are
    // its top corners.
    auto* above = static_cast<QAreaSeries*>(bars->series().at(0));
    EXPECT_EQ(above->color(), IntegralAboveColor);
    EXPECT_EQ(static_cast<QAreaSeries*>(bars->series().at(1))->color(), IntegralBelowColor);
    // The first bar above 0 stands at x = 0.5, 0.25 wide, as high as f(0.5).
    EXPECT_EQ(above->upperSeries()->at(1), QPointF(0.375, 0.5 - 0.4));
    EXPECT_EQ(above->upperSeries()->at(2), QPointF(0.625, 0.5 - 0.4));
    // Bars centred on 0 and 1, 0.25 wide, reach from −0.125 to 1.125.
    EXPECT_EQ(range(*bars, Qt::Horizontal), (std::pair{-0.125, 1.125})) << "the outer bars whole";

    // The third argument becomes the chart's title.
    const auto running = BuildIntegralChart(data, IntegralPlot::RunningIntegral, QStringLiteral("I"));
    EXPECT_EQ(shapes(*running), (std::vector<Shape>{{Line, 5}}));
    EXPECT_EQ(static_cast<QLineSeries*>(running->series().at(0))->at(0), QPointF(0, 0));
    EXPECT_EQ(static_cast<QLineSeries*>(running->series().at(0))->color(), RunningIntegralColor);
    EXPECT_EQ(running->title(), QStringLiteral("I"));
    EXPECT_EQ(range(*running, Qt::Horizontal), (std::pair{0.0, 1.0}));
    EXPECT_EQ(shapes(*BuildIntegralChart(data, IntegralPlot::FirstDerivative)),
              (std::vector<Shape>{{Line, 5}}));
    // The NaN at x = 0.5 leaves two lines of two points each.
    EXPECT_EQ(shapes(*BuildIntegralChart(data, IntegralPlot::SecondDerivative)),
              (std::vector<Shape>{{Line, 2}, {Line, 2}}));
    // Empty data gives a chart with no series.
    EXPECT_TRUE(BuildIntegralChart(IntegralChartData{}, IntegralPlot::Function)->series().isEmpty());
}

TEST(IntegralChartViewTest, EachPageShowsItsPlot) {
    for (const IntegralPlot plot : IntegralPlots) {
        IntegralChartView view(plot);
        view.resize(400, 300);
        view.Show(integralData());
        EXPECT_EQ(view.Plot(), plot);
        // Only the Function page starts with an area series; every other plot starts with a line.
        EXPECT_EQ(view.Chart()->series().first()->type(), plot == IntegralPlot::Function ? Area : Line);
        QImage image;
        ASSERT_TRUE(image.loadFromData(view.PictureBytes(ChartImageFormat::Png, QSize(320, 200)), "PNG"));
        EXPECT_EQ(image.size(), QSize(320, 200));
    }
}

// Twelve points y = 2i + (i mod 3 − 1)·0.5, so residuals against the fitted 2i run −0.5, 0, 0.5;
// point 4 is excluded, and with errors sigma = 0.3 + 0.1i.
FitChartData fitData(bool errors) {
    std::vector<fit::FitPoint> points;
    fit::FitResult result;
    for (int i = 0; i < 12; ++i) {
        fit::FitPoint p;
        p.x = i;
        p.y = 2 * i + (i % 3 - 1) * 0.5;
        p.sigma = errors ? 0.3 + 0.1 * i : 1;
        p.hasSigma = errors;
        p.included = i != 4;
        points.push_back(p);
        result.fittedValues.push_back(2.0 * i);
    }
    return MakeFitChartData(points, &result);
}

// Pixels of about this colour (antialiasing blends the edges).
int pixelsOf(const QImage& image, const QColor& color) {
    // A pixel counts when its summed channel distance from color is below 60.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                     std::abs(c.blue() - color.blue()) <
                 60;
        }
    return n;
}

TEST(FitChartsTest, DataWithErrorBarsAndTheFittedCurve) {
    const FitChartData data = fitData(true);
    const auto chart = BuildFitChart(data);
    // The fitted line over all 12 values, then a scatter of the 11 included points, then the
    // excluded point 4 alone at (4, 8).
    EXPECT_EQ(shapes(*chart), (std::vector<Shape>{{Line, 12}, {Scatter, 11}, {Scatter, 1}}));
    EXPECT_EQ(FitPointsOf(*chart, false)->at(0), QPointF(4, 8 + 0.5 * 0));
    EXPECT_EQ(FitPointsOf(*chart, false)->color(), FitExcludedColor);
    EXPECT_EQ(static_cast<QLineSeries*>(chart->series().at(0))->color(), FitCurveColor) << "not the theme's";
    EXPECT_EQ(FitPointsOf(*chart, true)->color(), FitDataColor);
    ChartAnnotations* notes = AnnotationsOf(*chart);
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->ErrorBars().size(), 12u);
    // Point 11 has sigma 0.3 + 1.1 = 1.4, so its bar is 2.8 tall.
    EXPECT_NEAR(notes->ErrorBars()[11].high - notes->ErrorBars()[11].low, 2 * 1.4, 1e-12);
    // The bars are in view and drawn.
    const auto [lo, hi] = range(*chart, Qt::Vertical);
    EXPECT_LE(lo, data.errorBars.front().low);
    EXPECT_GE(hi, data.errorBars.back().high);
    EXPECT_GT(pixelsOf(RenderChartImage(*chart, QSize(500, 400)), FitErrorBarColor), 40);
    // Without sigmas there are no annotations and no pixel in the error-bar colour.
    const auto plain = BuildFitChart(fitData(false));
    EXPECT_EQ(AnnotationsOf(*plain), nullptr);
    EXPECT_EQ(pixelsOf(RenderChartImage(*plain, QSize(500, 400)), FitErrorBarColor), 0);
}

TEST(FitChartsTest, ResidualsAndTheirHistogram) {
    const FitChartData data = fitData(false);
    // Residuals −0.5, 0, 0.5 in turn: 4 above 0, 8 at or below.
    EXPECT_EQ(shapes(*BuildResidualChart(data)), (std::vector<Shape>{{Area, 16}, {Area, 32}}));
    // The residual chart's x range is exactly the points' span, 0..11.
    EXPECT_EQ(range(*BuildResidualChart(data), Qt::Horizontal), (std::pair{0.0, 11.0}));
    const auto histogram = BuildHistogramChart(data);
    // 11 included residuals in 5 bins: the middle bins are empty.
    ASSERT_EQ(data.histogram.counts.size(), 5u);
    int bars = 0;
    for (const Shape& s : shapes(*histogram))
        bars += s.points / 4;
    EXPECT_EQ(bars, 5);
    const auto [lo, hi] = range(*histogram, Qt::Vertical);
    EXPECT_LE(lo, 0);
    EXPECT_GE(hi, *std::max_element(data.histogram.counts.begin(), data.histogram.counts.end()));
}

TEST(FitChartsViewTest, ResidualsFollowTheZoomAndPointsAnswerDoubleClicks) {
    FitChartsView view;
    view.resize(600, 500);
    view.show();
    view.Show(fitData(true));
    ASSERT_EQ(view.MainChart()->series().size(), 3);
    auto* x = static_cast<QValueAxis*>(view.MainChart()->axes(Qt::Horizontal).at(0));
    // Setting the main chart's x axis to 2..5 must be mirrored on the residual chart.
    x->setRange(2, 5);
    EXPECT_EQ(range(*view.ResidualChart(), Qt::Horizontal), (std::pair{2.0, 5.0}));

    QSignalSpy doubled(&view, &FitChartsView::PointDoubleClicked);
    // Double clicks on the excluded point and on an included one report 4 and 6, here both the x
    // values and the point indices.
    emit FitPointsOf(*view.MainChart(), false)->doubleClicked(QPointF(4, 8));
    emit FitPointsOf(*view.MainChart(), true)->doubleClicked(QPointF(6, 11.5));
    ASSERT_EQ(doubled.count(), 2);
    EXPECT_EQ(doubled.at(0).at(0).toInt(), 4);
    EXPECT_EQ(doubled.at(1).at(0).toInt(), 6);

    QImage with, without;
    ASSERT_TRUE(with.loadFromData(view.PictureBytes(ChartImageFormat::Png, QSize(600, 450)), "PNG"));
    // Hiding the residuals changes the picture while its size stays 600×450.
    view.SetResidualsVisible(false);
    EXPECT_FALSE(view.ResidualsVisible());
    ASSERT_TRUE(without.loadFromData(view.PictureBytes(ChartImageFormat::Png, QSize(600, 450)), "PNG"));
    EXPECT_EQ(with.size(), QSize(600, 450));
    EXPECT_EQ(without.size(), QSize(600, 450));
    EXPECT_NE(with, without) << "the residuals' charts go into the picture only when shown";
}

// Checks that the SVG parses, that its svg root's viewBox is the asked size, and that it draws
// with paths or polylines rather than an embedded image.
void expectSvgWithPaths(const QByteArray& svg, QSize size) {
    QDomDocument doc;
    QString error;
    ASSERT_TRUE(doc.setContent(svg, &error)) << error.toStdString();
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("svg"));
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("viewBox")),
              QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
    // The frame a path, the grid, curves and bars lines or paths.
    auto count = [&doc](const char* tag) { return doc.elementsByTagName(QLatin1String(tag)).count(); };
    EXPECT_GE(count("path"), 1);
    EXPECT_GT(count("path") + count("polyline"), 10);
    EXPECT_EQ(doc.elementsByTagName(QStringLiteral("image")).count(), 0) << "vectors, not a picture";
}

TEST(ModulePicturesTest, PngAtTheAskedSizeAndSvgWithPaths) {
    const QSize size(640, 480);
    // Each module's picture function, named so that SCOPED_TRACE says which one failed.
    const std::vector<std::pair<const char*, std::function<QByteArray(ChartImageFormat)>>> pictures = {
        {"search",
         [&](ChartImageFormat f) {
             return SearchPictureBytes(sineSearch(), {0, std::nullopt}, f, size);
         }},
        {"integral", [&](ChartImageFormat f) { return IntegralSheetBytes(integralData(), f, size); }},
        {"fit", [&](ChartImageFormat f) { return FitPictureBytes(fitData(true), true, f, size); }},
    };
    for (const auto& [name, picture] : pictures) {
        SCOPED_TRACE(name);
        QImage image;
        const QByteArray png = picture(ChartImageFormat::Png);
        ASSERT_TRUE(png.startsWith("\x89PNG"));
        ASSERT_TRUE(image.loadFromData(png, "PNG"));
        EXPECT_EQ(image.size(), size);
        expectSvgWithPaths(picture(ChartImageFormat::Svg), size);
    }
    // The integral's four charts each have their name.
    const QString sheet = QString::fromUtf8(IntegralSheetBytes(integralData(), ChartImageFormat::Svg, size));
    for (const IntegralPlot plot : IntegralPlots)
        EXPECT_TRUE(sheet.contains(IntegralPlotName(plot))) << IntegralPlotName(plot).toStdString();
}

TEST(ModulePicturesTest, TheSelectedResultStandsOut) {
    // Renders the search picture with the given mark selected, −1 meaning none.
    auto picture = [](int selected) {
        QImage image;
        image.loadFromData(SearchPictureBytes(sineSearch(), {selected, std::nullopt}, ChartImageFormat::Png,
                                              QSize(500, 400)),
                           "PNG");
        return image;
    };
    // No selection draws no pixel in SearchSelectedColor; selecting a mark turns some
    // mark-coloured pixels into the selected colour.
    EXPECT_EQ(pixelsOf(picture(-1), SearchSelectedColor), 0);
    EXPECT_GT(pixelsOf(picture(1), SearchSelectedColor), 20);
    EXPECT_GT(pixelsOf(picture(-1), SearchMarkColor), pixelsOf(picture(1), SearchMarkColor));
}

TEST(ModulePicturesTest, ViewsSaveWhatTheyShow) {
    QTemporaryDir dir;
    SearchChartView search;
    search.Show(sineSearch());
    // Zooming to mark 0 also selects it, so the saved picture differs from the plain one.
    search.ZoomToMark(0);
    const QString file = dir.filePath(QStringLiteral("roots.svg"));
    search.Save(file, ChartImageFormat::Svg, QSize(300, 200));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    expectSvgWithPaths(in.readAll(), QSize(300, 200));
    EXPECT_NE(search.PictureBytes(ChartImageFormat::Png, QSize(300, 200)),
              SearchPictureBytes(sineSearch(), {}, ChartImageFormat::Png, QSize(300, 200)))
        << "zoomed and selected";
    // Saving into a missing directory throws EM.
    EXPECT_THROW(
        search.Save(dir.filePath(QStringLiteral("no/such/dir/r.png")), ChartImageFormat::Png, QSize(9, 9)),
        EM);
}

} // namespace
} // namespace kx::test
