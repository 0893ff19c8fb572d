/*
 * Reads and writes the solver options as name=value lines and turns them into what the numerics
 * take for one interval. Apply updates options_ line by line and clamps the whole set at the end,
 * Lines writes the same names back in the form Apply reads, and For clamps again and counts the
 * parts for a given interval. ExtSearch is read and written only when the module was built with
 * it.
 */
#include "SolverModuleOptions.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <limits>

namespace kx {

namespace {
// Saturates instead of wrapping, e.g. 5000000000 becomes 2147483647.
int toInt(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
bool named(const QString& name, const char* key) {
    return name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}
} // namespace

// Lines without '=' and unknown names are skipped; a later line for the same name overrides an
// earlier one.
void SolverModuleOptions::Apply(const QStringList& lines) {
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString name = line.left(eq).trimmed();
        const QString text = line.mid(eq + 1).trimmed();
        // Checked before the number parse so any text is accepted: only the exact "-1" turns it
        // on. Without withExtendedSearch_ the name matches nothing below and is ignored.
        if (withExtendedSearch_ && named(name, "ExtSearch")) {
            options_.extendedSearch = text == QLatin1String("-1");
            continue;
        }
        const auto value = parseInteger(text);
        if (!value) continue;
        if (named(name, "Prec"))
            options_.precision = toInt(*value);
        else if (named(name, "NParts"))
            options_.parts = toInt(*value);
        else if (named(name, "MaxIter"))
            options_.maxIterations = toInt(*value);
    }
    // Kept as the numerics clamp them, so the lines say what a run uses.
    options_ = options_.clamped();
}

QStringList SolverModuleOptions::Lines() const {
    QStringList lines{QStringLiteral("Prec=%1").arg(options_.precision),
                      QStringLiteral("NParts=%1").arg(options_.parts),
                      QStringLiteral("MaxIter=%1").arg(options_.maxIterations)};
    // Written as -1 or 0, the form Apply turns back into on and off.
    if (withExtendedSearch_) lines << QStringLiteral("ExtSearch=%1").arg(options_.extendedSearch ? -1 : 0);
    return lines;
}

numerics::SolverOptions SolverModuleOptions::For(double start, double end, double step) const {
    numerics::SolverOptions o = options_.clamped();
    o.parts = numerics::partsCount(o, start, end, step);
    return o;
}

} // namespace kx
