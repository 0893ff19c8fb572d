/*
 * Integrates the function of a solver problem built from the run, optionally tabulates it
 * afterwards, and turns the result into text, a script value and a report table. A result with a
 * failure gives text naming the point and its message, but no value, precision text or report
 * table.
 */
#include "IntegralModule.h"

#include "ModuleReport.h"
#include "RoundTripText.h"
#include "SolverProblem.h"

namespace kx {

namespace {

QString shortfallText(numerics::IntegralShortfall shortfall) {
    using S = numerics::IntegralShortfall;
    switch (shortfall) {
    case S::None:
        return {};
    case S::SubdivisionLimit:
        return QStringLiteral("MaxIter subintervals were not enough");
    case S::Roundoff:
        return QStringLiteral("rounding stops the error from falling further");
    case S::BadIntegrand:
        return QStringLiteral("a singularity or a jump the subdivision cannot resolve");
    case S::NoConvergence:
        return QStringLiteral("the extrapolation did not settle");
    case S::Divergent:
        return QStringLiteral("the integral probably diverges");
    case S::NoValue:
        return QStringLiteral("the function has no value");
    case S::Cancelling:
        return QStringLiteral("the parts beside a point without value cancel");
    case S::Cancelled:
        return QStringLiteral("cancelled");
    }
    // Reached only for a value outside the listed ones, which gives empty text.
    return {};
}

QString failureText(const numerics::EvaluationFailure& failure) {
    return QStringLiteral("x = %1: %2")
        .arg(RoundTripText(failure.x), QString::fromStdString(failure.message));
}

} // namespace

void IntegralModule::Compute(ModuleRun& run) {
    // Reset before integrating, so if integrate throws, every output method sees no result and
    // returns empty or null.
    computed_ = false;
    const SolverProblem p = MakeSolverProblem(run, options_);
    result_ = numerics::integrate(p.f, p.start, p.end, p.options);
    computed_ = true;
    // The old table is cleared even when no new one is made, so a table from an earlier run never
    // goes with a new result.
    table_ = {};
    // A cancelled run stops here: the table would poll the cancel once more.
    const bool cancelled = result_.shortfall == numerics::IntegralShortfall::Cancelled;
    if (tabulate_ && !cancelled) table_ = numerics::tabulate(p.f, p.start, p.end, p.options);
}

std::vector<QStringList> IntegralModule::TableRows() const {
    std::vector<QStringList> rows;
    for (const numerics::TableRow& r : table_.rows)
        rows.push_back({RoundTripText(r.x), RoundTripText(r.y), RoundTripText(r.integral),
                        RoundTripText(r.firstDerivative), RoundTripText(r.secondDerivative)});
    return rows;
}

QString IntegralModule::PrecisionText() const {
    // With no value there is no error estimate to show, so the text is empty.
    if (!computed_ || result_.failure) return {};
    const QString error = QStringLiteral("Estimated error %1").arg(RoundTripText(result_.errorEstimate));
    return result_.precisionReached
               ? error + QStringLiteral(": precision reached")
               : error + QStringLiteral(": precision not reached (%1)").arg(shortfallText(result_.shortfall));
}

Variant IntegralModule::ResultValue() const {
    if (!computed_ || result_.failure) return Variant::null();
    return Variant(result_.value);
}

QString IntegralModule::ReportTable() const {
    if (!computed_ || result_.failure) return {};
    return ValueTableElement(QStringLiteral("Integral"), RoundTripText(result_.value));
}

QString IntegralModule::ResultText() const {
    if (!computed_) return {};
    QString text;
    if (result_.failure) {
        text += QStringLiteral("No value at %1\n").arg(failureText(*result_.failure));
    } else {
        text += QStringLiteral("Integral = %1\n").arg(RoundTripText(result_.value));
        text += QStringLiteral("Estimated error = %1\n").arg(RoundTripText(result_.errorEstimate));
    }
    // The precision line follows even a failure; for example, a NoValue shortfall gives "the
    // function has no value".
    if (result_.precisionReached)
        text += QStringLiteral("precision reached\n");
    else
        text += QStringLiteral("precision not reached: %1\n").arg(shortfallText(result_.shortfall));
    // One line for each point the integrator went around rather than failing on.
    for (const numerics::EvaluationFailure& avoided : result_.pointsAvoided)
        text += QStringLiteral("Went around %1\n").arg(failureText(avoided));
    text += QStringLiteral("Evaluations: %1\n").arg(result_.evaluations);
    return text;
}

} // namespace kx
