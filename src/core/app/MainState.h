#pragma once

#include "core/values/CalcMode.h"

#include <QString>

namespace kx {

class TOptions;

// The main window's modes, apart from the widgets that show them: the view,
// the calculation mode (with Ctrl suspending it), degrees, the expression
// mode with its number of equations, and the status panels' texts.
class TMainState {
public:
    enum View { vExpression = 0, vReduced = 1, vProgram = 2 };
    enum ExprMode { emExplicit = 0, emParametric = 1, emEquations = 2 };

    explicit TMainState(const TOptions& options)
        : options_(options) {}

    View view() const { return view_; }
    // Entering Program view in Automatic mode switches to Semiautomatic when
    // "ManualProgram" is on. Returns whether the calculation mode changed.
    bool SetView(View view);

    TCalcMode calcMode() const { return calcMode_; }
    // True when the new mode is Automatic and was not: the caller calculates at once.
    bool SetCalcMode(TCalcMode mode);

    // Holding Ctrl suspends calculation: the mode becomes Manual until all
    // modifiers are released, then the remembered mode comes back.
    void CtrlPressed();
    // Returns true when a suspended mode was restored.
    bool ModifiersReleased();
    bool suspended() const { return suspended_; }

    bool degrees() const { return degrees_; }
    void SetDegrees(bool on) { degrees_ = on; }

    ExprMode exprMode() const { return exprMode_; }
    int equations() const { return equations_; }
    // Equations take 2 to 6 lines.
    void SetExprMode(ExprMode mode, int equations = 2);

    // The status panels 1-3: "deg"/"rad", "explit"/"param"/"equats", "manl"/"semi"/"auto".
    QString AnglePanel() const;
    QString ExprModePanel() const;
    QString CalcModePanel() const;

    // The names the options file keeps the modes under.
    static QString ViewName(View view);
    static View ViewOfName(const QString& name);
    static QString CalcModeName(TCalcMode mode);
    static TCalcMode CalcModeOfName(const QString& name);
    static QString ExprModeName(ExprMode mode);
    static ExprMode ExprModeOfName(const QString& name);

private:
    const TOptions& options_;
    View view_ = vExpression;
    TCalcMode calcMode_ = TCalcMode::Automatic;
    TCalcMode remembered_ = TCalcMode::Automatic;
    bool suspended_ = false;
    bool degrees_ = false;
    ExprMode exprMode_ = emExplicit;
    int equations_ = 2;
};

} // namespace kx
