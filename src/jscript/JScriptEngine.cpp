#include "JScriptEngine.h"

#include "CompiledTexts.h"
#include "DispatchBridge.h"
#include "JsValues.h"
#include "RunWatcher.h"
#include "TextShape.h"

#include <QJSEngine>
#include <QRegularExpression>

namespace kx {

namespace {

struct ErrorMapping {
    const char* name;
    int number;
};
// The numbers JScript gives the language's own errors.
constexpr ErrorMapping kErrorNumbers[] = {
    {"SyntaxError", cerr::Syntax},
    {"ReferenceError", err::UndefinedIdentifier},
    {"TypeError", err::ObjectExpected},
    {"RangeError", err::InvalidCall},
    {"URIError", err::UncaughtException},
    {"EvalError", err::UncaughtException},
};

// «:3:7:file:script» or «f:3:-1:file:script»: the line and column of the
// innermost stack entry in a script, past the bridge's helpers (which have
// no file).
std::pair<int, int> stackPosition(const QStringList& stack) {
    static const QRegularExpression re(QStringLiteral(R"(:(\d+):(-?\d+):file:)"));
    for (const QString& entry : stack) {
        const auto m = re.match(entry);
        if (m.hasMatch()) return {m.captured(1).toInt(), std::max(m.captured(2).toInt(), 0)};
    }
    return {0, 0};
}

// The line of the innermost frame of a thrown error's stack («f@file:script:3»
// lines) that is a script or a compiled text, past the bridge's helpers. A
// compiled text's function has no file, and its first line holds the
// function's head. Zero for a thrown value that is not an error.
int thrownLine(const QJSValue& exception) {
    if (!exception.isError()) return 0;
    const QStringList frames =
        exception.property(QStringLiteral("stack")).toString().split(QLatin1Char('\n'));
    for (const QString& frame : frames) {
        const qsizetype at = frame.indexOf(QLatin1Char('@'));
        const qsizetype colon = frame.lastIndexOf(QLatin1Char(':'));
        if (at < 0 || colon <= at) continue;
        const QStringView url = QStringView(frame).mid(at + 1, colon - at - 1);
        if (url == DispatchBridge::helperFile()) continue;
        const int line = QStringView(frame).mid(colon + 1).toInt();
        return url.isEmpty() ? std::max(line - 1, 0) : line;
    }
    return 0;
}

QString lineOf(const QString& text, int line) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (line < 1 || line > lines.size()) return {};
    QString s = lines[line - 1];
    if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
    return s;
}

} // namespace

JScriptEngine::JScriptEngine() {
    createEngine();
}

JScriptEngine::~JScriptEngine() {
    guard_ = thrown_ = QJSValue();
    texts_.reset();
    bridge_.reset();
    engine_.reset();
}

void JScriptEngine::createEngine() {
    engine_ = std::make_unique<QJSEngine>();
    bridge_ = std::make_unique<DispatchBridge>(*engine_, *this);
    bridge_->install();
    texts_ = std::make_unique<CompiledTexts>(*engine_);
    thrown_ = engine_->newObject();
    guard_ = engine_
                 ->evaluate(QStringLiteral("(function (thrown) { return function (f, a) {"
                                           " try { return f(a); } catch (e) { thrown.e = e; return thrown; } }; })"),
                            DispatchBridge::helperFile())
                 .call({thrown_});
    for (const auto& [name, object] : namedObjects_)
        engine_->globalObject().setProperty(name, bridge_->wrap(object));
}

void JScriptEngine::addNamedObject(const QString& name, Ref<IDispatchObject> object) {
    auto it = std::find_if(namedObjects_.begin(), namedObjects_.end(),
                           [&](const auto& p) { return p.first == name; });
    if (it != namedObjects_.end())
        it->second = object;
    else
        namedObjects_.emplace_back(name, object);
    engine_->globalObject().setProperty(name, bridge_->wrap(object));
}

void JScriptEngine::clearNamedObjects() {
    namedObjects_.clear();
}

void JScriptEngine::reset() {
    guard_ = thrown_ = QJSValue();
    texts_.reset();
    bridge_.reset();
    engine_.reset();
    createEngine();
}

Ref<IDispatchObject> JScriptEngine::createObject(const QString& progId) {
    return createObject_ ? createObject_(progId) : Ref<IDispatchObject>();
}

Ref<IDispatchObject> JScriptEngine::getObject(const QString& path, const QString& progId) {
    return getObject_ ? getObject_(path, progId) : Ref<IDispatchObject>();
}

std::optional<QJSValue> JScriptEngine::run(const QString& program, int columnShift) {
    clearLastError();
    engine_->setInterrupted(false);
    QStringList stack;
    QJSValue result;
    RunWatcher::Stop stop;
    {
        RunWatcher::Run watch(RunWatcher::shared(), *engine_, interrupt_);
        result = engine_->evaluate(program, QStringLiteral("script"), 1, &stack);
        stop = watch.stopped();
    }
    if (!stack.isEmpty() || engine_->isInterrupted()) {
        auto [line, column] = stackPosition(stack);
        if (line == 0) line = result.property(QStringLiteral("lineNumber")).toInt();
        if (line == 1 && column > 0) column = std::max(column - columnShift, 1);
        QString source = lineOf(program, line);
        if (line == 1 && columnShift > 0) source = source.mid(columnShift);
        reportException(result, stop, line, column, source);
        return std::nullopt;
    }
    return result;
}

