#pragma once
// What a module's logic offers the window and the command line alike.

#include "platform/Variant.h"

#include <QStringList>

namespace kx {

class ModuleRun;

class IModuleLogic {
public:
    virtual ~IModuleLogic() = default;
    // name=value lines; names the module does not know change nothing.
    virtual void ApplyOptions(const QStringList& lines) = 0;
    // The module's complete option list.
    virtual QStringList OptionLines() const = 0;
    // The module's work inside a run (ModuleRun::Run calls it).
    virtual void Compute(ModuleRun& run) = 0;
    // The results as text: one line per row, cells separated by tabs.
    virtual QString ResultText() const = 0;
    // What Module_.Execute returns for the last run; Null when it produced nothing.
    virtual Variant ResultValue() const { return Variant::null(); }
    // The last run's "Result_table" element for the report; empty when there is none.
    virtual QString ReportTable() const { return {}; }
};

} // namespace kx
