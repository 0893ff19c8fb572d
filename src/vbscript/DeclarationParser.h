#pragma once

#include "Ast.h"
#include "TokenCursor.h"

namespace kx::vbs {

class ExpressionParser;
class StatementParser;
struct ParsedText;

// Parses what a text declares: procedures (Sub, Function, Property) with
// their parameters, and classes with their fields and members. Bodies are
// the statement parser's.
class DeclarationParser {
public:
    DeclarationParser(TokenCursor& tokens, StatementParser& statements, ExpressionParser& expressions,
                      std::shared_ptr<const Source> source)
        : t_(tokens)
        , statements_(statements)
        , expressions_(expressions)
        , source_(std::move(source)) {}

    // A procedure or class at the top of a text, added to `out`; false (and
    // nothing read) when the statement there is none.
    bool topLevel(ParsedText& out);
    // A procedure declared inside a block: still a global procedure.
    ProcPtr nestedProcedure();
    // "Property" declares a property only before Get, Let or Set; elsewhere it is a name.
    bool atPropertyDeclaration() const;
    bool atProcedureDeclaration() const;

private:
    TokenCursor& t_;
    StatementParser& statements_;
    ExpressionParser& expressions_;
    std::shared_ptr<const Source> source_;

    ProcPtr procedure(bool isDefault, ClassDef* cls);
    std::vector<Param> parameters();
    ClassPtr classDefinition();
    void methodMember(ClassDef& cls, ProcPtr proc, bool isPublic, bool isDefault);
    void fieldMembers(ClassDef& cls, bool isPublic);
};

} // namespace kx::vbs
