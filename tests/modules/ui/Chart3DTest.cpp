// The 3-D charts, which need OpenGL: the test runs under Xvfb (Mesa) and
// skips, saying why, where no 3-D chart can be drawn.
#include "ChartTables.h"
#include "modules/ui/charts/ChartBuilder.h"
#include "modules/ui/charts/ChartExport.h"
#include "modules/ui/charts/GraphChartView.h"
#include "modules/ui/charts/ThreeDSupport.h"
#include "modules/ui/graph/GraphFrame.h"
#include "modules/ui/graph/GraphTableView.h"

#include <QDomDocument>
#include <QtDataVisualization/Q3DScatter>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/QScatter3DSeries>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QValue3DAxis>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Skips every test of the fixture when ThreeDUnavailableReason gives a non-empty reason, and
// reports that reason in the skip message.
class Chart3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString reason = ThreeDUnavailableReason();
        if (!reason.isEmpty()) GTEST_SKIP() << "no 3-D here: " << reason.toStdString();
    }
};

// Gives an axis's min and max as a two-element vector, so a whole range compares in one
// expectation.
std::vector<float> range(const QValue3DAxis* axis) {
    return {axis->min(), axis->max()};
}

TEST_F(Chart3DTest, SurfaceHasARowPerDepthValue) {
    Q3DSurface graph;
    // explicitSurface holds two z rows of three x points, so the proxy must come out as 2 rows by
    // 3 columns.
    ChartBuilder(ChartOptions{}).Fill(graph, explicitSurface());
    ASSERT_EQ(graph.seriesList().size(), 1);
    const QSurfaceDataProxy* proxy = graph.seriesList().at(0)->dataProxy();
    EXPECT_EQ(proxy->rowCount(), 2);
    EXPECT_EQ(proxy->columnCount(), 3);
    // Row 1 is z = 11 and column 2 is x = 2, so the value is 2 + 11 = 13.
    EXPECT_EQ(proxy->itemAt(1, 2)->position(), QVector3D(2, 13, 11)) << "x, the value up, z in depth";
    // Each axis spans the data exactly: x 0..2, values x + z from 10 to 13, z 10..11.
    EXPECT_EQ(range(graph.axisX()), (std::vector<float>{0, 2}));
    EXPECT_EQ(range(graph.axisY()), (std::vector<float>{10, 13}));
    EXPECT_EQ(range(graph.axisZ()), (std::vector<float>{10, 11}));
    EXPECT_EQ(graph.axisZ()->title(), QStringLiteral("z"));

    // Filling again replaces the series.
    ChartBuilder(ChartOptions{}).Fill(graph, explicitSurface());
    EXPECT_EQ(graph.seriesList().size(), 1);
}

TEST_F(Chart3DTest, SurfaceWithAnErroneousPointIsDrawn) {
    GraphTable table = explicitSurface();
    // Row 4 is x = 1, z = 11, which becomes proxy item (1, 1).
    table.rows[4][2] = NaN;
    const ChartBuilder builder{ChartOptions{}};
    Q3DSurface graph;
    builder.Fill(graph, table);
    const QSurfaceDataProxy* proxy = graph.seriesList().at(0)->dataProxy();
    EXPECT_EQ(proxy->columnCount(), 3) << "the row keeps its columns";
    EXPECT_TRUE(std::isnan(proxy->itemAt(1, 1)->y()));
    EXPECT_EQ(range(graph.axisY()), (std::vector<float>{10, 13}))
        << "the erroneous point is out of the range";
    // The picture must still render at the asked size with a NaN in the surface.
    QImage image;
    ASSERT_TRUE(
        image.loadFromData(GraphPictureBytes(builder, table, {}, ChartImageFormat::Png, QSize(160, 120))));
    EXPECT_EQ(image.size(), QSize(160, 120));
}

