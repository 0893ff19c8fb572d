#pragma once
// Doubles and fixtures shared by the script host's tests.

#include "core/messages/Messages.h"
#include "core/script/Board.h"
#include "core/script/BrdManager.h"
#include "core/script/EngineFactory.h"
#include "core/script/ScriptObject.h"
#include "core/script/ScriptText.h"
#include "platform/ComponentRegistry.h"
#include "platform/Paths.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <type_traits>

namespace kx::test {

inline QString DataPath(const QString& name) {
    return QStringLiteral(KORVAX_TEST_DATA_DIR "/script/") + name;
}

// An engine that counts what reaches it and passes everything to a real one.
class CountingEngine : public ScriptEngine {
public:
    CountingEngine(std::unique_ptr<ScriptEngine> inner, QStringList* seen)
        : inner_(std::move(inner))
        , seen_(seen) {
        inner_->setErrorCallback([this](const ScriptErrorInfo& e) { reportError(e); });
    }
    QString language() const override { return inner_->language(); }
    void addNamedObject(const QString& name, Ref<IDispatchObject> object) override {
        inner_->addNamedObject(name, std::move(object));
    }
    void clearNamedObjects() override { inner_->clearNamedObjects(); }
    bool execute(const QString& text) override {
        forwardResolvers();
        seen_->append(text);
        clearLastError();
        return inner_->execute(text);
    }
    Variant evaluate(const QString& text) override {
        forwardResolvers();
        seen_->append(text);
        clearLastError();
        return inner_->evaluate(text);
    }
    // Not a text: nothing is counted.
    bool assignNumber(const QString& name, double value) override {
        forwardResolvers();
        clearLastError();
        return inner_->assignNumber(name, value);
    }
    // Compiles only: nothing is counted.
    std::optional<ScriptErrorInfo> checkSyntax(const QString& text) override { return inner_->checkSyntax(text); }
    void reset() override { inner_->reset(); }
    void forwardResolvers() {
        inner_->setCreateObjectResolver(createObject_);
        inner_->setGetObjectResolver(getObject_);
        inner_->setUiHooks(uiHooks_);
        inner_->setInterruptFlag(interrupt_);
    }

private:
    std::unique_ptr<ScriptEngine> inner_;
    QStringList* seen_;
};

// A workspace-like global object: a method with a by-reference argument, a
// property, a matrix, and a hook that runs while a script calls it.
class FakeCalc : public DispatchObject, public IScriptObject {
public:
    explicit FakeCalc(QString name = QStringLiteral("Calc_"))
        : DispatchObject(QStringLiteral("Calc"))
        , name_(std::move(name)) {
        method(QStringLiteral("Add"), &FakeCalc::add);
        property(
            QStringLiteral("Scale"), [this] { return Variant(scale); },
            [this](const Variant& v) { scale = v.toDouble(); });
        function(QStringLiteral("Matrix"), [](Args&) {
            VariantArray m({ArrayBound{1, 2}, ArrayBound{1, 3}});
            for (int r = 1; r <= 2; ++r)
                for (int c = 1; c <= 3; ++c)
                    m.at(r, c) = Variant(10.0 * r + c);
            return Variant(std::move(m));
        });
        function(QStringLiteral("Hook"), [this](Args&) {
            ++hookCalls;
            if (onHook) onHook();
            return Variant(hookCalls);
        });
    }
    // r receives a + b; the result is the scaled sum.
    double add(double a, double b, Variant& r) {
        r = Variant(a + b);
        return (a + b) * scale;
    }

    QString ObjName() const override { return name_; }
    Ref<IDispatchObject> ObjDispatch() override { return Ref<IDispatchObject>(this); }
    QString ObjMethods() const override { return QStringLiteral("Add(a;b;r)\nScale=\nMatrix\nHook"); }
    QString ObjDescription() const override { return QStringLiteral("Test workspace"); }

