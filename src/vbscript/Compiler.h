#pragma once

#include "Parser.h"

namespace kx::vbs {

class Runtime;

// Resolves the names of a parsed text: locals to frame frame, globals to the
// runtime's cells, class members to fields and methods, the rest to built-ins.
// Compile errors (Name redefined) are thrown as CompileError.
class Binder {
public:
    Binder(Runtime& rt, Unit& unit, bool optionExplicit)
        : rt(rt)
        , unit(unit)
        , optionExplicit(optionExplicit) {}

    Runtime& rt;
    Unit& unit;
    bool optionExplicit;
    Procedure* proc = nullptr;        // the procedure being bound
    const Procedure* scope = nullptr; // Eval/Execute inside a procedure: its frame (never extended)
    ClassDef* cls = nullptr;

    struct WithTarget {
        int slot = -1;
        GlobalCell* cell = nullptr;
    };
    std::vector<WithTarget> withStack;
    int withCounter = 0;

    void bindName(NameExpr& e);
    // A hidden variable for a With statement.
    WithTarget hiddenVariable();
    // The class member visible to the code being bound, if any.
    ClassMember* classMember(const QString& lower) const;
    const Procedure* activeProcedure() const { return proc ? proc : scope; }
};

// Compiles a parsed text into the unit: creates the cells of its global
// declarations, binds classes, procedures and statements.
void compileUnit(Runtime& rt, Unit& unit, ParsedText& parsed, const Procedure* scope, ClassDef* scopeClass);

} // namespace kx::vbs
