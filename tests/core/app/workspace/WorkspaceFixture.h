#pragma once
// A host over the JScript engine and an environment with default options.

#include "TestHost.h"
#include "core/workspace/WorkspaceEnv.h"
#include "jscript/JScriptEngine.h"

#include <gtest/gtest.h>

namespace kx::test {

class JsWorkspaceTest : public ::testing::Test {
protected:
    JsWorkspaceTest()
        : host(std::make_unique<JScriptEngine>())
        , options(QString()) {
        env.host = &host;
        env.options = &options;
        // Short names the tests' expressions use, as a function board would give them.
        host.engine().execute(QStringLiteral("function sin(x) { return Math.sin(x); }"));
    }

    TestHost host;
    TOptions options;
    TWorkspaceEnv env;
};

} // namespace kx::test