    double scale = 1;
    int hookCalls = 0;
    std::function<void()> onHook;

private:
    QString name_;
};

// A data board's script object: SetData keeps what it is given.
class FakeDataDispatch : public DispatchObject {
public:
    FakeDataDispatch()
        : DispatchObject(QStringLiteral("DataBoard")) {
        function(
            QStringLiteral("SetData"),
            [this](Args& a) {
                data = a[0];
                return Variant();
            },
            1, 1);
        function(
            QStringLiteral("SubM"),
            [](Args& a) { return Variant(QStringLiteral("SubM:") + a[0].toString()); }, 1, 1);
    }
    Variant data;
};

// A board as the managers see it.
class FakeBoard : public IBoard {
public:
    FakeBoard(QString name, QString group, BoardKind kind, QString file = QStringLiteral("board.wsc"))
        : name_(std::move(name))
        , group_(std::move(group))
        , kind_(kind)
        , file_(std::move(file)) {}

    QString BoardName() const override { return name_; }
    void SetBoardName(const QString& name) override { name_ = name; }
    QString GroupName() const override { return group_; }
    void SetGroupName(const QString& g) override { group_ = g; }
    BoardKind Kind() const override { return kind_; }
    QString FileName() const override { return file_; }
    void SetFileName(const QString& name) override { file_ = name; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool on) override { enabled = on; }
    void Refresh() override { ++refreshes; }
    std::shared_ptr<TInnerFB> Inner() const override { return inner; }
    void SetInner(std::shared_ptr<TInnerFB> i) override { inner = std::move(i); }
    QString ClassId() const override { return classId; }
    bool ReadContent() override {
        ++reads;
        if (!readSucceeds) return false;
        inner = content ? std::make_shared<TInnerFB>(*content) : std::make_shared<TInnerFB>();
        return true;
    }
    Ref<IDispatchObject> Dispatch() override { return dispatch; }
    void SetLoading(bool on) override { loading = on; }

    // What ReadContent loads.
    std::shared_ptr<TInnerFB> content;
    std::shared_ptr<TInnerFB> inner;
    bool readSucceeds = true;
    bool enabled = true;
    bool loading = false;
    int refreshes = 0;
    int reads = 0;
    QString classId;
    Ref<IDispatchObject> dispatch;

private:
    QString name_, group_;
    BoardKind kind_;
    QString file_;
};

// Runs a command as a command of the window does: a failure it raises is
// shown once and the command counts as failed.
template <class Command>
bool AtTheEdge(Command&& command) {
    try {
        if constexpr (std::is_void_v<decltype(command())>) {
            command();
            return true;
        } else {
            return bool(command());
        }
    } catch (const EM& e) {
        ShowFailure(e);
        return false;
    }
}

// A function board's content with these function names in slots 1, 2, ...
inline std::shared_ptr<TInnerFB> Functions(const QStringList& names, bool degrees = false) {
    auto inner = std::make_shared<TInnerFB>();
    for (int i = 0; i < names.size(); ++i) {
        inner->Fn(i + 1).FnName = names[i];
        inner->Fn(i + 1).Defined = true;
    }
    inner->DegreeSupport = degrees;
    return inner;
}

// A manager of one language with a recording UI, a private registry and
// an engine factory that records every text reaching an engine.
struct HostFixture : ::testing::Test {
    RecordingUiHooks ui;
    QTemporaryDir dir;
    MessageCenter center{ui, dir.path()};
    QStringList seen;
    std::unique_ptr<TBrdManager> manager;

    void SetUp() override {
        MessageCenter::install(&center);
        manager = makeManager();
    }
    void TearDown() override {
        manager.reset();
        MessageCenter::install(nullptr);
    }
    std::unique_ptr<TBrdManager> makeManager() {
        auto m = std::make_unique<TBrdManager>(
            [this](ScriptLanguage language) -> std::unique_ptr<ScriptEngine> {
                auto inner = CreateScriptEngine(language);
                if (!inner) return nullptr;
                return std::make_unique<CountingEngine>(std::move(inner), &seen);
            },
            dir.filePath(QStringLiteral("Components.ini")));
        m->SetUiHooks(&ui);
        return m;
    }
    QStringList messages() const { return ui.texts(QStringLiteral("message")); }
};

} // namespace kx::test