std::optional<QJSValue> JScriptEngine::call(CompiledTexts::Entry& entry, const QString& text,
                                            const QJSValueList& arguments) {
    if (!entry.declarations.isEmpty()) {
        // Declared once: a variable stays declared for the life of the engine.
        if (!run(entry.declarations, 0)) return std::nullopt;
        entry.declarations.clear();
    }
    clearLastError();
    if (entry.nothingToCall) return QJSValue();
    engine_->setInterrupted(false);
    QJSValue result;
    RunWatcher::Stop stop;
    {
        RunWatcher::Run watch(RunWatcher::shared(), *engine_, interrupt_);
        result = guard_.call({entry.function, arguments.isEmpty() ? QJSValue() : arguments.first()});
        stop = watch.stopped();
    }
    const bool thrown = result.strictlyEquals(thrown_);
    if (thrown || stop != RunWatcher::Stop::None || engine_->isInterrupted()) {
        // Interrupted outside the guard's reach, the call answers the engine's own error.
        const QJSValue exception = thrown ? thrown_.property(QStringLiteral("e")) : result;
        thrown_.deleteProperty(QStringLiteral("e"));
        const int line = thrownLine(exception);
        reportException(exception, stop, line, 0, lineOf(text, line));
        return std::nullopt;
    }
    return result;
}

void JScriptEngine::reportException(const QJSValue& exception, RunWatcher::Stop stop, int line, int position,
                                    const QString& sourceLine) {
    reportError(exceptionInfo(exception, stop, line, position, sourceLine));
}

std::optional<ScriptErrorInfo> JScriptEngine::checkSyntax(const QString& text) {
    // Compiled as the body of a function that is never called: nothing runs.
    const QJSValue compiled = engine_->evaluate(QStringLiteral("(function () {") + text + QStringLiteral("\n})"),
                                                QStringLiteral("check"));
    if (!compiled.isError()) return std::nullopt;
    const int line = compiled.property(QStringLiteral("lineNumber")).toInt();
    return exceptionInfo(compiled, RunWatcher::Stop::None, line, 0, lineOf(text, line));
}

ScriptErrorInfo JScriptEngine::exceptionInfo(const QJSValue& exception, RunWatcher::Stop stop, int line,
                                             int position, const QString& sourceLine) const {
    ScriptErrorInfo info;
    const QString name = exception.property(QStringLiteral("name")).toString();
    QString message =
        exception.isError() ? exception.property(QStringLiteral("message")).toString() : exception.toString();
    const QJSValue number = exception.property(QStringLiteral("number"));
    if (exception.isError() && number.isNumber()) {
        info.number = number.toInt();
    } else if (exception.isError()) {
        info.number = err::UncaughtException;
        for (const ErrorMapping& m : kErrorNumbers)
            if (name == QLatin1String(m.name)) info.number = m.number;
    } else {
        info.number = err::UncaughtException;
    }
    static const QRegularExpression undefinedName(QStringLiteral(R"(^(\S+) is not defined$)"));
    if (const auto m = undefinedName.match(message); m.hasMatch())
        message = QStringLiteral("'%1' is undefined").arg(m.captured(1));
    if (message.contains(QLatin1String("call stack size exceeded"))) {
        info.number = err::OutOfStack;
        message = runtimeErrorText(err::OutOfStack);
    }
    // The engine may clear its flag when it stops; the watcher knows why it stopped it.
    if (stop != RunWatcher::Stop::None || engine_->isInterrupted()) {
        info.number = stop == RunWatcher::Stop::Memory ? err::OutOfMemory : err::UserInterrupt;
        message = runtimeErrorText(info.number);
    }
    info.description = message;
    info.compileError = name == QLatin1String("SyntaxError");
    info.line = line;
    info.position = position;
    info.sourceLine = sourceLine;
    return info;
}

void JScriptEngine::reportHostError(const ScriptError& e) {
    ScriptErrorInfo info;
    info.number = e.number();
    info.description = e.description();
    reportError(info);
}

bool JScriptEngine::execute(const QString& text) {
    if (const auto assignment = numberAssignment(text)) {
        const CompiledTexts::EntryRef entry = texts_->assignment(assignment->name);
        if (entry->usable()) return call(*entry, text, {QJSValue(assignment->value)}).has_value();
    }
    const CompiledTexts::EntryRef entry = texts_->statements(text);
    if (entry->usable()) return call(*entry, text, {}).has_value();
    return run(text, 0).has_value();
}

Variant JScriptEngine::evaluate(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    const CompiledTexts::EntryRef entry = texts_->expression(text);
    // As a program, the parentheses make the text one expression; the line
    // break keeps a trailing comment from swallowing the closing one.
    const auto result =
        entry->usable() ? call(*entry, text, {}) : run(QLatin1Char('(') + text + QStringLiteral("\n)"), 1);
    if (!result) return Variant::null();
    try {
        return fromScriptValue(*result, *engine_, *bridge_);
    } catch (const ScriptError& e) {
        reportHostError(e);
        return Variant::null();
    }
}

} // namespace kx
