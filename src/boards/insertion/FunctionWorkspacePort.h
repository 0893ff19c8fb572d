#pragma once
// What function boards need of the workspace: the field that has the caret
// (read, and written back after a call went in), the calculation mode, and
// the state a new function can be made from.

#include "boards/insertion/FunctionInsertion.h"
#include "core/values/CalcMode.h"
#include "core/values/ValueKind.h"

#include <optional>
#include <vector>

namespace kx {

struct TWorkspaceVariable {
    QString name;
    TValueKind kind = vkVoid; // of its current value
    QString units;
    bool empty = true; // neither a name nor a value
};

// The workspace as a new function is made from it.
struct TWorkspaceState {
    bool singleExpression = true;
    bool programView = false;
    QString programText; // the program editor's whole text, without marks
    std::vector<TWorkspaceVariable> variables;
    QString firstExpression; // without marks
    QString hyperlink;
    QString memo;
};

class IFunctionWorkspacePort {
public:
    virtual ~IFunctionWorkspacePort() = default;
    // The field that has the caret; none when no field can take a call.
    virtual std::optional<TInsertField> ActiveField() = 0;
    // Writes an insertion's result into the field ActiveField last gave.
    virtual void WriteBack(const TInsertResult& result) = 0;
    virtual TCalcMode CalcAutoMode() const = 0;
    virtual TWorkspaceState State() const = 0;
};

} // namespace kx