TEST_F(Chart3DTest, SpaceCurveAndCloudAreScatteredPoints) {
    Q3DScatter graph;
    ChartBuilder(ChartOptions{}).Fill(graph, spaceCurve());
    ASSERT_EQ(graph.seriesList().size(), 1);
    EXPECT_EQ(graph.seriesList().at(0)->dataProxy()->itemCount(), 8);
    // spaceCurve's Y_ is i/2 for i from 0 to 7, so the vertical axis spans 0..3.5.
    EXPECT_EQ(range(graph.axisY()), (std::vector<float>{0, 3.5f}));
    EXPECT_EQ(graph.axisX()->title(), QStringLiteral("x(t)"));

    // Filling the same Q3DScatter again leaves exactly one series, the new table's.
    ChartBuilder(ChartOptions{}).Fill(graph, pointCloud());
    ASSERT_EQ(graph.seriesList().size(), 1);
    EXPECT_EQ(graph.seriesList().at(0)->dataProxy()->itemCount(), 5) << "the null point is left out";
    // Without the null row (u = 1, s = 2), X_ = u + s spans 1..4 and Z_ = u·s spans 0..4.
    EXPECT_EQ(range(graph.axisX()), (std::vector<float>{1, 4}));
    EXPECT_EQ(range(graph.axisZ()), (std::vector<float>{0, 4}));
    EXPECT_EQ(graph.axisZ()->title(), QStringLiteral("z(t, s)"));
}

TEST_F(Chart3DTest, PicturesOfTheAskedSize) {
    const ChartBuilder builder{ChartOptions{}};
    // Every 3-D kind is rendered as PNG and SVG at 320×240; the SVG only has to parse with an svg
    // root.
    for (const GraphTable& table : {explicitSurface(), spaceCurve(), pointCloud()}) {
        QImage image;
        ASSERT_TRUE(image.loadFromData(
            GraphPictureBytes(builder, table, {}, ChartImageFormat::Png, QSize(320, 240))));
        EXPECT_EQ(image.size(), QSize(320, 240)) << int(table.kind);
        QDomDocument svg;
        EXPECT_TRUE(
            svg.setContent(GraphPictureBytes(builder, table, {}, ChartImageFormat::Svg, QSize(320, 240))));
        EXPECT_EQ(svg.documentElement().tagName(), QStringLiteral("svg"));
    }
}

// Show picks the widget by table kind: a Q3DSurface for a surface, a Q3DScatter for a cloud, and
// for a plane curve no 3-D graph but a QChart.
TEST_F(Chart3DTest, ViewShowsEachKind) {
    GraphChartView view;
    view.resize(400, 300);
    view.show();
    view.Show(explicitSurface());
    ASSERT_NE(view.Graph3D(), nullptr);
    EXPECT_NE(dynamic_cast<Q3DSurface*>(view.Graph3D()), nullptr);
    EXPECT_EQ(view.Picture(QSize(200, 150)).size(), QSize(200, 150));
    view.Show(pointCloud());
    EXPECT_NE(dynamic_cast<Q3DScatter*>(view.Graph3D()), nullptr);
    view.Show(explicitCurve());
    EXPECT_EQ(view.Graph3D(), nullptr);
    EXPECT_NE(view.Chart(), nullptr);
}

TEST_F(Chart3DTest, GraphPageAnimatesASurfaceWithStillAxes) {
    int computed = 0;
    // The maker scales every value of explicitSurface by k and counts its calls; the variable's
    // name is not used.
    GraphFrame frame(explicitSurface(), GraphOptions{}, [&computed](const QString&, double k) {
        ++computed;
        GraphTable t = explicitSurface();
        for (auto& row : t.rows)
            row[2] *= k;
        return t;
    });
    frame.resize(600, 400);
    frame.show();
    ASSERT_NE(dynamic_cast<Q3DSurface*>(frame.ChartView().Graph3D()), nullptr);
    // Six rows: the surface's 3 × 2 points.
    EXPECT_EQ(frame.TableView().model()->rowCount(), 6);

    frame.SetAnimating(true, {{QStringLiteral("k"), 1}}); // k from 0.5 to 1.5
    frame.Animation().StepOnce();
    frame.Animation().StepOnce();
    // Each StepOnce calls the maker once, so two steps mean two computed frames.
    EXPECT_EQ(computed, 2);
    auto* graph = dynamic_cast<Q3DSurface*>(frame.ChartView().Graph3D());
    ASSERT_NE(graph, nullptr);
    // The second frame (k = 0.6) within the box of both frames: 5 … 7.8.
    EXPECT_EQ(range(graph->axisY()), (std::vector<float>{5, 7.8f}));
    // Stopping shows the run's own table again, so the value axis goes back to 10..13.
    frame.SetAnimating(false);
    EXPECT_EQ(range(dynamic_cast<Q3DSurface*>(frame.ChartView().Graph3D())->axisY()),
              (std::vector<float>{10, 13}));
}

} // namespace
} // namespace kx::test
