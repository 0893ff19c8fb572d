/*
 * Owns at most one script engine, made lazily by the factory for the chosen language. The site
 * keeps the error handler, interrupt flag, setup hook and named items itself and replays them onto
 * every engine it makes, so they survive a reset or Close. Execute, Evaluate and AssignNumber all
 * obtain the engine through Engine() and report through reportNoEngine when none can be made. They
 * count nested runs in depth_, so Close and a reset never destroy an engine whose script is still
 * on the call stack.
 */
#include "ScriptSite.h"

#include "core/values/ScriptLanguage.h"

namespace kx {

ScriptSite::ScriptSite(EngineFactory factory)
    : factory_(std::move(factory)) {}

ScriptSite::~ScriptSite() = default;

void ScriptSite::SetLanguage(ScriptLanguage language) {
    language_ = language;
}

QString ScriptSite::LanguageName() const {
    return ScriptLangName(language_);
}

// Names match ignoring case, and every entry with that name takes the new object, so a re-added
// name keeps its first position in the list.
void ScriptSite::AddNamedItem(const QString& name, Ref<IDispatchObject> object) {
    bool replaced = false;
    for (auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = object;
            replaced = true;
        }
    if (!replaced) items_.emplace_back(name, object);
    // A live engine gets the object at once; an engine made later gets it from items_ in
    // makeEngine.
    if (engine_) engine_->addNamedObject(name, std::move(object));
}

void ScriptSite::ClearNamedItems() {
    items_.clear();
    if (engine_) engine_->clearNamedObjects();
}

void ScriptSite::SetInterruptFlag(const std::atomic<bool>* flag) {
    interrupt_ = flag;
    if (engine_) engine_->setInterruptFlag(flag);
}

void ScriptSite::Close() {
    // While a script runs this does nothing and nothing is deferred, so the engine survives and a
    // later Close is needed to drop it.
    if (depth_ == 0) engine_.reset();
}

bool ScriptSite::makeEngine() {
    // Dropping the old engine first means a factory that returns null leaves no engine rather than
    // a stale one.
    engine_.reset();
    if (factory_) engine_ = factory_(language_);
    if (!engine_) return false;
    // The callback reads errorHandler_ when it fires, so a handler set after the engine exists
    // still receives its errors.
    engine_->setErrorCallback([this](const ScriptErrorInfo& e) {
        if (errorHandler_) errorHandler_(e.line, e.description, e.sourceLine, e.position);
    });
    engine_->setInterruptFlag(interrupt_);
    // Setup runs before the named items are added, so resolvers and limits are in place when the
    // objects arrive.
    if (setup_) setup_(*engine_);
    for (const auto& [name, object] : items_)
        engine_->addNamedObject(name, object);
    return true;
}

void ScriptSite::reportNoEngine() {
    if (errorHandler_)
        errorHandler_(0, QStringLiteral("No script engine for the language \"%1\"").arg(LanguageName()), {},
                      0);
}

ScriptEngine* ScriptSite::Engine() {
    if (!engine_ && !makeEngine()) return nullptr;
    return engine_.get();
}

namespace {
// Raises the counter for as long as a call into the engine lasts and lowers it on every exit,
// including an exception, so Busy() stays right when a named object's method re-enters the site.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d)
        : depth(d) {
        ++depth;
    }
    ~DepthGuard() { --depth; }
};
} // namespace

bool ScriptSite::Execute(const QString& text, bool reset) {
    if (reset) {
        // Never destroy an engine under a running script.
        if (depth_ > 0) {
            if (errorHandler_)
                errorHandler_(0, QStringLiteral("The script engine cannot be reset while a script runs"), {},
                              0);
            return false;
        }
        // Engine() below then builds a fresh engine with every named item.
        engine_.reset();
    }
    ScriptEngine* engine = Engine();
    if (!engine) {
        reportNoEngine();
        return false;
    }
    // The guard starts only once an engine exists, so a failure to make one never counts as a
    // running script.
    DepthGuard guard(depth_);
    return engine->execute(text);
}

bool ScriptSite::AssignNumber(const QString& name, double value) {
    ScriptEngine* engine = Engine();
    if (!engine) {
        reportNoEngine();
        return false;
    }
    DepthGuard guard(depth_);
    return engine->assignNumber(name, value);
}

Variant ScriptSite::Evaluate(const QString& text) {
    ScriptEngine* engine = Engine();
    if (!engine) {
        reportNoEngine();
        return Variant::null();
    }
    DepthGuard guard(depth_);
    return engine->evaluate(text);
}

} // namespace kx
