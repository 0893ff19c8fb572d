#pragma once

// The compiled form of a script: a tree of nodes whose names are resolved to
// frame slots, global cells, class members or built-ins before anything runs.
// The parser builds the nodes, the binder resolves them (visiting them), the
// interpreter (eval/exec) runs them.

#include "Lexer.h"
#include "platform/Dispatch.h"
#include "platform/Variant.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace kx::vbs {

class Runtime;
class ClassInstance;
struct Procedure;
struct ClassDef;
struct ClassMember;
struct GlobalCell;
struct Builtin;
struct Source;

enum class Flow : uint8_t { Normal, ExitDo, ExitFor, ExitProc };

// One activation: the procedure's frame (each slot points at its storage, or
// at the caller's variable for a by-reference argument), the object of a
// class method, and the error mode.
struct Ctx {
    Runtime* rt = nullptr;
    Variant** frame = nullptr;
    ClassInstance* me = nullptr;
    const Procedure* proc = nullptr;
    const std::shared_ptr<const Source>* source = nullptr; // the text the running code came from
    bool resumeNext = false;
};

struct Literal;
struct NameExpr;
struct CallExpr;
struct MemberExpr;
struct ParenExpr;
struct MeExpr;
struct NewExpr;
struct UnaryExpr;
struct BinaryExpr;
struct AssignStmt;
struct CallStmt;
struct IfStmt;
struct SelectStmt;
struct ForStmt;
struct ForEachStmt;
struct DoStmt;
struct ExitStmt;
struct DimStmt;
struct ReDimStmt;
struct EraseStmt;
struct ConstStmt;
struct OnErrorStmt;
struct WithStmt;
struct RandomizeStmt;
struct NopStmt;

// A pass over expression nodes (the binder's): one method per kind of node.
class ExprVisitor {
public:
    virtual void visit(Literal& e) = 0;
    virtual void visit(NameExpr& e) = 0;
    virtual void visit(CallExpr& e) = 0;
    virtual void visit(MemberExpr& e) = 0;
    virtual void visit(ParenExpr& e) = 0;
    virtual void visit(MeExpr& e) = 0;
    virtual void visit(NewExpr& e) = 0;
    virtual void visit(UnaryExpr& e) = 0;
    virtual void visit(BinaryExpr& e) = 0;

protected:
    ~ExprVisitor() = default;
};

// A pass over statement nodes: one method per kind of statement.
class StmtVisitor {
public:
    virtual void visit(AssignStmt& s) = 0;
    virtual void visit(CallStmt& s) = 0;
    virtual void visit(IfStmt& s) = 0;
    virtual void visit(SelectStmt& s) = 0;
    virtual void visit(ForStmt& s) = 0;
    virtual void visit(ForEachStmt& s) = 0;
    virtual void visit(DoStmt& s) = 0;
    virtual void visit(ExitStmt& s) = 0;
    virtual void visit(DimStmt& s) = 0;
    virtual void visit(ReDimStmt& s) = 0;
    virtual void visit(EraseStmt& s) = 0;
    virtual void visit(ConstStmt& s) = 0;
    virtual void visit(OnErrorStmt& s) = 0;
    virtual void visit(WithStmt& s) = 0;
    virtual void visit(RandomizeStmt& s) = 0;
    virtual void visit(NopStmt& s) = 0;

protected:
    ~StmtVisitor() = default;
};

struct Expr {
    enum class Kind : uint8_t { Literal, Name, Call, Member, Paren, Me, New, Unary, Binary };
    SrcPos pos;
    const Kind kind;
    explicit Expr(Kind k)
        : kind(k) {}
    virtual ~Expr() = default;
    virtual Variant eval(Ctx& c) = 0;
    virtual void accept(ExprVisitor& v) = 0;
    // The variable itself when the expression is a plain variable (by-reference
    // arguments, For counters); nullptr otherwise.
    virtual Variant* varRef(Ctx&) { return nullptr; }
    // Assignment to the expression as a target (checked by the parser).
    virtual void assign(Ctx& c, Variant value, bool isSet);
    // Runs the expression as a call statement.
    virtual void callStatement(Ctx& c) { eval(c); }
    // The expression as the condition of If, While, Until: Null counts as False.
    virtual bool test(Ctx& c);
};
using ExprPtr = std::unique_ptr<Expr>;

