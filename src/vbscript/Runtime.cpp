#include "Runtime.h"

#include "Binder.h"
#include "Operators.h"
#include "VbsEngine.h"

#include <QTime>
#include <cstring>
#include <optional>

namespace kx::vbs {

void raiseFor(int number, const QString& name) {
    QString text = runtimeErrorText(number);
    if (!name.isEmpty()) text += QStringLiteral(": '") + name + QLatin1Char('\'');
    throw ScriptError(number, text);
}

void raise(int number) {
    throw ScriptError(number);
}

namespace {

struct CallGuard {
    Runtime& rt;
    explicit CallGuard(Runtime& r)
        : rt(r) {
        rt.enterCall();
    }
    ~CallGuard() { rt.leaveCall(); }
};

// A procedure's frame: its slots, and where each slot's value lives (its own
// storage, or the caller's variable for a by-reference argument). Slots are
// made in order (result, arguments, locals), each value built in place.
// Inline for small procedures, one heap block beyond. Both ways of calling a
// procedure (from script code, from the dispatch interface) set it up and run
// it through here; they differ only in how the arguments get in.
class Frame {
public:
    static constexpr int Inline = 8;

    // A frame for a call with `given` arguments, holding the result slot.
    Frame(const Procedure& p, size_t given)
        : count_(p.slotCount) {
        if (given != p.params.size()) raiseFor(err::WrongArguments, p.name);
        if (count_ <= Inline) {
            vals_ = reinterpret_cast<Variant*>(inlineVals_);
            refs_ = inlineRefs_;
        } else {
            void* block = ::operator new(size_t(count_) * (sizeof(Variant) + sizeof(Variant*)));
            vals_ = static_cast<Variant*>(block);
            refs_ = reinterpret_cast<Variant**>(vals_ + count_);
        }
        add(Variant());
    }
    ~Frame() {
        for (int i = 0; i < made_; ++i)
            vals_[i].~Variant();
        if (count_ > Inline) ::operator delete(vals_);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The next slot, holding what `value` returns.
    template <class F> void emplace(F&& value) {
        new (&vals_[made_]) Variant(value());
        refs_[made_] = &vals_[made_];
        ++made_;
    }
    void add(const Variant& v) {
        emplace([&] { return v; });
    }
    // The next slot, standing for the caller's variable.
    void addRef(Variant* target) {
        new (&vals_[made_]) Variant();
        refs_[made_++] = target;
    }
    // The value of a slot of the frame's own (the result is slot 0).
    Variant& value(int slot) { return vals_[slot]; }

    // Runs the procedure's body once the arguments are in: its locals start Empty.
    void run(Runtime& rt, const Procedure& p, ClassInstance* me) {
        while (made_ < count_)
            add(Variant());
        CallGuard guard(rt);
        Ctx c;
        c.rt = &rt;
        c.frame = refs_;
        c.me = me;
        c.proc = &p;
        c.source = &p.source;
        execBlock(c, const_cast<Block&>(p.body));
    }

private:
    alignas(Variant) unsigned char inlineVals_[Inline * sizeof(Variant)];
    Variant* inlineRefs_[Inline];
    Variant* vals_;
    Variant** refs_;
    int count_;
    int made_ = 0;
};

} // namespace

// ---- Err ----

ErrObject::ErrObject()
    : DispatchObject(QStringLiteral("ErrObject")) {
    property(
        QStringLiteral("Number"), [this] { return Variant(int32_t(number)); },
        [this](const Variant& v) { number = v.toLong(); });
    property(
        QStringLiteral("Description"), [this] { return Variant(description); },
        [this](const Variant& v) { description = v.toString(); });
    property(
        QStringLiteral("Source"), [this] { return Variant(source); },
        [this](const Variant& v) { source = v.toString(); });
    property(
        QStringLiteral("HelpFile"), [] { return Variant(QString()); }, [](const Variant&) {});
    property(
        QStringLiteral("HelpContext"), [] { return Variant(int32_t(0)); }, [](const Variant&) {});
    function(
        QStringLiteral("Clear"),
        [this](Args&) {
            clear();
            return Variant();
        },
        0, 0);
    function(
        QStringLiteral("Raise"),
        [](Args& a) -> Variant {
            const int n = a[0].toLong();
            if (n == 0) throw ScriptError(err::InvalidCall);
            const QString src = a.size() > 1 && !a[1].isEmpty() && a[1].type() != VarType::Error
                                    ? a[1].toString()
                                    : QString();
            QString desc = a.size() > 2 && !a[2].isEmpty() && a[2].type() != VarType::Error ? a[2].toString()
                                                                                            : QString();
            if (desc.isEmpty()) desc = runtimeErrorText(n);
            if (desc.isEmpty()) desc = QStringLiteral("Unknown runtime error");
            throw ScriptError(n, desc, src);
        },
        1, 5);
    setDefaultMember(QStringLiteral("Number"));
}

void ErrObject::set(int n, const QString& d, const QString& s) {
    number = n;
    description = d;
    source = s;
}

void ErrObject::clear() {
    number = 0;
    description.clear();
    source.clear();
}

// ---- class instances ----

ClassInstance::ClassInstance(ClassPtr cls, std::weak_ptr<Runtime> runtime)
    : cls_(std::move(cls))
    , rt_(std::move(runtime)) {
    fields.resize(cls_->fields.size());
    if (auto rt = rt_.lock()) rt->instances.insert(this);
}

ClassInstance::~ClassInstance() {
    auto rt = rt_.lock();
    if (rt) rt->instances.erase(this);
    if (!cls_->terminate) return;
    if (!rt || rt->aborting() || rt->dead) return;
    // The handler may take references to Me; they must not free the object again.
    addRef();
    addRef();
    try {
        Args none;
        rt->callProcedure(*cls_->terminate, this, none);
    } catch (...) {
        rt->place.set = false;
    }
}

int ClassInstance::memberId(const QString& name) {
    ClassMember* m = cls_->find(name.toLower());
    if (!m || !m->isPublic) return DispIdUnknown;
    return m->id;
}

Variant ClassInstance::invoke(int memberId, InvokeKind kind, Args& args) {
    ClassMember* m = nullptr;
    if (memberId == DispIdValue) {
        m = cls_->defaultMember;
    } else if (memberId >= 1 && memberId <= int(cls_->members.size())) {
        m = cls_->members[size_t(memberId - 1)].get();
        if (!m->isPublic) m = nullptr;
    }
    if (!m) throw ScriptError(err::NotSupported);
    auto rt = rt_.lock();
    if (!rt) throw ScriptError(err::ObjectRequired);
    return rt->callMember(this, m, kind, args);
}

QStringList ClassInstance::memberNames() const {
    QStringList names;
    for (const auto& m : cls_->members)
        if (m->isPublic) names << m->name;
    return names;
}

// ---- runtime ----

Runtime::Runtime(VbsEngine& e)
    : engine(e) {
    err_ = makeRef<ErrObject>();
    GlobalCell* cell = addCell(QStringLiteral("Err"));
    cell->value = Variant(Ref<IDispatchObject>(err_.get()));
    cell->declared = true;
    cell->isNamedObject = true;
    globalCtx.rt = this;
}

Runtime::~Runtime() {
    shutdown();
}

void Runtime::shutdown() {
    if (dead) return;
    // Variables go first, so that Class_Terminate handlers still find the runtime.
    aborting_ = false;
    resetCounters();
    // Script variables go before the named objects, which terminate handlers may still use.
    for (int round = 0; round < 3; ++round) {
        bool any = false;
        for (GlobalCell& c : cells_) {
            if (!c.isNamedObject && (c.value.isObject() || c.value.isArray())) {
                any = true;
                Variant old = std::move(c.value);
                c.value = Variant();
            }
        }
        if (!any) break;
    }
    dead = true;
    for (GlobalCell& c : cells_)
        c.value = Variant();
    // Objects that still live refer to each other: empty them to free the cycles.
    std::vector<Ref<IDispatchObject>> alive(instances.begin(), instances.end());
    for (auto& object : alive) {
        std::vector<Variant> fields;
        fields.swap(static_cast<ClassInstance*>(object.get())->fields);
    }
    alive.clear();
    cache_.clear();
    cellIndex_.clear();
    cells_.clear();
}

GlobalCell* Runtime::addCell(const QString& name) {
    cells_.emplace_back();
    GlobalCell* cell = &cells_.back();
    cell->name = name;
    cellIndex_.insert(lowerCased(name), cell);
    return cell;
}

void Runtime::checkCompiles(const QString& text) {
    auto source = std::make_shared<Source>();
    source->text = text;
    ParsedText parsed = parseStatements(text, source);
    Unit unit;
    unit.source = source;
    bindUnit(*this, unit, parsed, nullptr, nullptr);
}

std::shared_ptr<Unit> Runtime::compile(const QString& text, bool expression, const Procedure* scope,
                                       ClassDef* scopeClass) {
    CacheKey key{text, scope ? static_cast<const void*>(scope) : static_cast<const void*>(scopeClass),
                 expression};
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    auto source = std::make_shared<Source>();
    source->text = text;
    ParsedText parsed = expression ? parseExpression(text, source) : parseStatements(text, source);
    auto unit = std::make_shared<Unit>();
    unit->source = source;
    if (scope)
        unit->scopeKeep = scope->shared_from_this();
    else if (scopeClass)
        unit->scopeKeep = scopeClass->shared_from_this();
    bindUnit(*this, *unit, parsed, scope, scopeClass);
    if (cache_.size() >= 4096) cache_.clear();
    cache_.emplace(std::move(key), unit);
    return unit;
}

void Runtime::install(Unit& unit) {
    for (GlobalCell* cell : unit.declares)
        cell->declared = true;
    for (auto& [cell, proc] : unit.procedures) {
        cell->proc = proc;
        cell->cls = nullptr;
        cell->declared = true;
        cell->value = Variant();
    }
    for (auto& [cell, cls] : unit.classes) {
        cell->cls = cls;
        cell->proc = nullptr;
        cell->declared = true;
    }
    for (auto& [cell, value] : unit.constants) {
        cell->value = value;
        cell->isConst = true;
        cell->declared = true;
    }
}

void Runtime::runUnit(Unit& unit, Ctx& c) {
    install(unit);
    execBlock(c, unit.body);
}

Variant Runtime::evalUnit(Unit& unit, Ctx& c) {
    try {
        return unit.expression->eval(c);
    } catch (ScriptError&) {
        if (!place.set) {
            const std::shared_ptr<const Source>* saved = c.source;
            c.source = &unit.source;
            notePlace(c, unit.expression->pos);
            c.source = saved;
        }
        throw;
    }
}

void Runtime::notePlace(const Ctx& c, SrcPos pos) {
    if (place.set) return;
    place.set = true;
    place.pos = pos;
    place.source = c.source ? *c.source : nullptr;
}

bool Runtime::resumeAfter(Ctx&, const ScriptError& e) {
    if (aborting_ || e.number() == err::UserInterrupt) return false;
    err_->set(e.number(), e.description(),
              e.source().isEmpty() ? QStringLiteral("Microsoft VBScript runtime error") : e.source());
    place.set = false;
    return true;
}

void Runtime::resetCounters() {
    steps_ = 0;
    nextCheck_ = 0;
    aborting_ = false;
    maxDepth_ = engine.maxCallDepth() > 0 ? engine.maxCallDepth() : 1000;
}

void Runtime::checkLimits() {
    const int64_t limit = engine.stepLimit();
    if (limit > 0 && steps_ >= limit) {
        aborting_ = true;
        throw ScriptError(err::UserInterrupt, QStringLiteral("Script stopped after %1 steps").arg(limit));
    }
    if (const std::atomic<bool>* flag = engine.interruptFlag();
        flag && flag->load(std::memory_order_relaxed)) {
        aborting_ = true;
        throw ScriptError(err::UserInterrupt);
    }
    nextCheck_ = steps_ + 1024;
    if (limit > 0 && nextCheck_ > limit) nextCheck_ = limit;
}

Variant Runtime::callProcedure(Ctx& caller, const Procedure& p, ClassInstance* me, std::vector<ExprPtr>& args,
                               const Variant* extra) {
    Frame f(p, args.size() + (extra ? 1 : 0));
    // By-reference array elements are copied in and written back after the call.
    struct ElementRef {
        int slot;
        Variant* array;
        std::vector<int32_t> indices;
    };
    std::optional<std::vector<ElementRef>> elementRefs; // rare: made when needed
    for (size_t i = 0; i < args.size(); ++i) {
        Expr& a = *args[i];
        const int slot = int(i) + 1;
        if (!p.params[i].byVal && (a.kind == Expr::Kind::Name || a.kind == Expr::Kind::Call)) {
            if (Variant* r = a.kind == Expr::Kind::Name ? a.varRef(caller) : nullptr) {
                f.addRef(r);
                continue;
            }
            if (a.kind == Expr::Kind::Call) {
                auto& call = static_cast<CallExpr&>(a);
                if (call.target->kind == Expr::Kind::Name && !call.args.empty()) {
                    Variant* arr = static_cast<NameExpr&>(*call.target).storage(caller);
                    if (arr && arr->isArray()) {
                        std::vector<Variant> idx;
                        for (auto& e : call.args)
                            idx.push_back(e->eval(caller));
                        std::vector<int32_t> ix(idx.size());
                        toIndices(idx.data(), int(idx.size()), ix.data());
                        f.add(arr->rawArray().at(std::span<const int32_t>(ix)));
                        if (!elementRefs) elementRefs.emplace();
                        elementRefs->push_back({slot, arr, std::move(ix)});
                        continue;
                    }
                }
            }
        }
        f.emplace([&] { return a.eval(caller); });
    }
    if (extra) f.add(*extra);
    f.run(*this, p, me);
    if (elementRefs) {
        for (ElementRef& e : *elementRefs) {
            if (!e.array->isArray()) continue;
            if (Variant* el = e.array->mutableArray().find(std::span<const int32_t>(e.indices)))
                *el = std::move(f.value(e.slot));
        }
    }
    return std::move(f.value(0));
}

Variant Runtime::callProcedure(const Procedure& p, ClassInstance* me, Args& args) {
    Frame f(p, size_t(args.size()));
    for (int i = 0; i < args.size(); ++i)
        f.add(args[i]);
    f.run(*this, p, me);
    for (int i = 0; i < args.size(); ++i)
        if (!p.params[size_t(i)].byVal && args.isByRef(i)) args.assign(i, std::move(f.value(i + 1)));
    return std::move(f.value(0));
}

Variant Runtime::newInstance(const ClassPtr& cls) {
    auto* inst = new ClassInstance(cls, weak_from_this());
    Variant v{Ref<IDispatchObject>(inst)};
    for (size_t i = 0; i < cls->fields.size(); ++i) {
        const ClassMember* m = cls->fields[i];
        if (!m->fieldIsArray) continue;
        if (m->fieldDims.empty()) {
            inst->fields[i] = Variant(VariantArray());
        } else {
            std::vector<ArrayBound> bounds;
            for (int d : m->fieldDims)
                bounds.push_back({0, d + 1});
            VariantArray a(std::move(bounds));
            a.setFixed(true);
            inst->fields[i] = Variant(std::move(a));
        }
    }
    if (cls->initialize) {
        Args none;
        callProcedure(*cls->initialize, inst, none);
    }
    return v;
}

float Runtime::nextRandom() {
    rndSeed = (rndSeed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    lastRandom = float(rndSeed) / 16777216.0f;
    return lastRandom;
}

void Runtime::randomize(const Variant& seed, bool fromTimer) {
    double d = fromTimer ? QTime::currentTime().msecsSinceStartOfDay() / 1000.0 : seed.toDouble();
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    uint32_t mixed = uint32_t(bits >> 32) ^ uint32_t(bits);
    mixed = ((mixed & 0xFFFF) << 8) ^ (mixed >> 8);
    rndSeed = (rndSeed & 0xFF) | (mixed & 0xFFFF00u);
    rndSeed &= 0xFFFFFFu;
}

} // namespace kx::vbs
