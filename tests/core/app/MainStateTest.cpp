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
    ASSERT_EQ(state.calcMode(), TCalcMode::Automatic);
    state.CtrlPressed();
    EXPECT_EQ(state.calcMode(), TCalcMode::Manual);
    EXPECT_TRUE(state.suspended());
    state.CtrlPressed(); // auto-repeat keeps the remembered mode
    EXPECT_TRUE(state.ModifiersReleased());
    EXPECT_EQ(state.calcMode(), TCalcMode::Automatic);
    EXPECT_FALSE(state.ModifiersReleased());

    state.SetCalcMode(TCalcMode::Manual);
    state.CtrlPressed();
    EXPECT_FALSE(state.suspended());
}

TEST_F(MainStateFixture, ProgramViewLeavesAutomaticOnlyWhenTheOptionAsks) {
    options.manualProgram = false;
    EXPECT_FALSE(state.SetView(TMainState::vProgram));
    EXPECT_EQ(state.calcMode(), TCalcMode::Automatic);
    state.SetView(TMainState::vExpression);
    options.manualProgram = true;
    EXPECT_TRUE(state.SetView(TMainState::vProgram));
    EXPECT_EQ(state.calcMode(), TCalcMode::Semiauto);
    EXPECT_EQ(state.CalcModePanel(), QStringLiteral("semi"));
}

TEST_F(MainStateFixture, SwitchingIntoAutomaticAsksForACalculation) {
    EXPECT_FALSE(state.SetCalcMode(TCalcMode::Automatic));
    EXPECT_FALSE(state.SetCalcMode(TCalcMode::Manual));
    EXPECT_TRUE(state.SetCalcMode(TCalcMode::Automatic));
}

TEST_F(MainStateFixture, PanelsAndNames) {
    state.SetDegrees(true);
    state.SetExprMode(TMainState::emEquations, 9);
    EXPECT_EQ(state.AnglePanel(), QStringLiteral("deg"));
    EXPECT_EQ(state.ExprModePanel(), QStringLiteral("equats"));
    EXPECT_EQ(state.equations(), 6);
    EXPECT_EQ(TMainState::CalcModeOfName(QStringLiteral("semiauto")), TCalcMode::Semiauto);
    EXPECT_EQ(TMainState::ViewOfName(QStringLiteral("bogus")), TMainState::vExpression);
    EXPECT_EQ(TMainState::ExprModeName(TMainState::emParametric), QStringLiteral("Parametric"));
}
