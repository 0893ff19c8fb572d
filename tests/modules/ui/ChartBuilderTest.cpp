// The 2-D charts, their pictures and the graph's page, under the offscreen platform.
#include "modules/ui/charts/ChartBuilder.h"

#include "ChartTables.h"
#include "core/messages/Messages.h"
#include "modules/ui/charts/ChartExport.h"
#include "modules/ui/charts/GraphChartView.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPointer>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Type and point count of one series, compared by the operator== below, so a chart's series can be
// checked as one vector.
struct SeriesShape {
    QAbstractSeries::SeriesType type;
    int points;
};

// The cast to QXYSeries assumes every series in the chart is a line or scatter series, as the
// plane charts here build.
std::vector<SeriesShape> shapes(const QChart& chart) {
    std::vector<SeriesShape> out;
    for (QAbstractSeries* s : chart.series())
        out.push_back({s->type(), int(static_cast<QXYSeries*>(s)->count())});
    return out;
}

// Reads the first axis of orientation o as a QValueAxis and returns its bounds.
std::pair<double, double> range(const QChart& chart, Qt::Orientation o) {
    const auto* axis = static_cast<const QValueAxis*>(chart.axes(o).at(0));
    return {axis->min(), axis->max()};
}

// Found by argument-dependent lookup when std::vector's == compares elements inside EXPECT_EQ.
bool operator==(const SeriesShape& a, const SeriesShape& b) {
    return a.type == b.type && a.points == b.points;
}

constexpr auto Line = QAbstractSeries::SeriesTypeLine;
constexpr auto Scatter = QAbstractSeries::SeriesTypeScatter;

TEST(ChartBuilderTest, SeriesFollowTheLook) {
    const struct {
        ChartOptions::Look look;
        std::vector<SeriesShape> expected;
    } cases[] = {
        {ChartOptions::Look::Lines, {{Line, 5}}},
        {ChartOptions::Look::Points, {{Scatter, 5}}},
        {ChartOptions::Look::Both, {{Line, 5}, {Scatter, 5}}},
    };
    // Lines gives one line series, Points one scatter, and Both a line followed by a scatter, each
    // with explicitCurve's five points.
    for (const auto& c : cases) {
        ChartOptions options;
        options.look = c.look;
        const auto chart = ChartBuilder(options).Build(explicitCurve());
        ASSERT_TRUE(chart);
        EXPECT_EQ(shapes(*chart), c.expected) << int(c.look);
    }
    // seriesLook 2 maps to Look::Both through ChartOptions::For.
    GraphOptions graph;
    graph.seriesLook = 2;
    EXPECT_EQ(ChartOptions::For(graph).look, ChartOptions::Look::Both);
}

TEST(ChartBuilderTest, ExplicitCurveSpansItsPoints) {
    const auto chart = ChartBuilder(ChartOptions{}).Build(explicitCurve());
    const auto* line = static_cast<QLineSeries*>(chart->series().at(0));
    // Point 1 is x = −1 + 0.5 = −0.5 with y = 0.25; the axes span the data exactly, and their
    // titles come from the column names.
    EXPECT_EQ(line->at(1), QPointF(-0.5, 0.25));
    EXPECT_EQ(range(*chart, Qt::Horizontal), (std::pair{-1.0, 1.0}));
    EXPECT_EQ(range(*chart, Qt::Vertical), (std::pair{0.0, 1.0}));
    EXPECT_EQ(static_cast<QValueAxis*>(chart->axes(Qt::Horizontal).at(0))->titleText(), QStringLiteral("x"));
    EXPECT_EQ(static_cast<QValueAxis*>(chart->axes(Qt::Vertical).at(0))->titleText(), QStringLiteral("F1"));
    EXPECT_FALSE(chart->legend()->isVisible());
}

TEST(ChartBuilderTest, ParametricCurveKeepsItsOrderAndDropsErrors) {
    const auto whole = ChartBuilder(ChartOptions{}).Build(parametricCurve());
    // All six points stay in one line series; point 5 is cos π = −1, after x has run down from 1.
    EXPECT_EQ(shapes(*whole), (std::vector<SeriesShape>{{Line, 6}}));
    const auto* line = static_cast<QLineSeries*>(whole->series().at(0));
    EXPECT_DOUBLE_EQ(line->at(5).x(), -1) << "x runs back: points stay in parameter order";
    EXPECT_EQ(static_cast<QValueAxis*>(whole->axes(Qt::Horizontal).at(0))->titleText(),
              QStringLiteral("x(t)"));

    // No line may bridge an erroneous point: the curve becomes points.
    const auto broken = ChartBuilder(ChartOptions{}).Build(parametricCurve(true));
    // Five valid points are left of six once the NaN row is dropped.
    EXPECT_EQ(shapes(*broken), (std::vector<SeriesShape>{{Scatter, 5}}));
}

