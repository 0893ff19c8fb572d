#include "JScriptEngine.h"

#include "DispatchBridge.h"
#include "JsValues.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kx {

// Watches the host's interrupt flag from a thread of its own while a script
// runs, and interrupts the engine when the flag is set: the script engine
// cannot poll a flag by itself.
class InterruptWatcher {
public:
    InterruptWatcher()
        : thread_([this] { loop(); }) {}
    ~InterruptWatcher() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void arm(QJSEngine* engine, const std::atomic<bool>* flag) {
        std::lock_guard lock(mutex_);
        engine_ = engine;
        flag_ = flag;
        wake_.notify_all();
    }
    void disarm() {
        std::lock_guard lock(mutex_);
        engine_ = nullptr;
        flag_ = nullptr;
    }

private:
    void loop() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (engine_ && flag_ && flag_->load()) engine_->setInterrupted(true);
            wake_.wait_for(lock, std::chrono::milliseconds(engine_ ? 10 : 1000));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    QJSEngine* engine_ = nullptr;
    const std::atomic<bool>* flag_ = nullptr;
    bool stop_ = false;
    std::thread thread_;
};

namespace {

constexpr int UserInterrupt = 18;

struct ErrorMapping {
    const char* name;
    int number;
};
// The numbers JScript gives the language's own errors.
constexpr ErrorMapping kErrorNumbers[] = {
    {"SyntaxError", 1002}, {"ReferenceError", 5009}, {"TypeError", 5007},
    {"RangeError", 5},     {"URIError", 5022},       {"EvalError", 5022},
};

// «:3:7:file:script» or «f:3:-1:file:script»: the line and column of a stack entry.
std::pair<int, int> stackPosition(const QStringList& stack) {
    if (stack.isEmpty()) return {0, 0};
    static const QRegularExpression re(QStringLiteral(R"(:(\d+):(-?\d+):file:)"));
    const auto m = re.match(stack.constFirst());
    if (!m.hasMatch()) return {0, 0};
    return {m.captured(1).toInt(), std::max(m.captured(2).toInt(), 0)};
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
    watcher_.reset();
    bridge_.reset();
    engine_.reset();
}

void JScriptEngine::createEngine() {
    engine_ = std::make_unique<QJSEngine>();
    bridge_ = std::make_unique<DispatchBridge>(*engine_, *this);
    bridge_->install();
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
    if (watcher_) watcher_->disarm();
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
    if (interrupt_) {
        if (!watcher_) watcher_ = std::make_unique<InterruptWatcher>();
        watcher_->arm(engine_.get(), interrupt_);
    }
    QStringList stack;
    const QJSValue result = engine_->evaluate(program, QStringLiteral("script"), 1, &stack);
    if (watcher_) watcher_->disarm();
    if (!stack.isEmpty() || engine_->isInterrupted()) {
        reportException(result, stack, program, columnShift);
        return std::nullopt;
    }
    return result;
}

void JScriptEngine::reportException(const QJSValue& exception, const QStringList& stack,
                                    const QString& program, int columnShift) {
    ScriptErrorInfo info;
    const QString name = exception.property(QStringLiteral("name")).toString();
    QString message =
        exception.isError() ? exception.property(QStringLiteral("message")).toString() : exception.toString();
    const QJSValue number = exception.property(QStringLiteral("number"));
    if (exception.isError() && number.isNumber()) {
        info.number = number.toInt();
    } else if (exception.isError()) {
        info.number = 5022; // "Exception thrown and not caught"
        for (const ErrorMapping& m : kErrorNumbers)
            if (name == QLatin1String(m.name)) info.number = m.number;
    } else {
        info.number = 5022;
    }
    static const QRegularExpression undefinedName(QStringLiteral(R"(^(\S+) is not defined$)"));
    if (const auto m = undefinedName.match(message); m.hasMatch())
        message = QStringLiteral("'%1' is undefined").arg(m.captured(1));
    if (message.contains(QLatin1String("call stack size exceeded"))) {
        info.number = err::OutOfStack;
        message = runtimeErrorText(err::OutOfStack);
    }
    if (engine_->isInterrupted()) {
        info.number = UserInterrupt;
        message = QStringLiteral("User interrupt occurred");
    }
    info.description = message;
    info.compileError = name == QLatin1String("SyntaxError");
    auto [line, column] = stackPosition(stack);
    if (line == 0) line = exception.property(QStringLiteral("lineNumber")).toInt();
    if (line == 1 && column > 0) column = std::max(column - columnShift, 1);
    info.line = line;
    info.position = column;
    info.sourceLine = lineOf(program, line);
    if (line == 1 && columnShift > 0) info.sourceLine = info.sourceLine.mid(columnShift);
    reportError(info);
}

bool JScriptEngine::execute(const QString& text) {
    return run(text, 0).has_value();
}

Variant JScriptEngine::evaluate(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    // The parentheses make the text one expression; the line break keeps a
    // trailing comment from swallowing the closing one.
    const auto result = run(QLatin1Char('(') + text + QStringLiteral("\n)"), 1);
    if (!result) return Variant::null();
    return fromScriptValue(*result, *engine_, *bridge_);
}

} // namespace kx
