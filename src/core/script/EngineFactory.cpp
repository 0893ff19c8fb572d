/*
 * Maps a language to a new engine. VBScript exists only when KORVAX_HAVE_VBSCRIPT is defined at
 * build time; any other language yields null.
 */
#include "EngineFactory.h"

#include "jscript/JScriptEngine.h"
#if defined(KORVAX_HAVE_VBSCRIPT)
#include "vbscript/VbsEngine.h"
#endif

namespace kx {

std::unique_ptr<ScriptEngine> CreateScriptEngine(ScriptLanguage language) {
    switch (language) {
#if defined(KORVAX_HAVE_VBSCRIPT)
    case ScriptLanguage::VBScript:
        return std::make_unique<vbs::VbsEngine>();
#endif
    case ScriptLanguage::JScript:
        return std::make_unique<JScriptEngine>();
    default:
        return nullptr;
    }
}

} // namespace kx
