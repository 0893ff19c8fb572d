#pragma once
// The workspace's units port over the program's units converter.

#include "core/workspace/UnitsPort.h"

namespace kx {

class TUnitsConverter;

class TUnitsPortAdapter : public IUnitsPort {
public:
    // `converter` must outlive the adapter.
    explicit TUnitsPortAdapter(TUnitsConverter& converter)
        : converter_(converter) {}

    bool Enabled() const override;
    QStringList CompatibleUnits(const QString& unit) const override;
    std::optional<double> Convert(double value, const QString& from, const QString& to) override;

private:
    TUnitsConverter& converter_;
};

} // namespace kx
