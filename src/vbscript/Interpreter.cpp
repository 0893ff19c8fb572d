// Running the compiled tree: expressions, assignments, control flow.
#include "Operators.h"
#include "Runtime.h"

#include <cmath>

namespace kx::vbs {

namespace {

// This is the same error value that argumentList gives an omitted argument; callBuiltin compares
// against it to trim trailing omissions.
constexpr int32_t MissingArgument = int32_t(0x80020004);

// The condition of If, While, Until: Null counts as False.
bool condition(const Variant& v) {
    // A Boolean is read directly and Null counts as false. Any other value goes through valueOf
    // before toBool.
    if (v.type() == VarType::Boolean) return v.rawBool();
    if (v.isNull()) return false;
    return valueOf(v).toBool();
}

// Evaluates a condition or the head of a statement. Under On Error Resume
// Next an error in it is recorded and false returned: the statement then goes
// on with what follows the failing part, as the language does.
template <class F> bool resumable(Ctx& c, SrcPos pos, F&& evaluate) {
    // Returns true when `evaluate` finished, and false only when the error was absorbed under On
    // Error Resume Next. The place is noted before that decision, so it is recorded whether or not
    // the error propagates.
    try {
        evaluate();
        return true;
    } catch (ScriptError& e) {
        c.rt->notePlace(c, pos);
        if (!c.resumeNext || !c.rt->resumeAfter(c, e)) throw;
        return false;
    }
}

// A run-time error is reported where the operator or call that raised it
// stands, not at its statement's start; the first place noted wins, so the
// innermost failing part is the one reported.
[[gnu::noinline, gnu::cold]] void placeFailure(Ctx& c, SrcPos pos) {
    c.rt->notePlace(c, pos);
}

// A condition; one that fails under On Error Resume Next counts as True
// (the branch or loop body after it runs).
bool conditionOrResume(Ctx& c, Expr& e) {
    // Without Resume Next an error propagates directly. With it, `value` keeps its starting true
    // when the test fails.
    if (!c.resumeNext) return e.test(c);
    bool value = true;
    resumable(c, e.pos, [&] { value = e.test(c); });
    return value;
}

// A Let of a non-object stores the value as it is. Set demands an object, so «Set x = 5» raises
// ObjectRequired. A Let of an object stores its default value through letValue.
void setValue(Variant* target, Variant v, bool isSet) {
    if (!isSet && !v.isObject()) {
        *target = std::move(v);
        return;
    }
    if (isSet) {
        if (!v.isObject()) throw ScriptError(err::ObjectRequired);
        *target = std::move(v);
    } else {
        *target = letValue(std::move(v));
    }
}

// Evaluates arguments into a buffer of values.
struct ArgValues {
    // Up to 8 arguments use the inline buffer; 9 or more move to `heap`, and `data` points at
    // whichever is in use. Arguments are evaluated left to right.
    Variant inlineBuf[8];
    std::vector<Variant> heap;
    Variant* data = inlineBuf;
    int count = 0;
    ArgValues(Ctx& c, std::vector<ExprPtr>& args) {
        count = int(args.size());
        if (count > 8) {
            heap.resize(size_t(count));
            data = heap.data();
        }
        for (int i = 0; i < count; ++i)
            data[i] = args[size_t(i)]->eval(c);
    }
};

Variant indexArray(const Variant& arrayValue, Variant* idx, int n) {
    int32_t ix[VariantArray::MaxDimensions];
    // The count is checked before toIndices writes into the fixed-size `ix` buffer.
    if (n > VariantArray::MaxDimensions) throw ScriptError(err::SubscriptOutOfRange);
    toIndices(idx, n, ix);
    return arrayValue.rawArray().at(std::span<const int32_t>(ix, size_t(n)));
}

// Makes an activation the one built-ins run in (Eval, Execute) while it lives.
class CurrentCtx {
public:
    // Saves the runtime's current activation and installs this one; the destructor restores the
    // saved one, so nested calls unwind in order even when an exception is thrown.
    explicit CurrentCtx(Ctx& c)
        : rt_(*c.rt)
        , saved_(rt_.currentCtx) {
        rt_.currentCtx = &c;
    }
    ~CurrentCtx() { rt_.currentCtx = saved_; }
    CurrentCtx(const CurrentCtx&) = delete;
    CurrentCtx& operator=(const CurrentCtx&) = delete;

private:
    Runtime& rt_;
    Ctx* saved_;
};

Variant callBuiltin(Ctx& c, const Builtin& b, std::vector<ExprPtr>& args, const QString& name) {
    // The test passes only when the built-in accepts exactly one argument. In this path an omitted
    // argument is not trimmed.
    if (args.size() == 1 && b.minArgs <= 1 && (b.maxArgs < 0 || b.maxArgs >= 1)) {
        // One argument: the common case of math functions, without the buffer.
        Variant one = args[0]->eval(c);
        // The argument is evaluated before the built-in's activation is installed, so it runs with
        // whatever activation was current before.
        CurrentCtx current(c);
        return b.fn(*c.rt, &one, 1);
    }
    ArgValues a(c, args);
    int n = a.count;
    // Missing trailing arguments count as not given.
    while (n > 0 && a.data[n - 1].type() == VarType::Error && a.data[n - 1].rawError() == MissingArgument)
        --n;
    // A negative maxArgs means there is no upper limit.
    if (n < b.minArgs || (b.maxArgs >= 0 && n > b.maxArgs)) raiseFor(err::WrongArguments, name);
    CurrentCtx current(c);
    return b.fn(*c.rt, a.data, n);
}

// Calls the default member of an object, or indexes an array, held in a value.
Variant applyToValue(Ctx& c, const Variant& v, std::vector<ExprPtr>& args, const QString& name) {
    // An array with no arguments is returned whole; with arguments it is indexed, so a(1, 2) reads
    // that element.
    if (v.isArray()) {
        ArgValues a(c, args);
        if (a.count == 0) return v;
        return indexArray(v, a.data, a.count);
    }
    if (v.isObject()) {
        IDispatchObject* obj = v.rawObject();
        if (!obj) raiseFor(err::ObjectVariableNotSet, name);
        // The reference keeps the object alive while its default member runs. Variable arguments
        // are passed by reference through varRef; others are passed as values.
        Ref<IDispatchObject> keep(obj);
        Args a;
        for (auto& e : args) {
            if (Variant* r = e->varRef(c))
                a.addRef(r);
            else
                a.addValue(e->eval(c));
        }
        return obj->invoke(DispIdValue, InvokeKind::Method, a);
    }
    // Any other value may be named but not called with arguments.
    if (args.empty()) return v;
    raiseFor(err::TypeMismatch, name);
}

void assignToValue(Ctx& c, Variant* storage, std::vector<ExprPtr>& args, Variant value, bool isSet,
                   const QString& name) {
    // Indices are converted before the value, so the bounds count is checked first. Set still
    // demands an object, and Let stores an object's default value.
    if (storage->isArray()) {
        ArgValues a(c, args);
        int32_t ix[VariantArray::MaxDimensions];
        if (a.count > VariantArray::MaxDimensions) throw ScriptError(err::SubscriptOutOfRange);
        toIndices(a.data, a.count, ix);
        if (isSet && !value.isObject()) throw ScriptError(err::ObjectRequired);
        if (!isSet) value = letValue(std::move(value));
        Variant& slot = storage->mutableArray().at(std::span<const int32_t>(ix, size_t(a.count)));
        slot = std::move(value);
        return;
    }
    if (storage->isObject()) {
        Ref<IDispatchObject> obj(storage->rawObject());
        if (!obj) raiseFor(err::ObjectVariableNotSet, name);
        // For an object, the indices come first and the assigned value is added last, which is the
        // argument order the default member's put receives.
        Args a;
        for (auto& e : args)
            a.addValue(e->eval(c));
        a.addValue(std::move(value));
        obj->invoke(DispIdValue, isSet ? InvokeKind::PropertyPutRef : InvokeKind::PropertyPut, a);
        return;
    }
    raiseFor(err::TypeMismatch, name);
}

} // namespace

Variant letValue(Variant v) {
    // An object used as a value yields its default value.
    if (v.isObject()) return v.defaultValue();
    return v;
}

void toIndices(Variant* values, int count, int32_t* out) {
    for (int i = 0; i < count; ++i) {
        const Variant& v = values[i];
        // Long and Integer indices are read raw; anything else goes through valueOf and toLong.
        if (v.type() == VarType::Long)
            out[i] = v.rawLong();
        else if (v.type() == VarType::Integer)
            out[i] = v.rawInteger();
        else
            out[i] = valueOf(v).toLong();
    }
}

bool Expr::test(Ctx& c) {
    return condition(eval(c));
}

// Expressions that are not assignable refuse here; names, calls and members override this.
void Expr::assign(Ctx&, Variant, bool) {
    throw ScriptError(err::IllegalAssignment);
}

// ---- names ----

Variant* NameExpr::storage(Ctx& c) {
    switch (how) {
    case Bind::Local:
        return c.frame[slot];
    case Bind::Global:
        // An undeclared name under checkDeclared raises VariableUndefined before storage is given.
        if (checkDeclared && !cell->declared) raiseFor(err::VariableUndefined, name);
        // A cell holding a procedure or class has no storage, so callers treat that name as not
        // assignable.
        if (cell->proc || cell->cls) return nullptr;
        return &cell->value;
    case Bind::MeField:
        return &c.me->fields[size_t(slot)];
    default:
        return nullptr;
    }
}

Variant* NameExpr::varRef(Ctx& c) {
    if (how == Bind::Local) return c.frame[slot];
    return storage(c);
}

// A global procedure named without arguments is called, so a bare «f» means «f()». A class member
// is read as a property get, and a built-in is called with no arguments.
Variant NameExpr::eval(Ctx& c) {
    switch (how) {
    case Bind::Local:
        return *c.frame[slot];
    case Bind::Global:
        if (checkDeclared && !cell->declared) raiseFor(err::VariableUndefined, name);
        if (cell->proc) {
            std::vector<ExprPtr> none;
            return c.rt->callProcedure(c, *cell->proc, nullptr, none);
        }
        return cell->value;
    case Bind::MeField:
        return c.me->fields[size_t(slot)];
    case Bind::MeMember: {
        Args none;
        return c.rt->callMember(c.me, member, InvokeKind::PropertyGet, none);
    }
    case Bind::Builtin: {
        std::vector<ExprPtr> none;
        return callBuiltin(c, *builtin, none, name);
    }
    case Bind::Constant:
        return constant;
    case Bind::Unbound:
        break;
    }
    // Only an Unbound name reaches this point.
    throw ScriptError(err::InternalError);
}

void NameExpr::assign(Ctx& c, Variant value, bool isSet) {
    switch (how) {
    case Bind::Local:
        setValue(c.frame[slot], std::move(value), isSet);
        return;
    case Bind::Global:
        if (checkDeclared && !cell->declared) raiseFor(err::VariableUndefined, name);
        // Constants, procedures, classes and named objects refuse assignment even though their
        // cells hold storage.
        if (cell->isConst || cell->proc || cell->cls || cell->isNamedObject)
            raiseFor(err::IllegalAssignment, name);
        setValue(&cell->value, std::move(value), isSet);
        return;
    case Bind::MeField:
        setValue(&c.me->fields[size_t(slot)], std::move(value), isSet);
        return;
    case Bind::MeMember: {
        Args a{std::move(value)};
        c.rt->callMember(c.me, member, isSet ? InvokeKind::PropertyPutRef : InvokeKind::PropertyPut, a);
        return;
    }
    default:
        raiseFor(err::IllegalAssignment, name);
    }
}

// A member used as a statement is invoked as a method, not as a property get. A bare class name
// raises TypeMismatch. Any other name is evaluated and its result dropped.
void NameExpr::callStatement(Ctx& c) {
    if (how == Bind::MeMember) {
        Args none;
        c.rt->callMember(c.me, member, InvokeKind::Method, none);
        return;
    }
    if (how == Bind::Global && cell->cls) raiseFor(err::TypeMismatch, name);
    eval(c);
}

// ---- calls ----

Variant CallExpr::run(Ctx& c) {
    // Dispatches on how the callee name was bound. For a global, a procedure is called before the
    // declared check is made. A value that is neither an array nor an object raises TypeMismatch
    // when it is undeclared, or when it is Empty and arguments are given.
    if (target->kind == Kind::Name) {
        auto& n = static_cast<NameExpr&>(*target);
        switch (n.how) {
        case NameExpr::Bind::Local:
            return applyToValue(c, *c.frame[n.slot], args, n.name);
        case NameExpr::Bind::MeField:
            return applyToValue(c, c.me->fields[size_t(n.slot)], args, n.name);
        case NameExpr::Bind::Global: {
            GlobalCell* cell = n.cell;
            if (cell->proc) return c.rt->callProcedure(c, *cell->proc, nullptr, args);
            if (n.checkDeclared && !cell->declared) raiseFor(err::VariableUndefined, n.name);
            if (cell->cls) raiseFor(err::TypeMismatch, n.name);
            if (!cell->value.isArray() && !cell->value.isObject() && !cell->declared)
                raiseFor(err::TypeMismatch, n.name);
            if (!cell->value.isArray() && !cell->value.isObject() && !args.empty() && cell->value.isEmpty())
                raiseFor(err::TypeMismatch, n.name);
            return applyToValue(c, cell->value, args, n.name);
        }
        case NameExpr::Bind::MeMember:
            // The argument expressions are passed unevaluated; Runtime::callMember hands them on
            // to the procedure call.
            return c.rt->callMember(c, c.me, n.member, InvokeKind::Method, &args, nullptr);
        case NameExpr::Bind::Builtin:
            return callBuiltin(c, *n.builtin, args, n.name);
        case NameExpr::Bind::Constant:
            raiseFor(err::TypeMismatch, n.name);
        case NameExpr::Bind::Unbound:
            break;
        }
        throw ScriptError(err::InternalError);
    }
    if (target->kind == Kind::Member) {
        return static_cast<MemberExpr&>(*target).invokeWith(c, &args, InvokeKind::Method, nullptr);
    }
    // Any other callee is evaluated first, then its value is indexed or its default member called.
    const Variant v = target->eval(c);
    return applyToValue(c, v, args, QString());
}

Variant CallExpr::eval(Ctx& c) {
    try {
        // A call bound straight to a global procedure skips the dispatch in run.
        if (globalCell && globalCell->proc) return c.rt->callProcedure(c, *globalCell->proc, nullptr, args);
        return run(c);
    } catch (ScriptError&) {
        // Errors inside a procedure's own statements are placed there.
        placeFailure(c, pos);
        throw;
    }
}
// No placeFailure here: an error from a call statement is placed by statementFailed at the
// statement.
void CallExpr::callStatement(Ctx& c) {
    run(c);
}

// Handles «a(i) = v». Member properties receive the indices and the value. A name without storage,
// such as a procedure, class or built-in, raises IllegalAssignment.
void CallExpr::assign(Ctx& c, Variant value, bool isSet) {
    if (target->kind == Kind::Name) {
        auto& n = static_cast<NameExpr&>(*target);
        if (n.how == NameExpr::Bind::MeMember) {
            c.rt->callMember(c, c.me, n.member, isSet ? InvokeKind::PropertyPutRef : InvokeKind::PropertyPut,
                             &args, &value);
            return;
        }
        Variant* s = n.storage(c);
        if (!s) raiseFor(err::IllegalAssignment, n.name);
        assignToValue(c, s, args, std::move(value), isSet, n.name);
        return;
    }
    if (target->kind == Kind::Member) {
        static_cast<MemberExpr&>(*target).invokeWith(
            c, &args, isSet ? InvokeKind::PropertyPutRef : InvokeKind::PropertyPut, &value);
        return;
    }
    // Another target is evaluated to an object whose default member receives the put.
    Variant v = target->eval(c);
    if (!v.isObject()) throw ScriptError(err::IllegalAssignment);
    assignToValue(c, &v, args, std::move(value), isSet, QString());
}

// ---- members ----

Ref<IDispatchObject> MemberExpr::objectValue(Ctx& c) {
    // A member with no object expression is «.name» inside With, and it reads the hidden With
    // variable from its global cell or frame slot. The error names the object variable when it has
    // one, otherwise the member.
    if (!object) {
        const Variant& w = withCell ? withCell->value : *c.frame[withSlot];
        if (!w.isObject() || !w.rawObject()) raiseFor(err::ObjectRequired, name);
        return Ref<IDispatchObject>(w.rawObject());
    }
    if (object->kind == Kind::Me) return Ref<IDispatchObject>(c.me);
    Variant v = object->eval(c);
    if (!v.isObject() || !v.rawObject()) {
        QString what = object->kind == Kind::Name ? static_cast<NameExpr&>(*object).name : name;
        raiseFor(err::ObjectRequired, what);
    }
    return Ref<IDispatchObject>(v.rawObject());
}

int MemberExpr::memberIdOf(IDispatchObject* obj) {
    // The cache is tied to one call site and one object. Holding the Ref keeps that object alive,
    // so its address cannot be taken by another object while the id is cached.
    if (cachedObject.get() == obj && cachedId != DispIdUnknown) return cachedId;
    const int id = obj->memberId(name);
    // Only found members are kept (an object without members, such as a
    // GetRef procedure, would otherwise hold its own code alive).
    if (id != DispIdUnknown) {
        cachedObject = Ref<IDispatchObject>(obj);
        cachedId = id;
    }
    return id;
}

Variant MemberExpr::invokeWith(Ctx& c, std::vector<ExprPtr>* args, InvokeKind kind, const Variant* value) {
    Ref<IDispatchObject> obj = objectValue(c);
    // Script instances resolve names through their ClassDef instead of dispatch ids. A private
    // member is reachable only when the instance is the caller's own Me.
    if (auto* inst = dynamic_cast<ClassInstance*>(obj.get())) {
        // The member is looked up once per class at this call site.
        // While the weak reference lives, the class at that address is the one cached.
        if (cachedClassAddress != inst->classDef().get() || cachedClass.expired()) {
            cachedClass = inst->classDef();
            cachedClassAddress = inst->classDef().get();
            cachedMember = cachedClassAddress->find(name.toLower());
        }
        ClassMember* m = cachedMember;
        if (!m || (!m->isPublic && inst != c.me)) raiseFor(err::NotSupported, name);
        return c.rt->callMember(c, inst, m, kind, args, value);
    }
    const int id = memberIdOf(obj.get());
    if (id == DispIdUnknown) raiseFor(err::NotSupported, name);
    Args a;
    if (args) {
        for (auto& e : *args) {
            // Error literals, which stand for omitted arguments, are passed as values. Variables
            // are passed by reference.
            if (e->kind == Kind::Literal && static_cast<Literal&>(*e).value.type() == VarType::Error) {
                a.addValue(static_cast<Literal&>(*e).value);
                continue;
            }
            if (Variant* r = e->varRef(c))
                a.addRef(r);
            else
                a.addValue(e->eval(c));
        }
    }
    if (value) a.addValue(*value);
    if ((kind == InvokeKind::PropertyPut) && value && value->isObject()) {
        // An object assigned without Set passes its value.
        a.assign(a.size() - 1, letValue(*value));
    }
    // A get with arguments first tries the member with them. On WrongArguments, it reads the
    // member without arguments and applies them to the result, which must be an array or an
    // object.
    if (!value && args && !args->empty()) {
        // «m.SubMatches(1)»: a property without parameters, then its default member.
        try {
            return obj->invoke(id, kind, a);
        } catch (const ScriptError& e) {
            if (e.number() != err::WrongArguments) throw;
        }
        Args none;
        const Variant v = obj->invoke(id, InvokeKind::PropertyGet, none);
        if (!v.isObject() && !v.isArray()) throw ScriptError(err::WrongArguments);
        return applyToValue(c, v, *args, name);
    }
    return obj->invoke(id, kind, a);
}

Variant MemberExpr::eval(Ctx& c) {
    return invokeWith(c, nullptr, InvokeKind::PropertyGet, nullptr);
}

void MemberExpr::callStatement(Ctx& c) {
    invokeWith(c, nullptr, InvokeKind::Method, nullptr);
}

// Set is checked here because the object path below only switches the kind of put.
void MemberExpr::assign(Ctx& c, Variant value, bool isSet) {
    if (isSet && !value.isObject()) throw ScriptError(err::ObjectRequired);
    invokeWith(c, nullptr, isSet ? InvokeKind::PropertyPutRef : InvokeKind::PropertyPut, &value);
}

// ---- members of script objects ----

Variant Runtime::callMember(Ctx& c, ClassInstance* inst, ClassMember* m, InvokeKind kind,
                            std::vector<ExprPtr>* args, const Variant* value) {
    // Fields are read, indexed or assigned in place, and puts return Empty.
    std::vector<ExprPtr> none;
    std::vector<ExprPtr>& a = args ? *args : none;
    Ref<IDispatchObject> keep(inst);
    const bool put = kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef;
    if (m->field >= 0) {
        Variant& f = inst->fields[size_t(m->field)];
        if (!put) return a.empty() ? f : applyToValue(c, f, a, m->name);
        if (a.empty())
            setValue(&f, *value, kind == InvokeKind::PropertyPutRef);
        else
            assignToValue(c, &f, a, *value, kind == InvokeKind::PropertyPutRef, m->name);
        return Variant();
    }
    if (!put) {
        // A Sub or Function takes precedence over Property Get for a read.
        const ProcPtr& p = m->method ? m->method : m->get;
        if (!p) raiseFor(err::NotSupported, m->name);
        // «obj.Items(2)» on a member without parameters indexes its result.
        if (p->params.empty() && !a.empty()) {
            std::vector<ExprPtr> none;
            const Variant v = callProcedure(c, *p, inst, none);
            return applyToValue(c, v, a, m->name);
        }
        return callProcedure(c, *p, inst, a);
    }
    // The order of puts is: Set takes a Set assignment; Let takes any assignment after letValue;
    // Set takes a plain assignment of an object. With only Property Set P, «obj.P = 5» raises
    // WrongArguments.
    if (kind == InvokeKind::PropertyPutRef && m->set) return callProcedure(c, *m->set, inst, a, value);
    if (m->let) {
        const Variant v = letValue(*value);
        return callProcedure(c, *m->let, inst, a, &v);
    }
    if (m->set && value->isObject()) return callProcedure(c, *m->set, inst, a, value);
    raiseFor(err::WrongArguments, m->name);
}

// This overload receives evaluated arguments, and for a put the assigned value is their last
// element.
Variant Runtime::callMember(ClassInstance* inst, ClassMember* m, InvokeKind kind, Args& args) {
    Ref<IDispatchObject> keep(inst);
    const bool put = kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef;
    if (m->field >= 0) {
        Variant& f = inst->fields[size_t(m->field)];
        if (!put) {
            if (args.isEmpty()) return f;
            if (f.isArray()) {
                std::vector<Variant> idx = args.values();
                std::vector<int32_t> ix(idx.size());
                toIndices(idx.data(), int(idx.size()), ix.data());
                return f.rawArray().at(std::span<const int32_t>(ix));
            }
            if (f.isObject() && f.rawObject()) return f.rawObject()->invoke(DispIdValue, kind, args);
            raiseFor(err::TypeMismatch, m->name);
        }
        // A single argument is the value for the whole field. With more, the leading ones are
        // indices, so f(1, 2) = v arrives as {1, 2, v}.
        if (args.size() == 1) {
            setValue(&f, args[0], kind == InvokeKind::PropertyPutRef);
            return Variant();
        }
        if (!f.isArray() || args.size() < 1) raiseFor(err::TypeMismatch, m->name);
        std::vector<Variant> idx = args.values();
        Variant v = idx.back();
        idx.pop_back();
        std::vector<int32_t> ix(idx.size());
        toIndices(idx.data(), int(idx.size()), ix.data());
        f.mutableArray().at(std::span<const int32_t>(ix)) = letValue(std::move(v));
        return Variant();
    }
    if (!put) {
        if (m->method) return callProcedure(*m->method, inst, args);
        if (m->get) return callProcedure(*m->get, inst, args);
        raiseFor(err::NotSupported, m->name);
    }
    // A put needs at least the value.
    if (args.isEmpty()) throw ScriptError(err::WrongArguments);
    if (kind == InvokeKind::PropertyPutRef && m->set) return callProcedure(*m->set, inst, args);
    if (m->let) {
        // The value is replaced in place by its default value before Let receives it.
        args.assign(args.size() - 1, letValue(args[args.size() - 1]));
        return callProcedure(*m->let, inst, args);
    }
    if (m->set && args[args.size() - 1].isObject()) return callProcedure(*m->set, inst, args);
    raiseFor(err::WrongArguments, m->name);
}

// ---- other expressions ----

Variant ParenExpr::eval(Ctx& c) {
    return inner->eval(c);
}

Variant MeExpr::eval(Ctx& c) {
    // Me is null outside code running on an instance.
    if (!c.me) throw ScriptError(err::ObjectRequired);
    return Variant(Ref<IDispatchObject>(c.me));
}
Variant NewExpr::eval(Ctx& c) {
    // A script's own class named RegExp never replaces the built-in one.
    if (className.compare(QLatin1String("RegExp"), Qt::CaseInsensitive) == 0) return c.rt->newRegExp();
    // Any other class name must be bound to a global cell that holds a class.
    if (cell && cell->cls) return c.rt->newInstance(cell->cls);
    raiseFor(err::ClassNotDefined, className);
}

Variant UnaryExpr::eval(Ctx& c) {
    // Negation of a Double is done inline. Any error is placed at the operator before it
    // propagates.
    Variant v = operand->eval(c);
    try {
        switch (op) {
        case Op::Neg:
            if (v.type() == VarType::Double) return Variant(-v.rawDouble());
            return opNeg(v);
        case Op::Plus:
            return v; // unary plus changes nothing, not even an object reference
        case Op::Not:
            return opNot(v);
        default:
            throw ScriptError(err::InternalError);
        }
    } catch (ScriptError&) {
        placeFailure(c, pos);
        throw;
    }
}

namespace {
// The general case of a condition, apart so that the fast path stays small.
[[gnu::noinline]] bool generalTest(BinaryExpr& e, Ctx& c) {
    return condition(e.eval(c));
}
} // namespace

bool BinaryExpr::test(Ctx& c) {
    // The fast path applies to comparisons whose operands are each a frame slot or a literal, when
    // both values are Integer or Long; these are compared as int32 without building a Variant.
    // Everything else goes through generalTest.
    if (op >= Op::Eq && op <= Op::Ge && (leftSlot >= 0 || leftLiteral) && (rightSlot >= 0 || rightLiteral)) {
        const Variant& a = leftLiteral ? *leftLiteral : *c.frame[leftSlot];
        const Variant& b = rightLiteral ? *rightLiteral : *c.frame[rightSlot];
        const VarType ta = a.type(), tb = b.type();
        if ((ta == VarType::Integer || ta == VarType::Long) &&
            (tb == VarType::Integer || tb == VarType::Long)) {
            const int32_t x = ta == VarType::Long ? a.rawLong() : a.rawInteger();
            const int32_t y = tb == VarType::Long ? b.rawLong() : b.rawInteger();
            switch (op) {
            case Op::Eq:
                return x == y;
            case Op::Ne:
                return x != y;
            case Op::Lt:
                return x < y;
            case Op::Gt:
                return x > y;
            case Op::Le:
                return x <= y;
            default:
                return x >= y;
            }
        }
    }
    return generalTest(*this, c);
}

// In the fast path, Integer with Integer stays Integer while the result fits, otherwise it widens
// to Long, then to Double. For example, Integer 32767 + 1 gives Long 32768, and Long 2147483647 +
// 1 gives Double 2147483648. Each product is computed in 64 bits, and two int32 values cannot
// overflow that.
Variant BinaryExpr::apply(const Variant& a, const Variant& b) const {
    const VarType ta = a.type(), tb = b.type();
    if ((ta == VarType::Integer || ta == VarType::Long) && (tb == VarType::Integer || tb == VarType::Long)) {
        // Counters and indices: Integer and Long operands without the general rules.
        const int32_t x = ta == VarType::Long ? a.rawLong() : a.rawInteger();
        const int32_t y = tb == VarType::Long ? b.rawLong() : b.rawInteger();
        const bool small = ta == VarType::Integer && tb == VarType::Integer;
        auto fit = [small](int64_t r) {
            if (small && r >= -32768 && r <= 32767) return Variant::integer(int16_t(r));
            if (r >= INT32_MIN && r <= INT32_MAX) return Variant(int32_t(r));
            return Variant(double(r));
        };
        switch (op) {
        case Op::Add:
            return fit(int64_t(x) + y);
        case Op::Sub:
            return fit(int64_t(x) - y);
        case Op::Mul:
            return fit(int64_t(x) * y);
        case Op::Eq:
            return Variant(x == y);
        case Op::Ne:
            return Variant(x != y);
        case Op::Lt:
            return Variant(x < y);
        case Op::Gt:
            return Variant(x > y);
        case Op::Le:
            return Variant(x <= y);
        case Op::Ge:
            return Variant(x >= y);
        default:
            break;
        }
    }
    switch (op) {
    case Op::Add:
        return opAdd(a, b);
    case Op::Sub:
        return opSub(a, b);
    case Op::Mul:
        return opMul(a, b);
    case Op::Div:
        // Only two Doubles with a nonzero divisor take the inline division; a zero divisor goes to
        // opDiv.
        if (a.type() == VarType::Double && b.type() == VarType::Double && b.rawDouble() != 0)
            return Variant(checkedDouble(a.rawDouble() / b.rawDouble()));
        return opDiv(a, b);
    case Op::IntDiv:
        return opIntDiv(a, b);
    case Op::Mod:
        return opMod(a, b);
    case Op::Pow:
        return opPow(a, b);
    case Op::Concat:
        return opConcat(a, b);
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Gt:
    case Op::Le:
    case Op::Ge: {
        const int r = compareValues(a, b, false, leftLiteralString, rightLiteralString);
        // A compareValues result of 2 means Null took part, and the comparison is then Null.
        if (r == 2) return Variant::null();
        switch (op) {
        case Op::Eq:
            return Variant(r == 0);
        case Op::Ne:
            return Variant(r != 0);
        case Op::Lt:
            return Variant(r < 0);
        case Op::Gt:
            return Variant(r > 0);
        case Op::Le:
            return Variant(r <= 0);
        default:
            return Variant(r >= 0);
        }
    }
    case Op::Is:
        return Variant(opIs(a, b));
    case Op::And:
        // Both operands are already evaluated by eval, so there is no short-circuit; the Boolean
        // case only skips the general rules.
        if (a.type() == VarType::Boolean && b.type() == VarType::Boolean)
            return Variant(a.rawBool() && b.rawBool());
        return opAnd(a, b);
    case Op::Or:
        if (a.type() == VarType::Boolean && b.type() == VarType::Boolean)
            return Variant(a.rawBool() || b.rawBool());
        return opOr(a, b);
    case Op::Xor:
        return opXor(a, b);
    case Op::Eqv:
        return opEqv(a, b);
    case Op::Imp:
        return opImp(a, b);
    default:
        throw ScriptError(err::InternalError);
    }
}

Variant BinaryExpr::eval(Ctx& c) {
    try {
        // Slot and literal operands are read without copying. Otherwise the left operand is
        // evaluated before the right.
        if ((leftLiteral || leftSlot >= 0) && (rightLiteral || rightSlot >= 0))
            return apply(leftLiteral ? *leftLiteral : *c.frame[leftSlot],
                         rightLiteral ? *rightLiteral : *c.frame[rightSlot]);
        const Variant a = left->eval(c);
        const Variant b = right->eval(c);
        return apply(a, b);
    } catch (ScriptError&) {
        // An operand that failed has placed the error already.
        placeFailure(c, pos);
        throw;
    }
}

// ---- statements ----

namespace {
// An error out of a statement: noted at the statement, then passed on, or
// recorded and passed over under On Error Resume Next. Apart from the loop
// that runs statements, which stays small.
[[gnu::noinline]] void statementFailed(Ctx& c, const Stmt& s) {
    // Rethrowing the active exception sorts it by type, so this must be called from inside a catch
    // handler. Allocation failure becomes OutOfMemory, and any other std::exception becomes an
    // automation error carrying its message. Other exception types propagate unchanged.
    try {
        throw;
    } catch (ScriptError& e) {
        c.rt->notePlace(c, s.pos);
        if (!c.resumeNext || !c.rt->resumeAfter(c, e)) throw;
    } catch (std::bad_alloc&) {
        c.rt->notePlace(c, s.pos);
        ScriptError e(err::OutOfMemory);
        if (!c.resumeNext || !c.rt->resumeAfter(c, e)) throw e;
    } catch (std::exception& x) {
        // A host object failed in a way of its own: an automation error of the script.
        c.rt->notePlace(c, s.pos);
        ScriptError e(err::AutomationError, runtimeErrorText(err::AutomationError) + QStringLiteral(": ") + QString::fromUtf8(x.what()));
        if (!c.resumeNext || !c.rt->resumeAfter(c, e)) throw e;
    }
}
} // namespace

Flow execBlock(Ctx& c, Block& block) {
    for (auto& s : block) {
        try {
            // A flow other than Normal stops the block and goes to its caller. A statement whose
            // error is absorbed lets the next one run.
            const Flow f = s->exec(c);
            if (f != Flow::Normal) return f;
        } catch (...) {
            statementFailed(c, *s);
        }
    }
    return Flow::Normal;
}

Flow AssignStmt::exec(Ctx& c) {
    // In the local fast path an object value is stored as its default value.
    if (localSlot >= 0) {
        Variant v = value->eval(c);
        if (v.isObject()) v = letValue(std::move(v));
        *c.frame[localSlot] = std::move(v);
        return Flow::Normal;
    }
    if (globalTarget) {
        Variant v = value->eval(c);
        GlobalCell* cell = globalTarget->cell;
        // A plain variable (checked after the value: evaluating it may define names).
        if (!cell->isConst && !cell->proc && !cell->cls && !cell->isNamedObject &&
            (!globalTarget->checkDeclared || cell->declared)) {
            if (v.isObject()) v = letValue(std::move(v));
            cell->value = std::move(v);
            return Flow::Normal;
        }
        // A cell that is not a plain variable goes to NameExpr::assign, which raises the proper
        // error.
        target->assign(c, std::move(v), isSet);
        return Flow::Normal;
    }
    target->assign(c, value->eval(c), isSet);
    return Flow::Normal;
}

Flow CallStmt::exec(Ctx& c) {
    call->callStatement(c);
    return Flow::Normal;
}

Flow IfStmt::exec(Ctx& c) {
    for (auto& br : branches)
        if (conditionOrResume(c, *br.first)) return execBlock(c, br.second);
    return execBlock(c, elseBlock);
}

Flow SelectStmt::exec(Ctx& c) {
    Variant sel;
    // A selector that fails under On Error Resume Next matches no case.
    if (!resumable(c, selector->pos, [&] { sel = valueOf(selector->eval(c)); })) return Flow::Normal;
    for (auto& cs : cases) {
        for (auto& v : cs.values) {
            // A string literal as a case value is flagged to compareValues, as it is for a
            // comparison operator.
            const bool lit = v->kind == Expr::Kind::Literal && static_cast<Literal&>(*v).value.isString();
            bool match = true; // a case value that fails under On Error Resume Next is taken
            // Case values are evaluated in order only until one matches.
            resumable(c, v->pos, [&] { match = compareValues(sel, v->eval(c), false, false, lit) == 0; });
            if (match) return execBlock(c, cs.body);
        }
    }
    return execBlock(c, elseBlock);
}

Flow ForStmt::exec(Ctx& c) {
    // From, To and Step are each evaluated once, in that order, before the counter's storage is
    // resolved.
    Variant start = valueOf(from->eval(c));
    Variant end = valueOf(to->eval(c));
    Variant inc = step ? valueOf(step->eval(c)) : Variant::integer(1);
    // Start, end and step become numbers once; a text counts as the number it reads as.
    for (Variant* v : {&start, &end, &inc}) {
        if (v->isNull()) throw ScriptError(err::InvalidUseOfNull);
        if (v->isString())
            *v = Variant(v->toDouble());
        else if (!v->isNumeric() && !v->isEmpty())
            throw ScriptError(err::TypeMismatch);
    }
    Variant* cv = counter->varRef(c);
    if (!cv) throw ScriptError(err::IllegalAssignment);
    // The integer path needs an ordinal, Empty or Boolean start and end, and an ordinal or Boolean
    // step. An Empty step leads to the Double path.
    const bool ordinal = (start.isOrdinal() || start.isEmpty() || start.type() == VarType::Boolean) &&
                         (end.isOrdinal() || end.isEmpty() || end.type() == VarType::Boolean) &&
                         (inc.isOrdinal() || inc.type() == VarType::Boolean);
    if (ordinal) {
        // Any Long among the three makes the counter Long, even for small values.
        const bool wide =
            start.type() == VarType::Long || end.type() == VarType::Long || inc.type() == VarType::Long;
        const int64_t last = end.toLong(), st = inc.toLong();
        int64_t i = start.toLong();
        auto store = [&](int64_t x) {
            if (!wide && x >= -32768 && x <= 32767)
                *cv = Variant::integer(int16_t(x));
            else if (x >= INT32_MIN && x <= INT32_MAX)
                *cv = Variant(int32_t(x));
            else
                *cv = Variant(double(x));
        };
        store(i);
        for (;;) {
            // A step of 0 or more counts up. For i = 1 To 3, the body sees 1, 2 and 3, and i is
            // left at 4.
            if (st >= 0 ? i > last : i < last) break;
            const Flow f = execBlock(c, body);
            if (f == Flow::ExitFor) break;
            if (f != Flow::Normal) return f;
            c.rt->tick();
            // The body may have changed the counter.
            cv = counter->varRef(c);
            // The counter is read back after the body, so an assignment to it inside the loop
            // takes effect on the next step.
            if (cv->type() == VarType::Long)
                i = cv->rawLong();
            else if (cv->type() == VarType::Integer)
                i = cv->rawInteger();
            else
                i = int64_t(valueOf(*cv).toDouble());
            i += st;
            // Once the counter passes the int32 range, it is stored as a Double and the loop ends.
            if (i > INT32_MAX || i < INT32_MIN) {
                *cv = Variant(double(i));
                break;
            }
            store(i);
        }
        return Flow::Normal;
    }
    // On the Double path an Empty start becomes Integer 0, and each step uses opAdd, so the
    // counter's type follows opAdd's rules.
    const double last = end.toDouble(), st = inc.toDouble();
    *cv = start.isEmpty() ? Variant::integer(0) : start;
    for (;;) {
        const double x = valueOf(*cv).toDouble();
        if (st >= 0 ? x > last : x < last) break;
        const Flow f = execBlock(c, body);
        if (f == Flow::ExitFor) break;
        if (f != Flow::Normal) return f;
        c.rt->tick();
        cv = counter->varRef(c);
        *cv = opAdd(*cv, inc);
    }
    return Flow::Normal;
}

Flow ForEachStmt::exec(Ctx& c) {
    const Variant g = group->eval(c);
    // 0: go on, 1: leave the loop, else the flow to pass on.
    auto run = [&](const Variant& item, Flow& out) -> int {
        element->assign(c, item, item.isObject());
        const Flow f = execBlock(c, body);
        if (f == Flow::ExitFor) return 1;
        if (f != Flow::Normal) {
            out = f;
            return 2;
        }
        c.rt->tick();
        return 0;
    };
    Flow out = Flow::Normal;
    if (g.isArray()) {
        const Variant keep = g; // the loop walks this snapshot
        for (const Variant& item : keep.rawArray().elements()) {
            const int r = run(item, out);
            if (r == 1) break;
            if (r == 2) return out;
        }
        return Flow::Normal;
    }
    if (g.isObject() && g.rawObject()) {
        auto items = g.rawObject()->enumerate();
        // An object that gives no enumeration raises NotACollection. Nothing raises
        // ObjectRequired, and any other value raises NotACollection.
        if (!items) throw ScriptError(err::NotACollection);
        for (const Variant& item : *items) {
            const int r = run(item, out);
            if (r == 1) break;
            if (r == 2) return out;
        }
        return Flow::Normal;
    }
    if (g.isObject()) throw ScriptError(err::ObjectRequired);
    throw ScriptError(err::NotACollection);
}

Flow DoStmt::exec(Ctx& c) {
    for (;;) {
        // A failing condition under On Error Resume Next goes on after it:
        // into the body at the top, out of the loop at the bottom.
        if (cond && !testAtEnd && conditionOrResume(c, *cond) == until) break;
        const Flow f = execBlock(c, body);
        if (f == Flow::ExitDo) {
            // Exit Do inside While…Wend is passed outward, so it leaves an enclosing Do loop
            // instead.
            if (whileWend) return f;
            break;
        }
        if (f != Flow::Normal) return f;
        if (cond && testAtEnd) {
            bool more = false;
            // A failing condition at the bottom under Resume Next ends the loop.
            if (!resumable(c, cond->pos, [&] { more = cond->test(c) != until; })) break;
            if (!more) break;
        }
        c.rt->tick();
    }
    return Flow::Normal;
}

namespace {
// Each dimension expression is an upper bound, so 3 gives the pair {0, 4}, and -1 gives an empty
// dimension. A bound below -1 raises SubscriptOutOfRange.
std::vector<ArrayBound> boundsFrom(Ctx& c, std::vector<ExprPtr>& dims) {
    std::vector<ArrayBound> bounds;
    if (dims.size() > size_t(VariantArray::MaxDimensions)) throw ScriptError(err::SubscriptOutOfRange);
    for (auto& d : dims) {
        const int32_t upper = valueOf(d->eval(c)).toLong();
        if (upper < -1) throw ScriptError(err::SubscriptOutOfRange);
        bounds.push_back({0, upper + 1});
    }
    return bounds;
}
} // namespace

Flow DimStmt::exec(Ctx& c) {
    for (auto& v : vars) {
        // Only array declarations act at run time. «Dim a()» makes an empty dynamic array, and
        // «Dim a(3)» makes a fixed one.
        if (!v.isArray) continue;
        Variant* s = v.name->storage(c);
        if (!s) continue;
        if (v.dims.empty()) {
            *s = Variant(VariantArray());
        } else {
            VariantArray a(boundsFrom(c, v.dims));
            a.setFixed(true);
            *s = Variant(std::move(a));
        }
    }
    return Flow::Normal;
}

Flow ReDimStmt::exec(Ctx& c) {
    for (auto& v : vars) {
        Variant* s = v.target->varRef(c);
        if (!s) throw ScriptError(err::IllegalAssignment);
        // A fixed array refuses before its new bounds are even read.
        if (s->isArray() && s->rawArray().isFixed() && s->rawArray().dimensions() > 0)
            throw ScriptError(err::ArrayFixed);
        std::vector<ArrayBound> bounds = boundsFrom(c, v.dims);
        if (preserve && s->isArray() && s->rawArray().dimensions() > 0) {
            s->mutableArray().redim(std::move(bounds), true);
        } else {
            *s = Variant(VariantArray(std::move(bounds)));
        }
    }
    return Flow::Normal;
}

Flow EraseStmt::exec(Ctx& c) {
    for (auto& t : targets) {
        Variant* s = t->varRef(c);
        if (!s || !s->isArray()) throw ScriptError(err::TypeMismatch);
        // A fixed array keeps its shape with every element reset to Empty. A dynamic array becomes
        // empty.
        if (s->rawArray().isFixed()) {
            for (Variant& e : s->mutableArray().elements())
                e = Variant();
        } else {
            *s = Variant(VariantArray());
        }
    }
    return Flow::Normal;
}

Flow ConstStmt::exec(Ctx& c) {
    for (size_t i = 0; i < items.size(); ++i) {
        NameExpr& n = *items[i].first;
        // A global is marked constant and declared, so later assignments to it raise
        // IllegalAssignment. The values were computed beforehand into `values`.
        if (n.how == NameExpr::Bind::Global) {
            n.cell->value = values[i];
            n.cell->isConst = true;
            n.cell->declared = true;
        } else if (Variant* s = n.storage(c)) {
            *s = values[i];
        }
    }
    return Flow::Normal;
}

Flow ExitStmt::exec(Ctx& c) {
    // Leaving a procedure by Exit Sub, Function or Property clears Err.
    if (flow == Flow::ExitProc) c.rt->err().clear();
    return flow;
}

Flow OnErrorStmt::exec(Ctx& c) {
    // The mode belongs to this activation only, and Err is cleared each time.
    c.resumeNext = resumeNext;
    c.rt->err().clear();
    return Flow::Normal;
}

Flow WithStmt::exec(Ctx& c) {
    // Any value may head a With (even Nothing): only a member access through
    // it needs an object. One that fails under On Error Resume Next leaves Empty.
    Variant v;
    resumable(c, object->pos, [&] { v = object->eval(c); });
    Variant* s = cell ? &cell->value : c.frame[slot];
    *s = std::move(v);
    // The hidden variable is reset to Empty when the block is left in any way, an exception
    // included, which releases the object it held.
    struct Clear {
        Variant* s;
        ~Clear() { *s = Variant(); }
    } clear{s};
    return execBlock(c, body);
}

Flow RandomizeStmt::exec(Ctx& c) {
    // Without a seed, Empty is passed along with true.
    c.rt->randomize(seed ? valueOf(seed->eval(c)) : Variant(), !seed);
    return Flow::Normal;
}

} // namespace kx::vbs
