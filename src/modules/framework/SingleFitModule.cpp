/*
 * Fits the workspace's expression to a table of points by least squares, varying the scalar
 * variables other than x. Options and per-variable choices are set before Compute, which turns the
 * workspace scalars into fit variables, evaluates the expression through the run for each trial of
 * parameter values, and restores the workspace afterwards. The report, result value, text and Copy
 * Back fields then read the stored result, which counts as a fit only once Compute has converged.
 */
#include "SingleFitModule.h"

#include "ModuleReport.h"
#include "ModuleRun.h"
#include "RoundTripText.h"
#include "core/messages/Messages.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <optional>

namespace kx {

namespace {

// OptionLines writes only these two keys; ApplyOptions compares all four without regard to case.
const QString precisionKey = QStringLiteral("Prec");
const QString iterationsKey = QStringLiteral("MaxIter");
// Names of earlier versions, still read.
const QString toleranceKey = QStringLiteral("Tolerance");
const QString oldIterationsKey = QStringLiteral("MaxIterations");
// The exponent range of "Prec", as the solver options take it.
constexpr int FinestPrecision = -15, CoarsestPrecision = 0;

// The variable the data's x goes into: a range or a scalar of the workspace.
struct XTarget {
    // At most one is set; both stay null when there is no variable named x and no range variable.
    const TVRange* range = nullptr;
    const TVValue* scalar = nullptr;
};

// x is the variable named x, else the first range variable.
XTarget findX(const ModuleItems& items) {
    // Ranges are searched before scalars, so a range named x wins over a scalar of that name, in
    // any case.
    for (const TVRange& r : items.ranges)
        if (r.Name.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0) return {&r, nullptr};
    for (const TVValue& s : items.scalars)
        if (s.Name.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0) return {nullptr, &s};
    return {items.ranges.empty() ? nullptr : &items.ranges.front(), nullptr};
}

// Puts the parameters and x back to the values they had before the fit.
class RestoreFitVariables {
public:
    // Saves the current values at construction, so it must be built before the fit changes
    // anything.
    RestoreFitVariables(ModuleRun& run, std::vector<const TVValue*> scalars, const TVRange& range)
        : run_(run)
        , scalars_(std::move(scalars))
        , range_(range) {
        for (const TVValue* s : scalars_)
            values_.push_back(run.VarValue(s->Idx));
        rangeValue_ = run.VarValue(range_.Idx);
    }
    // Runs on every way out of Compute, including an EM thrown after the fit; a value that was not
    // finite when saved is left as the fit set it.
    ~RestoreFitVariables() {
        // Exceptions are swallowed because the destructor is implicitly noexcept, so one escaping
        // it would end the program.
        try {
            for (size_t i = 0; i < scalars_.size(); ++i)
                if (std::isfinite(values_[i])) run_.SetScalar(*scalars_[i], values_[i]);
            // One step so the results show the values put back.
            if (std::isfinite(rangeValue_)) run_.EvalAt(range_, 1, rangeValue_);
        } catch (const std::exception&) {
            // The run protocol still restores the ranges and unlocks.
        }
    }
    RestoreFitVariables(const RestoreFitVariables&) = delete;
    RestoreFitVariables& operator=(const RestoreFitVariables&) = delete;

private:
    ModuleRun& run_;
    std::vector<const TVValue*> scalars_;
    std::vector<double> values_;
    const TVRange& range_;
    double rangeValue_ = NAN;
};

// An iteration limit or a stall keeps the solver's message alone; any other failure gets a prefix,
// with the model fault's reason appended when there is one.
QString failureText(const fit::FitResult& result) {
    const QString reason = QString::fromStdString(result.message);
    // "Not converged: why".
    if (result.status == fit::FitStatus::IterationLimit || result.status == fit::FitStatus::Stalled)
        return reason;
    QString text = QStringLiteral("The fit failed: ") + reason;
    if (result.modelFault)
        text += QStringLiteral(" (") + QString::fromStdString(result.modelFault->reason) + QLatin1Char(')');
    return text;
}

} // namespace

void SingleFitModule::ApplyOptions(const QStringList& lines) {
    // Lines apply in order, so a later key overrides an earlier one; lines without "=" and unknown
    // keys are ignored.
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        bool ok = false;
        if (key.compare(precisionKey, Qt::CaseInsensitive) == 0) {
            const int p = line.mid(eq + 1).trimmed().toInt(&ok);
            // Example: "Prec=-20" is clamped to -15, giving a tolerance of 1e-15; a Prec that is
            // not an integer is ignored.
            if (ok) settings_.tolerance = std::pow(10.0, std::clamp(p, FinestPrecision, CoarsestPrecision));
        } else if (key.compare(toleranceKey, Qt::CaseInsensitive) == 0) {
            const double t = line.mid(eq + 1).trimmed().toDouble(&ok);
            if (ok && t > 0 && std::isfinite(t)) settings_.tolerance = t;
        } else if (key.compare(iterationsKey, Qt::CaseInsensitive) == 0 ||
                   key.compare(oldIterationsKey, Qt::CaseInsensitive) == 0) {
            const int n = line.mid(eq + 1).trimmed().toInt(&ok);
            if (ok && n > 0) settings_.maxIterations = n;
        }
    }
}

