// Reads arbitrary text as fitting data. Whatever it accepts must be usable by
// the fit: finite numbers, non-zero errors, x never decreasing, no more points
// than a fit takes; whatever it refuses names a line of the text.
#include "modules/fit/FitData.h"

#include <QString>
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const int lines = int(text.count(u'\n')) + 1;
    try {
        const kx::fit::FitDataTable table = kx::fit::readFitData(text);
        if (table.points.size() > size_t(kx::fit::MaxFitPoints))
            __builtin_trap();
        for (size_t i = 0; i < table.points.size(); ++i) {
            const kx::fit::FitPoint& p = table.points[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !(p.sigma > 0) || !std::isfinite(p.sigma))
                __builtin_trap();
            if (p.line < 1 || p.line > lines || (i > 0 && p.x < table.points[i - 1].x))
                __builtin_trap();
        }
        for (int line : table.problemLines)
            if (line < 1 || line > lines)
                __builtin_trap();
    } catch (const kx::fit::FitDataError& e) {
        if (e.line() < 1 || e.line() > lines)
            __builtin_trap();
    }
    return 0;
}
