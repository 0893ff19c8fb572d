/*
 * Turns one function slot into what its button shows and does: a cell in a four-by-five grid sized
 * from the parent, a caption, a hint built from the help and the signature, the action of a mouse
 * release, and the state of the four menu items. Each function works only from its arguments, so
 * the widget can call them in any order and draw from their results.
 */
#include "FuncButtons.h"

#include "core/text/TextHelpers.h"

#include <cmath>

namespace kx {

namespace {

// Rounds half to the even neighbour, as the button grid's sizes are rounded.
int roundHalfEven(double x) {
    return int(std::nearbyint(x)); // the default rounding mode is to nearest, ties to even
}

} // namespace

std::array<TButtonRect, TInnerFB::SlotCount> FuncButtonGrid(int parentWidth, int parentHeight) {
    // With a parent 400 wide, w is 100 - 6 = 94; with 402 wide, 100.5 - 6 = 94.5 rounds to the
    // even 94.
    const int w = roundHalfEven(parentWidth / double(FuncColumns) - FuncButtonGap);
    const int h = roundHalfEven(parentHeight / double(FuncRows) - FuncButtonGap);
    std::array<TButtonRect, TInnerFB::SlotCount> grid;
    for (int i = 0; i < TInnerFB::SlotCount; ++i) {
        const int c = i % FuncColumns, r = i / FuncColumns;
        // Slots fill row by row, so index 5 is column 1, row 1; each rectangle covers the button
        // plus its gap and starts one pixel left of and above its cell, so neighbouring rectangles
        // touch with no space between them.
        grid[size_t(i)] = {c * (w + FuncButtonGap) - 1, r * (h + FuncButtonGap) - 1, w + FuncButtonGap,
                           h + FuncButtonGap};
    }
    return grid;
}

QString FuncButtonCaption(const tFn& fn) {
    return fn.Defined ? fn.FnName : QString();
}

QString FuncSignature(const tFn& fn) {
    if (!fn.Defined) return {};
    QStringList names;
    for (const TFnParam& p : fn.Params)
        names << p.ParName.trimmed();
    // Parameter names are trimmed and joined without spaces, as in Area(a,b); a function without
    // parameters gives Area().
    return fn.FnName + QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString FuncButtonHint(const tFn& fn) {
    const QString help = fn.Defined ? fn.FnHelp : QString();
    // Part 1 is the help's first line, three spaces and the signature, and part 2 is the whole
    // help; an empty slot gives an empty help and an empty signature.
    QString hint = SetHintPart(1, QString(), FirstLine(help) + QStringLiteral("   ") + FuncSignature(fn));
    return SetHintPart(2, hint, help);
}

TButtonAction FuncButtonAction(bool leftButton, bool shift, bool defined) {
    // A right-button or middle-button release, and any release with Shift, opens the menu even on
    // an empty slot; only a plain left click depends on whether the slot is defined.
    if (!leftButton || shift) return TButtonAction::Menu;
    return defined ? TButtonAction::Insert : TButtonAction::Nothing;
}

TFuncMenu FuncButtonMenu(const tFn& fn, bool vbscript, bool singleExpression) {
    TFuncMenu m;
    if (fn.Defined) {
        m.MiniHelp = {MenuMiniHelp, true, !fn.FnHelp.isEmpty()};
        m.Hyperlink = {MenuHyperlink, true, !fn.FnHyperlink.isEmpty()};
        m.Edit = {MenuEdit, true, true};
        m.Delete = {MenuDelete, true, true};
    } else {
        // An empty slot reuses the first two items as Define... and Copy the state in func...,
        // which is enabled only for a VBScript board whose workspace shows a single expression;
        // Edit and Delete are hidden.
        m.MiniHelp = {MenuDefine, true, true};
        m.Hyperlink = {MenuCopyState, true, vbscript && singleExpression};
        m.Edit = {MenuEdit, false, true};
        m.Delete = {MenuDelete, false, true};
    }
    return m;
}

} // namespace kx
