#include "boards/insertion/CalcSpotPort.h"

#include "core/text/TextHelpers.h"
#include "core/workspace/CalcSpot.h"

namespace kx {

namespace {

// A one-line field's text and caret; the caret is negative when the item's
// other field (a name or a result) has it.
TInsertField oneLine(TInsertFieldKind kind, const ICalcItem& item) {
    TInsertField f;
    f.kind = kind;
    f.text = item.GetText();
    f.caret = item.GetSelPos() - 1;
    f.selLength = std::max(0, item.GetSelLen());
    return f;
}

TInsertField programField(const TTextField& program) {
    TInsertField f;
    f.kind = TInsertFieldKind::Program;
    f.lines = program.Text().split(QLatin1Char('\n'));
    // Unmarked: the row and column of the caret (a marked text carries its mark).
    const QString before = program.Text().left(program.SelStart());
    f.caretRow = int(before.count(QLatin1Char('\n')));
    f.caretColumn = int(before.size() - before.lastIndexOf(QLatin1Char('\n')) - 1);
    f.selLength = program.SelLen();
    return f;
}

// The 1-based position in the text of a row and column.
int positionOf(const QStringList& lines, int row, int column) {
    int pos = 0;
    for (int r = 0; r < row; ++r)
        pos += int(lines[r].size()) + 1;
    return pos + column + 1;
}

} // namespace

std::optional<TInsertField> TCalcSpotPort::ActiveField() {
    program_ = false;
    expr_ = nullptr;
    var_ = nullptr;
    if (spot_.Locked() || !spot_.ActiveItem()) return std::nullopt;
    const int item = spot_.GetActive();
    if (item == 0) {
        if (spot_.Exprs.program.ReadOnly()) return std::nullopt;
        program_ = true;
        return programField(spot_.Exprs.program);
    }
    if (item < 0) {
        TExpr* expr = spot_.Exprs.Expr(-item - 1);
        if (!expr || expr->cbExpr.ReadOnly()) return std::nullopt;
        expr_ = expr;
        return oneLine(TInsertFieldKind::Expression, *expr);
    }
    TPmt* var = spot_.Vars.Var(item - 1);
    if (!var || var->cbValue.ReadOnly()) return std::nullopt;
    var_ = var;
    return oneLine(TInsertFieldKind::Variable, *var);
}

void TCalcSpotPort::WriteBack(const TInsertResult& result) {
    if (expr_) {
        expr_->SetExprText(result.text);
        expr_->SetSelPos(result.caret + 1);
    } else if (var_) {
        TPmt* var = var_;
        var->SetValue(result.text);
        // A variable that is no longer empty moves ahead of the empty ones.
        spot_.ActivateItem(spot_.Vars.IndexOf(var) + 1);
        var->SetSelPos(result.caret + 1);
    } else if (program_) {
        spot_.Exprs.SetProgramText(result.lines.join(QLatin1Char('\n')));
        spot_.Exprs.SetSelPos(positionOf(result.lines, result.row, result.caret));
    }
}

TCalcMode TCalcSpotPort::CalcAutoMode() const {
    return spot_.CalcAutoMode();
}

TWorkspaceState TCalcSpotPort::State() const {
    TWorkspaceState s;
    s.singleExpression = spot_.Exprs.Count() == 1;
    s.programView = spot_.Exprs.ProgramView();
    s.programText = spot_.Exprs.program.PlainText();
    for (int i = 0; i < spot_.Vars.Count(); ++i) {
        const TPmt& v = *spot_.Vars.Var(i);
        const TValueKind kind = v.Status() == vsRange ? vkDouble : ValueKindOf(v.Value());
        s.variables.push_back({v.Name(), kind, v.Units(), v.IsEmptyVar()});
    }
    if (const TExpr* first = spot_.Exprs.Expr(0)) s.firstExpression = RemoveMarks(first->GetText());
    s.hyperlink = spot_.project.hyperlink;
    s.memo = spot_.project.memo;
    return s;
}

} // namespace kx
