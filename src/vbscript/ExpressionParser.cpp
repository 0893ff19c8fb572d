#include "ExpressionParser.h"

namespace kx::vbs {

namespace {

// Longest chain of binary operators or of «.name» and «(args)» links.
constexpr int MaxChain = 3000;

enum class Assoc : uint8_t { Left, Right };

struct BinaryOperator {
    QLatin1String token; // lower-cased
    bool word;         // a keyword (And, Mod), not a symbol
    int level;         // higher binds tighter
    Assoc assoc;
    Op op;
};

// The comparisons' level. «Not» is a prefix that may start an operand at this
// level or below: it binds looser than the comparisons and tighter than And.
constexpr int ComparisonLevel = 7;

// Every binary operator of the language, loosest first. The signs bind
// tighter than all of them, «^» included (-3^2 is 9); comparisons associate
// to the left like the rest ((a = b) = c).
constexpr BinaryOperator Operators[] = {
    {QLatin1String("imp"), true, 1, Assoc::Left, Op::Imp},
    {QLatin1String("eqv"), true, 2, Assoc::Left, Op::Eqv},
    {QLatin1String("xor"), true, 3, Assoc::Left, Op::Xor},
    {QLatin1String("or"), true, 4, Assoc::Left, Op::Or},
    {QLatin1String("and"), true, 5, Assoc::Left, Op::And},
    {QLatin1String("="), false, ComparisonLevel, Assoc::Left, Op::Eq},
    {QLatin1String("<>"), false, ComparisonLevel, Assoc::Left, Op::Ne},
    {QLatin1String("<"), false, ComparisonLevel, Assoc::Left, Op::Lt},
    {QLatin1String(">"), false, ComparisonLevel, Assoc::Left, Op::Gt},
    {QLatin1String("<="), false, ComparisonLevel, Assoc::Left, Op::Le},
    {QLatin1String(">="), false, ComparisonLevel, Assoc::Left, Op::Ge},
    {QLatin1String("is"), true, ComparisonLevel, Assoc::Left, Op::Is},
    {QLatin1String("&"), false, 8, Assoc::Left, Op::Concat},
    {QLatin1String("+"), false, 9, Assoc::Left, Op::Add},
    {QLatin1String("-"), false, 9, Assoc::Left, Op::Sub},
    {QLatin1String("mod"), true, 10, Assoc::Left, Op::Mod},
    {QLatin1String("\\"), false, 11, Assoc::Left, Op::IntDiv},
    {QLatin1String("*"), false, 12, Assoc::Left, Op::Mul},
    {QLatin1String("/"), false, 12, Assoc::Left, Op::Div},
    {QLatin1String("^"), false, 13, Assoc::Left, Op::Pow},
};

// The binary operator a token stands for, or nullptr.
const BinaryOperator* binaryOperatorAt(const Token& tok) {
    const bool word = tok.kind == Tok::Ident && !tok.colon;
    if (!word && tok.kind != Tok::Op) return nullptr;
    const QStringView text = tok.lower;
    if (text.isEmpty()) return nullptr;
    for (const BinaryOperator& o : Operators)
        if (o.word == word && o.token.size() == text.size() && o.token.front() == text.front() && o.token == text)
            return &o;
    return nullptr;
}

// Operator chains are built in loops, not recursion; their depth is still
// bounded because running and freeing the tree recurse.
int depthOf(const Expr& e) {
    return e.kind == Expr::Kind::Binary ? static_cast<const BinaryExpr&>(e).depth : 0;
}

bool isStringLiteral(const Expr& e) {
    return e.kind == Expr::Kind::Literal && static_cast<const Literal&>(e).value.isString();
}

ExprPtr makeBinary(const BinaryOperator& o, ExprPtr l, ExprPtr r, SrcPos pos) {
    const int depth = std::max(depthOf(*l), depthOf(*r)) + 1;
    if (depth > MaxChain) throw CompileError{err::OutOfStack, pos, {}};
    const bool comparison = o.level == ComparisonLevel;
    const bool ls = comparison && isStringLiteral(*l);
    const bool rs = comparison && isStringLiteral(*r);
    auto e = std::make_unique<BinaryExpr>(o.op, std::move(l), std::move(r));
    e->pos = pos;
    e->depth = depth;
    // Comparisons of a number with a string literal compare as numbers.
    e->leftLiteralString = ls;
    e->rightLiteralString = rs;
    return e;
}

// «-literal» as one literal, so that -32768 stays an Integer; false when the
// literal keeps its sign operator.
bool foldNegative(Literal& literal) {
    Variant& v = literal.value;
    if (v.type() == VarType::Integer && v.rawInteger() != 0) {
        v = Variant::integer(int16_t(-v.rawInteger()));
        return true;
    }
    if (v.type() == VarType::Long) {
        const int64_t neg = -int64_t(v.rawLong());
        v = neg >= -32768 ? Variant::integer(int16_t(neg)) : Variant(int32_t(neg));
        return true;
    }
    if (v.type() == VarType::Double) {
        v = Variant(-v.rawDouble());
        return true;
    }
    return false;
}

} // namespace

ExprPtr ExpressionParser::expression() {
    TokenCursor::DepthGuard guard(t_);
    return binary(1);
}

// Precedence climbing: an operand, then every operator that binds at least as
// tightly as `minLevel`, each taking as its right operand what binds tighter.
ExprPtr ExpressionParser::binary(int minLevel) {
    ExprPtr left = operand(minLevel);
    while (const BinaryOperator* o = binaryOperatorAt(t_.cur())) {
        if (o->level < minLevel) break;
        const SrcPos pos = t_.cur().pos;
        t_.next();
        ExprPtr right = binary(o->assoc == Assoc::Left ? o->level + 1 : o->level);
        left = makeBinary(*o, std::move(left), std::move(right), pos);
    }
    return left;
}

ExprPtr ExpressionParser::operand(int minLevel) {
    if (minLevel <= ComparisonLevel && t_.kw("not")) return notExpr();
    return unaryExpr();
}

ExprPtr ExpressionParser::notExpr() {
    TokenCursor::DepthGuard guard(t_);
    const SrcPos pos = t_.cur().pos;
    t_.next();
    auto e = std::make_unique<UnaryExpr>(Op::Not, binary(ComparisonLevel));
    e->pos = pos;
    return e;
}

ExprPtr ExpressionParser::unaryExpr() {
    if (!t_.op("-") && !t_.op("+")) return postfix();
    TokenCursor::DepthGuard guard(t_);
    const Op o = t_.op("-") ? Op::Neg : Op::Plus;
    const SrcPos pos = t_.cur().pos;
    t_.next();
    ExprPtr operand = unaryExpr();
    if (o == Op::Neg && operand->kind == Expr::Kind::Literal && foldNegative(static_cast<Literal&>(*operand))) {
        operand->pos = pos;
        return operand;
    }
    auto e = std::make_unique<UnaryExpr>(o, std::move(operand));
    e->pos = pos;
    return e;
}

std::vector<ExprPtr> ExpressionParser::argumentList() {
    // After "(".
    std::vector<ExprPtr> args;
    if (t_.op(")")) {
        t_.next();
        return args;
    }
    for (;;) {
        if (t_.op(",") || t_.op(")")) {
            // A missing argument.
            auto e = std::make_unique<Literal>(Variant::error(int32_t(0x80020004)));
            e->pos = t_.cur().pos;
            args.push_back(std::move(e));
        } else {
            args.push_back(expression());
        }
        if (t_.op(",")) {
            t_.next();
            continue;
        }
        t_.expectOp(")", cerr::ExpectedRParen);
        break;
    }
    return args;
}

ExprPtr ExpressionParser::primary() {
    const Token& tok = t_.cur();
    if (tok.kind == Tok::Number || tok.kind == Tok::String || tok.kind == Tok::Date) {
        auto e = std::make_unique<Literal>(tok.value);
        t_.next();
        return e;
    }
    if (tok.kind == Tok::Op && isWord(tok.lower, QLatin1String("("))) {
        t_.next();
        auto e = std::make_unique<ParenExpr>(expression());
        t_.expectOp(")", cerr::ExpectedRParen);
        return e;
    }
    if (tok.kind == Tok::Op && isWord(tok.lower, QLatin1String("."))) {
        t_.next();
        return std::make_unique<MemberExpr>(nullptr, t_.memberName());
    }
    if (tok.kind != Tok::Ident) t_.fail(cerr::ExpectedExpression);
    if (tok.colon) {
        auto e = std::make_unique<NameExpr>(tok.text.toString());
        t_.next();
        return e;
    }
    const QStringView w = tok.lower;
    ExprPtr e;
    if (isWord(w, QLatin1String("true"))) {
        e = std::make_unique<Literal>(Variant(true));
    } else if (isWord(w, QLatin1String("false"))) {
        e = std::make_unique<Literal>(Variant(false));
    } else if (isWord(w, QLatin1String("empty"))) {
        e = std::make_unique<Literal>(Variant());
    } else if (isWord(w, QLatin1String("null"))) {
        e = std::make_unique<Literal>(Variant::null());
    } else if (isWord(w, QLatin1String("nothing"))) {
        e = std::make_unique<Literal>(Variant::nothing());
    } else if (isWord(w, QLatin1String("new"))) {
        t_.next();
        return std::make_unique<NewExpr>(t_.identifier());
    } else if (isWord(w, QLatin1String("me"))) {
        if (!inClass_) t_.fail(cerr::InvalidMe);
        e = std::make_unique<MeExpr>();
    } else {
        if (isReservedWord(w)) t_.fail(cerr::ExpectedExpression);
        e = std::make_unique<NameExpr>(tok.text.toString());
    }
    t_.next();
    return e;
}

ExprPtr ExpressionParser::postfix(size_t* lastParen, size_t stopAt) {
    TokenCursor::DepthGuard guard(t_);
    const SrcPos pos = t_.cur().pos;
    ExprPtr e = primary();
    e->pos = pos;
    if (e->kind == Expr::Kind::Literal || e->kind == Expr::Kind::New) return e;
    for (int links = 0;; ++links) {
        if (stopAt && t_.position() == stopAt) break;
        if (links > MaxChain) throw CompileError{err::OutOfStack, t_.cur().pos, {}};
        if (t_.op(".") && !t_.cur().spaceBefore) {
            const SrcPos mp = t_.cur().pos;
            t_.next();
            e = std::make_unique<MemberExpr>(std::move(e), t_.memberName());
            e->pos = mp;
            continue;
        }
        if (t_.op("(")) {
            // A parenthesised callee is the callee itself: «(f)(x)», «Call ((s)) (x)».
            while (e->kind == Expr::Kind::Paren)
                e = std::move(static_cast<ParenExpr&>(*e).inner);
            if (lastParen) *lastParen = t_.position();
            const SrcPos cp = t_.cur().pos;
            t_.next();
            e = std::make_unique<CallExpr>(std::move(e), argumentList());
            e->pos = cp;
            continue;
        }
        break;
    }
    if (lastParen && e->kind != Expr::Kind::Call) *lastParen = 0;
    return e;
}

} // namespace kx::vbs
