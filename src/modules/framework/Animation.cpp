/*
 * Holds the animation's state: the chosen scalar, its range and step count, and a map of computed
 * frames keyed by index together with the bounds around them. Every setter that changes what a
 * frame shows empties the map, so cached frames always match the current settings. Frames come
 * from the FrameMaker. For the workspace, ComputeGraphFrame sets the scalar inside a ModuleRun,
 * and a guard restores the old value when the computation ends or throws.
 */
#include "Animation.h"

#include "ModuleRun.h"
#include "core/messages/Messages.h"

#include <algorithm>
#include <cmath>

namespace kx {

TfmAnimation::TfmAnimation(FrameMaker maker)
    : maker_(std::move(maker)) {}

void TfmAnimation::SetCandidates(std::vector<Candidate> candidates) {
    candidates_ = std::move(candidates);
    // Only the name decides: a kept variable keeps its range and frames even when its value has
    // changed.
    const bool kept = std::any_of(candidates_.begin(), candidates_.end(),
                                  [this](const Candidate& c) { return c.name == variable_; });
    if (!kept) {
        variable_.clear();
        Clear();
    }
}

void TfmAnimation::SelectVariable(const QString& name) {
    const auto it = std::find_if(candidates_.begin(), candidates_.end(),
                                 [&name](const Candidate& c) { return c.name == name; });
    if (it == candidates_.end()) throw EM(QStringLiteral("No valid variable to scan."));
    variable_ = name;
    // For v = 4 the range is 2 to 6; for v = -4 it runs from -2 down to -6.
    if (it->value != 0) {
        start_ = 0.5 * it->value;
        end_ = 1.5 * it->value;
    } else {
        start_ = -1;
        end_ = 1;
    }
    Clear();
}

void TfmAnimation::SetSteps(int steps) {
    // For example, 0 becomes 2 and 500 becomes 100.
    steps_ = std::clamp(steps, MinSteps, MaxSteps);
    Clear();
}

void TfmAnimation::SetStart(double start) {
    start_ = start;
    Clear();
}

void TfmAnimation::SetEnd(double end) {
    end_ = end;
    Clear();
}

double TfmAnimation::ValueAt(int frame) const {
    // Each value afresh from the ends, so the last frame is exactly the end.
    if (frame >= steps_) return end_;
    // With start 2, end 6 and 10 steps, frame 5 is 2 + 4·5/10 = 4.
    return start_ + (end_ - start_) * double(frame) / double(steps_);
}

void TfmAnimation::Clear() {
    frames_.clear();
    bounds_ = ChartBounds{};
    current_ = -1;
}

const GraphTable& TfmAnimation::Frame(int frame) {
    // An out-of-range frame maps to the nearer end before the lookup.
    frame = std::clamp(frame, 0, steps_);
    if (const auto it = frames_.find(frame); it != frames_.end()) return it->second;
    if (variable_.isEmpty()) throw EM(QStringLiteral("No valid variable to scan."));
    GraphTable table = maker_(variable_, ValueAt(frame));
    // The bounds grow before the frame is stored; when the maker throws, neither the map nor the
    // bounds change.
    bounds_.Add(BoundsOf(ChartCurves(table)));
    // Because std::map nodes do not move, the returned reference stays valid until Clear removes
    // the entry.
    return frames_.emplace(frame, std::move(table)).first->second;
}

bool TfmAnimation::ShowCached(int frame) {
    if (!IsCached(frame)) return false;
    current_ = frame;
    return true;
}

const GraphTable& TfmAnimation::Step() {
    // current_ changes only after Frame returns, so a failing computation leaves the shown frame
    // as it was.
    const int next = current_ < 0 || current_ >= steps_ ? 0 : current_ + 1;
    const GraphTable& table = Frame(next);
    current_ = next;
    return table;
}

void TfmAnimation::SetSpeed(int percent) {
    speed_ = std::clamp(percent, MinSpeed, MaxSpeed);
}

std::vector<TfmAnimation::Candidate> AnimationCandidates(TCalcSpot& spot) {
    std::vector<TfmAnimation::Candidate> candidates;
    for (const TVValue& s : CollectItems(spot).scalars)
        candidates.push_back({s.Name, s.ValueText.toDouble()});
    return candidates;
}

namespace {

// Gives a scalar its value back however the frame's computation ends.
class ScalarGuard {
public:
    ScalarGuard(ModuleRun& run, const TVValue& scalar)
        : run_(run)
        , scalar_(scalar)
        , value_(run.VarValue(scalar.Idx)) {}
    ~ScalarGuard() {
        try {
            // Only a finite saved value is written back; the catch keeps a failing restore from
            // throwing out of a destructor.
            if (std::isfinite(value_)) run_.SetScalar(scalar_, value_);
        } catch (const std::exception&) {
            // The run protocol still unlocks the workspace.
        }
    }
    ScalarGuard(const ScalarGuard&) = delete;
    ScalarGuard& operator=(const ScalarGuard&) = delete;

private:
    ModuleRun& run_;
    // This is an element of the run's item list, which must outlive the guard.
    const TVValue& scalar_;
    double value_;
};

} // namespace

GraphTable ComputeGraphFrame(TCalcSpot& spot, const GraphOptions& options, const QString& variable,
                             double value) {
    GraphTable table;
    ModuleRun run(spot, QStringLiteral("Graph"));
    run.Run([&](ModuleRun& r) {
        const auto& scalars = r.Items().scalars;
        const auto it = std::find_if(scalars.begin(), scalars.end(),
                                     [&variable](const TVValue& s) { return s.Name == variable; });
        if (it == scalars.end()) throw EM(QStringLiteral("No valid variable to scan."));
        // The guard reads the old value before SetScalar changes it, and restores it when the
        // lambda exits, whether ComputeGraph returns or throws.
        ScalarGuard guard(r, *it);
        r.SetScalar(*it, value);
        table = ComputeGraph(r, options);
    });
    return table;
}

TfmAnimation::FrameMaker WorkspaceFrames(TCalcSpot& spot, const GraphOptions& options) {
    return [&spot, &options](const QString& variable, double value) {
        return ComputeGraphFrame(spot, options, variable, value);
    };
}

} // namespace kx
