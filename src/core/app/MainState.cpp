/*
 * Holds the main window's view, calculation mode and expression mode, and the rules that tie them
 * together. Entering Program view may drop Automatic to Semiauto. Holding Ctrl suspends
 * calculation by switching to Manual until the modifiers are released. The rest maps each enum to
 * its status-panel abbreviation, and to its stored name and back, with a fallback for unknown
 * names.
 */
#include "MainState.h"

#include "core/options/Options.h"
#include "core/text/TextHelpers.h"

#include <QStringList>

namespace kx {

bool TMainState::SetView(View view) {
    view_ = view;
    // True only when Program view pulled Automatic down to Semiauto because manualProgram is set;
    // the view changes either way.
    if (view == vProgram && calcMode_ == TCalcMode::Automatic && options_.manualProgram) {
        calcMode_ = TCalcMode::Semiauto;
        return true;
    }
    return false;
}

bool TMainState::SetCalcMode(TCalcMode mode) {
    // True only on a change into Automatic: Semiauto to Automatic, not Automatic to Automatic. Any
    // new mode also ends a Ctrl suspension, so a later ModifiersReleased restores nothing.
    const bool becomesAutomatic = mode == TCalcMode::Automatic && calcMode_ != TCalcMode::Automatic;
    calcMode_ = mode;
    suspended_ = false;
    return becomesAutomatic;
}

void TMainState::CtrlPressed() {
    // A second press while suspended keeps the first remembered mode; Manual has nothing to
    // suspend.
    if (suspended_ || calcMode_ == TCalcMode::Manual) return;
    remembered_ = calcMode_;
    calcMode_ = TCalcMode::Manual;
    suspended_ = true;
}

bool TMainState::ModifiersReleased() {
    if (!suspended_) return false;
    calcMode_ = remembered_;
    suspended_ = false;
    return true;
}

void TMainState::SetExprMode(ExprMode mode, int equations) {
    exprMode_ = mode;
    // The count changes only in Equations mode and is held to 2..6: 8 becomes 6 and 1 becomes 2.
    if (mode == emEquations) equations_ = std::clamp(equations, 2, 6);
}

QString TMainState::AnglePanel() const {
    return degrees_ ? QStringLiteral("deg") : QStringLiteral("rad");
}

QString TMainState::ExprModePanel() const {
    static const QStringList names = {QStringLiteral("explit"), QStringLiteral("param"),
                                      QStringLiteral("equats")};
    return names[exprMode_];
}

QString TMainState::CalcModePanel() const {
    static const QStringList names = {QStringLiteral("manl"), QStringLiteral("semi"), QStringLiteral("auto")};
    return names[CalcModeNumber(calcMode_)];
}

namespace {
// The position in names becomes the enum value, so the lists must follow the enums' order; a name
// not found gives fallback.
template <class E> E ofName(const QString& name, const QStringList& names, E fallback) {
    const int i = IndexOfText(name, names);
    return i < 0 ? fallback : E(i);
}
const QStringList kViews = {QStringLiteral("Expression"), QStringLiteral("Reduced"),
                            QStringLiteral("Program")};
const QStringList kCalcModes = {QStringLiteral("Manual"), QStringLiteral("Semiauto"),
                                QStringLiteral("Automatic")};
const QStringList kExprModes = {QStringLiteral("Explicit"), QStringLiteral("Parametric"),
                                QStringLiteral("Equations")};
} // namespace

QString TMainState::ViewName(View view) {
    return kViews[view];
}
TMainState::View TMainState::ViewOfName(const QString& name) {
    return ofName(name, kViews, vExpression);
}
QString TMainState::CalcModeName(TCalcMode mode) {
    return kCalcModes[CalcModeNumber(mode)];
}
TCalcMode TMainState::CalcModeOfName(const QString& name) {
    const int i = IndexOfText(name, kCalcModes);
    // An unknown name gives Automatic, and the found position goes through CalcModeOfNumber rather
    // than a plain cast.
    return i < 0 ? TCalcMode::Automatic : CalcModeOfNumber(i);
}
QString TMainState::ExprModeName(ExprMode mode) {
    return kExprModes[mode];
}
TMainState::ExprMode TMainState::ExprModeOfName(const QString& name) {
    return ofName(name, kExprModes, emExplicit);
}

} // namespace kx
