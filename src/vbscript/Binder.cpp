#include "Binder.h"

#include "Operators.h"
#include "Runtime.h"

#include <QSet>

namespace kx::vbs {

namespace {

// Every Dim and Const of a block and its nested blocks (they are hoisted),
// and the ReDims that declare an array when nothing else did.
class DeclarationCollector final : public StmtVisitor {
public:
    std::vector<NameExpr*> dims, consts, redims;

    void collect(Block& block) {
        for (auto& s : block)
            s->accept(*this);
    }

    void visit(DimStmt& s) override {
        for (auto& v : s.vars)
            dims.push_back(v.name.get());
    }
    void visit(ConstStmt& s) override {
        for (auto& item : s.items)
            consts.push_back(item.first.get());
    }
    void visit(ReDimStmt& s) override {
        for (auto& v : s.vars)
            redims.push_back(static_cast<NameExpr*>(v.target.get()));
    }
    void visit(IfStmt& s) override {
        for (auto& br : s.branches)
            collect(br.second);
        collect(s.elseBlock);
    }
    void visit(SelectStmt& s) override {
        for (auto& cs : s.cases)
            collect(cs.body);
        collect(s.elseBlock);
    }
    void visit(ForStmt& s) override { collect(s.body); }
    void visit(ForEachStmt& s) override { collect(s.body); }
    void visit(DoStmt& s) override { collect(s.body); }
    void visit(WithStmt& s) override { collect(s.body); }
    void visit(AssignStmt&) override {}
    void visit(CallStmt&) override {}
    void visit(ExitStmt&) override {}
    void visit(EraseStmt&) override {}
    void visit(OnErrorStmt&) override {}
    void visit(RandomizeStmt&) override {}
    void visit(NopStmt&) override {}
};

// A literal's value, or nullptr.
const Variant* literalOf(Expr& e) {
    return e.kind == Expr::Kind::Literal ? &static_cast<Literal&>(e).value : nullptr;
}

// The frame slot of a local variable, or -1.
int localSlotOf(Expr& e) {
    if (e.kind != Expr::Kind::Name) return -1;
    auto& n = static_cast<NameExpr&>(e);
    return n.how == NameExpr::Bind::Local ? n.slot : -1;
}

// The value of a bound Const expression.
Variant foldConstant(Expr& e) {
    switch (e.kind) {
    case Expr::Kind::Literal:
        return static_cast<Literal&>(e).value;
    case Expr::Kind::Paren:
        return foldConstant(*static_cast<ParenExpr&>(e).inner);
    case Expr::Kind::Name: {
        auto& n = static_cast<NameExpr&>(e);
        if (n.how == NameExpr::Bind::Constant) return n.constant;
        if (n.how == NameExpr::Bind::Global && n.cell->isConst) return n.cell->value;
        throw CompileError{cerr::ExpectedLiteral, e.pos, {}};
    }
    case Expr::Kind::Unary: {
        auto& u = static_cast<UnaryExpr&>(e);
        const Variant v = foldConstant(*u.operand);
        return u.op == Op::Neg ? opNeg(v) : v;
    }
    default:
        throw CompileError{cerr::ExpectedLiteral, e.pos, {}};
    }
}

// Resolves the names of a unit's code, node by node.
class Binder final : public ExprVisitor, public StmtVisitor {
public:
    Binder(Runtime& rt, Unit& unit, bool optionExplicit, const Procedure* scope, ClassDef* scopeClass)
        : rt_(rt)
        , unit_(unit)
        , optionExplicit_(optionExplicit)
        , scope_(scope)
        , cls_(scopeClass) {}

    void bindText(ParsedText& parsed);
    void bindExpression(Expr& e) { e.accept(*this); }

    // ---- expressions ----
    void visit(Literal&) override {}
    void visit(NameExpr& e) override;
    void visit(CallExpr& e) override;
    void visit(MemberExpr& e) override;
    void visit(ParenExpr& e) override { bind(*e.inner); }
    void visit(MeExpr&) override {}
    void visit(NewExpr& e) override;
    void visit(UnaryExpr& e) override { bind(*e.operand); }
    void visit(BinaryExpr& e) override;

