#pragma once

#include "Ast.h"

namespace kx::vbs {

// What a text declares and runs, before its names are resolved.
struct ParsedText {
    Block body;
    ExprPtr expression;
    std::vector<ProcPtr> procedures;
    std::vector<ClassPtr> classes;
    bool optionExplicit = false;
};

// Parses a whole text as statements (with procedures and classes) or as one
// expression. Throws CompileError.
ParsedText parseStatements(const QString& text, std::shared_ptr<const Source> source);
ParsedText parseExpression(const QString& text, std::shared_ptr<const Source> source);

} // namespace kx::vbs
