/*
 * Turns the token stream into statement nodes by recursive descent. text() drives the whole input.
 * It reads an optional leading Option Explicit, then hands each declaration to declarations_ and
 * everything else to statement(). statement() dispatches on the leading keyword, and the compound
 * forms call block() for their bodies, which runs until a stop keyword. The parser keeps shared
 * state in out_, proc_ and the Do/For depth counters: block() consults out_ and proc_ to hoist
 * procedures, procedureBody() saves and resets proc_ and the depths, and exitStatement() checks
 * all three before accepting an Exit. Every syntax error leaves through t_.fail or a thrown
 * CompileError.
 */
#include "StatementParser.h"

#include "Parser.h"

namespace kx::vbs {

namespace {

// Every statement node is built through this helper so that it carries the position of its first
// token, which compile errors and run-time error places report.
template <class T> std::unique_ptr<T> make(SrcPos pos) {
    auto s = std::make_unique<T>();
    s->pos = pos;
    return s;
}

// Assignment and Set targets may only be a name, a call or index form such as «a(1)», or a member
// access. A literal or an operator on the left fails with Syntax.
bool isAssignable(const Expr& e) {
    return e.kind == Expr::Kind::Name || e.kind == Expr::Kind::Call || e.kind == Expr::Kind::Member;
}

// What a Const may be given: a literal, a signed one, or another constant's
// name (checked when bound).
bool isConstant(const Expr& e) {
    // Example: «Const X = -(5)» is Unary Neg over Paren over Literal, so it is accepted. «Const X
    // = 1 + 2» is a binary expression, so constStatement throws ExpectedLiteral. Unary operators
    // other than minus and plus are rejected.
    switch (e.kind) {
    case Expr::Kind::Literal:
    case Expr::Kind::Name:
        return true;
    case Expr::Kind::Paren:
        return isConstant(*static_cast<const ParenExpr&>(e).inner);
    case Expr::Kind::Unary: {
        const auto& u = static_cast<const UnaryExpr&>(e);
        return (u.op == Op::Neg || u.op == Op::Plus) && isConstant(*u.operand);
    }
    default:
        return false;
    }
}

} // namespace

// Option Explicit is recognised only here, before the first statement. Anywhere else, statement()
// fails with MustBeFirst. out_ stays set only for this loop so that block() can hoist procedures
// that are declared inside top-level blocks.
ParsedText StatementParser::text() {
    ParsedText out;
    t_.skipNewlines();
    if (t_.kw("option")) {
        t_.next();
        if (!t_.kw("explicit")) t_.fail(cerr::Syntax);
        t_.next();
        out.optionExplicit = true;
        t_.endOfStatement();
    }
    out_ = &out;
    while (t_.cur().kind != Tok::End) {
        if (t_.cur().kind == Tok::Newline) {
            t_.next();
            continue;
        }
        // topLevel consumes a whole declaration and returns true. Otherwise a single statement is
        // parsed, and it must be followed by a statement end.
        if (declarations_.topLevel(out)) continue;
        if (auto s = statement()) out.body.push_back(std::move(s));
        t_.endOfStatement();
    }
    out_ = nullptr;
    return out;
}

// Loop depths are reset for the body so that an Exit Do inside a Sub does not count a loop outside
// it. Example: a Sub declared inside a top-level Do loop would otherwise see doDepth_ 1 and accept
// Exit Do. The outer values are restored afterwards. The body stops at End and leaves that token
// for the caller.
Block StatementParser::procedureBody(Procedure& proc) {
    Procedure* outer = proc_;
    const int doSave = doDepth_, forSave = forDepth_;
    proc_ = &proc;
    doDepth_ = forDepth_ = 0;
    Block body = block({"end"});
    proc_ = outer;
    doDepth_ = doSave;
    forDepth_ = forSave;
    return body;
}

bool StatementParser::atBlockEnd(std::initializer_list<const char*> stops) const {
    // Reaching the end of the tokens also ends a block, so an unterminated block returns normally
    // and the caller's expectKw reports the missing keyword.
    if (t_.cur().kind == Tok::End) return true;
    for (const char* s : stops)
        if (t_.kw(s)) return true;
    return false;
}

Block StatementParser::block(std::initializer_list<const char*> stops) {
    TokenCursor::DepthGuard guard(t_);
    Block body;
    for (;;) {
        t_.skipNewlines();
        if (atBlockEnd(stops)) break;
        // Sub and Function declarations are allowed inside blocks only at top level, outside any
        // procedure or class. They go into the text's procedure list, not into the block. Any
        // other sub, function, class or property keyword here fails with ExpectedStatement.
        if (declarations_.atProcedureDeclaration() && !proc_ && !expressions_.inClass()) {
            out_->procedures.push_back(declarations_.nestedProcedure());
            continue;
        }
        if (t_.kw("sub") || t_.kw("function") || t_.kw("class") || declarations_.atPropertyDeclaration())
            t_.fail(cerr::ExpectedStatement);
        if (auto s = statement()) body.push_back(std::move(s));
        t_.endOfStatementInBlock();
    }
    return body;
}

Block StatementParser::lineBlock() {
    Block body;
    for (;;) {
        if (t_.kw("else") || (t_.cur().kind == Tok::Newline && !t_.cur().colon) || t_.cur().kind == Tok::End)
            break;
        if (t_.cur().kind == Tok::Newline) {
            t_.next();
            continue;
        }
        if (t_.kw("end")) break;
        if (auto s = statement()) body.push_back(std::move(s));
        if (t_.cur().kind == Tok::Newline && t_.cur().colon) {
            t_.next();
            continue;
        }
        if (t_.atStatementEnd()) continue;
        t_.fail(cerr::ExpectedEndOfStatement);
    }
    return body;
}

StmtPtr StatementParser::statement() {
    TokenCursor::DepthGuard guard(t_);
    const Token& tok = t_.cur();
    const SrcPos pos = tok.pos;
    // Only an identifier token without the colon flag is tested against the statement keywords.
    // Other identifier tokens, and a leading '.' inside With, go straight to assignmentOrCall.
    if (tok.kind == Tok::Ident && !tok.colon) {
        const QStringView w = tok.lower;
        if (isWord(w, QLatin1String("dim"))) {
            t_.next();
            return dimStatement(pos);
        }
        if (isWord(w, QLatin1String("public")) || isWord(w, QLatin1String("private"))) {
            // Public and Private are declarations of the text or class level. Inside a procedure
            // they fail, and «Public Const» is routed to the Const parser.
            if (proc_) t_.fail(cerr::ExpectedStatement);
            t_.next();
            if (t_.kw("const")) {
                t_.next();
                return constStatement(pos);
            }
            return dimStatement(pos);
        }
        if (isWord(w, QLatin1String("const"))) {
            t_.next();
            return constStatement(pos);
        }
        if (isWord(w, QLatin1String("redim"))) return redimStatement(pos);
        if (isWord(w, QLatin1String("erase"))) return eraseStatement(pos);
        if (isWord(w, QLatin1String("if"))) return ifStatement(pos);
        if (isWord(w, QLatin1String("select"))) return selectStatement(pos);
        if (isWord(w, QLatin1String("for"))) return forStatement(pos);
        if (isWord(w, QLatin1String("do"))) return doStatement(pos);
        if (isWord(w, QLatin1String("while"))) return whileStatement(pos);
        if (isWord(w, QLatin1String("exit"))) return exitStatement();
        if (isWord(w, QLatin1String("with"))) return withStatement(pos);
        if (isWord(w, QLatin1String("on"))) return onErrorStatement(pos);
        if (isWord(w, QLatin1String("randomize"))) return randomizeStatement(pos);
        if (isWord(w, QLatin1String("stop"))) {
            t_.next();
            return make<NopStmt>(pos);
        }
        if (isWord(w, QLatin1String("set"))) return setStatement(pos);
        if (isWord(w, QLatin1String("call"))) return callStatement(pos);
        if (isWord(w, QLatin1String("option"))) t_.fail(cerr::MustBeFirst);
        if (isWord(w, QLatin1String("loop"))) t_.fail(cerr::LoopWithoutDo);
        if (isWord(w, QLatin1String("next"))) t_.fail(cerr::UnexpectedNext);
        // Let is skipped and the statement is parsed as a plain assignment. Stray Loop, Next and
        // Option keywords get their own specific errors instead of ExpectedStatement.
        if (isWord(w, QLatin1String("let"))) t_.next();
        if (!isWord(w, QLatin1String("me")) && isReservedWord(w)) t_.fail(cerr::ExpectedStatement);
    } else if (!(tok.kind == Tok::Op && isWord(tok.lower, QLatin1String("."))) && tok.kind != Tok::Ident) {
        t_.fail(cerr::ExpectedStatement);
    }
    return assignmentOrCall(pos);
}

// The head is parsed first, and lastParen records where a parenthesised group was found. An '='
// makes the statement an assignment. A statement end makes it a call with the arguments as parsed.
// Anything else means unparenthesised arguments follow.
StmtPtr StatementParser::assignmentOrCall(SrcPos pos) {
    const size_t start = t_.position();
    size_t lastParen = 0;
    ExprPtr head = expressions_.postfix(&lastParen);
    if (t_.op("=")) {
        if (!isAssignable(*head)) t_.fail(cerr::Syntax);
        t_.next();
        auto s = make<AssignStmt>(pos);
        s->target = std::move(head);
        s->value = expressions_.expression();
        return s;
    }
    auto s = make<CallStmt>(pos);
    if (t_.atStatementEnd()) {
        if (head->kind == Expr::Kind::Call) {
            auto* call = static_cast<CallExpr*>(head.get());
            // «Foo(a, b)» used as a statement fails with ParensOnSubCall, reported at the
            // parenthesis. «Foo(a)» is kept, but its single argument is wrapped in a ParenExpr.
            if (call->args.size() > 1 && lastParen) {
                t_.seek(lastParen);
                t_.fail(cerr::ParensOnSubCall);
            }
            if (call->args.size() == 1 && lastParen) {
                // «Foo (x)»: the parentheses belong to the argument, which goes by value.
                auto inner = std::make_unique<ParenExpr>(std::move(call->args[0]));
                inner->pos = call->pos;
                call->args[0] = std::move(inner);
            }
        } else if (head->kind != Expr::Kind::Name && head->kind != Expr::Kind::Member) {
            t_.fail(cerr::ExpectedStatement);
        }
        s->call = std::move(head);
        return s;
    }
    // Arguments without parentheses; a parenthesised group after the name
    // belongs to the first argument («Foo (a) + 1, b»).
    if (lastParen) {
        t_.seek(start);
        head = expressions_.postfix(nullptr, lastParen);
    }
    if (head->kind != Expr::Kind::Name && head->kind != Expr::Kind::Member) t_.fail(cerr::ExpectedEndOfStatement);
    std::vector<ExprPtr> args;
    t_.commaSeparated([&] {
        // A leading comma means an empty argument, so «Foo , b» fails with ExpectedExpression.
        if (t_.op(",")) t_.fail(cerr::ExpectedExpression);
        args.push_back(expressions_.expression());
    });
    auto call = std::make_unique<CallExpr>(std::move(head), std::move(args));
    call->pos = pos;
    s->call = std::move(call);
    return s;
}

// A Set is an assignment flagged isSet. The target must be assignable, and a missing '=' gives
// ExpectedEquals.
StmtPtr StatementParser::setStatement(SrcPos pos) {
    t_.next();
    auto s = make<AssignStmt>(pos);
    s->isSet = true;
    s->target = expressions_.postfix();
    if (!isAssignable(*s->target)) t_.fail(cerr::Syntax);
    t_.expectOp("=", cerr::ExpectedEquals);
    s->value = expressions_.expression();
    return s;
}

// After Call, the parsed postfix is kept as it stands. No by-value wrapping is applied as in
// assignmentOrCall, and only a name, call or member form is accepted.
StmtPtr StatementParser::callStatement(SrcPos pos) {
    t_.next();
    auto s = make<CallStmt>(pos);
    ExprPtr e = expressions_.postfix();
    if (e->kind != Expr::Kind::Name && e->kind != Expr::Kind::Call && e->kind != Expr::Kind::Member)
        t_.fail(cerr::ExpectedIdentifier);
    s->call = std::move(e);
    return s;
}

// Also reached for Public and Private. Bounds must be number tokens: «Dim a(3, 4)» gives dims [3,
// 4], «Dim a()» is an array with no dims, and «Dim a(n)» fails with ExpectedInteger.
StmtPtr StatementParser::dimStatement(SrcPos pos) {
    auto s = make<DimStmt>(pos);
    t_.commaSeparated([&] {
        DimStmt::Var v;
        const SrcPos np = t_.cur().pos;
        v.name = std::make_unique<NameExpr>(t_.identifier());
        v.name->pos = np;
        if (t_.op("(")) {
            t_.next();
            v.isArray = true;
            if (!t_.op(")")) {
                t_.commaSeparated([&] {
                    if (t_.cur().kind != Tok::Number) t_.fail(cerr::ExpectedInteger);
                    v.dims.push_back(std::make_unique<Literal>(t_.cur().value));
                    t_.next();
                });
            }
            t_.expectOp(")", cerr::ExpectedRParen);
        }
        s->vars.push_back(std::move(v));
    });
    return s;
}

StmtPtr StatementParser::constStatement(SrcPos pos) {
    auto s = make<ConstStmt>(pos);
    t_.commaSeparated([&] {
        const SrcPos np = t_.cur().pos;
        auto name = std::make_unique<NameExpr>(t_.identifier());
        name->pos = np;
        t_.expectOp("=", cerr::ExpectedEquals);
        ExprPtr value = expressions_.expression();
        // The error points at the value, not at the name or the Const keyword.
        if (!isConstant(*value)) throw CompileError{cerr::ExpectedLiteral, value->pos, {}};
        s->items.emplace_back(std::move(name), std::move(value));
    });
    return s;
}

// Unlike Dim, the bounds here are full expressions and the parentheses are required. Preserve
// applies to every variable in the list.
StmtPtr StatementParser::redimStatement(SrcPos pos) {
    t_.next();
    auto s = make<ReDimStmt>(pos);
    if (t_.kw("preserve")) {
        s->preserve = true;
        t_.next();
    }
    t_.commaSeparated([&] {
        ReDimStmt::Var v;
        const SrcPos np = t_.cur().pos;
        v.target = std::make_unique<NameExpr>(t_.identifier());
        v.target->pos = np;
        t_.expectOp("(", cerr::ExpectedLParen);
        t_.commaSeparated([&] {
            v.dims.push_back(expressions_.expression());
        });
        t_.expectOp(")", cerr::ExpectedRParen);
        s->vars.push_back(std::move(v));
    });
    return s;
}

StmtPtr StatementParser::eraseStatement(SrcPos pos) {
    t_.next();
    auto s = make<EraseStmt>(pos);
    for (;;) {
        s->targets.push_back(std::make_unique<NameExpr>(t_.identifier()));
        // Each target gets the Erase statement's position rather than its own.
        s->targets.back()->pos = pos;
        if (!t_.op(",")) break;
        t_.next();
    }
    return s;
}

StmtPtr StatementParser::ifStatement(SrcPos pos) {
    t_.next();
    auto s = make<IfStmt>(pos);
    ExprPtr cond = expressions_.expression();
    t_.expectKw("then", cerr::ExpectedThen);
    // The one-line form is chosen when Then is followed by anything but a real line break. A colon
    // right after Then counts as one-line. A trailing «End If» on that line is consumed when
    // present but is not required.
    if (t_.cur().kind != Tok::Newline || t_.cur().colon) {
        // One-line form.
        if (t_.cur().kind == Tok::Newline) t_.next();
        Block body = lineBlock();
        s->branches.emplace_back(std::move(cond), std::move(body));
        if (t_.kw("else")) {
            t_.next();
            s->elseBlock = lineBlock();
        }
        if (t_.kw("end") && TokenCursor::isKw(t_.peek(), "if")) {
            t_.next();
            t_.next();
        }
        return s;
    }
    t_.endOfStatement();
    Block body = block({"elseif", "else", "end"});
    s->branches.emplace_back(std::move(cond), std::move(body));
    for (;;) {
        if (t_.kw("elseif")) {
            t_.next();
            ExprPtr c = expressions_.expression();
            t_.expectKw("then", cerr::ExpectedThen);
            // «ElseIf c Then x = 1» takes that one statement and then keeps collecting following
            // lines into the same branch until the next ElseIf, Else or End.
            if (t_.cur().kind == Tok::Newline && !t_.cur().colon) {
                t_.endOfStatement();
                Block b = block({"elseif", "else", "end"});
                s->branches.emplace_back(std::move(c), std::move(b));
            } else {
                if (t_.cur().kind == Tok::Newline) t_.next();
                Block b;
                if (auto st = statement()) b.push_back(std::move(st));
                t_.endOfStatementInBlock();
                Block rest = block({"elseif", "else", "end"});
                for (auto& r : rest)
                    b.push_back(std::move(r));
                s->branches.emplace_back(std::move(c), std::move(b));
            }
            continue;
        }
        if (t_.kw("else")) {
            t_.next();
            if (t_.cur().kind == Tok::Newline) t_.next();
            s->elseBlock = block({"end"});
            // After the Else block only End may follow. A second Else or an ElseIf there fails
            // with ExpectedEnd.
            if (!t_.kw("end")) t_.fail(cerr::ExpectedEnd);
        }
        break;
    }
    t_.expectKw("end", cerr::ExpectedEnd);
    t_.expectKw("if", cerr::ExpectedIf);
    return s;
}

StmtPtr StatementParser::selectStatement(SrcPos pos) {
    t_.next();
    t_.expectKw("case", cerr::ExpectedCase);
    auto s = make<SelectStmt>(pos);
    s->selector = expressions_.expression();
    t_.endOfStatement();
    t_.skipNewlines();
    // Case Else ends the list of cases. Any keyword other than Case after a body ends the loop,
    // and End Select is then required. Case values are plain comma-separated expressions.
    while (t_.kw("case")) {
        t_.next();
        if (t_.kw("else")) {
            t_.next();
            if (t_.cur().kind == Tok::Newline) t_.next();
            s->elseBlock = block({"end", "case"});
            break;
        }
        SelectStmt::Case c;
        t_.commaSeparated([&] {
            c.values.push_back(expressions_.expression());
        });
        // The first statement may follow the values on the same line («Case 1 x = 2»).
        if (t_.cur().kind == Tok::Newline) t_.next();
        c.body = block({"end", "case"});
        s->cases.push_back(std::move(c));
    }
    t_.skipNewlines();
    t_.expectKw("end", cerr::ExpectedEnd);
    t_.expectKw("select", cerr::ExpectedSelect);
    return s;
}

StmtPtr StatementParser::forStatement(SrcPos pos) {
    t_.next();
    if (t_.kw("each")) {
        t_.next();
        auto s = make<ForEachStmt>(pos);
        const SrcPos np = t_.cur().pos;
        s->element = std::make_unique<NameExpr>(t_.identifier());
        s->element->pos = np;
        t_.expectKw("in", cerr::ExpectedIn);
        s->group = expressions_.expression();
        t_.endOfStatement();
        // forDepth_ is raised only while the body is parsed, so Exit For is accepted inside it and
        // rejected once Next is reached.
        ++forDepth_;
        s->body = block({"next"});
        --forDepth_;
        t_.expectKw("next", cerr::ExpectedNext);
        return s;
    }
    auto s = make<ForStmt>(pos);
    const SrcPos np = t_.cur().pos;
    // The counter must be a non-reserved identifier, checked before identifier() consumes it.
    if (t_.cur().kind != Tok::Ident || isReservedWord(t_.cur().lower)) t_.fail(cerr::InvalidForVariable);
    s->counter = std::make_unique<NameExpr>(t_.identifier());
    s->counter->pos = np;
    t_.expectOp("=", cerr::ExpectedEquals);
    s->from = expressions_.expression();
    t_.expectKw("to", cerr::ExpectedTo);
    s->to = expressions_.expression();
    if (t_.kw("step")) {
        t_.next();
        s->step = expressions_.expression();
    }
    t_.endOfStatement();
    ++forDepth_;
    s->body = block({"next"});
    --forDepth_;
    t_.expectKw("next", cerr::ExpectedNext);
    // Next may repeat the counter's name. A different name, as in «For i = 1 To 3 … Next j», fails
    // with InvalidForVariable.
    if (t_.cur().kind == Tok::Ident && !isReservedWord(t_.cur().lower)) {
        if (t_.cur().lower != static_cast<NameExpr&>(*s->counter).lower) t_.fail(cerr::InvalidForVariable);
        t_.next();
    }
    return s;
}

StmtPtr StatementParser::doStatement(SrcPos pos) {
    t_.next();
    auto s = make<DoStmt>(pos);
    // The condition may sit after Do or after Loop, but not both. «Do While a … Loop Until b»
    // fails at Until with ExpectedEndOfStatement. testAtEnd marks the bottom form.
    if (t_.kw("while") || t_.kw("until")) {
        s->until = t_.kw("until");
        t_.next();
        s->cond = expressions_.expression();
    }
    t_.endOfStatement();
    ++doDepth_;
    s->body = block({"loop"});
    --doDepth_;
    t_.expectKw("loop", cerr::ExpectedLoop);
    if (t_.kw("while") || t_.kw("until")) {
        if (s->cond) t_.fail(cerr::ExpectedEndOfStatement);
        s->until = t_.kw("until");
        s->testAtEnd = true;
        t_.next();
        s->cond = expressions_.expression();
    }
    return s;
}

// While…Wend becomes a DoStmt flagged whileWend. doDepth_ is not raised, so Exit Do inside it is
// accepted only within an enclosing Do.
StmtPtr StatementParser::whileStatement(SrcPos pos) {
    t_.next();
    auto s = make<DoStmt>(pos);
    s->cond = expressions_.expression();
    s->whileWend = true;
    t_.endOfStatement();
    s->body = block({"wend"});
    t_.expectKw("wend", cerr::ExpectedWend);
    return s;
}

// Each Exit kind is checked against the current context. Do and For need the matching depth above
// zero. Exit Function and Exit Sub need that kind of procedure. Exit Property is accepted in any
// procedure that is neither a Sub nor a Function.
StmtPtr StatementParser::exitStatement() {
    t_.next();
    Flow flow = Flow::Normal;
    if (t_.kw("do")) {
        if (!doDepth_) t_.fail(cerr::InvalidExit);
        flow = Flow::ExitDo;
    } else if (t_.kw("for")) {
        if (!forDepth_) t_.fail(cerr::InvalidExit);
        flow = Flow::ExitFor;
    } else if (t_.kw("function")) {
        if (!proc_ || proc_->kind != Procedure::Kind::Function) t_.fail(cerr::InvalidExit);
        flow = Flow::ExitProc;
    } else if (t_.kw("sub")) {
        if (!proc_ || proc_->kind != Procedure::Kind::Sub) t_.fail(cerr::InvalidExit);
        flow = Flow::ExitProc;
    } else if (t_.kw("property")) {
        if (!proc_ || proc_->kind == Procedure::Kind::Sub || proc_->kind == Procedure::Kind::Function)
            t_.fail(cerr::InvalidExit);
        flow = Flow::ExitProc;
    } else {
        t_.fail(cerr::Syntax);
    }
    t_.next();
    return std::make_unique<ExitStmt>(flow);
}

StmtPtr StatementParser::withStatement(SrcPos pos) {
    t_.next();
    auto s = make<WithStmt>(pos);
    // The object expression is stored as written, and the body runs to End, which must be followed
    // by With.
    s->object = expressions_.expression();
    t_.endOfStatement();
    s->body = block({"end"});
    t_.expectKw("end", cerr::ExpectedEnd);
    t_.expectKw("with", cerr::ExpectedWith);
    return s;
}

StmtPtr StatementParser::onErrorStatement(SrcPos pos) {
    t_.next();
    t_.expectKw("error", cerr::Syntax);
    auto s = make<OnErrorStmt>(pos);
    if (t_.kw("resume")) {
        t_.next();
        t_.expectKw("next", cerr::Syntax);
        s->resumeNext = true;
    } else if (t_.kw("goto")) {
        t_.next();
        // Only «On Error Goto 0» is accepted: a number token whose value is zero. It leaves
        // resumeNext false, while «On Error Resume Next» sets it.
        if (t_.cur().kind != Tok::Number || t_.cur().value.toDouble() != 0) t_.fail(cerr::Syntax);
        t_.next();
    } else {
        t_.fail(cerr::Syntax);
    }
    return s;
}

StmtPtr StatementParser::randomizeStatement(SrcPos pos) {
    t_.next();
    auto s = make<RandomizeStmt>(pos);
    // The seed is optional. Without one, seed stays empty and the statement ends right after
    // Randomize.
    if (!t_.atStatementEnd()) s->seed = expressions_.expression();
    return s;
}

} // namespace kx::vbs
