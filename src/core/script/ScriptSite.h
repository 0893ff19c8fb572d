#pragma once

#include "core/values/ScriptLanguage.h"
#include "platform/ScriptEngine.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kx {

// The one scripting site of the process: an engine of the chosen language,
// the named global items every fresh engine gets, and one error handler.
//
// Execute with reset gives a fresh engine with all named items and runs the
// text in it; execute without reset adds to the current engine (made on first
// use); evaluation returns Null on failure.
class ScriptSite {
public:
    // Makes an engine for a language; null when the language has no engine here.
    using EngineFactory = std::function<std::unique_ptr<ScriptEngine>(ScriptLanguage language)>;
    // line, description, source line, character position.
    using ErrorHandler =
        std::function<void(int line, const QString& description, const QString& sourceLine, int position)>;
    // Called on every engine the site makes, before its named items are
    // added: resolvers for CreateObject and GetObject, UI hooks, limits.
    using EngineSetup = std::function<void(ScriptEngine&)>;

    explicit ScriptSite(EngineFactory factory);
    ~ScriptSite();
    ScriptSite(const ScriptSite&) = delete;
    ScriptSite& operator=(const ScriptSite&) = delete;

    // Chooses the language of the engines made from now on. The current
    // engine stays until the next reset.
    void SetLanguage(ScriptLanguage language);
    ScriptLanguage Language() const { return language_; }
    QString LanguageName() const;

    // Named items, in the order added; adding a name again replaces its object.
    void AddNamedItem(const QString& name, Ref<IDispatchObject> object);
    void ClearNamedItems();
    const std::vector<std::pair<QString, Ref<IDispatchObject>>>& NamedItems() const { return items_; }

    // Runs statements: with reset in a fresh engine, else in the current one.
    // False after the error handler on any failure (also when no engine can
    // be made for the language).
    bool Execute(const QString& text, bool reset);
    // Evaluates an expression in the current engine; Null on failure.
    Variant Evaluate(const QString& text);
    // Gives a global variable a number in the current engine (see ScriptEngine::assignNumber).
    bool AssignNumber(const QString& name, double value);
    // Drops the engine; the next use makes a fresh one.
    void Close();

    void SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    void SetEngineSetup(EngineSetup setup) { setup_ = std::move(setup); }
    // The Cancel flag every engine checks while it runs (see
    // ScriptEngine::setInterruptFlag); it must outlive the site or be unset.
    void SetInterruptFlag(const std::atomic<bool>* flag);

    // The current engine, made when there is none; null when the language
    // has no engine.
    ScriptEngine* Engine();
    bool HasEngine() const { return engine_ != nullptr; }
    // True while a text runs (a named object's method may call back into the
    // site then; a reset must wait until the run returns).
    bool Busy() const { return depth_ > 0; }

private:
    bool makeEngine();
    void reportNoEngine();

    EngineFactory factory_;
    ErrorHandler errorHandler_;
    EngineSetup setup_;
    ScriptLanguage language_ = ScriptLanguage::VBScript;
    std::vector<std::pair<QString, Ref<IDispatchObject>>> items_;
    std::unique_ptr<ScriptEngine> engine_;
    int depth_ = 0;
    const std::atomic<bool>* interrupt_ = nullptr;
};

} // namespace kx
