/*
 * Tests TfmAnimation, which steps one chosen variable across a span, asks a frame maker for a
 * GraphTable at each value and caches the tables it gets back. CountingFrames records every
 * requested (variable, value) pair and returns a two-point curve scaled by the value, so the tests
 * can see which frames were computed and which bounds the cache collects. The fixture offers
 * candidates a=4 and b=0. The tests cover span selection, caching and wraparound, clearing the
 * cache when the span changes, clamping of steps and speed, failing frames, and frames taken from
 * a real workspace in both script languages.
 */
#include "modules/framework/Animation.h"

#include "ModuleWorkspace.h"
#include "modules/framework/ModuleRun.h"

#include <cmath>

namespace kx::test {
namespace {

// A frame that records which values were computed.
class CountingFrames {
public:
    // Every frame has the points (0, value) and (1, 2*value), so its y range runs from value to
    // 2*value.
    TfmAnimation::FrameMaker maker() {
        return [this](const QString& variable, double value) {
            computed.push_back({variable, value});
            return GraphTable{GraphKind::ExplicitCurve, {"x", "F1"}, {{0, value}, {1, 2 * value}}};
        };
    }
    std::vector<std::pair<QString, double>> computed;
};

class AnimationTest : public ::testing::Test {
protected:
    // The maker captures frames, so frames must be declared before animation; members are
    // constructed in declaration order.
    AnimationTest()
        : animation(frames.maker()) {
        animation.SetCandidates({{QStringLiteral("a"), 4}, {QStringLiteral("b"), 0}});
    }
    CountingFrames frames;
    TfmAnimation animation;
};

TEST_F(AnimationTest, VariableSetsItsSpan) {
    animation.SelectVariable(QStringLiteral("a"));
    // Candidate value 4 gives the span 2 to 6, and value 0 gives the span -1 to 1.
    EXPECT_EQ(animation.Start(), 2);
    EXPECT_EQ(animation.End(), 6);
    animation.SelectVariable(QStringLiteral("b"));
    EXPECT_EQ(animation.Start(), -1);
    EXPECT_EQ(animation.End(), 1);
    // An unknown name, a name in different case and the empty name all throw EM, and the earlier
    // selection b stays in place.
    for (const char* name : {"c", "A", ""})
        EXPECT_THROW(animation.SelectVariable(QString::fromLatin1(name)), EM) << name;
    EXPECT_EQ(animation.Variable(), QStringLiteral("b"));
}

TEST_F(AnimationTest, FramesAreComputedOnceAndPlayedFromTheCache) {
    animation.SelectVariable(QStringLiteral("a"));
    // Four steps over 2..6 give five frames, at 2, 3, 4, 5 and 6.
    animation.SetSteps(4);
    // Two rounds of playing: the second computes nothing.
    for (int i = 0; i < 2 * animation.FrameCount(); ++i)
        animation.Step();
    ASSERT_EQ(frames.computed.size(), 5u);
    const double expected[] = {2, 3, 4, 5, 6};
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(frames.computed[k], (std::pair{QStringLiteral("a"), expected[k]}));
    // After ten steps the current frame is index 4, the last one. The next Step wraps to frame 0,
    // whose first point is (0, 2).
    EXPECT_EQ(animation.Current(), 4);
    EXPECT_EQ(animation.Step().rows[0][1], 2) << "wraps to the first frame";
    EXPECT_EQ(animation.CachedCount(), 5);
    const ChartBounds& b = animation.CachedBounds();
    // The bounds cover all five cached frames: x runs 0..1, and y runs from 2 (the value 2) to 12
    // (twice the value 6).
    EXPECT_EQ((std::vector<double>{b.minX, b.maxX, b.minY, b.maxY}), (std::vector<double>{0, 1, 2, 12}));
}

TEST_F(AnimationTest, ChangingTheSpanDropsTheFrames) {
    animation.SelectVariable(QStringLiteral("a"));
    animation.Step();
    animation.Step();
    // Two steps computed frame 0 and frame 1. ShowCached shows a frame only if it is already
    // cached; index 2 is not, so it returns false and the current frame stays 0.
    EXPECT_TRUE(animation.ShowCached(0));
    EXPECT_FALSE(animation.ShowCached(2)) << "not computed yet";
    EXPECT_EQ(animation.Current(), 0);

    // A new end clears the cache, resets Current to -1 and empties the cached bounds.
    animation.SetEnd(10);
    EXPECT_EQ(animation.CachedCount(), 0);
    EXPECT_EQ(animation.Current(), -1);
    EXPECT_TRUE(animation.CachedBounds().empty);
    // Steps are clamped into the range MinSteps to MaxSteps, both for 1000 and for 0.
    animation.SetSteps(1000);
    EXPECT_EQ(animation.Steps(), TfmAnimation::MaxSteps);
    animation.SetSteps(0);
    EXPECT_EQ(animation.Steps(), TfmAnimation::MinSteps);
    EXPECT_EQ(animation.ValueAt(animation.Steps()), 10) << "the last frame is the end";
}

TEST_F(AnimationTest, PlayAndStop) {
    // Step throws when no variable is chosen, while Play in that state only leaves Playing false.
    EXPECT_THROW(animation.Step(), EM) << "no variable chosen";
    animation.Play();
    EXPECT_FALSE(animation.Playing()) << "nothing to play";
    animation.SelectVariable(QStringLiteral("a"));
    animation.Play();
    EXPECT_TRUE(animation.Playing());
    animation.Stop();
    EXPECT_FALSE(animation.Playing());
    // Speed maps to the timer interval: 60 gives 400 ms, 0 gives 990 ms and 500 gives 0 ms.
    animation.SetSpeed(60);
    EXPECT_EQ(animation.IntervalMs(), 400);
    animation.SetSpeed(0);
    EXPECT_EQ(animation.IntervalMs(), 990);
    animation.SetSpeed(500);
    EXPECT_EQ(animation.IntervalMs(), 0);
}

TEST_F(AnimationTest, AFailedFrameIsNotCached) {
    int calls = 0;
    // This maker throws on every call, and Step passes the EM on to the caller.
    TfmAnimation failing([&calls](const QString&, double) -> GraphTable {
        ++calls;
        throw EM(QStringLiteral("Occupied with another module."));
    });
    failing.SetCandidates({{QStringLiteral("a"), 1}});
    failing.SelectVariable(QStringLiteral("a"));
    EXPECT_THROW(failing.Step(), EM);
    EXPECT_THROW(failing.Step(), EM);
    // Both Steps called the maker, so a failed frame is not cached and is retried each time, while
    // Current stays -1.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(failing.CachedCount(), 0);
    EXPECT_EQ(failing.Current(), -1);
}

// Frames from a real workspace, in both languages: each is a locked run,
// and the animated variable keeps its own value.
class AnimationWorkspaceTest : public ::testing::TestWithParam<Language> {};

TEST_P(AnimationWorkspaceTest, FramesComeFromTheWorkspace) {
    ModuleWorkspace w(GetParam());
    // x is a range and k is the scalar 3, so k is the only animation candidate.
    w.Open({QStringLiteral("k*x")}, {{"x", "0..2;1"}, {"k", "3"}});
    const auto candidates = AnimationCandidates(w.spot());
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].name, QStringLiteral("k"));
    EXPECT_EQ(candidates[0].value, 3);

