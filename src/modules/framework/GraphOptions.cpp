/*
 * Reads and writes the graph options as name=value lines, using a table that pairs each integer
 * option's name with its field and allowed range.
 */
#include "GraphOptions.h"

#include "platform/NumberText.h"

#include <algorithm>

namespace kx {

namespace {
struct IntOption {
    const char* name;
    // A pointer to member, so one loop can set any of the integer fields.
    int GraphOptions::*field;
    int low, high;
};
const IntOption intOptions[] = {
    {"HorizNP", &GraphOptions::horizPoints, 5, 10000},
    {"DepthNP", &GraphOptions::depthPoints, 2, 100},
    {"SeriesLook", &GraphOptions::seriesLook, 0, 2},
};
} // namespace

void GraphOptions::Apply(const QStringList& lines) {
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString name = line.left(eq).trimmed();
        const auto value = parseInteger(line.mid(eq + 1).trimmed());
        if (!value) continue;
        for (const IntOption& o : intOptions)
            if (name.compare(QLatin1String(o.name), Qt::CaseInsensitive) == 0)
                this->*o.field = int(std::clamp<qint64>(*value, o.low, o.high));
        // OnErrorValue is not in the table: only exactly 1 turns stopping on, and any other number
        // turns it off.
        if (name.compare(QLatin1String("OnErrorValue"), Qt::CaseInsensitive) == 0) stopOnError = *value == 1;
    }
}

QStringList GraphOptions::Lines() const {
    return {QStringLiteral("HorizNP=%1").arg(horizPoints), QStringLiteral("DepthNP=%1").arg(depthPoints),
            QStringLiteral("SeriesLook=%1").arg(seriesLook),
            QStringLiteral("OnErrorValue=%1").arg(stopOnError ? 1 : 0)};
}

} // namespace kx
