#pragma once

#include "CompiledTexts.h"
#include "RunWatcher.h"
#include "platform/ScriptEngine.h"

#include <QHash>
#include <QJSValue>
#include <memory>

class QJSEngine;

namespace kx {

class DispatchBridge;
class ScriptError;

// JScript over Qt's JavaScript engine. Dispatch objects appear to scripts as
// objects whose members are called by name; host arrays arrive as VBArray
// values (`new VBArray(a).toArray()`), script arrays leave as one-dimensional
// arrays. `new ActiveXObject(progId)` and `GetObject(path)` go to the host's
// resolvers.
//
// Each distinct text is compiled once into a function where that keeps its
// meaning (see TextShape.h), and runs as a program of its own otherwise.
//
// Needs a QCoreApplication.
class JScriptEngine : public ScriptEngine {
public:
    JScriptEngine();
    ~JScriptEngine() override;

    QString language() const override { return QStringLiteral("JScript"); }
    void addNamedObject(const QString& name, Ref<IDispatchObject> object) override;
    void clearNamedObjects() override;
    bool execute(const QString& text) override;
    std::optional<ScriptErrorInfo> checkSyntax(const QString& text) override;
    Variant evaluate(const QString& text) override;
    void reset() override;

    // For the bridge: the host's resolvers.
    Ref<IDispatchObject> createObject(const QString& progId);
    Ref<IDispatchObject> getObject(const QString& path, const QString& progId);

private:
    void createEngine();
    // Runs a program; on an exception reports it and returns nothing.
    std::optional<QJSValue> run(const QString& program, int columnShift);
    // Calls a compiled text's function, as run() does a program.
    std::optional<QJSValue> call(CompiledTexts::Entry& entry, const QString& text,
                                 const QJSValueList& arguments);
    ScriptErrorInfo exceptionInfo(const QJSValue& exception, RunWatcher::Stop stop, int line, int position,
                                  const QString& sourceLine) const;
    void reportException(const QJSValue& exception, RunWatcher::Stop stop, int line, int position,
                         const QString& sourceLine);
    void reportHostError(const ScriptError& e);

    std::unique_ptr<QJSEngine> engine_;
    std::unique_ptr<DispatchBridge> bridge_;
    std::unique_ptr<CompiledTexts> texts_;
    // Compiled texts are called through `guard_`, a function that catches
    // what they throw and answers `thrown_` (holding it as "e"): a plain call
    // cannot tell a thrown error from a returned one, and a managed call that
    // the watcher interrupts crashes the engine.
    QJSValue guard_, thrown_;
    std::vector<std::pair<QString, Ref<IDispatchObject>>> namedObjects_;
};

} // namespace kx