struct Literal : Expr {
    Variant value;
    explicit Literal(Variant v)
        : Expr(Kind::Literal)
        , value(std::move(v)) {}
    Variant eval(Ctx&) override { return value; }
    void accept(ExprVisitor& v) override { v.visit(*this); }
};

// A name: variable, procedure, constant, class member, built-in.
struct NameExpr : Expr {
    enum class Bind : uint8_t { Unbound, Local, Global, MeField, MeMember, Builtin, Constant };
    QString name;
    QString lower;
    Bind how = Bind::Unbound;
    bool checkDeclared = false; // Option Explicit: the global must be declared when used
    bool isTarget = false;      // appears as an assignment target
    int slot = -1;
    GlobalCell* cell = nullptr;
    const Builtin* builtin = nullptr;
    ClassMember* member = nullptr;
    Variant constant;

    NameExpr(QString n)
        : Expr(Kind::Name)
        , name(std::move(n))
        , lower(lowerCased(name)) {}
    Variant eval(Ctx& c) override;
    void accept(ExprVisitor& v) override { v.visit(*this); }
    Variant* varRef(Ctx& c) override;
    void assign(Ctx& c, Variant value, bool isSet) override;
    void callStatement(Ctx& c) override;
    // Where the variable lives, or nullptr for names that are no variables.
    Variant* storage(Ctx& c);
};

// name(args) or expr(args): a call, an array element, or a default member.
struct CallExpr : Expr {
    ExprPtr target;
    std::vector<ExprPtr> args;
    GlobalCell* globalCell = nullptr; // the target is a global name: a procedure is called directly
    CallExpr(ExprPtr t, std::vector<ExprPtr> a)
        : Expr(Kind::Call)
        , target(std::move(t))
        , args(std::move(a)) {}
    Variant eval(Ctx& c) override;
    void accept(ExprVisitor& v) override { v.visit(*this); }
    void assign(Ctx& c, Variant value, bool isSet) override;
    void callStatement(Ctx& c) override;
    Variant run(Ctx& c);
};

// obj.name, with the member id cached per object.
struct MemberExpr : Expr {
    ExprPtr object; // nullptr inside With: the With object
    QString name;
    int withSlot = -1;              // for ".name" inside With: the hidden variable
    GlobalCell* withCell = nullptr; // the With variable at global level
    Ref<IDispatchObject> cachedObject;
    int cachedId = -1;
    // Script objects: the member of the class last seen (weak: a class's own
    // methods hold call sites, and a strong reference would be a cycle).
    std::weak_ptr<ClassDef> cachedClass;
    const ClassDef* cachedClassAddress = nullptr;
    ClassMember* cachedMember = nullptr;
    MemberExpr(ExprPtr o, QString n)
        : Expr(Kind::Member)
        , object(std::move(o))
        , name(std::move(n)) {}
    Variant eval(Ctx& c) override;
    void accept(ExprVisitor& v) override { v.visit(*this); }
    void assign(Ctx& c, Variant value, bool isSet) override;
    void callStatement(Ctx& c) override;
    Ref<IDispatchObject> objectValue(Ctx& c);
    int memberIdOf(IDispatchObject* obj);
    Variant invokeWith(Ctx& c, std::vector<ExprPtr>* args, InvokeKind kind, const Variant* value);
};

struct ParenExpr : Expr {
    ExprPtr inner;
    explicit ParenExpr(ExprPtr e)
        : Expr(Kind::Paren)
        , inner(std::move(e)) {}
    Variant eval(Ctx& c) override;
    void accept(ExprVisitor& v) override { v.visit(*this); }
};

