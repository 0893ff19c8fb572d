#pragma once

#include "DeclarationParser.h"
#include "ExpressionParser.h"

#include <initializer_list>

namespace kx::vbs {

struct ParsedText;

// Parses a text as statements: blocks, each statement form, and the
// procedures and classes it declares (through its declaration parser).
class StatementParser {
public:
    StatementParser(TokenCursor& tokens, ExpressionParser& expressions, std::shared_ptr<const Source> source)
        : t_(tokens)
        , expressions_(expressions)
        , declarations_(tokens, *this, expressions, std::move(source)) {}

    // The whole text: Option Explicit, statements, procedures and classes.
    ParsedText text();
    // The statements of a procedure, up to its End.
    Block procedureBody(Procedure& proc);

private:
    TokenCursor& t_;
    ExpressionParser& expressions_;
    DeclarationParser declarations_;
    ParsedText* out_ = nullptr;
    Procedure* proc_ = nullptr; // the procedure being parsed
    int doDepth_ = 0, forDepth_ = 0;

    bool atBlockEnd(std::initializer_list<const char*> stops) const;
    Block block(std::initializer_list<const char*> stops);
    // Statements of a one-line If: separated by ':' up to the line end or Else.
    Block lineBlock();
    StmtPtr statement();
    StmtPtr assignmentOrCall(SrcPos pos);
    StmtPtr setStatement(SrcPos pos);
    StmtPtr callStatement(SrcPos pos);
    StmtPtr dimStatement(SrcPos pos);
    StmtPtr constStatement(SrcPos pos);
    StmtPtr redimStatement(SrcPos pos);
    StmtPtr eraseStatement(SrcPos pos);
    StmtPtr ifStatement(SrcPos pos);
    StmtPtr selectStatement(SrcPos pos);
    StmtPtr forStatement(SrcPos pos);
    StmtPtr doStatement(SrcPos pos);
    StmtPtr whileStatement(SrcPos pos);
    StmtPtr exitStatement();
    StmtPtr withStatement(SrcPos pos);
    StmtPtr onErrorStatement(SrcPos pos);
    StmtPtr randomizeStatement(SrcPos pos);
};

} // namespace kx::vbs
