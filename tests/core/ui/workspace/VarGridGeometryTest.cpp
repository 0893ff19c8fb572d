// The grid of variables in pixels, over a list of variables without an engine.
#include "core/ui/workspace/VarGridGeometry.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

class VarGridGeometryTest : public ::testing::Test {
protected:
    VarGridGeometryTest()
        : options(QString()) {
        env.options = &options;
    }
    // The grid's widget measured `gridWidth` pixels for variables `varWidth` wide.
    void widthIs(int gridWidth, int varWidth = 274) {
        vars.SetRoom(VarGridGeometry::RoomFor(gridWidth, varWidth));
        vars.ArrangeVars();
    }

    TOptions options;
    TWorkspaceEnv env;
    TVars vars{env};
};

TEST_F(VarGridGeometryTest, AutomaticPilesFollowTheWidth) {
    widthIs(274 * 3);
    EXPECT_EQ(vars.Piles(), 3);
    widthIs(100);
    EXPECT_EQ(vars.Piles(), 1);
    widthIs(5000);
    EXPECT_EQ(vars.Piles(), 5);
    vars.SetAutoPiles(false);
    vars.SetPiles(4);
    widthIs(450); // four do not fit, three do
    EXPECT_EQ(vars.Piles(), 3);
    EXPECT_EQ(VarGridGeometry::VarWidth(10), 150);
    EXPECT_EQ(VarGridGeometry::VarWidth(900), 500);
}

TEST_F(VarGridGeometryTest, TheGridIsAsTallAsItsRows) {
    options.incrsVars = false;
    vars.SetAutoPiles(false);
    vars.SetPiles(2);
    for (const char* name : {"a", "b", "c"})
        vars.AddVar(QString::fromLatin1(name), QStringLiteral("1"));
    vars.ArrangeVars();
    ASSERT_EQ(vars.Rows(), 2);
    EXPECT_EQ(VarGridGeometry::GridHeight(vars.Rows()), 2 * 37 + 4);
    EXPECT_EQ(VarGridGeometry::RoomFor(0, 274).automatic, 0); // not measured yet: no limit
}

} // namespace
} // namespace kx
