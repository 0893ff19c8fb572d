#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace kx {

// Plain integer counters of how often the user takes each action
// ("OpenProject", "Undo", "IntErrors", ...), kept in "Korvax.ext".
class UsageCounters {
public:
    // The counters the program keeps, in the order they are written.
    static const QStringList& names();

    void increment(const QString& name) { ++values_[name]; }
    int value(const QString& name) const;
    void set(const QString& name, int value) { values_[name] = value; }

private:
    std::map<QString, int> values_;
};

} // namespace kx
