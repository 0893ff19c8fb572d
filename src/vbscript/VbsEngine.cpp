/*
 * Hosts the VBScript runtime behind the platform's script interface: it binds host objects to
 * global cells, compiles texts to run or evaluate, and turns each caught failure into a reported
 * error. Runs pass through guarded(), which counts nesting in running_ so that a call made from
 * inside a running script shares the outer run's state. The runtime is held by shared pointer, and
 * guarded() keeps its own copy for the length of the run.
 */
#include "VbsEngine.h"

#include "Runtime.h"


namespace kx::vbs {

namespace {

QString errorText(int number) {
    if (number >= 1000 && number < 1100) return compileErrorText(number);
    return runtimeErrorText(number);
}

} // namespace

VbsEngine::VbsEngine()
    : rt_(std::make_shared<Runtime>(*this)) {}

VbsEngine::~VbsEngine() {
    rt_->shutdown();
}

// A name already bound, matched without regard to case, gets the new object in place; each change
// rebinds all named objects.
void VbsEngine::addNamedObject(const QString& name, Ref<IDispatchObject> object) {
    for (auto& [n, o] : named_) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            o = object;
            bindNamedObjects();
            return;
        }
    }
    named_.emplace_back(name, std::move(object));
    bindNamedObjects();
}

void VbsEngine::clearNamedObjects() {
    named_.clear();
}

// Each object overwrites its cell and clears any procedure or class the cell held, so a host name
// wins over a script's own definition of it.
void VbsEngine::bindNamedObjects() {
    for (auto& [name, object] : named_) {
        GlobalCell* cell = rt_->findCell(name.toLower());
        if (!cell) cell = rt_->addCell(name);
        cell->value = Variant(object);
        cell->declared = true;
        cell->isNamedObject = true;
        cell->proc = nullptr;
        cell->cls = nullptr;
    }
}

// The new runtime starts without these cells, so the named objects are bound again into it.
void VbsEngine::reset() {
    if (running_) return; // a script cannot reset the engine it runs in
    rt_->shutdown();
    rt_ = std::make_shared<Runtime>(*this);
    bindNamedObjects();
}

namespace {

ScriptErrorInfo compileErrorInfo(const CompileError& e, const QString& text) {
    ScriptErrorInfo info;
    info.number = e.number;
    info.description = errorText(e.number);
    if (!e.extra.isEmpty()) info.description += QStringLiteral(": '") + e.extra + QLatin1Char('\'');
    info.line = e.pos.line;
    info.position = e.pos.col;
    info.compileError = true;
    info.sourceLine = lineOfText(text, e.pos.line);
    return info;
}

} // namespace

template <class F> bool VbsEngine::guarded(const QString& text, F&& body) {
    std::shared_ptr<Runtime> rt = rt_; // the runtime stays while its code runs
    const char base = 0;
    // Only the outermost call resets counters and place and records the address of its own local
    // as stackBase; a nested call keeps the outer run's.
    if (running_ == 0) {
        rt->resetCounters();
        rt->place.set = false;
        rt->stackBase = &base;
    }
    ++running_;
    // Its destructor lowers the nesting count on every exit, exceptions included, and clears
    // stackBase when the outermost run ends.
    struct Leave {
        int& n;
        Runtime& rt;
        ~Leave() {
            if (--n == 0) rt.stackBase = nullptr;
        }
    } leave{running_, *rt};
    ScriptErrorInfo info;
    try {
        body(*rt);
        // A nested call leaves the last error alone; only the outermost success clears it.
        if (running_ == 1) clearLastError();
        return true;
    } catch (const CompileError& e) {
        info = compileErrorInfo(e, text);
    } catch (const ScriptError& e) {
        info.number = e.number();
        info.description = e.description().isEmpty() ? errorText(e.number()) : e.description();
        if (rt->place.set) {
            info.line = rt->place.pos.line;
            info.position = rt->place.pos.col;
            if (rt->place.source) info.sourceLine = rt->place.source->lineText(info.line);
        }
    } catch (const std::bad_alloc&) {
        info.number = err::OutOfMemory;
        info.description = runtimeErrorText(err::OutOfMemory);
        if (rt->place.set) {
            info.line = rt->place.pos.line;
            info.position = rt->place.pos.col;
            if (rt->place.source) info.sourceLine = rt->place.source->lineText(info.line);
        }
    } catch (const std::exception& e) {
        // A host object's own failure during an evaluation.
        info.number = 440;
        info.description = runtimeErrorText(err::AutomationError) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        if (rt->place.set) {
            info.line = rt->place.pos.line;
            info.position = rt->place.pos.col;
            if (rt->place.source) info.sourceLine = rt->place.source->lineText(info.line);
        }
    }
    // Clearing the place and the abort flag keeps them from carrying into the next run.
    rt->place.set = false;
    rt->setAborting(false);
    reportError(info);
    return false;
}

bool VbsEngine::execute(const QString& text) {
    return guarded(text, [&](Runtime& rt) {
        std::shared_ptr<Unit> unit = rt.compile(text, false);
        Ctx c = rt.globalCtx;
        c.resumeNext = false;
        c.source = &unit->source;
        rt.runUnit(*unit, c);
    });
}

// Only compiles, outside guarded(): nothing runs, the last error is left alone, and only a compile
// error becomes the result.
std::optional<ScriptErrorInfo> VbsEngine::checkSyntax(const QString& text) {
    try {
        rt_->checkCompiles(text);
    } catch (const CompileError& e) {
        return compileErrorInfo(e, text);
    }
    return std::nullopt;
}

bool VbsEngine::assignNumber(const QString& name, double value) {
    GlobalCell* cell = rt_->findCell(name.toLower());
    // Anything but a plain variable (a constant, a procedure, an array, an
    // object...) takes the statement's way, with its checks and errors.
    const bool plain = !cell || (!cell->proc && !cell->cls && !cell->isConst && !cell->isNamedObject &&
                                 !cell->value.isArray() && !cell->value.isObject());
    // A plain variable outside any run is written straight into its cell, which is created if
    // missing; otherwise, or during a run, the base class's way is taken.
    if (!plain || running_ > 0) return ScriptEngine::assignNumber(name, value);
    if (!cell) cell = rt_->addCell(name);
    cell->declared = true;
    cell->value = Variant(value);
    clearLastError();
    return true;
}

// If the text fails, result keeps its null value and guarded() reports the error.
Variant VbsEngine::evaluate(const QString& text) {
    Variant result = Variant::null();
    guarded(text, [&](Runtime& rt) {
        std::shared_ptr<Unit> unit = rt.compile(text, true);
        Ctx c = rt.globalCtx;
        c.source = &unit->source;
        result = rt.evalUnit(*unit, c);
    });
    return result;
}

} // namespace kx::vbs
