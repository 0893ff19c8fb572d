#pragma once
// The twenty buttons of a function board as logic: where each goes, what it
// says, what a click on it does and what its menu offers. The widget draws
// what these functions decide.

#include "core/script/Board.h"

#include <QString>
#include <array>

namespace kx {

struct TButtonRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TButtonRect&) const = default;
};

inline constexpr int FuncColumns = 4, FuncRows = 5;
// Space between buttons, in pixels.
inline constexpr int FuncButtonGap = 6;

// The buttons of slots 1..20 (index 0..19) in a parent of this size: four
// columns, five rows, the cell sizes rounded half to even.
std::array<TButtonRect, TInnerFB::SlotCount> FuncButtonGrid(int parentWidth, int parentHeight);

// What a button says: the function's name, or nothing for an empty slot.
QString FuncButtonCaption(const tFn& fn);
// The caption is underlined when the function must be called with its board's name.
inline bool FuncButtonUnderlined(const tFn& fn) {
    return fn.Defined && fn.FullSyntax;
}
// "Name(a,b)" for a defined slot, empty otherwise.
QString FuncSignature(const tFn& fn);
// The button's hint: the help's first line and the signature, then the whole help.
QString FuncButtonHint(const tFn& fn);

// What a mouse release on a button does.
enum class TButtonAction { Nothing, Insert, Menu };
TButtonAction FuncButtonAction(bool leftButton, bool shift, bool defined);
// A press that starts a drag: the left button with Shift on a defined slot.
inline bool FuncButtonStartsDrag(bool leftButton, bool shift, bool defined) {
    return leftButton && shift && defined;
}

// The button menu's four items as they show for one slot.
struct TMenuItem {
    QString Caption;
    bool Visible = true;
    bool Enabled = true;
    bool operator==(const TMenuItem&) const = default;
};
struct TFuncMenu {
    TMenuItem MiniHelp, Hyperlink, Edit, Delete;
};
inline const QString MenuMiniHelp = QStringLiteral("MiniHelp...");
inline const QString MenuHyperlink = QStringLiteral("Hyperlink...");
inline const QString MenuEdit = QStringLiteral("Edit...");
inline const QString MenuDelete = QStringLiteral("Delete");
inline const QString MenuDefine = QStringLiteral("Define...");
inline const QString MenuCopyState = QStringLiteral("Copy the state in func...");

// `vbscript`: the board's language; `singleExpression`: the workspace shows
// one expression (a function can then be made from its state).
TFuncMenu FuncButtonMenu(const tFn& fn, bool vbscript, bool singleExpression);

} // namespace kx
