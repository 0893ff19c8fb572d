// Reads arbitrary text as the units of a value; a units text the reader
// accepts must read back the same from the form the converter writes.
#include "units/UnitText.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

QStringList merged(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        kx::MergePower(l, out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList lines;
    QString error;
    if (!kx::ParseUnitText(text, lines, &error)) {
        if (error.isEmpty()) __builtin_trap(); // every failure says why
        return 0;
    }
    const QStringList powers = merged(lines);
    for (const QString& l : powers) {
        const int p = l.mid(l.indexOf(QLatin1Char('=')) + 1).toInt();
        if (std::abs(p) > kx::MaxUnitPower) return 0;
    }
    const QString written = kx::PowerListText(powers);
    if (written.isEmpty()) return 0;
    QStringList again;
    if (!kx::ParseUnitText(written, again)) __builtin_trap();
    // The written form puts numerator units first; the powers are the same.
    QStringList a = merged(again), b = powers;
    a.sort();
    b.sort();
    if (a != b) __builtin_trap();
    return 0;
}