struct MeExpr : Expr {
    MeExpr()
        : Expr(Kind::Me) {}
    Variant eval(Ctx& c) override;
    void accept(ExprVisitor& v) override { v.visit(*this); }
};

struct NewExpr : Expr {
    QString className;
    GlobalCell* cell = nullptr;
    NewExpr(QString n)
        : Expr(Kind::New)
        , className(std::move(n)) {}
    Variant eval(Ctx& c) override;
    void accept(ExprVisitor& v) override { v.visit(*this); }
};

enum class Op : uint8_t {
    Pow,
    Neg,
    Plus,
    Mul,
    Div,
    IntDiv,
    Mod,
    Add,
    Sub,
    Concat,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Is,
    Not,
    And,
    Or,
    Xor,
    Eqv,
    Imp
};

struct UnaryExpr : Expr {
    Op op;
    ExprPtr operand;
    UnaryExpr(Op o, ExprPtr e)
        : Expr(Kind::Unary)
        , op(o)
        , operand(std::move(e)) {}
    Variant eval(Ctx& c) override;
    void accept(ExprVisitor& v) override { v.visit(*this); }
};

struct BinaryExpr : Expr {
    Op op;
    ExprPtr left, right;
    // Comparisons of a number with a string literal compare as numbers.
    bool leftLiteralString = false, rightLiteralString = false;
    int depth = 1; // of the operator tree below
    // Operands read in place, without evaluating and copying them: a literal,
    // or a local variable when the other operand cannot change it.
    const Variant* leftLiteral = nullptr;
    const Variant* rightLiteral = nullptr;
    int leftSlot = -1, rightSlot = -1;
    BinaryExpr(Op o, ExprPtr l, ExprPtr r)
        : Expr(Kind::Binary)
        , op(o)
        , left(std::move(l))
        , right(std::move(r)) {}
    Variant eval(Ctx& c) override;
    void accept(ExprVisitor& v) override { v.visit(*this); }
    bool test(Ctx& c) override;
    // The operator on its operands' values.
    [[gnu::always_inline]] inline Variant apply(const Variant& a, const Variant& b) const;
};

// ---- statements ----