    // ---- statements ----
    void visit(AssignStmt& s) override;
    void visit(CallStmt& s) override { bind(*s.call); }
    void visit(IfStmt& s) override;
    void visit(SelectStmt& s) override;
    void visit(ForStmt& s) override;
    void visit(ForEachStmt& s) override;
    void visit(DoStmt& s) override;
    void visit(ExitStmt&) override {}
    void visit(DimStmt& s) override;
    void visit(ReDimStmt& s) override;
    void visit(EraseStmt& s) override;
    void visit(ConstStmt& s) override;
    void visit(OnErrorStmt&) override {}
    void visit(WithStmt& s) override;
    void visit(RandomizeStmt& s) override {
        if (s.seed) bind(*s.seed);
    }
    void visit(NopStmt&) override {}

private:
    struct WithTarget {
        int slot = -1;
        GlobalCell* cell = nullptr;
    };

    Runtime& rt_;
    Unit& unit_;
    const bool optionExplicit_;
    Procedure* proc_ = nullptr;        // the procedure being bound
    const Procedure* scope_ = nullptr; // Eval/Execute inside a procedure: its frame (never extended)
    ClassDef* cls_ = nullptr;
    std::vector<WithTarget> withStack_;
    int withCounter_ = 0;

    void bind(Expr& e) { e.accept(*this); }
    void bindBlock(Block& block) {
        for (auto& s : block)
            s->accept(*this);
    }
    void bindProcedure(Procedure& p);
    void declareGlobals(ParsedText& parsed, QSet<QString>& seen);
    // A hidden variable for a With statement.
    WithTarget hiddenVariable();
    // The class member visible to the code being bound, if any.
    ClassMember* classMember(const QString& lower) const { return cls_ ? cls_->find(lower) : nullptr; }
    const Procedure* activeProcedure() const { return proc_ ? proc_ : scope_; }
    GlobalCell* cellFor(const QString& name) {
        GlobalCell* cell = rt_.findCell(lowerCased(name));
        return cell ? cell : rt_.addCell(name);
    }
};

Binder::WithTarget Binder::hiddenVariable() {
    WithTarget t;
    if (proc_) {
        t.slot = proc_->slotCount++;
    } else {
        // Never visible by name: the name is no identifier.
        t.cell = rt_.addCell(QStringLiteral(" with%1").arg(quintptr(&unit_)) + QString::number(withCounter_++));
        t.cell->declared = true;
    }
    return t;
}

void Binder::visit(NameExpr& e) {
    const Procedure* p = activeProcedure();
    if (p) {
        if (e.lower == p->lower &&
            (p->kind == Procedure::Kind::Function || p->kind == Procedure::Kind::PropertyGet)) {
            e.how = NameExpr::Bind::Local;
            e.slot = 0;
            return;
        }
        auto it = p->slotOf.constFind(e.lower);
        if (it != p->slotOf.constEnd()) {
            e.how = NameExpr::Bind::Local;
            e.slot = it.value();
            return;
        }
    }
    if (ClassMember* m = classMember(e.lower)) {
        e.member = m;
        if (m->field >= 0) {
            e.how = NameExpr::Bind::MeField;
            e.slot = m->field;
        } else {
            e.how = NameExpr::Bind::MeMember;
        }
        return;
    }
    if (GlobalCell* cell = rt_.findCell(e.lower)) {
        e.how = NameExpr::Bind::Global;
        e.cell = cell;
        // A text without Option Explicit declares the names it uses, also one
        // that an earlier explicit text met before it existed.
        if (!optionExplicit_) cell->declared = true;
        e.checkDeclared = optionExplicit_ && !cell->declared && !cell->proc && !cell->cls;
        return;
    }
    if (findBuiltinConstant(e.lower, e.constant)) {
        e.how = NameExpr::Bind::Constant;
        return;
    }
    if (const Builtin* bi = findBuiltin(e.lower)) {
        e.how = NameExpr::Bind::Builtin;
        e.builtin = bi;
        return;
    }
    if (proc_ && !optionExplicit_) {
        // An undeclared name in a procedure is a local variable of it.
        e.how = NameExpr::Bind::Local;
        e.slot = proc_->slotCount++;
        proc_->slotOf.insert(e.lower, e.slot);
        return;
    }
    GlobalCell* cell = rt_.addCell(e.name);
    cell->declared = !optionExplicit_;
    e.how = NameExpr::Bind::Global;
    e.cell = cell;
    e.checkDeclared = optionExplicit_;
}

void Binder::visit(CallExpr& e) {
    for (auto& a : e.args)
        bind(*a);
    if (e.target->kind == Expr::Kind::Name) {
        auto& n = static_cast<NameExpr&>(*e.target);
        const Procedure* p = activeProcedure();
        if (p && !e.args.empty() && n.lower == p->lower &&
            (p->kind == Procedure::Kind::Function || p->kind == Procedure::Kind::PropertyGet)) {
            // The function's own name with arguments calls it, not its result.
            if (p->owner) {
                n.how = NameExpr::Bind::MeMember;
                n.member = p->owner->find(n.lower);
            } else {
                n.how = NameExpr::Bind::Global;
                n.cell = cellFor(n.name);
                e.globalCell = n.cell;
            }
            return;
        }
    }
    bind(*e.target);
    if (e.target->kind == Expr::Kind::Name && static_cast<NameExpr&>(*e.target).how == NameExpr::Bind::Global)
        e.globalCell = static_cast<NameExpr&>(*e.target).cell;
}

void Binder::visit(MemberExpr& e) {
    if (e.object) {
        bind(*e.object);
        return;
    }
    if (withStack_.empty()) throw CompileError{cerr::Syntax, e.pos, {}};
    e.withSlot = withStack_.back().slot;
    e.withCell = withStack_.back().cell;
}

void Binder::visit(NewExpr& e) {
    const QString lower = lowerCased(e.className);
    e.cell = rt_.findCell(lower);
    if (!e.cell && lower != QLatin1String("regexp")) e.cell = rt_.addCell(e.className);
}

void Binder::visit(BinaryExpr& e) {
    bind(*e.left);
    bind(*e.right);
    e.leftLiteral = literalOf(*e.left);
    e.rightLiteral = literalOf(*e.right);
    e.rightSlot = localSlotOf(*e.right);
    // The left operand is read after the right one is evaluated: in place only
    // when evaluating the right one cannot change it.
    if (e.rightLiteral || e.rightSlot >= 0) e.leftSlot = localSlotOf(*e.left);
}

void Binder::visit(AssignStmt& s) {
    bind(*s.target);
    bind(*s.value);
    if (!s.isSet) s.localSlot = localSlotOf(*s.target);
    if (s.target->kind != Expr::Kind::Name) return;
    auto& n = static_cast<NameExpr&>(*s.target);
    if (!s.isSet && n.how == NameExpr::Bind::Global) s.globalTarget = &n;
    if (n.how == NameExpr::Bind::Builtin || n.how == NameExpr::Bind::Constant)
        throw CompileError{err::IllegalAssignment, s.target->pos, n.name};
}

void Binder::visit(IfStmt& s) {
    for (auto& br : s.branches) {
        bind(*br.first);
        bindBlock(br.second);
    }
    bindBlock(s.elseBlock);
}

void Binder::visit(SelectStmt& s) {
    bind(*s.selector);
    for (auto& cs : s.cases) {
        for (auto& v : cs.values)
            bind(*v);
        bindBlock(cs.body);
    }
    bindBlock(s.elseBlock);
}

void Binder::visit(ForStmt& s) {
    bind(*s.counter);
    bind(*s.from);
    bind(*s.to);
    if (s.step) bind(*s.step);
    bindBlock(s.body);
}

void Binder::visit(ForEachStmt& s) {
    bind(*s.element);
    bind(*s.group);
    bindBlock(s.body);
}

void Binder::visit(DoStmt& s) {
    if (s.cond) bind(*s.cond);
    bindBlock(s.body);
}

void Binder::visit(DimStmt& s) {
    for (auto& v : s.vars) {
        bind(*v.name);
        for (auto& d : v.dims)
            bind(*d);
    }
}

void Binder::visit(ReDimStmt& s) {
    for (auto& v : s.vars) {
        bind(*v.target);
        for (auto& d : v.dims)
            bind(*d);
    }
}

void Binder::visit(EraseStmt& s) {
    for (auto& t : s.targets)
        bind(*t);
}

void Binder::visit(ConstStmt& s) {
    s.values.clear();
    for (auto& item : s.items) {
        bind(*item.second);
        Variant v;
        try {
            v = foldConstant(*item.second);
        } catch (const ScriptError&) {
            throw CompileError{cerr::ExpectedLiteral, item.second->pos, {}};
        }
        bind(*item.first);
        if (item.first->how == NameExpr::Bind::Global) unit_.constants.emplace_back(item.first->cell, v);
        s.values.push_back(std::move(v));
    }
}

void Binder::visit(WithStmt& s) {
    bind(*s.object);
    const WithTarget t = hiddenVariable();
    s.slot = t.slot;
    s.cell = t.cell;
    withStack_.push_back(t);
    bindBlock(s.body);
    withStack_.pop_back();
}

void Binder::bindProcedure(Procedure& p) {
    Procedure* outerProc = proc_;
    proc_ = &p;
    p.slotCount = 1;
    p.slotOf.clear();
    for (const Param& prm : p.params)
        p.slotOf.insert(lowerCased(prm.name), p.slotCount++);
    DeclarationCollector found;
    found.collect(p.body);
    auto declare = [&](NameExpr* n) {
        if (p.slotOf.contains(n->lower) || (n->lower == p.lower && p.kind != Procedure::Kind::Sub))
            throw CompileError{cerr::NameRedefined, n->pos, {}};
        p.slotOf.insert(n->lower, p.slotCount++);
    };
    for (NameExpr* n : found.dims)
        declare(n);
    for (NameExpr* n : found.consts)
        declare(n);
    for (NameExpr* n : found.redims)
        if (!p.slotOf.contains(n->lower) && n->lower != p.lower && !classMember(n->lower) &&
            !rt_.findCell(n->lower))
            p.slotOf.insert(n->lower, p.slotCount++);
    bindBlock(p.body);
    proc_ = outerProc;
}

// The cells of what a text declares at global level: procedures, classes,
// then variables and constants.
void Binder::declareGlobals(ParsedText& parsed, QSet<QString>& seen) {
    QHash<QString, size_t> procedureAt;
    for (ProcPtr& p : parsed.procedures) {
        // A procedure defined twice: the later definition wins, for every call.
        if (auto it = procedureAt.constFind(p->lower); it != procedureAt.constEnd()) {
            unit_.procedures[*it].second = p;
            continue;
        }
        seen.insert(p->lower);
        GlobalCell* cell = cellFor(p->name);
        procedureAt.insert(p->lower, unit_.procedures.size());
        unit_.procedures.emplace_back(cell, p);
    }
    for (ClassPtr& c : parsed.classes) {
        const QString lower = lowerCased(c->name);
        if (seen.contains(lower)) throw CompileError{cerr::NameRedefined, {}, {}};
        seen.insert(lower);
        unit_.classes.emplace_back(cellFor(c->name), c);
    }
    if (scope_) return;
    DeclarationCollector found;
    found.collect(parsed.body);
    for (NameExpr* n : found.redims) {
        GlobalCell* cell = cellFor(n->name);
        if (!cell->proc && !cell->cls && !cell->isConst && !cell->isNamedObject) unit_.declares.push_back(cell);
    }
    for (NameExpr* n : found.dims) {
        if (seen.contains(n->lower)) throw CompileError{cerr::NameRedefined, n->pos, {}};
        seen.insert(n->lower);
        GlobalCell* cell = cellFor(n->name);
        if (cell->isConst || cell->isNamedObject) throw CompileError{cerr::NameRedefined, n->pos, {}};
        unit_.declares.push_back(cell);
    }
    for (NameExpr* n : found.consts) {
        if (seen.contains(n->lower)) throw CompileError{cerr::NameRedefined, n->pos, {}};
        seen.insert(n->lower);
        unit_.declares.push_back(cellFor(n->name));
    }
}

void Binder::bindText(ParsedText& parsed) {
    QSet<QString> seen;
    declareGlobals(parsed, seen);
    // The statements first: the global variables they create implicitly are
    // globals for the procedures too.
    bindBlock(parsed.body);
    for (ClassPtr& c : parsed.classes) {
        ClassDef* outer = cls_;
        cls_ = c.get();
        for (auto& m : c->members) {
            for (ProcPtr* pp : {&m->method, &m->get, &m->let, &m->set})
                if (*pp) bindProcedure(**pp);
        }
        cls_ = outer;
    }
    for (ProcPtr& p : parsed.procedures)
        bindProcedure(*p);
}

} // namespace

void bindUnit(Runtime& rt, Unit& unit, ParsedText& parsed, const Procedure* scope, ClassDef* scopeClass) {
    Binder b(rt, unit, parsed.optionExplicit, scope, scopeClass);
    unit.optionExplicit = parsed.optionExplicit;
    if (parsed.expression) {
        unit.expression = std::move(parsed.expression);
        b.bindExpression(*unit.expression);
        return;
    }
    b.bindText(parsed);
    unit.body = std::move(parsed.body);
}

} // namespace kx::vbs
