#pragma once
// The analysis modules by name, in their fixed order.

#include "ModuleLogic.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace kx {

class ModuleRegistry {
public:
    using Factory = std::function<std::unique_ptr<IModuleLogic>()>;

    // "Graph", "Roots", "Minima", "Maxima", "Integral", "Single_Fit"; those
    // whose logic is built have a factory.
    static ModuleRegistry Standard();

    // Adds a module, or gives a known one its factory (none: known but not available).
    void Register(const QString& name, Factory factory);
    int Count() const { return int(modules_.size()); }
    // The index of a name (trimmed, any case), −1 when there is no such module.
    int IndexOf(const QString& name) const;
    QString Name(int index) const;
    bool Available(int index) const;
    // A fresh instance of the module's logic; null when it is not available.
    std::unique_ptr<IModuleLogic> Create(int index) const;

private:
    struct Entry {
        QString name;
        Factory factory;
    };
    std::vector<Entry> modules_;
};

} // namespace kx
