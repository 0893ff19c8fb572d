/*
 * Builds the declaration parts of the syntax tree from the token cursor `t_`: top-level procedures
 * and classes go into a ParsedText, and procedures nested in blocks are returned to the caller.
 * Each procedure is read as its header, then its parameter list, then a body that the statement
 * parser reads up to End, and finally the matching closing word. A class is read member by member.
 * `methodMember` merges a Sub, a Function or the Get, Let and Set accessors of a property into one
 * ClassMember, and `fieldMembers` gives each variable the next field slot. The expression parser's
 * in-class flag is set for the length of a class, so that Me is accepted only inside one.
 */
#include "DeclarationParser.h"

#include "ExpressionParser.h"
#include "Parser.h"
#include "StatementParser.h"

namespace kx::vbs {

namespace {

// A member of a class not seen before under its name.
ClassMember* newMember(ClassDef& cls, const QString& name) {
    // Ids count up from 1 in declaration order, so the third member declared gets id 3. The byName
    // key is lower-cased, which matches the lower-cased names that methodMember and fieldMembers
    // pass to `find`. The class owns the member through `members`, and the returned raw pointer
    // stays valid while the class lives.
    auto m = std::make_unique<ClassMember>();
    m->name = name;
    m->id = int(cls.members.size()) + 1;
    ClassMember* raw = m.get();
    cls.members.push_back(std::move(m));
    cls.byName.insert(lowerCased(name), raw);
    return raw;
}

// Reports NameRedefined at the header position of the procedure that repeats a name.
[[noreturn]] void redefined(const Procedure& proc) {
    throw CompileError{cerr::NameRedefined, proc.pos, {}};
}

} // namespace

// Looks one token ahead without consuming anything, so a variable named Property can still be
// parsed as an ordinary name.
bool DeclarationParser::atPropertyDeclaration() const {
    return t_.kw("property") && (TokenCursor::isKw(t_.peek(), "get") || TokenCursor::isKw(t_.peek(), "let") ||
                                 TokenCursor::isKw(t_.peek(), "set"));
}

// Property is not counted here; callers test atPropertyDeclaration separately. Public or Private
// alone is not enough: Sub or Function must come next.
bool DeclarationParser::atProcedureDeclaration() const {
    if (t_.kw("sub") || t_.kw("function")) return true;
    return (t_.kw("public") || t_.kw("private")) &&
           (TokenCursor::isKw(t_.peek(), "sub") || TokenCursor::isKw(t_.peek(), "function"));
}

bool DeclarationParser::topLevel(ParsedText& out) {
    // The saved position lets a statement that is not a declaration be handed back unread. It also
    // shows whether a scope word came before Class.
    const size_t save = t_.position();
    bool isDefault = false;
    // Public and Private change nothing at global level.
    if (t_.kw("public") || t_.kw("private")) {
        t_.next();
        if (t_.kw("default")) {
            isDefault = true;
            t_.next();
        }
    }
    // A Property header reaches this branch only when Get, Let or Set follows it, and at top level
    // it fails InsideClass. Public Default before a global procedure fails DefaultPlacement.
    if (t_.kw("sub") || t_.kw("function") || atPropertyDeclaration()) {
        if (isDefault) t_.fail(cerr::DefaultPlacement);
        if (t_.kw("property")) t_.fail(cerr::InsideClass);
        out.procedures.push_back(procedure(false, nullptr));
        return true;
    }
    if (t_.kw("class")) {
        // Class cannot follow Public or Private. If the cursor has moved since `save`, a scope
        // word was read, and that is a Syntax error.
        if (t_.position() != save) t_.fail(cerr::Syntax);
        out.classes.push_back(classDefinition());
        return true;
    }
    // Rewinding means the caller reparses from the same token, scope words included, for example
    // to treat «Public x» as a variable declaration.
    t_.seek(save);
    return false;
}

ProcPtr DeclarationParser::nestedProcedure() {
    // One Public or Private is skipped; in a block the procedure is global either way and is not a
    // class member.
    if (t_.kw("public") || t_.kw("private")) t_.next();
    return procedure(false, nullptr);
}

std::vector<Param> DeclarationParser::parameters() {
    std::vector<Param> params;
    // A header with no parentheses and one written «()» both give an empty list.
    if (!t_.op("(")) return params;
    t_.next();
    if (t_.op(")")) {
        t_.next();
        return params;
    }
    for (;;) {
        Param prm;
        // ByRef is the default, so only ByVal changes the parameter.
        if (t_.kw("byval")) {
            prm.byVal = true;
            t_.next();
        } else if (t_.kw("byref")) {
            t_.next();
        }
        prm.pos = t_.cur().pos;
        prm.name = t_.identifier();
        // «a()» marks an array parameter. Only the matching parenthesis is checked; nothing about
        // it is recorded.
        if (t_.op("(")) {
            t_.next();
            t_.expectOp(")", cerr::ExpectedRParen);
        }
        // The check ignores case, so «(a, A)» throws NameRedefined at the position of the second
        // name.
        for (const Param& other : params)
            if (other.name.compare(prm.name, Qt::CaseInsensitive) == 0)
                throw CompileError{cerr::NameRedefined, prm.pos, {}};
        params.push_back(std::move(prm));
        if (t_.op(",")) {
            t_.next();
            continue;
        }
        t_.expectOp(")", cerr::ExpectedRParen);
        break;
    }
    return params;
}

// The cursor stands on Sub, Function or Property, because the caller has already consumed the
// scope words. The closing word and its error are chosen by kind, so «End Function» closing a Sub
// fails ExpectedSub.
ProcPtr DeclarationParser::procedure(bool isDefault, ClassDef* cls) {
    auto proc = std::make_shared<Procedure>();
    proc->source = source_;
    proc->owner = cls;
    const char* endWord = "sub";
    int endError = cerr::ExpectedSub;
    if (t_.kw("sub")) {
        proc->kind = Procedure::Kind::Sub;
    } else if (t_.kw("function")) {
        proc->kind = Procedure::Kind::Function;
        endWord = "function";
        endError = cerr::ExpectedFunction;
    } else {
        // This consumes Property. The shared `t_.next()` below then consumes Get, Let or Set, just
        // as it consumes Sub or Function in the other branches.
        t_.next(); // property
        endWord = "property";
        endError = cerr::ExpectedProperty;
        if (t_.kw("get"))
            proc->kind = Procedure::Kind::PropertyGet;
        else if (t_.kw("let"))
            proc->kind = Procedure::Kind::PropertyLet;
        else if (t_.kw("set"))
            proc->kind = Procedure::Kind::PropertySet;
        else
            t_.fail(cerr::ExpectedLetSetGet);
    }
    t_.next();
    // The procedure's position is the position of its name, and the errors below are reported
    // there.
    proc->pos = t_.cur().pos;
    proc->name = t_.identifier();
    proc->lower = lowerCased(proc->name);
    proc->params = parameters();
    // The last parameter of Let or Set receives the value being assigned, so these accessors need
    // at least one parameter.
    if ((proc->kind == Procedure::Kind::PropertyLet || proc->kind == Procedure::Kind::PropertySet) &&
        proc->params.empty())
        throw CompileError{cerr::LetSetNeedsArg, proc->pos, {}};
    // A Default Property Let or Property Set fails DefaultOnlyGet.
    if (isDefault && proc->kind != Procedure::Kind::PropertyGet && proc->kind != Procedure::Kind::Function &&
        proc->kind != Procedure::Kind::Sub)
        throw CompileError{cerr::DefaultOnlyGet, proc->pos, {}};
    // The body may begin on the header's line («Sub S() x = 1 End Sub»).
    if (t_.cur().kind == Tok::Newline) t_.next();
    // The body ends at End. The closing word must then match `endWord`, and the rest of the line
    // must end the statement.
    proc->body = statements_.procedureBody(*proc);
    t_.expectKw("end", cerr::ExpectedEnd);
    if (!t_.kw(endWord)) t_.fail(endError);
    t_.next();
    t_.endOfStatementInBlock();
    return proc;
}

ClassPtr DeclarationParser::classDefinition() {
    t_.next(); // class
    auto cls = std::make_shared<ClassDef>();
    cls->source = source_;
    cls->name = t_.identifier();
    t_.endOfStatement();
    // While this flag is set, the expression parser accepts Me in field and method code. It is
    // cleared at the end of the class.
    expressions_.setInClass(true);
    for (;;) {
        t_.skipNewlines();
        if (t_.kw("end")) break;
        // Running out of tokens before End Class fails ExpectedEnd instead of looping forever.
        if (t_.cur().kind == Tok::End) t_.fail(cerr::ExpectedEnd);
        // Members are public unless Private is written. `hadScope` records whether a scope word
        // came before a possible field list.
        bool isPublic = true, isDefault = false, hadScope = false;
        if (t_.kw("public") || t_.kw("private")) {
            isPublic = t_.kw("public");
            hadScope = true;
            t_.next();
            if (t_.kw("default")) {
                // Only a Public member can be Default, so «Private Default» fails right away.
                if (!isPublic) t_.fail(cerr::DefaultNeedsPublic);
                isDefault = true;
                t_.next();
            }
        }
        if (t_.kw("sub") || t_.kw("function") || atPropertyDeclaration()) {
            methodMember(*cls, procedure(isDefault, cls.get()), isPublic, isDefault);
            continue;
        }
        // Default given before anything other than a procedure fails DefaultPlacement.
        if (isDefault) t_.fail(cerr::DefaultPlacement);
        // Dim, or a scope word alone, starts a list of fields. «Public Dim x» fails
        // ExpectedIdentifier because the scope word is already in place of Dim.
        if (t_.kw("dim") || hadScope) {
            if (t_.kw("dim")) {
                if (hadScope) t_.fail(cerr::ExpectedIdentifier);
                t_.next();
            }
            fieldMembers(*cls, isPublic);
            t_.endOfStatementInBlock();
            continue;
        }
        t_.fail(cerr::ExpectedStatement);
    }
    // Consumes End; only Class may follow it inside a class.
    t_.next(); // end
    t_.expectKw("class", cerr::ExpectedClass);
    t_.endOfStatement();
    expressions_.setInClass(false);
    return cls;
}

// A Sub, Function or one accessor of a Property becomes (part of) a member.
void DeclarationParser::methodMember(ClassDef& cls, ProcPtr proc, bool isPublic, bool isDefault) {
    // Property accessors of one name share one member, so Property Get X followed by Property Let
    // X fills `get` and then `let` of the same member. A name already held by a field, Sub or
    // Function is refused, and so is a second accessor of the same kind.
    ClassMember* m = cls.find(proc->lower);
    const bool fresh = !m;
    if (!m)
        m = newMember(cls, proc->name);
    else if (m->field >= 0 || m->method)
        redefined(*proc);
    // The scope of the accessor parsed last becomes the scope of the whole member.
    m->isPublic = isPublic;
    switch (proc->kind) {
    case Procedure::Kind::Sub:
    case Procedure::Kind::Function:
        // A Sub or Function whose name an earlier property accessor already used is refused here,
        // because that member is not fresh.
        if (!fresh) redefined(*proc);
        m->method = proc;
        break;
    case Procedure::Kind::PropertyGet:
        if (m->get) redefined(*proc);
        m->get = proc;
        break;
    case Procedure::Kind::PropertyLet:
        if (m->let) redefined(*proc);
        m->let = proc;
        break;
    case Procedure::Kind::PropertySet:
        if (m->set) redefined(*proc);
        m->set = proc;
        break;
    }
    if (isDefault) {
        // Several accessors of the same member may each be marked Default, but a Default on a
        // different member fails MultipleDefault.
        if (cls.defaultMember && cls.defaultMember != m) throw CompileError{cerr::MultipleDefault, proc->pos, {}};
        cls.defaultMember = m;
    }
    // The names are compared lower-cased, so any casing of Class_Initialize matches. Either
    // handler must take no parameters. Only a Sub becomes the class's hook; a Function or Property
    // with that name stays an ordinary member.
    const bool initialize = proc->lower == QLatin1String("class_initialize");
    if (initialize || proc->lower == QLatin1String("class_terminate")) {
        if (!proc->params.empty()) throw CompileError{cerr::InitTerminateArgs, proc->pos, {}};
        if (proc->kind == Procedure::Kind::Sub) (initialize ? cls.initialize : cls.terminate) = proc;
    }
}

// «Dim a, b(3)» or «Public a» in a class: its member variables.
void DeclarationParser::fieldMembers(ClassDef& cls, bool isPublic) {
    // Each name takes the next field slot, which equals its index in `cls.fields`. For «Dim a,
    // b(3)», a gets field 0 and b gets field 1, marked as an array with fieldDims {3}.
    t_.commaSeparated([&] {
        const SrcPos pos = t_.cur().pos;
        QString name = t_.identifier();
        // Any earlier member with this name refuses it, whether it is a field or a method.
        if (cls.find(lowerCased(name))) throw CompileError{cerr::NameRedefined, pos, {}};
        ClassMember* m = newMember(cls, name);
        m->isPublic = isPublic;
        m->field = int(cls.fields.size());
        cls.fields.push_back(m);
        if (t_.op("(")) {
            t_.next();
            m->fieldIsArray = true;
            if (!t_.op(")")) {
                t_.commaSeparated([&] {
                    // Each bound must be a number literal; its value is read as a double and
                    // truncated to an int. «b()» marks an array with no bounds.
                    if (t_.cur().kind != Tok::Number) t_.fail(cerr::ExpectedInteger);
                    m->fieldDims.push_back(int(t_.cur().value.toDouble()));
                    t_.next();
                });
            }
            t_.expectOp(")", cerr::ExpectedRParen);
        }
    });
}

} // namespace kx::vbs
