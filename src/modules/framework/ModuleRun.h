#pragma once
// The run protocol every analysis module shares: the workspace is locked with
// a fresh pin, its range variables and scalars are listed, and the module
// steps it point by point. However the run ends the lock is given back; a run
// that fails or is cancelled leaves the workspace's values as it found them.

#include "core/values/Range.h"

#include <QString>
#include <atomic>
#include <functional>
#include <vector>

namespace kx {

class TCalcSpot;

// A range variable: its item index in the workspace (1-based, any size), name and range.
struct TVRange {
    int Idx = 0;
    QString Name;
    TRangeSpec Range;
};

// A variable whose value is a plain number, with its text as typed.
struct TVValue {
    int Idx = 0;
    QString Name;
    QString ValueText;
};

struct ModuleItems {
    int exprCount = 0;       // expression rows in use (1 explicit; 2 or 3 parametric)
    bool parametric = false; // the workspace is in parametric mode
    std::vector<TVRange> ranges;
    std::vector<TVValue> scalars;
};

// The expressions in use, the range variables and the scalars of the workspace.
ModuleItems CollectItems(TCalcSpot& spot);

class ModuleRun {
public:
    ModuleRun(TCalcSpot& spot, QString moduleName);

    // Told the fraction done (0..1) between points.
    using Progress = std::function<void(double fraction)>;
    void SetProgress(Progress progress) { progress_ = std::move(progress); }

    // May be called from the progress callback or another thread; the module
    // leaves its loop before the next point.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    enum class Outcome { Completed, Cancelled };
    // Runs `compute` under the lock. The run's errors ("Occupied with another
    // module.", "No expression to evaluate.", "No range variable to consider",
    // and those `compute` raises) leave as EM after the workspace is restored
    // and unlocked.
    Outcome Run(const std::function<void(ModuleRun&)>& compute);

    const QString& ModuleName() const { return name_; }
    const ModuleItems& Items() const { return items_; }

    // One step: the range variable takes x, the workspace is stepped, and
    // expression `resultIndex` (1-based) gives its number, NaN when it is not one.
    double EvalAt(const TVRange& range, int resultIndex, double x);
    // After one step at x, the first `count` results, NaN for each that is not a number.
    std::vector<double> EvalResults(const TVRange& range, double x, int count);
    // Sets a range variable without stepping (an outer loop's variable).
    void SetRange(const TVRange& range, double x);
    // Gives the script a trial value for a scalar without stepping; the field
    // keeps its text and value. The module that tries values puts them back.
    void SetScalar(const TVValue& scalar, double value);
    // The current value of workspace item `idx` (1-based), NaN when it is not a number.
    double VarValue(int idx) const;
    // Reports progress; false once the run is cancelled.
    bool Continue(double fraction);

private:
    double result(int resultIndex) const;
    void step();

    TCalcSpot& spot_;
    QString name_;
    ModuleItems items_;
    Progress progress_;
    std::atomic<bool> cancelled_{false};
};

} // namespace kx
