/*
 * Runs a root, minimum or maximum search over the first range variable's interval and keeps the
 * points found, the evaluation record for the chart, and the counts of evaluations and of points
 * without a value. Compute must run before the result methods, which only read that stored state.
 * Each point's doubt flags decide its "?" mark and the notes in the text.
 */
#include "SearchModule.h"

#include "ModuleReport.h"
#include "ModuleRun.h"
#include "RoundTripText.h"
#include "SolverProblem.h"
#include "modules/numerics/ExtremumSearch.h"
#include "modules/numerics/RootSearch.h"

#include <algorithm>

namespace kx {

namespace {

std::vector<FoundPoint> roots(const numerics::RootSearchResult& result) {
    std::vector<FoundPoint> points;
    // A root is never flagged doubtful; the extrema below are never flagged as discontinuities.
    for (const numerics::Root& r : result.roots)
        points.push_back({r.x, r.fx, r.converged, r.discontinuity, false});
    return points;
}

std::vector<FoundPoint> extrema(const numerics::ExtremumSearchResult& result) {
    std::vector<FoundPoint> points;
    for (const numerics::Extremum& e : result.extrema)
        points.push_back({e.x, e.fx, e.converged, false, e.doubtful});
    return points;
}

QString pointLine(const FoundPoint& p) {
    QString line = QStringLiteral("x = %1 f = %2").arg(RoundTripText(p.x), RoundTripText(p.fx));
    if (!p.converged) line += QStringLiteral(" (not converged)");
    if (p.discontinuity) line += QStringLiteral(" (discontinuity, not a root)");
    if (p.doubtful) line += QStringLiteral(" (doubtful: the function runs off here)");
    return line;
}

} // namespace

// The options get a flag that is true only for the roots target.
SearchModule::SearchModule(SearchTarget target)
    : target_(target)
    , options_(target == SearchTarget::Roots) {}

void SearchModule::Compute(ModuleRun& run) {
    // State is cleared first, so a run that throws partway leaves no results of an earlier search
    // behind.
    points_.clear();
    evaluations_ = 0;
    noValue_ = {};
    // Requires at least one range variable; its name heads the result list's second column.
    variable_ = run.Items().ranges.front().Name;
    const SolverProblem p = MakeSolverProblem(run, options_);
    // The searches look from the lower end up.
    const double low = std::min(p.start, p.end), high = std::max(p.start, p.end);
    // The bounds were put in order above: a range from 5 down to 1 is searched, and recorded, as 1
    // to 5.
    record_ = {low, high, p.options.parts, {}};
    // The record is reset before f wraps the problem's function, so its points hold only this
    // search's evaluations.
    const numerics::Function f = Recording(p.f, record_.points);
    if (target_ == SearchTarget::Roots) {
        const numerics::RootSearchResult result = numerics::findRoots(f, low, high, p.options);
        points_ = roots(result);
        evaluations_ = result.evaluations;
        cancelled_ = result.cancelled;
    } else {
        const auto kind = target_ == SearchTarget::Minima ? numerics::ExtremumKind::Minimum
                                                          : numerics::ExtremumKind::Maximum;
        const numerics::ExtremumSearchResult result = numerics::findExtrema(f, low, high, kind, p.options);
        points_ = extrema(result);
        evaluations_ = result.evaluations;
        cancelled_ = result.cancelled;
    }
    // Copied once the search is over, after the last evaluation.
    noValue_ = *p.noValue;
}

QStringList SearchModule::ResultHeader() const {
    // The last heading is empty because that column holds only the "?" doubt mark.
    return {QStringLiteral("#"), QLatin1Char(' ') + variable_, QStringLiteral("Func.Val."), QString()};
}

std::vector<QStringList> SearchModule::ResultRows() const {
    std::vector<QStringList> rows;
    for (size_t i = 0; i < points_.size(); ++i) {
        const FoundPoint& p = points_[i];
        const bool doubt = !p.converged || p.discontinuity || p.doubtful;
        rows.push_back({QString::number(i + 1), RoundTripText(p.x), RoundTripText(p.fx),
                        doubt ? QStringLiteral("?") : QString()});
    }
    return rows;
}

Variant SearchModule::ResultValue() const {
    if (points_.empty()) return Variant::null();
    // One row per point: column 0 is x and column 1 is f(x).
    VariantArray rows = VariantArray::matrix(int32_t(points_.size()), 2);
    for (size_t i = 0; i < points_.size(); ++i) {
        rows.at(int32_t(i), 0) = Variant(points_[i].x);
        rows.at(int32_t(i), 1) = Variant(points_[i].fx);
    }
    return Variant(std::move(rows));
}

QString SearchModule::ReportTable() const {
    return ArrayTableElement(ResultHeader(), ResultRows());
}

QString SearchModule::ResultText() const {
    QString text;
    for (const FoundPoint& p : points_)
        text += pointLine(p) + QLatin1Char('\n');
    // A cancelled run explains its empty list with its own line, so the not-found advice appears
    // only for searches that ran to the end.
    if (points_.empty() && !cancelled_)
        text += target_ == SearchTarget::Roots
                    ? QStringLiteral("Root cannot be found.\nTry another interval.\n")
                    : QStringLiteral("Min/Max cannot be found.\nTry another interval.\n");
    // The cancellation is noted even when some points were found before it.
    if (cancelled_) text += QStringLiteral("Cancelled\n");
    if (noValue_.count > 0)
        text += QStringLiteral("No value at %1 points, the first at x = %2\n")
                    .arg(noValue_.count)
                    .arg(RoundTripText(noValue_.first));
    text += QStringLiteral("Evaluations: %1\n").arg(evaluations_);
    return text;
}

} // namespace kx
