/*
 * Keeps the analysis modules as an ordered list of name and factory pairs. The host looks them up
 * by index or by trimmed, case-insensitive name, and Create builds a new logic object on each
 * call.
 */
#include "ModuleRegistry.h"

#include "GraphModule.h"
#include "IntegralModule.h"
#include "SearchModule.h"
#include "SingleFitModule.h"

namespace kx {

ModuleRegistry ModuleRegistry::Standard() {
    ModuleRegistry registry;
    registry.Register(QStringLiteral("Graph"), [] { return std::make_unique<GraphModule>(); });
    registry.Register(QStringLiteral("Roots"),
                      [] { return std::make_unique<SearchModule>(SearchTarget::Roots); });
    registry.Register(QStringLiteral("Minima"),
                      [] { return std::make_unique<SearchModule>(SearchTarget::Minima); });
    registry.Register(QStringLiteral("Maxima"),
                      [] { return std::make_unique<SearchModule>(SearchTarget::Maxima); });
    registry.Register(QStringLiteral("Integral"), [] { return std::make_unique<IntegralModule>(); });
    registry.Register(QStringLiteral("Single_Fit"), [] { return std::make_unique<SingleFitModule>(); });
    return registry;
}

void ModuleRegistry::Register(const QString& name, Factory factory) {
    // Registering a name that is already present only swaps the factory, so the module keeps its
    // index and its first spelling.
    if (const int at = IndexOf(name); at >= 0)
        modules_[size_t(at)].factory = std::move(factory);
    else
        modules_.push_back({name.trimmed(), std::move(factory)});
}

int ModuleRegistry::IndexOf(const QString& name) const {
    const QString wanted = name.trimmed();
    for (size_t i = 0; i < modules_.size(); ++i)
        if (modules_[i].name.compare(wanted, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString ModuleRegistry::Name(int index) const {
    return index >= 0 && index < Count() ? modules_[size_t(index)].name : QString();
}

bool ModuleRegistry::Available(int index) const {
    // An empty std::function counts as not available, so Create returns null for a module
    // registered without a factory.
    return index >= 0 && index < Count() && modules_[size_t(index)].factory;
}

std::unique_ptr<IModuleLogic> ModuleRegistry::Create(int index) const {
    return Available(index) ? modules_[size_t(index)].factory() : nullptr;
}

} // namespace kx