TEST(ChartBuilderTest, OneCurvePerExpressionAndAddedSeries) {
    // Two value columns give two lines of two points each; the added data series follows them as a
    // scatter of three.
    GraphTable two{GraphKind::ExplicitCurve, {"x", "F1", "F2"}, {{0, 1, 5}, {1, 2, -5}}};
    const DataSeries data{QStringLiteral("measured"), {{-3, 0}, {0.5, 1}, {4, 1}}};
    const auto chart = ChartBuilder(ChartOptions{}).Build(two, {data});
    EXPECT_EQ(shapes(*chart), (std::vector<SeriesShape>{{Line, 2}, {Line, 2}, {Scatter, 3}}));
    EXPECT_EQ(chart->series().at(2)->name(), QStringLiteral("measured"));
    EXPECT_EQ(range(*chart, Qt::Horizontal), (std::pair{-3.0, 4.0})) << "the added points are in view";
    // The vertical range covers F2's 5 and −5; with two value columns the vertical title stays
    // empty.
    EXPECT_EQ(range(*chart, Qt::Vertical), (std::pair{-5.0, 5.0}));
    EXPECT_TRUE(static_cast<QValueAxis*>(chart->axes(Qt::Vertical).at(0))->titleText().isEmpty());
}

TEST(ChartBuilderTest, AxesHoldStillAndNeverCollapse) {
    // Bounds passed as the last argument fix the axes to −10..10 and −20..20, whatever the data.
    const ChartBounds fixed{-10, 10, -20, 20, 0, 0, false};
    const auto still = ChartBuilder(ChartOptions{}).Build(explicitCurve(), {}, &fixed);
    EXPECT_EQ(range(*still, Qt::Horizontal), (std::pair{-10.0, 10.0}));
    EXPECT_EQ(range(*still, Qt::Vertical), (std::pair{-20.0, 20.0}));

    // A constant y = 3 would give a zero-height range; the builder widens it so that 3 lies
    // strictly inside.
    const GraphTable flat{GraphKind::ExplicitCurve, {"x", "F1"}, {{0, 3}, {1, 3}}};
    const auto [lo, hi] = range(*ChartBuilder(ChartOptions{}).Build(flat), Qt::Vertical);
    EXPECT_LT(lo, 3);
    EXPECT_GT(hi, 3);
    // An empty table still gives a chart object, only with no series.
    const auto empty = ChartBuilder(ChartOptions{}).Build(GraphTable{});
    EXPECT_TRUE(empty->series().isEmpty());
}

TEST(ChartBuilderTest, ChosenTitlesAndColours) {
    ChartOptions options;
    // The chosen title and y title replace the defaults while the x title still comes from the
    // column; the colours go to the line (series 0) and the scatter (series 1).
    options.title = QStringLiteral("Parabola");
    options.yTitle = QStringLiteral("height");
    options.lineColor = Qt::darkMagenta;
    options.look = ChartOptions::Look::Both;
    options.pointColor = Qt::green;
    const auto chart = ChartBuilder(options).Build(explicitCurve());
    EXPECT_EQ(chart->title(), QStringLiteral("Parabola"));
    EXPECT_EQ(static_cast<QValueAxis*>(chart->axes(Qt::Horizontal).at(0))->titleText(), QStringLiteral("x"));
    EXPECT_EQ(static_cast<QValueAxis*>(chart->axes(Qt::Vertical).at(0))->titleText(),
              QStringLiteral("height"));
    EXPECT_EQ(static_cast<QLineSeries*>(chart->series().at(0))->color(), QColor(Qt::darkMagenta));
    EXPECT_EQ(static_cast<QScatterSeries*>(chart->series().at(1))->color(), QColor(Qt::green));
}

TEST(ChartBuilderTest, ThreeDKindsGiveNoPlaneChart) {
    // Every 3-D kind gives nullptr from Build.
    for (const GraphTable& t : {explicitSurface(), spaceCurve(), pointCloud()})
        EXPECT_EQ(ChartBuilder(ChartOptions{}).Build(t), nullptr);
}

// Counts the pixels that are clearly not white.
int inkedPixels(const QImage& image) {
    // qGray below 200 is the threshold, which keeps the white background out of the count.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) ++n;
    return n;
}

TEST(ChartExportTest, PngIsADecodableImageOfTheAskedSize) {
    const ChartBuilder builder{ChartOptions{}};
    const QByteArray png =
        GraphPictureBytes(builder, explicitCurve(), {}, ChartImageFormat::Png, QSize(640, 360));
    // The PNG signature's first bytes are checked before the image is decoded.
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_EQ(image.size(), QSize(640, 360));
    EXPECT_GT(inkedPixels(image), 500) << "axes, labels and the curve are drawn";
    // The curve is red: y = x² touches the bottom in the middle.
    int red = 0;
    // A pixel counts as red only with red above 200 and both green and blue below 80.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++red;
    EXPECT_GT(red, 100);
}

