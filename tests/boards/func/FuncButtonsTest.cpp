// The button grid's geometry, captions, hints and menu states.
#include "boards/func/FuncButtons.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// Builds a defined function whose parameters get only a name; SetTexts receives empty values for
// the other three texts.
tFn Defined(const QString& name, const QStringList& params, const QString& help = {},
            const QString& link = {}) {
    tFn f;
    f.Defined = true;
    f.FnName = name;
    f.FnHelp = help;
    f.FnHyperlink = link;
    for (const QString& p : params) {
        TFnParam param;
        param.SetTexts(p, {}, {}, {});
        f.Params.push_back(param);
    }
    return f;
}

TEST(FuncButtonGrid, FourColumnsFiveRowsWithCellsRoundedHalfToEven) {
    const struct {
        int width, height;
        int w, h; // button size less the gap
    } cases[] = {
        {100, 100, 19, 14}, {90, 85, 16, 11}, // 90/4 - 6 = 16.5 -> 16
        {94, 87, 18, 11},                     // 94/4 - 6 = 17.5 -> 18; 87/5 - 6 = 11.4 -> 11
        {98, 88, 18, 12},                     // 18.5 -> 18; 11.6 -> 12
        {0, 0, -6, -6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Slot n sits at column (n - 1) % 4 and row (n - 1) / 4. Its rectangle starts one pixel
        // before column times the cell width, and each cell is the rounded size plus the 6-pixel
        // gap. A zero-sized area gives negative sizes, which are not clamped.
        const auto grid = FuncButtonGrid(c.width, c.height);
        EXPECT_EQ(grid[0], (TButtonRect{-1, -1, c.w + 6, c.h + 6}));
        // slot 7: column 2, row 1; slot 20: column 3, row 4
        EXPECT_EQ(grid[6], (TButtonRect{2 * (c.w + 6) - 1, 1 * (c.h + 6) - 1, c.w + 6, c.h + 6}));
        EXPECT_EQ(grid[19], (TButtonRect{3 * (c.w + 6) - 1, 4 * (c.h + 6) - 1, c.w + 6, c.h + 6}));
    }
}

TEST(FuncButtonText, CaptionUnderlineSignatureAndHint) {
    tFn hypot = Defined("Hypot", {"a", "b"}, "Hypotenuse\nof a right triangle");
    EXPECT_EQ(FuncButtonCaption(hypot), "Hypot");
    EXPECT_FALSE(FuncButtonUnderlined(hypot));
    hypot.FullSyntax = true;
    EXPECT_TRUE(FuncButtonUnderlined(hypot));
    EXPECT_EQ(FuncSignature(hypot), "Hypot(a,b)");
    // The hint is "|", the first help line, three spaces, the signature, a newline and then the
    // full help.
    EXPECT_EQ(FuncButtonHint(hypot), "|Hypotenuse   Hypot(a,b)\nHypotenuse\nof a right triangle");
    EXPECT_EQ(FuncSignature(Defined("Pi_", {})), "Pi_()");

    tFn empty = hypot;
    empty.Defined = false;
    EXPECT_EQ(FuncButtonCaption(empty), "");
    EXPECT_FALSE(FuncButtonUnderlined(empty));
    EXPECT_EQ(FuncSignature(empty), "");
    // An undefined slot keeps only the hint's fixed characters and gives empty caption and
    // signature.
    EXPECT_EQ(FuncButtonHint(empty), "|\n");
}

TEST(FuncButtonMenu, ItemsOfDefinedAndEmptySlots) {
    // Each item is kind, visible and enabled in that order, so "hidden" is Edit shown to no one.
    const TMenuItem hidden{MenuEdit, false, true};
    const struct {
        const char* what;
        tFn fn;
        bool vbscript, single;
        // For a defined slot, MiniHelp is enabled only when there is help and Hyperlink only when
        // there is a link. For an empty slot, the first item becomes Define, the second becomes
        // CopyState (enabled only for VBScript with a single expression), Edit is hidden and
        // Delete is invisible.
        TFuncMenu expected;
    } cases[] = {
        {"help and link",
         Defined("F", {"x"}, "help", "https://x"),
         true,
         true,
         {{MenuMiniHelp, true, true},
          {MenuHyperlink, true, true},
          {MenuEdit, true, true},
          {MenuDelete, true, true}}},
        {"neither",
         Defined("F", {"x"}),
         false,
         false,
         {{MenuMiniHelp, true, false},
          {MenuHyperlink, true, false},
          {MenuEdit, true, true},
          {MenuDelete, true, true}}},
        {"empty, VBScript, one expression",
         tFn{},
         true,
         true,
         {{MenuDefine, true, true}, {MenuCopyState, true, true}, hidden, {MenuDelete, false, true}}},
        {"empty, JScript",
         tFn{},
         false,
         true,
         {{MenuDefine, true, true}, {MenuCopyState, true, false}, hidden, {MenuDelete, false, true}}},
        {"empty, several expressions",
         tFn{},
         true,
         false,
         {{MenuDefine, true, true}, {MenuCopyState, true, false}, hidden, {MenuDelete, false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TFuncMenu m = FuncButtonMenu(c.fn, c.vbscript, c.single);
        // Only these four fields are compared, and each is checked as a whole item.
        EXPECT_EQ(m.MiniHelp, c.expected.MiniHelp);
        EXPECT_EQ(m.Hyperlink, c.expected.Hyperlink);
        EXPECT_EQ(m.Edit, c.expected.Edit);
        EXPECT_EQ(m.Delete, c.expected.Delete);
    }
}

TEST(FuncButtonMouse, WhatAPressAndAReleaseDo) {
    // Only the pattern (true, false, true) inserts. (true, false, false) does nothing, and a true
    // second argument or a false first argument opens the menu.
    EXPECT_EQ(FuncButtonAction(true, false, true), TButtonAction::Insert);
    EXPECT_EQ(FuncButtonAction(true, false, false), TButtonAction::Nothing);
    EXPECT_EQ(FuncButtonAction(true, true, false), TButtonAction::Menu);
    EXPECT_EQ(FuncButtonAction(false, false, true), TButtonAction::Menu);
    // A drag starts only when all three arguments are true.
    EXPECT_TRUE(FuncButtonStartsDrag(true, true, true));
    EXPECT_FALSE(FuncButtonStartsDrag(true, true, false));
    EXPECT_FALSE(FuncButtonStartsDrag(true, false, true));
    EXPECT_FALSE(FuncButtonStartsDrag(false, true, true));
}

} // namespace
