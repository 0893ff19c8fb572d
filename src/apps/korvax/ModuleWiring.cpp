#include "ModuleWiring.h"

#include "core/messages/Messages.h"

namespace kx {

void ConnectModules(ModuleHost& modules, TCalculatorSession& session) {
    modules.onReport = [&session](const QString& report) {
        try {
            session.undoLog().AddRecord(report);
        } catch (const EM& e) {
            // The run stands; only its undo step is lost, and the user is told why.
            ShowFailure(e);
        }
    };
    modules.evaluate = [&session](const QString& expr, Variant& value) {
        return session.manager().EvalQuiet(expr, value);
    };
    session.manager().RegisterScriptObject(modules);
    session.manager().Reload();
}

} // namespace kx