QStringList SingleFitModule::OptionLines() const {
    // The tolerance is written back as a rounded exponent: 3e-7 has a log10 of −6.52, which gives
    // "Prec=-7".
    const int precision = int(std::lround(std::log10(settings_.tolerance)));
    return {precisionKey + QLatin1Char('=') +
                QString::number(std::clamp(precision, FinestPrecision, CoarsestPrecision)),
            iterationsKey + QLatin1Char('=') + QString::number(settings_.maxIterations)};
}

void SingleFitModule::SetPoint(size_t point, const QString& x, const QString& y, const QString& sigma) {
    if (point >= points_.size()) return;
    // The point is edited as a copy and stored only at the end, so any throw leaves the data
    // unchanged.
    fit::FitPoint p = points_[point];
    const auto number = [&p](const QString& text, const char* what) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        // Text that parses to infinity or NaN is rejected like text that does not parse.
        if (!ok || !std::isfinite(v))
            throw EM(QStringLiteral("Line %1: %2 \"%3\" is not a number")
                         .arg(p.line)
                         .arg(QLatin1String(what), text));
        return v;
    };
    p.x = number(x, "x");
    p.y = number(y, "y");
    p.sigma = number(sigma, "the error");
    if (p.sigma == 0) throw EM(QStringLiteral("Line %1: the error of y cannot be 0").arg(p.line));
    // Once a point has a σ other than 1, it stays marked as having one, even if its σ is set back
    // to 1.
    p.hasSigma = p.hasSigma || p.sigma != 1;
    // Equal neighbours are allowed, as when the data are read.
    if ((point > 0 && p.x < points_[point - 1].x) ||
        (point + 1 < points_.size() && p.x > points_[point + 1].x))
        throw EM(QStringLiteral("X values must be in increasing order."));
    // Reached only when x fits between its neighbours: with neighbours at 1 and 3, x = 3 passes
    // and 3.5 has already raised EM.
    points_[point] = p;
}

void SingleFitModule::SetIncluded(size_t point, bool included) {
    if (point < points_.size()) points_[point].included = included;
}

