// The graph's page: its table, its files, and the animation panel.
#include "modules/ui/graph/GraphFrame.h"

#include "ChartTables.h"
#include "core/messages/Messages.h"
#include "modules/framework/TableText.h"
#include "modules/ui/charts/GraphChartView.h"
#include "modules/ui/graph/AnimationPanel.h"
#include "modules/ui/graph/GraphTableView.h"

#include <QChart>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Lets the event loop run until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int ms) {
    // Polls every 10 ms while qWait runs events, then checks the condition once more so that a
    // last-moment success still counts.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QTest::qWait(10);
    return condition();
}

TEST(GraphTableViewTest, ShowsEveryDigitAndSavesTsvThatReadsBack) {
    GraphTable table = parametricCurve(true);
    GraphTableView view;
    view.SetTable(table);
    const QAbstractItemModel* model = view.model();
    EXPECT_EQ(model->rowCount(), 6);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("X_"));
    // Row 1 is t = π/5, whose cosine is shown with every digit rather than rounded.
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("0.8090169943749475"));
    // Row 2 is the erroneous point, shown as NaN.
    EXPECT_EQ(model->index(2, 2).data().toString(), QStringLiteral("NaN"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.tsv"));
    view.SaveTsv(file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const auto rows = ReadTableText(QString::fromUtf8(in.readAll()));
    ASSERT_EQ(rows.size(), table.rows.size());
    // Every finite cell must read back exactly equal; NaN cells never equal themselves, so they
    // are checked apart.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < 3; ++c)
            if (!std::isnan(table.rows[r][c])) {
                EXPECT_EQ(rows[r][c], table.rows[r][c]) << r << "," << c;
            }
    EXPECT_TRUE(std::isnan(rows[2][1]));
    // Saving into a missing directory throws EM.
    EXPECT_THROW(view.SaveTsv(dir.filePath(QStringLiteral("missing/t.tsv"))), EM);
}

// Frames of y = k·x whose computations are counted.
struct Frames {
    // Each frame is the line from (0, 0) to (1, k), so a frame's last y is its k; the lambda
    // captures this, so the Frames object must outlive the maker.
    TfmAnimation::FrameMaker maker() {
        return [this](const QString&, double k) {
            ++computed;
            return GraphTable{GraphKind::ExplicitCurve, {"x", "F1"}, {{0, 0}, {1, k}}};
        };
    }
    int computed = 0;
};

TEST(AnimationPanelTest, StepsShowFramesAndTheTrackBarShowsOnlyCachedOnes) {
    Frames frames;
    TfmAnimation animation(frames.maker());
    AnimationPanel panel(animation);
    QSignalSpy shown(&panel, &AnimationPanel::frameShown);
    // The first candidate becomes the animated variable, and the track bar gets DefaultSteps
    // positions.
    panel.SetCandidates({{QStringLiteral("k"), 2}, {QStringLiteral("m"), 0}});
    EXPECT_EQ(panel.VariableBox()->count(), 2);
    EXPECT_EQ(animation.Variable(), QStringLiteral("k"));
    EXPECT_EQ(panel.TrackBar()->maximum(), TfmAnimation::DefaultSteps);

    panel.StepOnce();
    panel.StepOnce();
    ASSERT_EQ(shown.count(), 2);
    // With steps of 0.2, the first frame is k = 1 at position 0 and the second is k = 1.2 at
    // position 1.
    const auto frame = shown.at(1).at(0).value<GraphTable>();
    EXPECT_EQ(frame.rows.back()[1], 1.2) << "k from 1 to 3 in 10 steps";
    EXPECT_EQ(panel.TrackBar()->value(), 1);

    // Moving the bar to cached position 0 shows that frame again; position 5 has no cached frame,
    // so nothing is shown and the maker is not called.
    panel.TrackBar()->setValue(0);
    EXPECT_EQ(shown.count(), 3) << "a cached frame is shown";
    panel.TrackBar()->setValue(5);
    EXPECT_EQ(shown.count(), 3) << "the bar computes nothing";
    EXPECT_EQ(frames.computed, 2);

    // Switching the variable drops every cached frame.
    panel.VariableBox()->setCurrentIndex(1);
    EXPECT_EQ(animation.Variable(), QStringLiteral("m"));
    EXPECT_EQ(animation.CachedCount(), 0);
}

TEST(AnimationPanelTest, PlayingRunsOnTheTimerUntilStopped) {
    Frames frames;
    TfmAnimation animation(frames.maker());
    AnimationPanel panel(animation);
    panel.SetCandidates({{QStringLiteral("k"), 1}});
    // Playing at MaxSpeed must compute three frames within 5 s.
    animation.SetSpeed(TfmAnimation::MaxSpeed);
    panel.Play();
    EXPECT_TRUE(panel.Playing());
    EXPECT_TRUE(waitFor([&] { return frames.computed >= 3; }, 5000));
    panel.Stop();
    EXPECT_FALSE(panel.Playing());
    // After Stop no frame may be computed, even with 50 ms more of event handling.
    const int after = frames.computed;
    QTest::qWait(50);
    EXPECT_EQ(frames.computed, after);
}

TEST(AnimationPanelTest, AFailingFrameStopsPlayingAndSaysWhy) {
    // Every frame throws EM, so playing must stop and emit failed once, carrying the exception's
    // message.
    TfmAnimation animation([](const QString&, double) -> GraphTable {
        throw EM(QStringLiteral("Occupied with another module."));
    });
    AnimationPanel panel(animation);
    QSignalSpy failed(&panel, &AnimationPanel::failed);
    panel.SetCandidates({{QStringLiteral("k"), 1}});
    panel.Play();
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }, 5000));
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Occupied with another module."));
    EXPECT_FALSE(panel.Playing());
}

