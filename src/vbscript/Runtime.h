#pragma once

#include "Ast.h"
#include "platform/ScriptEngine.h"
#include "platform/ScriptError.h"

#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace kx::vbs {

class VbsEngine;
class Runtime;
class ErrObject;

// A built-in function: called with its evaluated arguments.
struct Builtin {
    const char* name;
    Variant (*fn)(Runtime& rt, Variant* args, int count);
    int minArgs;
    int maxArgs;
};

// The built-in function of a lower-cased name, or nullptr.
const Builtin* findBuiltin(const QString& lower);
// The value of a built-in constant (vbCrLf, vbTextCompare, ...).
bool findBuiltinConstant(const QString& lower, Variant& value);

// The run-time error raised for a name: «Type mismatch: 'Foo'».
[[noreturn]] void raiseFor(int number, const QString& name);
// The error a failed conversion raises, with the built-in's name.
[[noreturn]] void raise(int number);

// An object of a script class.
class ClassInstance final : public IDispatchObject {
public:
    ClassInstance(ClassPtr cls, std::weak_ptr<Runtime> runtime);
    ~ClassInstance() override;

    int memberId(const QString& name) override;
    Variant invoke(int memberId, InvokeKind kind, Args& args) override;
    QString className() const override { return cls_->name; }
    QStringList memberNames() const override;

    const ClassPtr& classDef() const { return cls_; }
    std::vector<Variant> fields;
    Runtime* runtime() const { return rt_.lock().get(); }

private:
    ClassPtr cls_;
    std::weak_ptr<Runtime> rt_;
};

// The state of one engine: global cells, compiled texts, the Err object,
// counters. Objects of script classes keep a weak reference to it.
class Runtime : public std::enable_shared_from_this<Runtime> {
public:
    explicit Runtime(VbsEngine& engine);
    ~Runtime();
    // Drops all variables (running Class_Terminate handlers) before the runtime goes.
    void shutdown();

    VbsEngine& engine;

    // ---- global names ----
    GlobalCell* findCell(const QString& lower) const { return cellIndex_.value(lower, nullptr); }
    GlobalCell* addCell(const QString& name);

    // ---- compiling and running ----
    // A compiled text, from the cache when the same text was compiled before
    // in the same scope. Throws CompileError.
    // Parses and binds a text of statements without keeping or running it.
    // Throws CompileError.
    void checkCompiles(const QString& text);
    std::shared_ptr<Unit> compile(const QString& text, bool expression, const Procedure* scope = nullptr,
                                  ClassDef* scopeClass = nullptr);
    // Runs a statement text in the given activation: its declarations first.
    void runUnit(Unit& unit, Ctx& c);
    Variant evalUnit(Unit& unit, Ctx& c);
    void install(Unit& unit);

    Variant callProcedure(Ctx& caller, const Procedure& p, ClassInstance* me, std::vector<ExprPtr>& args,
                          const Variant* extra = nullptr);
    Variant callProcedure(const Procedure& p, ClassInstance* me, Args& args);
    Variant newInstance(const ClassPtr& cls);
    Variant newRegExp();
    // Calls a member of a script object from script code: fields, methods, properties.
    Variant callMember(Ctx& c, ClassInstance* inst, ClassMember* m, InvokeKind kind,
                       std::vector<ExprPtr>* args, const Variant* value);
    // The same from the dispatch interface.
    Variant callMember(ClassInstance* inst, ClassMember* m, InvokeKind kind, Args& args);
    void randomize(const Variant& seed, bool fromTimer);

    // Counts a loop iteration or call; raises 18 on interrupt or step limit.
    void tick() {
        if (++steps_ >= nextCheck_) checkLimits();
    }
    void enterCall() {
        // Both the call depth and the native stack are bounded: frames are
        // larger in sanitizer builds and in threads with small stacks.
        const char probe = 0;
        if (++depth_ > maxDepth_ || (stackBase && stackBase - &probe > StackBudget)) {
            --depth_;
            throw ScriptError(err::OutOfStack);
        }
        tick();
    }
    // Where the outermost run began (null outside a run), and how much stack below it code may use.
    const char* stackBase = nullptr;
    static constexpr std::ptrdiff_t StackBudget = std::ptrdiff_t(3) << 20;
    void leaveCall() noexcept { --depth_; }
    void resetCounters();
    bool aborting() const noexcept { return aborting_; }
    void setAborting(bool on) noexcept { aborting_ = on; }

    // ---- errors ----
    // The innermost position of the error in flight (set once per error).
    struct ErrorPlace {
        bool set = false;
        SrcPos pos;
        std::shared_ptr<const Source> source;
    };
    ErrorPlace place;
    void notePlace(const Ctx& c, SrcPos pos);
    ErrObject& err() { return *err_; }
    // Handles an error under On Error Resume Next: sets Err. False when the
    // error must go on (no handler, or an interrupt).
    bool resumeAfter(Ctx& c, const ScriptError& e);

    // ---- Rnd ----
    float nextRandom();
    float lastRandom = 0;
    uint32_t rndSeed = 0x50000;

    bool dead = false; // shut down: no more Class_Terminate handlers
    // Live objects of script classes, so that shutdown can break reference cycles.
    std::unordered_set<ClassInstance*> instances;
    Ctx* currentCtx = nullptr; // the activation running built-ins (Eval, Execute)
    Ctx globalCtx;

private:
    void checkLimits();

    std::deque<GlobalCell> cells_;
    QHash<QString, GlobalCell*> cellIndex_;
    struct CacheKey {
        QString text;
        const void* scope;
        bool expression;
        bool operator==(const CacheKey&) const = default;
    };
    struct CacheHash {
        size_t operator()(const CacheKey& k) const noexcept {
            return qHash(k.text) ^ std::hash<const void*>()(k.scope) ^ (k.expression ? 0x9e3779b9u : 0u);
        }
    };
    std::unordered_map<CacheKey, std::shared_ptr<Unit>, CacheHash> cache_;
    Ref<ErrObject> err_;
    int depth_ = 0;
    int maxDepth_ = 1000;
    int64_t steps_ = 0;
    int64_t nextCheck_ = 0;
    bool aborting_ = false;
};

// The Err object.
class ErrObject final : public DispatchObject {
public:
    ErrObject();
    void set(int number, const QString& description, const QString& source);
    void clear();
    int number = 0;
    QString description;
    QString source;
};

// Runs a block: errors stop at the first statement unless the activation
// resumes after errors.
Flow execBlock(Ctx& c, Block& block);

// Variant helpers shared by the interpreter and the built-ins.
// The value a variable receives from an assignment without Set.
Variant letValue(Variant v);
// Array indices from argument values.
void toIndices(Variant* values, int count, int32_t* out);

} // namespace kx::vbs