void SingleFitModule::Compute(ModuleRun& run) {
    // Everything from the last run is reset first, so a failed run or a run without data reports
    // no earlier fit.
    result_ = fit::FitResult{};
    variables_.clear();
    variableIndexes_.clear();
    fitted_ = false;
    const ModuleItems& items = run.Items();
    const XTarget x = findX(items);
    // Every scalar but x is a parameter, in workspace order; this order ties b in the model,
    // variables_ and variableIndexes_ together.
    std::vector<const TVValue*> parameters;
    for (const TVValue& s : items.scalars)
        if (&s != x.scalar) parameters.push_back(&s);
    if (parameters.empty()) throw EM(QStringLiteral("No variable to fit: give the parameters start values."));
    if (int(parameters.size()) > fit::MaxFitVariables)
        throw EM(QStringLiteral("Too many variables to fit: at most %1.").arg(fit::MaxFitVariables));
    for (const TVValue* p : parameters) {
        // Starts from the workspace's value; a choice whose name matches in any case may fix the
        // variable or set a finite start, and a later matching choice overrides an earlier one.
        fit::FitVariable v{p->Name.toStdString(), run.VarValue(p->Idx), true};
        for (const FitVariableChoice& c : choices_)
            if (c.name.compare(p->Name, Qt::CaseInsensitive) == 0) {
                v.varied = c.varied;
                if (c.start && std::isfinite(*c.start)) v.start = *c.start;
            }
        variables_.push_back(v);
        variableIndexes_.push_back(p->Idx);
    }
    // Without data the variables are only listed, and fitted_ stays false.
    if (points_.empty()) return;

    std::vector<const TVValue*> changed = parameters;
    if (x.scalar) changed.push_back(x.scalar);
    // Restores x through its range, or through the first range variable when x is a scalar, so in
    // that case a range variable must exist.
    RestoreFitVariables restore(run, changed, x.range ? *x.range : items.ranges.front());

    // Values go straight into the workspace's variables: nothing is parsed again per point.
    const fit::FitModel model = [&](std::span<const double> b, double xValue) {
        // Every call writes all the parameters, since the fitter may change any of them between
        // evaluations.
        for (size_t i = 0; i < parameters.size(); ++i)
            run.SetScalar(*parameters[i], b[i]);
        double y = NAN;
        if (x.range) {
            // One step of the range at xValue gives the expression's value there.
            y = run.EvalAt(*x.range, 1, xValue);
        } else {
            run.SetScalar(*x.scalar, xValue);
            // A scalar x is set directly, and the expression is then evaluated at the first
            // range's current value.
            y = run.EvalAt(items.ranges.front(), 1, run.VarValue(items.ranges.front().Idx));
        }
        // A non-finite value becomes a model error instead of a NaN in the sums; its reason is
        // what failureText can append.
        if (!std::isfinite(y)) throw fit::ModelEvaluationError("the expression gives no number there");
        return y;
    };
    // The callbacks go into a copy, so the stored settings keep no reference to this run.
    fit::FitSettings settings = settings_;
    settings.cancelled = [&run] { return run.Cancelled(); };
    settings.progress = [&run, max = settings_.maxIterations](int iterations, double) {
        // Progress is the share of the iteration limit used: 25 of 100 iterations gives 0.25,
        // capped at 1.
        run.Continue(std::min(1.0, double(iterations) / max));
    };
    result_ = fit::fitData(model, variables_, points_, settings);
    // Cancellation is handed to the run instead of being raised as a failure, and fitted_ stays
    // false.
    if (result_.status == fit::FitStatus::Cancelled) {
        run.Cancel();
        return;
    }
    // The restore object still puts the workspace back while this EM unwinds.
    if (!result_.converged()) throw EM(failureText(result_));
    fitted_ = true;
}

std::vector<std::pair<int, QString>> SingleFitModule::CopyBackFields() const {
    std::vector<std::pair<int, QString>> fields;
    // Only varied variables are copied back, and only from a converged fit; the loop stops at the
    // shortest of the three parallel vectors.
    if (!fitted_) return fields;
    for (size_t i = 0; i < variables_.size() && i < result_.values.size() && i < variableIndexes_.size(); ++i)
        if (variables_[i].varied)
            fields.emplace_back(variableIndexes_[i], QString::fromStdString(variables_[i].name) +
                                                         QStringLiteral(" = ") +
                                                         RoundTripText(result_.values[i]));
    return fields;
}

Variant SingleFitModule::ResultValue() const {
    // Needs one fitted value per variable; the standard errors are read at the same indexes.
    if (!fitted_ || result_.values.size() != variables_.size()) return Variant::null();
    VariantArray rows = VariantArray::matrix(int32_t(variables_.size()), 4);
    for (size_t i = 0; i < variables_.size(); ++i) {
        const auto r = int32_t(i);
        rows.at(r, 0) = Variant(QString::fromStdString(variables_[i].name));
        rows.at(r, 1) = Variant(RoundTripText(variables_[i].start));
        rows.at(r, 2) = Variant(RoundTripText(result_.values[i]));
        rows.at(r, 3) = Variant(RoundTripText(result_.standardErrors[i]));
    }
    return Variant(std::move(rows));
}

