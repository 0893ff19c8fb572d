#include "EngineFactory.h"

#include "jscript/JScriptEngine.h"
#if defined(KORVAX_HAVE_VBSCRIPT)
#include "vbscript/VbsEngine.h"
#endif

namespace kx {

std::unique_ptr<ScriptEngine> CreateScriptEngine(int languageCode) {
    switch (languageCode) {
#if defined(KORVAX_HAVE_VBSCRIPT)
    case 1:
        return std::make_unique<vbs::VbsEngine>();
#endif
    case 2:
        return std::make_unique<JScriptEngine>();
    default:
        return nullptr;
    }
}

} // namespace kx
