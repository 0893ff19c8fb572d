#pragma once
// What the workspace needs from the units converter: whether it is usable,
// the units a unit converts to and the conversion of a number between two
// units texts. The program's converter answers through an adapter; tests
// answer with a small table of their own.

#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

class IUnitsPort {
public:
    virtual ~IUnitsPort() = default;

    // False when the units file could not be loaded.
    virtual bool Enabled() const = 0;
    // The symbols of the units `unit` converts to, the unit itself included,
    // in the units file's order; empty for an unknown unit.
    virtual QStringList CompatibleUnits(const QString& unit) const = 0;
    // `value` in units text `from` expressed in units text `to`; nothing
    // when the two do not correspond or a text cannot be read.
    virtual std::optional<double> Convert(double value, const QString& from, const QString& to) = 0;
};

} // namespace kx