QString SingleFitModule::ReportTable() const {
    if (!fitted_) return {};
    QString description;
    // The description lists only the varied variables, each as "name = value;  ".
    for (size_t i = 0; i < variables_.size() && i < result_.values.size(); ++i)
        if (variables_[i].varied)
            description += QString::fromStdString(variables_[i].name) + QStringLiteral(" = ") +
                           RoundTripText(result_.values[i]) + QStringLiteral(";  ");
    std::vector<QStringList> rows;
    for (size_t i = 0; i < points_.size(); ++i) {
        const fit::FitPoint& p = points_[i];
        // Points without a fitted value get empty Y fit and residual cells; a residual is the fit
        // minus the data.
        const bool hasFit = i < result_.fittedValues.size() && result_.fittedValues[i];
        const double y = hasFit ? *result_.fittedValues[i] : NAN;
        // Included points are marked "@"; the first column is the point's line number in the data.
        rows.push_back({QString::number(p.line), p.included ? QStringLiteral("@") : QString(),
                        RoundTripText(p.x), RoundTripText(p.y), RoundTripText(p.sigma),
                        hasFit ? RoundTripText(y) : QString(), hasFit ? RoundTripText(y - p.y) : QString()});
    }
    return ArrayTableElement({QStringLiteral("#"), QStringLiteral("Inc"), QStringLiteral("X data"),
                              QStringLiteral("Y data"), QStringLiteral("Y errors"), QStringLiteral("Y fit"),
                              QStringLiteral("Residuals")},
                             rows, description);
}

QString SingleFitModule::ResultText() const {
    // Empty unless the result holds one value per variable, so a run that only listed the
    // variables shows nothing.
    if (result_.values.size() != variables_.size()) return {};
    QString text = QStringLiteral("Variable\tStart\tValue\tStandard error\n");
    for (size_t i = 0; i < variables_.size(); ++i)
        text += QString::fromStdString(variables_[i].name) + QLatin1Char('\t') +
                RoundTripText(variables_[i].start) + QLatin1Char('\t') + RoundTripText(result_.values[i]) +
                QLatin1Char('\t') + RoundTripText(result_.standardErrors[i]) + QLatin1Char('\n');
    text += QStringLiteral("Chi-square\t") + RoundTripText(result_.chiSquare) + QLatin1Char('\n');
    text += QStringLiteral("Degrees of freedom\t") + QString::number(result_.degreesOfFreedom) +
            QLatin1Char('\n');
    text += QStringLiteral("Residual standard deviation\t") +
            RoundTripText(result_.residualStandardDeviation) + QLatin1Char('\n');
    text += QStringLiteral("R-squared\t") + RoundTripText(result_.rSquared) + QLatin1Char('\n');
    text += QString::fromStdString(fit::conventionText(result_.convention)) + QLatin1Char('\n');
    return text;
}

std::vector<fit::FitPoint> ReadFitDataFile(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) throw EM(QStringLiteral("cannot read the data file \"%1\"").arg(file));
    const QString text = QString::fromUtf8(in.readAll());
    fit::FitDataTable table;
    try {
        // Format errors are raised again as EM, with the file name in front.
        table = fit::readFitData(text);
    } catch (const fit::FitDataError& e) {
        // The reason names the line.
        throw EM(file + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
    // Nobody is there to ask whether to go on without them.
    if (!table.problemLines.empty())
        throw EM(
            QStringLiteral("%1: line %2: not x and y numbers").arg(file).arg(table.problemLines.front()));
    // Lines that are not numbers have already rejected the whole file above, naming the first such
    // line; an empty table is rejected here.
    if (table.points.empty()) throw EM(QStringLiteral("%1: no data points").arg(file));
    return std::move(table.points);
}

} // namespace kx
