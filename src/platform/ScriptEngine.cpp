/*
 * Default behaviour shared by engines: recording errors, assigning numbers through execute, and a
 * syntax check that reports nothing.
 */
#include "ScriptEngine.h"

#include "NumberText.h"

namespace kx {

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::reportError(const ScriptErrorInfo& info) {
    // Stored before the callback runs, so the callback can read lastError().
    lastError_ = info;
    if (errorCallback_) errorCallback_(info);
}

bool ScriptEngine::assignNumber(const QString& name, double value) {
    return execute(name + QStringLiteral(" = ") + roundTripFloat(value));
}

std::optional<ScriptErrorInfo> ScriptEngine::checkSyntax(const QString&) {
    return std::nullopt;
}

} // namespace kx
