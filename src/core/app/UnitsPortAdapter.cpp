#include "core/app/UnitsPortAdapter.h"

#include "units/UnitsConverter.h"

namespace kx {

namespace {

// A units text as powers of the SI base units and the SI amount of one of
// it; nothing when a term converts by a formula or has no base make-up.
struct SiForm {
    BaseExponents exponents{};
    double amountOfOne = 1;
};

std::optional<SiForm> siForm(TUnitsConverter& converter, const QString& units) {
    tDimOne value;
    if (!converter.ParseDimOne(QStringLiteral("1 [") + units + QLatin1Char(']'), value)) return std::nullopt;
    if (!value.UnknownNames.isEmpty() || value.Terms.empty()) return std::nullopt;
    SiForm out;
    for (const tUnit& term : value.Terms) {
        const tDimFl& dim = converter.UnitFile.Dims[size_t(term.DimIndex)];
        if (dim.DimKind != dkFactor || dim.BaseStatus != 2) return std::nullopt;
        for (int b = 0; b < BaseUnitCount; ++b)
            out.exponents[size_t(b)] += dim.BaseExp[size_t(b)] * term.Power;
    }
    converter.ValueToSI(value);
    out.amountOfOne = value.Amount;
    return out;
}

} // namespace

bool TUnitsPortAdapter::Enabled() const {
    return converter_.Enabled();
}

QStringList TUnitsPortAdapter::CompatibleUnits(const QString& unit) const {
    // The variable menus offer the units that convert by a factor only.
    return converter_.DimensionUnits(unit.trimmed(), true, false);
}

std::optional<double> TUnitsPortAdapter::Convert(double value, const QString& from, const QString& to) {
    if (!Enabled()) return std::nullopt;
    bool failed = false; // no message boxes: the caller reports
    try {
        if (converter_.ConvertValue(value, from, failed, to) && !failed) return value;
    } catch (const EMathParserError&) {
        // A unit's conversion formula that does not parse converts nothing.
        return std::nullopt;
    }
    // Term by term failed; units of the same SI make-up still convert
    // («kg*m/s^2» to «N»).
    const std::optional<SiForm> source = siForm(converter_, from);
    const std::optional<SiForm> target = siForm(converter_, to);
    if (!source || !target || source->exponents != target->exponents || target->amountOfOne == 0)
        return std::nullopt;
    return value * source->amountOfOne / target->amountOfOne;
}

} // namespace kx