TEST(GraphFrameTest, ShowsTheRunAndItsAddedSeries) {
    GraphFrame frame(explicitCurve(), GraphOptions{});
    EXPECT_EQ(frame.TableView().model()->rowCount(), 5);
    ASSERT_NE(frame.ChartView().Chart(), nullptr);
    EXPECT_EQ(frame.ChartView().Chart()->series().size(), 1);
    // An added data series is one more chart series; clearing them leaves the run's curve alone.
    frame.AddDataSeries({QStringLiteral("d"), {{0, 0}, {1, 1}}});
    EXPECT_EQ(frame.ChartView().Chart()->series().size(), 2);
    frame.ClearDataSeries();
    EXPECT_EQ(frame.ChartView().Chart()->series().size(), 1);

    GraphOptions points;
    // seriesLook 1 maps to points, so the curve becomes a scatter; the frame's table text matches
    // the table's own Text().
    points.seriesLook = 1;
    frame.SetOptions(points);
    EXPECT_EQ(frame.ChartView().Chart()->series().at(0)->type(), QAbstractSeries::SeriesTypeScatter);
    EXPECT_EQ(frame.TableText(), explicitCurve().Text());

    frame.SetTable(parametricCurve());
    EXPECT_EQ(frame.TableView().model()->columnCount(), 3);
}

TEST(GraphFrameTest, AnimationNeedsScalarsAndGivesTheRunBack) {
    Frames frames;
    GraphFrame frame(explicitCurve(), GraphOptions{}, frames.maker());
    frame.show();
    try {
        // With no candidates, SetAnimating throws this message and animation stays off.
        frame.SetAnimating(true, {});
        ADD_FAILURE();
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No scalar variables to scan"));
    }
    EXPECT_FALSE(frame.Animating());

    frame.SetAnimating(true, {{QStringLiteral("k"), 2}});
    EXPECT_TRUE(frame.Animating());
    frame.Animation().StepOnce();
    // A shown frame replaces the table with its 2 rows; stopping restores the run's 5 rows and
    // empties the cache.
    EXPECT_EQ(frame.TableView().model()->rowCount(), 2) << "the frame is shown";
    frame.SetAnimating(false);
    EXPECT_FALSE(frame.Animating());
    EXPECT_EQ(frame.TableView().model()->rowCount(), 5) << "the run's table is back";
    EXPECT_EQ(frame.AnimationLogic().CachedCount(), 0);

    // A frame built without a maker cannot animate at all.
    GraphFrame still(explicitCurve(), GraphOptions{});
    EXPECT_THROW(still.SetAnimating(true, {{QStringLiteral("k"), 2}}), EM) << "no way to compute frames";
}

} // namespace
} // namespace kx::test