struct Stmt {
    SrcPos pos;
    virtual ~Stmt() = default;
    virtual Flow exec(Ctx& c) = 0;
    virtual void accept(StmtVisitor& v) = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct AssignStmt : Stmt {
    ExprPtr target, value;
    bool isSet = false;
    int localSlot = -1;               // Let of a local variable: stored straight into its slot
    NameExpr* globalTarget = nullptr; // Let of a global name: stored straight into a plain variable
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct CallStmt : Stmt {
    ExprPtr call;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct IfStmt : Stmt {
    std::vector<std::pair<ExprPtr, Block>> branches;
    Block elseBlock;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct SelectStmt : Stmt {
    ExprPtr selector;
    struct Case {
        std::vector<ExprPtr> values;
        Block body;
    };
    std::vector<Case> cases;
    Block elseBlock;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct ForStmt : Stmt {
    ExprPtr counter, from, to, step;
    Block body;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct ForEachStmt : Stmt {
    ExprPtr element, group;
    Block body;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct DoStmt : Stmt {
    ExprPtr cond;       // may be null: Do ... Loop forever
    bool until = false; // Until instead of While
    bool testAtEnd = false;
    bool whileWend = false; // While ... Wend: "Exit Do" passes through to an enclosing Do
    Block body;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct ExitStmt : Stmt {
    Flow flow;
    explicit ExitStmt(Flow f)
        : flow(f) {}
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct DimStmt : Stmt {
    struct Var {
        std::unique_ptr<NameExpr> name;
        std::vector<ExprPtr> dims; // empty: scalar
        bool isArray = false;      // "Dim a()" or with dims
    };
    std::vector<Var> vars;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct ReDimStmt : Stmt {
    struct Var {
        ExprPtr target;
        std::vector<ExprPtr> dims;
    };
    std::vector<Var> vars;
    bool preserve = false;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct EraseStmt : Stmt {
    std::vector<ExprPtr> targets;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct ConstStmt : Stmt {
    std::vector<std::pair<std::unique_ptr<NameExpr>, ExprPtr>> items;
    std::vector<Variant> values; // folded when bound
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct OnErrorStmt : Stmt {
    bool resumeNext = false;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct WithStmt : Stmt {
    ExprPtr object;
    Block body;
    int slot = -1;              // hidden local holding the object
    GlobalCell* cell = nullptr; // or hidden global
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct RandomizeStmt : Stmt {
    ExprPtr seed;
    Flow exec(Ctx& c) override;
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

struct NopStmt : Stmt {
    Flow exec(Ctx&) override { return Flow::Normal; }
    void accept(StmtVisitor& v) override { v.visit(*this); }
};

// ---- procedures and classes ----

// The text a piece of code came from, for error lines.
struct Source {
    QString text;
    // Cut only when an error is reported.
    QString lineText(int line) const { return lineOfText(text, line); }
};

struct Param {
    QString name;
    bool byVal = false;
    SrcPos pos;
};

struct Procedure : std::enable_shared_from_this<Procedure> {
    enum class Kind : uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };
    Kind kind = Kind::Sub;
    QString name;
    QString lower;
    SrcPos pos;
    std::vector<Param> params;
    Block body;
    int slotCount = 1;          // slot 0: the result; then the parameters; then locals
    QHash<QString, int> slotOf; // lower-cased local names
    std::shared_ptr<const Source> source;
    ClassDef* owner = nullptr; // the class of a method
};
using ProcPtr = std::shared_ptr<Procedure>;

struct ClassMember {
    QString name;
    bool isPublic = true;
    int field = -1; // index of a member variable
    bool fieldIsArray = false;
    std::vector<int> fieldDims; // upper bounds for "Dim a(3)"
    ProcPtr method;             // Sub or Function
    ProcPtr get, let, set;      // properties
    int id = 0;                 // dispatch id (index + 1)
};

struct ClassDef : std::enable_shared_from_this<ClassDef> {
    QString name;
    std::vector<std::unique_ptr<ClassMember>> members;
    QHash<QString, ClassMember*> byName; // lower-cased
    std::vector<ClassMember*> fields;    // in field index order
    ClassMember* defaultMember = nullptr;
    ProcPtr initialize, terminate;
    std::shared_ptr<const Source> source;
    ClassMember* find(const QString& lower) const { return byName.value(lower, nullptr); }
};
using ClassPtr = std::shared_ptr<ClassDef>;

// A global name: variable, constant, procedure, class or named object.
struct GlobalCell {
    QString name;
    Variant value;
    ProcPtr proc;
    ClassPtr cls;
    bool declared = false;
    bool isConst = false;
    bool isNamedObject = false;
};

// One compiled text: its statements, and what it declares at global level
// (made visible when it runs, before its first statement).
struct Unit {
    std::shared_ptr<const Source> source;
    Block body;
    ExprPtr expression; // for evaluated texts
    std::vector<GlobalCell*> declares;
    std::vector<std::pair<GlobalCell*, ProcPtr>> procedures;
    std::vector<std::pair<GlobalCell*, ClassPtr>> classes;
    std::vector<std::pair<GlobalCell*, Variant>> constants;
    bool optionExplicit = false;
    std::shared_ptr<const void> scopeKeep; // the procedure or class whose scope the text was compiled in
    // Slots of an Execute/Eval text run in a procedure's scope are that
    // procedure's own; texts never add slots to a running procedure.
};

} // namespace kx::vbs
