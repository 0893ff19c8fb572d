/*
 * Carries out the run protocol that modules share. Run checks the workspace, locks it with a new
 * pin, evaluates it once and collects its items, then calls compute with script errors silenced.
 * Compute drives the workspace through EvalAt, EvalResults, SetRange and SetScalar and polls
 * Continue between points. Because the guards are destroyed in reverse order, values are put back
 * before the lock is released.
 */
#include "ModuleRun.h"

#include "core/messages/Messages.h"
#include "core/text/TextHelpers.h"
#include "core/workspace/CalcSpot.h"

#include <QUuid>
#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// The value text of a scalar: the units annotation and the comment cut off.
QString plainValueText(QString text) {
    // For example, "2.5 [m] 'width" becomes "2.5": the units part is cut first, then everything
    // from the first apostrophe.
    if (const qsizetype at = text.indexOf(QLatin1String(" [")); at >= 0) text.truncate(at);
    if (const qsizetype at = text.indexOf(QLatin1Char('\'')); at >= 0) text.truncate(at);
    return text.trimmed();
}

// Script errors of the steps become NaN results, not dialogs, while it lives.
class SilentErrors {
public:
    explicit SilentErrors(TCalcSpot& spot)
        : spot_(spot)
        , was_(spot.BlankError(-1)) {
        spot_.BlankError(1);
    }
    ~SilentErrors() { spot_.BlankError(was_ ? 1 : 0); }
    SilentErrors(const SilentErrors&) = delete;
    SilentErrors& operator=(const SilentErrors&) = delete;

private:
    TCalcSpot& spot_;
    bool was_;
};

// Puts the range variables back to their values and steps the workspace
// once, unless the run finished and keeps what it left.
class RestoreValues {
public:
    explicit RestoreValues(TCalcSpot& spot)
        : spot_(spot) {
        // Only range variables holding a numeric value are saved. Items are numbered from 1 while
        // Vars counts from 0, hence i - 1.
        for (int i = 1; i <= spot.HighCalcItems(); ++i)
            if (TPmt* v = spot.Vars.Var(i - 1); v && v->Status() == vsRange && v->Value().isNumeric())
                saved_.push_back({i, v->Value()});
    }
    ~RestoreValues() {
        if (kept_) return;
        // Exceptions are swallowed because this destructor can run while the run's own error is
        // unwinding the stack, and letting one escape would terminate the program.
        try {
            for (const auto& [idx, value] : saved_)
                if (TPmt* v = spot_.Vars.Var(idx - 1); v && v->Status() == vsRange) v->SetVarValue(value);
            spot_.EvalNext();
        } catch (const std::exception&) {
            // The lock is still given back by its own guard.
        }
    }
    RestoreValues(const RestoreValues&) = delete;
    RestoreValues& operator=(const RestoreValues&) = delete;
    void Keep() { kept_ = true; }

private:
    struct Saved {
        int idx;
        Variant value;
    };
    TCalcSpot& spot_;
    std::vector<Saved> saved_;
    bool kept_ = false;
};

} // namespace

ModuleItems CollectItems(TCalcSpot& spot) {
    ModuleItems items;
    items.parametric = spot.Exprs.ExprMode() == emParametric;
    // Expression rows sit at item indexes -1, -2 and so on, so the negated low bound is their
    // count.
    items.exprCount = -spot.LowCalcItems();
    // Every empty row counts, so the last empty one decides.
    for (int i = 1, rows = items.exprCount; i <= rows; ++i)
        if (spot.GetCalcExpr(-i).trimmed().isEmpty()) items.exprCount = i - 1;
    for (int i = 1; i <= spot.HighCalcItems(); ++i) {
        const QString text = spot.GetCalcExpr(i);
        TRangeSpec range;
        // A text that parses as a range makes a range variable, and a plain number left after
        // cutting the units and comment makes a scalar. Any other text is ignored.
        if (ParseRange(text, range)) {
            items.ranges.push_back({i, spot.GetCalcName(i), range});
        } else if (const QString value = plainValueText(text); IsFloatText(value)) {
            items.scalars.push_back({i, spot.GetCalcName(i), value});
        }
    }
    return items;
}

ModuleRun::ModuleRun(TCalcSpot& spot, QString moduleName)
    : spot_(spot)
    , name_(std::move(moduleName)) {}

ModuleRun::Outcome ModuleRun::Run(const std::function<void(ModuleRun&)>& compute) {
    // A run from a script the workspace is running (an expression, the program)
    // would recalculate the lists that calculation walks.
    if (spot_.Busy())
        throw EM(QStringLiteral("The workspace is calculating: a module can run only when it is idle."));
    const QString pin = QUuid::createUuid().toString(QUuid::WithBraces);
    TCalcLock lock(spot_, pin);
    if (!lock.Held()) throw EM(QStringLiteral("Occupied with another module."));
    if (spot_.Exprs.ExprMode() == emParametric &&
        name_.compare(QLatin1String("Graph"), Qt::CaseInsensitive) != 0)
        throw EM(QStringLiteral("Parametric mode is only for graph."));
    if (spot_.GetCalcExpr(-1).trimmed().isEmpty()) throw EM(QStringLiteral("No expression to evaluate."));

    RestoreValues restore(spot_);
    // RestoreValues takes its snapshot before this evaluation, so a failed or cancelled run gets
    // back the values from before it.
    spot_.Evaluate();
    items_ = CollectItems(spot_);
    if (items_.ranges.empty()) throw EM(QStringLiteral("No range variable to consider"));

    // The flag is reset at each run so that a Cancel left over from an earlier run does not stop
    // this one.
    cancelled_.store(false);
    {
        SilentErrors silent(spot_);
        compute(*this);
    }
    // A cancelled run returns normally, but without Keep, so the values are still put back when
    // restore goes out of scope.
    if (Cancelled()) return Outcome::Cancelled;
    restore.Keep();
    return Outcome::Completed;
}

void ModuleRun::SetRange(const TVRange& range, double x) {
    spot_.SetRangeValue(range.Idx, x);
}

void ModuleRun::SetScalar(const TVValue& scalar, double value) {
    if (TPmt* v = spot_.Vars.Var(scalar.Idx - 1); v) v->AssignTrialValue(value);
}

double ModuleRun::VarValue(int idx) const {
    const TPmt* v = idx > 0 ? spot_.Vars.Var(idx - 1) : nullptr;
    return v && v->Value().isNumeric() ? v->Value().toDouble() : std::nan("");
}

void ModuleRun::step() {
    spot_.EvalNext();
}

double ModuleRun::result(int resultIndex) const {
    const Variant v = spot_.GetCalcResult(-resultIndex);
    return v.isNumeric() ? v.toDouble() : std::nan("");
}

double ModuleRun::EvalAt(const TVRange& range, int resultIndex, double x) {
    SetRange(range, x);
    step();
    return result(resultIndex);
}

std::vector<double> ModuleRun::EvalResults(const TVRange& range, double x, int count) {
    SetRange(range, x);
    step();
    std::vector<double> values(size_t(std::max(count, 0)));
    for (int i = 1; i <= count; ++i)
        values[size_t(i - 1)] = result(i);
    return values;
}

bool ModuleRun::Continue(double fraction) {
    // The callback runs before the check, so a Cancel issued inside it makes this same call return
    // false.
    if (progress_) progress_(fraction);
    return !Cancelled();
}

} // namespace kx