    GraphOptions options;
    TfmAnimation animation(WorkspaceFrames(w.spot(), options));
    animation.SetCandidates(candidates);
    animation.SelectVariable(QStringLiteral("k"));
    animation.SetSteps(2); // k = 1.5, 3, 4.5
    // The first frame uses k = 1.5, which gives k*x at x = 0, 1 and 2.
    EXPECT_EQ(animation.Step().rows, (std::vector<std::vector<double>>{{0, 0}, {1, 1.5}, {2, 3}}));
    // Frame 2 uses k = 4.5, so at x = 2 the value is 9.
    EXPECT_EQ(animation.Frame(2).rows.back(), (std::vector<double>{2, 9}));
    // After the frame runs, the spot is unlocked again and the candidate still reports k = 3.
    EXPECT_FALSE(w.spot().Locked());
    EXPECT_EQ(AnimationCandidates(w.spot()).at(0).value, 3);
    // A plain Graph run afterwards sees k = 3, so its last row is (2, 6).
    ModuleRun plain(w.spot(), QStringLiteral("Graph"));
    GraphTable after;
    plain.Run([&](ModuleRun& r) { after = ComputeGraph(r, options); });
    EXPECT_EQ(after.rows.back(), (std::vector<double>{2, 6})) << "k has its own value again";

    // Asking for a frame of the range variable x throws EM, and the spot is still unlocked
    // afterwards.
    EXPECT_THROW(ComputeGraphFrame(w.spot(), options, QStringLiteral("x"), 1), EM) << "a range is no scalar";
    EXPECT_FALSE(w.spot().Locked());
}

INSTANTIATE_TEST_SUITE_P(Languages, AnimationWorkspaceTest, ::testing::Values(VBScript, JScript),
                         [](const auto& info) { return info.param == VBScript ? "VBScript" : "JScript"; });

} // namespace
} // namespace kx::test
