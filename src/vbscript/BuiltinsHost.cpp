// Built-ins that reach the engine or the host: Eval, Execute, ExecuteGlobal,
// GetRef, CreateObject, GetObject, MsgBox, InputBox.
#include "Builtins.h"
#include "VbsEngine.h"
#include "platform/UiHooks.h"

namespace kx::vbs {

namespace {

// A procedure handed out by GetRef; calling the object calls the procedure.
class ProcRef final : public IDispatchObject {
public:
    // Holds only a weak pointer to the runtime, so a stored reference does not keep the runtime
    // alive.
    ProcRef(ProcPtr proc, std::weak_ptr<Runtime> rt)
        : proc_(std::move(proc))
        , rt_(std::move(rt)) {}
    // The object exposes no named members; only its default member can be used.
    int memberId(const QString&) override { return DispIdUnknown; }
    // Only a get or call of the default member runs the procedure; property puts raise Not
    // supported. If the runtime is already gone, the call raises Object required.
    Variant invoke(int memberId, InvokeKind kind, Args& args) override {
        if (memberId != DispIdValue || kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef)
            throw ScriptError(err::NotSupported);
        auto rt = rt_.lock();
        if (!rt) throw ScriptError(err::ObjectRequired);
        return rt->callProcedure(*proc_, nullptr, args);
    }
    QString className() const override { return QStringLiteral("Object"); }

private:
    ProcPtr proc_;
    std::weak_ptr<Runtime> rt_;
};

// The class of the running Me object, or null outside class code.
ClassDef* scopeClass(const Ctx& c) {
    return c.me ? c.me->classDef().get() : nullptr;
}

// Compile errors in Eval and Execute text are raised again as runtime errors with the same number
// and its text, so script error handling can catch them.
std::shared_ptr<Unit> compileForRun(Runtime& rt, const QString& text, bool expression, const Procedure* scope,
                                    ClassDef* cls) {
    try {
        return rt.compile(text, expression, scope, cls);
    } catch (const CompileError& e) {
        throw ScriptError(e.number, compileErrorText(e.number));
    }
}

Variant fEval(Runtime& rt, Variant* a, int) {
    // With no procedure running, the text is compiled and run against the global context.
    Ctx& caller = rt.currentCtx ? *rt.currentCtx : rt.globalCtx;
    std::shared_ptr<Unit> unit = compileForRun(rt, str(a[0]), true, caller.proc, scopeClass(caller));
    // Runs in a copy of the caller's context, with only the source pointing at the new unit, so
    // names resolve in the caller's procedure and class. The shared_ptr keeps the unit alive until
    // evaluation ends.
    Ctx c = caller;
    c.source = &unit->source;
    return unit->expression->eval(c);
}

Variant fExecute(Runtime& rt, Variant* a, int) {
    Ctx& caller = rt.currentCtx ? *rt.currentCtx : rt.globalCtx;
    std::shared_ptr<Unit> unit = compileForRun(rt, str(a[0]), false, caller.proc, scopeClass(caller));
    Ctx c = caller;
    // Clears the resume flag so the caller's On Error Resume Next does not cover errors in the
    // executed text.
    c.resumeNext = false;
    c.source = &unit->source;
    rt.runUnit(*unit, c);
    return Variant();
}

Variant fExecuteGlobal(Runtime& rt, Variant* a, int) {
    // Compiles without a procedure or class scope and runs in the global context, whatever the
    // caller is.
    std::shared_ptr<Unit> unit = compileForRun(rt, str(a[0]), false, nullptr, nullptr);
    Ctx c = rt.globalCtx;
    c.resumeNext = false;
    c.source = &unit->source;
    rt.runUnit(*unit, c);
    return Variant();
}

Variant fGetRef(Runtime& rt, Variant* a, int) {
    const QString name = str(a[0]);
    // Only global cells that hold a procedure qualify; a variable or an unknown name is an invalid
    // call.
    GlobalCell* cell = rt.findCell(name.toLower());
    if (!cell || !cell->proc) throw ScriptError(err::InvalidCall);
    return Variant(Ref<IDispatchObject>(new ProcRef(cell->proc, rt.weak_from_this())));
}

Variant fCreateObject(Runtime& rt, Variant* a, int) {
    const QString progId = str(a[0]);
    // VBScript.RegExp is matched case-insensitively and built by the runtime. Other ProgIDs go to
    // the engine's resolver, and a missing resolver or a null result raises Cannot create object
    // naming the ProgID.
    if (progId.compare(QLatin1String("VBScript.RegExp"), Qt::CaseInsensitive) == 0) return rt.newRegExp();
    if (const auto& resolver = rt.engine.createObjectResolver()) {
        if (Ref<IDispatchObject> obj = resolver(progId)) return Variant(obj);
    }
    raiseFor(err::CannotCreateObject, progId);
}

Variant fGetObject(Runtime& rt, Variant* a, int n) {
    const QString path = given(a, n, 0) ? str(a[0]) : QString();
    const QString progId = given(a, n, 1) ? str(a[1]) : QString();
    if (const auto& resolver = rt.engine.getObjectResolver()) {
        if (Ref<IDispatchObject> obj = resolver(path, progId)) return Variant(obj);
    }
    // The error names the path, or the ProgID when the path is empty.
    raiseFor(err::CannotCreateObject, path.isEmpty() ? progId : path);
}

Variant fMsgBox(Runtime& rt, Variant* a, int n) {
    const QString prompt = str(a[0]);
    const int buttons = given(a, n, 1) ? lng(a[1]) : 0;
    UiHooks* hooks = rt.engine.uiHooks();
    // Without UI hooks, MsgBox shows nothing and returns 1.
    if (!hooks) return Variant(int32_t(1));
    // The low three bits choose the button set. With OK only, flag 16 selects showMessage instead
    // of showInformation.
    const int kind = buttons & 7;
    if (kind == 0) {
        if (buttons & 16)
            hooks->showMessage(prompt);
        else
            hooks->showInformation(prompt);
        return Variant(int32_t(1));
    }
    // Every other button set becomes a yes/no question. The answer maps onto that set's buttons:
    // for Yes/No (4), yes gives 6 and no gives 7; for Abort/Retry/Ignore (2), yes gives 4 and no
    // gives 3.
    const bool yes = hooks->askYesNo(prompt) == MsgButton::Yes;
    switch (kind) {
    case 1: // OK, Cancel
        return Variant(int32_t(yes ? 1 : 2));
    case 2: // Abort, Retry, Ignore
        return Variant(int32_t(yes ? 4 : 3));
    case 5: // Retry, Cancel
        return Variant(int32_t(yes ? 4 : 2));
    default: // Yes, No (, Cancel)
        return Variant(int32_t(yes ? 6 : 7));
    }
}

// The title and default text are optional, and arguments after the third are not read. A cancelled
// prompt, or no UI hooks, returns an empty string.
Variant fInputBox(Runtime& rt, Variant* a, int n) {
    const QString prompt = str(a[0]);
    const QString title = given(a, n, 1) ? str(a[1]) : QString();
    const QString def = given(a, n, 2) ? str(a[2]) : QString();
    UiHooks* hooks = rt.engine.uiHooks();
    if (!hooks) return Variant(QString());
    bool ok = false;
    QString answer = hooks->inputText(prompt, title, def, &ok);
    return Variant(ok ? answer : QString());
}

Variant fLoadPicture(Runtime&, Variant*, int) {
    // LoadPicture accepts its argument but always raises Invalid picture.
    throw ScriptError(err::InvalidPicture);
}

const Builtin table[] = {
    {"Eval", fEval, 1, 1},     {"Execute", fExecute, 1, 1},           {"ExecuteGlobal", fExecuteGlobal, 1, 1},
    {"GetRef", fGetRef, 1, 1}, {"CreateObject", fCreateObject, 1, 2}, {"GetObject", fGetObject, 0, 2},
    {"MsgBox", fMsgBox, 1, 5}, {"InputBox", fInputBox, 1, 7},         {"LoadPicture", fLoadPicture, 1, 1},
};

} // namespace

std::span<const Builtin> hostBuiltins() {
    return table;
}

} // namespace kx::vbs
