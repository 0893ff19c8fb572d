// Reads arbitrary bytes as a units file and, when it loads, converts every
// unit to its dimension's SI unit and back through the converter.
#include "platform/TextFile.h"
#include "units/UnitsConverter.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        kx::textfile::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    kx::TUnitsConverter conv;
    if (!conv.LoadFromText(text)) {
        if (conv.Enabled()) __builtin_trap(); // a failed load leaves nothing behind
        return 0;
    }
    int budget = 200;
    for (const kx::tDimFl& d : conv.UnitFile.Dims) {
        if (d.DimUnits.empty()) __builtin_trap(); // element 0 is always there
        for (const kx::tUnitDef& u : d.DimUnits) {
            if (--budget < 0) return 0;
            int di = -1, ui = -1;
            conv.UnitFile.FindUnit(u.Symbol, di, ui);
            double v = 1.5;
            bool flag = false;
            conv.ConvertValue(v, u.Symbol, flag, d.DimUnits[0].Symbol);
            conv.ConvertValue(v, d.DimUnits[0].Symbol + QStringLiteral("/") + u.Symbol, flag,
                              d.DimUnits[0].Symbol + QStringLiteral("/") + d.DimUnits[0].Symbol);
            kx::BaseRewrite base;
            conv.BaseRewriteOf(QStringLiteral("2 [") + u.Symbol + QLatin1Char(']'), base);
            conv.DimensionUnits(u.Symbol, true, true);
        }
    }
    return 0;
}
