#pragma once
// The options of the solver modules (roots, extrema, integral), as name=value lines.

#include "modules/numerics/SolverOptions.h"

#include <QStringList>

namespace kx {

class SolverModuleOptions {
public:
    // withExtendedSearch: the module offers "ExtSearch" (roots only).
    explicit SolverModuleOptions(bool withExtendedSearch)
        : withExtendedSearch_(withExtendedSearch) {}

    // "Prec", "NParts", "MaxIter" and "ExtSearch" ("-1" on, anything else off)
    // in any case; an unreadable number leaves its option as it was.
    void Apply(const QStringList& lines);
    QStringList Lines() const;
    // The options as the numerics take them, clamped, parts counted for the
    // interval (a range's step decides when it has one).
    numerics::SolverOptions For(double start, double end, double step) const;

    const numerics::SolverOptions& Options() const { return options_; }

private:
    bool withExtendedSearch_;
    numerics::SolverOptions options_;
};

} // namespace kx
