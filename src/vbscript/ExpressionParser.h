#pragma once

#include "Ast.h"
#include "TokenCursor.h"

namespace kx::vbs {

// Parses expressions: binary operators by precedence climbing over one table,
// the prefix operators, and primaries with their «.name» and «(args)» chains.
class ExpressionParser {
public:
    explicit ExpressionParser(TokenCursor& tokens)
        : t_(tokens) {}

    ExprPtr expression();
    // A primary with its chain of ".name" and "(args)". At statement level
    // `stopAt` ends the chain before the given token (the argument group of a
    // call without parentheses) and `lastParen` tells where the last group began.
    ExprPtr postfix(size_t* lastParen = nullptr, size_t stopAt = 0);

    // «Me» is valid only inside a class.
    void setInClass(bool inClass) { inClass_ = inClass; }
    bool inClass() const { return inClass_; }

private:
    TokenCursor& t_;
    bool inClass_ = false;

    ExprPtr binary(int minLevel);
    ExprPtr operand(int minLevel);
    ExprPtr notExpr();
    ExprPtr unaryExpr();
    ExprPtr primary();
    std::vector<ExprPtr> argumentList();
};

} // namespace kx::vbs