TEST(ChartExportTest, SvgIsWellFormedWithPaths) {
    const ChartBuilder builder{ChartOptions{}};
    // The viewBox has to carry the asked 500×400 size.
    const QByteArray svg =
        GraphPictureBytes(builder, parametricCurve(), {}, ChartImageFormat::Svg, QSize(500, 400));
    QDomDocument doc;
    QString error;
    ASSERT_TRUE(doc.setContent(svg, &error)) << error.toStdString();
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("svg"));
    EXPECT_EQ(root.attribute(QStringLiteral("viewBox")), QStringLiteral("0 0 500 400"));
    // Vectors, not a picture: the frame a path, grid and curve lines, labels as text.
    auto count = [&doc](const char* tag) { return doc.elementsByTagName(QLatin1String(tag)).count(); };
    // At least one path, more than ten paths and polylines together, six or more texts, and no
    // embedded image.
    EXPECT_GE(count("path"), 1);
    EXPECT_GT(count("path") + count("polyline"), 10);
    EXPECT_GE(count("text"), 6);
    EXPECT_EQ(count("image"), 0);
}

TEST(ChartExportTest, ThreeDWithoutOpenGLIsRefusedWithTheReason) {
    // The offscreen platform has no OpenGL, so a 3-D table must throw EM naming that need;
    // reaching ADD_FAILURE means nothing was thrown.
    try {
        GraphPictureBytes(ChartBuilder{ChartOptions{}}, explicitSurface(), {}, ChartImageFormat::Png,
                          QSize(100, 100));
        ADD_FAILURE() << "the offscreen platform has no OpenGL";
    } catch (const EM& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("3-D charts need a display with OpenGL")))
            << e.message().toStdString();
    }
    // An empty table is refused with EM as well.
    EXPECT_THROW(
        GraphPictureBytes(ChartBuilder{ChartOptions{}}, GraphTable{}, {}, ChartImageFormat::Png, QSize(9, 9)),
        EM);
}

TEST(ChartExportTest, FileIsWrittenWholeOrRefused) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("c.png"));
    // The bytes are written as given and read back unchanged; a path inside a missing directory
    // throws EM.
    WriteChartFile(file, QByteArray("abc"));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("abc"));
    EXPECT_THROW(WriteChartFile(dir.filePath(QStringLiteral("no/such/dir/c.png")), "x"), EM);
}

TEST(GraphChartViewTest, FootShowsTheMousesCoordinates) {
    GraphChartView view;
    view.resize(500, 400);
    view.show();
    view.Show(explicitCurve());
    QChart* chart = view.Chart();
    ASSERT_NE(chart, nullptr);
    // Pending events are handled before values are mapped to pixels.
    QCoreApplication::processEvents();
    auto* chartView = view.findChild<QChartView*>();
    ASSERT_NE(chartView, nullptr);
    // Maps a chart value to a viewport pixel through chart, scene and view, then sends a
    // button-less mouse move there.
    auto moveTo = [&](QPointF value) {
        const QPoint at = chartView->mapFromScene(chart->mapToScene(chart->mapToPosition(value)));
        QMouseEvent move(QEvent::MouseMove, at, chartView->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chartView->viewport(), &move);
    };
    moveTo(QPointF(0.5, 0.5));
    // The foot text splits into four words: "X=", the x value, a second label and the y value;
    // words 1 and 3 must be within 0.02 of the point.
    const QStringList parts = view.FootText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(parts.size(), 4) << view.FootText().toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("X="));
    EXPECT_NEAR(parts[1].toDouble(), 0.5, 0.02);
    EXPECT_NEAR(parts[3].toDouble(), 0.5, 0.02);
    moveTo(QPointF(-5, 0.5)); // left of the plot area
    // Outside the plot area the foot text is a single space.
    EXPECT_EQ(view.FootText(), QStringLiteral(" "));
    // SetFootText replaces whatever the mouse wrote, verbatim.
    view.SetFootText(QStringLiteral(" 40 % done"));
    EXPECT_EQ(view.FootText(), QStringLiteral(" 40 % done"));
}

TEST(GraphChartViewTest, ShowsPlaneChartsAndSaysWhy3DIsMissing) {
    GraphChartView view;
    view.resize(400, 300);
    // The QPointer becomes null once the chart shown before Show is deleted.
    const QPointer<QChart> empty = view.Chart();
    view.Show(explicitCurve());
    ASSERT_NE(view.Chart(), nullptr);
    EXPECT_TRUE(empty.isNull()) << "the chart shown before is freed (an animation shows hundreds)";
    EXPECT_EQ(view.Chart()->series().size(), 1);
    EXPECT_EQ(view.Picture(QSize(200, 100)).size(), QSize(200, 100));

    QTemporaryDir dir;
    // Save writes the current chart as SVG, and the file must parse as XML.
    view.Save(dir.filePath(QStringLiteral("a.svg")), ChartImageFormat::Svg, QSize(300, 200));
    QFile svg(dir.filePath(QStringLiteral("a.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QDomDocument().setContent(svg.readAll()));

    // Offscreen, a point cloud gives neither a chart nor a 3-D graph, only a message naming
    // OpenGL, and saving then throws EM.
    view.Show(pointCloud());
    EXPECT_EQ(view.Chart(), nullptr);
    EXPECT_EQ(view.Graph3D(), nullptr);
    EXPECT_TRUE(view.Message().contains(QStringLiteral("OpenGL")));
    EXPECT_THROW(view.Save(dir.filePath(QStringLiteral("b.png")), ChartImageFormat::Png, QSize(9, 9)), EM);
}

} // namespace
} // namespace kx::test
