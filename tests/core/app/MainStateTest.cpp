#include "core/app/MainState.h"

#include "core/options/Options.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {
struct MainStateFixture : ::testing::Test {
    TOptions options{QStringLiteral("/nonexistent/Korvax.ini")};
    TMainState state{options};
};
} // namespace

TEST_F(MainStateFixture, CtrlSuspendsCalculationUntilReleased) {
    ASSERT_EQ(state.calcMode(), TMainState::cmAutomatic);
    state.CtrlPressed();
    EXPECT_EQ(state.calcMode(), TMainState::cmManual);
    EXPECT_TRUE(state.suspended());
    state.CtrlPressed(); // auto-repeat keeps the remembered mode
    EXPECT_TRUE(state.ModifiersReleased());
    EXPECT_EQ(state.calcMode(), TMainState::cmAutomatic);
    EXPECT_FALSE(state.ModifiersReleased());

    state.SetCalcMode(TMainState::cmManual);
    state.CtrlPressed();
    EXPECT_FALSE(state.suspended());
}

TEST_F(MainStateFixture, ProgramViewLeavesAutomaticOnlyWhenTheOptionAsks) {
    options.manualProgram = false;
    EXPECT_FALSE(state.SetView(TMainState::vProgram));
    EXPECT_EQ(state.calcMode(), TMainState::cmAutomatic);
    state.SetView(TMainState::vExpression);
    options.manualProgram = true;
    EXPECT_TRUE(state.SetView(TMainState::vProgram));
    EXPECT_EQ(state.calcMode(), TMainState::cmSemiauto);
    EXPECT_EQ(state.CalcModePanel(), QStringLiteral("semi"));
}

TEST_F(MainStateFixture, SwitchingIntoAutomaticAsksForACalculation) {
    EXPECT_FALSE(state.SetCalcMode(TMainState::cmAutomatic));
    EXPECT_FALSE(state.SetCalcMode(TMainState::cmManual));
    EXPECT_TRUE(state.SetCalcMode(TMainState::cmAutomatic));
}

TEST_F(MainStateFixture, PanelsAndNames) {
    state.SetDegrees(true);
    state.SetExprMode(TMainState::emEquations, 9);
    EXPECT_EQ(state.AnglePanel(), QStringLiteral("deg"));
    EXPECT_EQ(state.ExprModePanel(), QStringLiteral("equats"));
    EXPECT_EQ(state.equations(), 6);
    EXPECT_EQ(TMainState::CalcModeOfName(QStringLiteral("semiauto")), TMainState::cmSemiauto);
    EXPECT_EQ(TMainState::ViewOfName(QStringLiteral("bogus")), TMainState::vExpression);
    EXPECT_EQ(TMainState::ExprModeName(TMainState::emParametric), QStringLiteral("Parametric"));
}
