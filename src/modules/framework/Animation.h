#pragma once
// The graph's animation: one scalar variable of the workspace steps from a
// start to an end value; the chart at each step is computed once, kept as a
// frame, and played back from the cache.

#include "GraphData.h"
#include "GraphGeometry.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace kx {

class TCalcSpot;

class TfmAnimation {
public:
    static constexpr int MinSteps = 2, MaxSteps = 100, DefaultSteps = 10;
    static constexpr int MinSpeed = 1, MaxSpeed = 100, DefaultSpeed = 60;

    // The chart with the variable set to the value.
    using FrameMaker = std::function<GraphTable(const QString& variable, double value)>;
    explicit TfmAnimation(FrameMaker maker);

    // A variable that may be animated and its value now.
    struct Candidate {
        QString name;
        double value = 0;
    };
    // Replaces the candidates; the chosen variable stays when it is still among them.
    void SetCandidates(std::vector<Candidate> candidates);
    const std::vector<Candidate>& Candidates() const { return candidates_; }
    // Chooses a candidate (exact name): from 0.5·v to 1.5·v, or from −1 to 1
    // when v is 0. Raises EM "No valid variable to scan." for any other name.
    void SelectVariable(const QString& name);
    const QString& Variable() const { return variable_; }

    // A change of steps (clamped to MinSteps..MaxSteps), start or end drops every frame.
    void SetSteps(int steps);
    void SetStart(double start);
    void SetEnd(double end);
    int Steps() const { return steps_; }
    double Start() const { return start_; }
    double End() const { return end_; }
    // Frames 0 … Steps(); frame k is at start + (end − start)·k / steps.
    int FrameCount() const { return steps_ + 1; }
    double ValueAt(int frame) const;

    bool IsCached(int frame) const { return frames_.count(frame) != 0; }
    int CachedCount() const { return int(frames_.size()); }
    // Frame k, computed the first time it is asked for. Raises EM "No valid
    // variable to scan." when no variable is chosen, and whatever the
    // computation raises (nothing is cached then).
    const GraphTable& Frame(int frame);
    // The box around every cached frame, so the axes stay put while playing.
    const ChartBounds& CachedBounds() const { return bounds_; }
    void Clear();

    // The frame shown, −1 before any.
    int Current() const { return current_; }
    // Shows a cached frame (as the track bar does); false for one not computed yet.
    bool ShowCached(int frame);
    // Shows the frame after the one shown, wrapping after the last, and
    // computes it when it is not cached yet.
    const GraphTable& Step();

    // Playback: a player calls Step every IntervalMs while Playing.
    void Play() { playing_ = !variable_.isEmpty(); }
    void Stop() { playing_ = false; }
    bool Playing() const { return playing_; }
    void SetSpeed(int percent);
    int Speed() const { return speed_; }
    // The pause between frames: from 990 ms at speed 1 to none at 100.
    int IntervalMs() const { return (MaxSpeed - speed_) * 10; }

private:
    FrameMaker maker_;
    std::vector<Candidate> candidates_;
    QString variable_;
    int steps_ = DefaultSteps;
    double start_ = -1, end_ = 1;
    std::map<int, GraphTable> frames_;
    ChartBounds bounds_;
    int current_ = -1;
    bool playing_ = false;
    int speed_ = DefaultSpeed;
};

// The scalars of the workspace as animation candidates.
std::vector<TfmAnimation::Candidate> AnimationCandidates(TCalcSpot& spot);

// One frame through the run protocol (under the lock): the graph with the
// scalar `variable` at `value`, which gets its own value back afterwards.
GraphTable ComputeGraphFrame(TCalcSpot& spot, const GraphOptions& options, const QString& variable,
                             double value);
// Frames of the workspace's graph with the options as they are when each is made;
// both must outlive the animation.
TfmAnimation::FrameMaker WorkspaceFrames(TCalcSpot& spot, const GraphOptions& options);

} // namespace kx
