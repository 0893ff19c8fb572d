#include "ScriptEngine.h"

namespace kx {

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::reportError(const ScriptErrorInfo& info) {
    lastError_ = info;
    if (errorCallback_) errorCallback_(info);
}

} // namespace kx
