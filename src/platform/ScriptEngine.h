#pragma once

#include "Dispatch.h"
#include "RefCounted.h"
#include "Variant.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace kx {

class UiHooks;

// One script error as the engine reports it: the language's error number and
// text, the 1-based line and character position of the fault in the text that
// was run, and that line's text.
struct ScriptErrorInfo {
    int number = 0;
    QString description;
    int line = 0;
    int position = 0;
    QString sourceLine;
    // "compilation error" or "runtime error", for messages that want to say which.
    bool compileError = false;
};

// A script engine as the script host drives it: named global objects, texts
// executed as statements in a state that persists between executions, texts
// evaluated as one expression, a reset to a fresh state that keeps the named
// objects, and errors reported through one callback.
//
// Scripts reach nothing outside the engine except through the named objects
// and the host's resolvers for CreateObject and GetObject.
class ScriptEngine {
public:
    using ErrorCallback = std::function<void(const ScriptErrorInfo&)>;
    // CreateObject(progId): the object, or null when the program id is unknown
    // (the engine then raises "ActiveX component can't create object"). A
    // resolver may also throw ScriptError itself.
    using CreateObjectResolver = std::function<Ref<IDispatchObject>(const QString& progId)>;
    // GetObject(path [, progId]): as above; progId is empty when not given.
    using GetObjectResolver = std::function<Ref<IDispatchObject>(const QString& path, const QString& progId)>;

    ScriptEngine() = default;
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;
    virtual ~ScriptEngine();

    // "VBScript" or "JScript".
    virtual QString language() const = 0;

    // A global object visible under `name` to all code run from now on (and
    // after every reset). Adding a name again replaces the object.
    virtual void addNamedObject(const QString& name, Ref<IDispatchObject> object) = 0;
    // Forgets all named objects (the current state keeps what it already bound).
    virtual void clearNamedObjects() = 0;

    // Runs a text as statements in the current state: global names persist
    // between executions. False after the error callback on any error.
    virtual bool execute(const QString& text) = 0;
    // Evaluates a text as one expression; Null after the error callback on any error.
    virtual Variant evaluate(const QString& text) = 0;
    // Gives a global variable a number, declaring it when it is new, without
    // composing and compiling a statement: the analysis modules assign their
    // range variable once per point. False (after the error callback) when the
    // name cannot take a value. By default it runs the assignment as text.
    virtual bool assignNumber(const QString& name, double value);
    // The first compile error of a text of statements, found without running
    // it or changing the engine's state (the error callback is not called);
    // none when the text compiles. An engine that cannot tell without running
    // the text answers none.
    virtual std::optional<ScriptErrorInfo> checkSyntax(const QString& text);
    // A fresh state: all variables, procedures and classes are gone, the named
    // objects are bound again.
    virtual void reset() = 0;

    // Receives every error before execute() or evaluate() report failure.
    void setErrorCallback(ErrorCallback callback) { errorCallback_ = std::move(callback); }
    // The last error reported (number 0 when the last run succeeded).
    const ScriptErrorInfo& lastError() const noexcept { return lastError_; }

    // A flag the host sets (from a Cancel button) to stop a long run; the
    // engine checks it on every loop iteration and call and then stops with
    // error 18 "User interrupt occurred". The flag must outlive the engine or
    // be unset before it goes.
    void setInterruptFlag(const std::atomic<bool>* flag) noexcept { interrupt_ = flag; }
    // Stops a run after this many loop iterations and calls (0: no limit).
    // Used by fuzzing and by hosts that want a hard bound.
    void setStepLimit(int64_t steps) noexcept { stepLimit_ = steps; }
    // Deepest nesting of procedure calls; deeper calls raise error 28 "Out of stack space".
    void setMaxCallDepth(int depth) noexcept { maxCallDepth_ = depth; }

    void setCreateObjectResolver(CreateObjectResolver resolver) { createObject_ = std::move(resolver); }
    void setGetObjectResolver(GetObjectResolver resolver) { getObject_ = std::move(resolver); }
    // Where MsgBox and InputBox go; without hooks MsgBox answers OK and
    // InputBox answers an empty text.
    void setUiHooks(UiHooks* hooks) noexcept { uiHooks_ = hooks; }
    UiHooks* uiHooks() const noexcept { return uiHooks_; }

protected:
    // Records the error and calls the callback.
    void reportError(const ScriptErrorInfo& info);
    void clearLastError() { lastError_ = {}; }

    ErrorCallback errorCallback_;
    ScriptErrorInfo lastError_;
    const std::atomic<bool>* interrupt_ = nullptr;
    int64_t stepLimit_ = 0;
    int maxCallDepth_ = 1000;
    CreateObjectResolver createObject_;
    GetObjectResolver getObject_;
    UiHooks* uiHooks_ = nullptr;
};

} // namespace kx
