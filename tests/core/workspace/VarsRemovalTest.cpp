// Who shows variables learns that one left the list before it is freed, by
// an id that no later variable gets.
#include "core/workspace/variables/Variables.h"

#include <gtest/gtest.h>
#include <set>

namespace kx {
namespace {

class VarsRemovalTest : public ::testing::Test {
protected:
    VarsRemovalTest()
        : options(QString()) {
        env.options = &options;
    }

    TOptions options;
    TWorkspaceEnv env; // no script host: the list alone
    TVars vars{env};
};

TEST_F(VarsRemovalTest, IdsAreNeverGivenTwice) {
    std::set<TVarId> seen;
    for (int round = 0; round < 20; ++round) {
        TPmt* v = vars.AddVar(QStringLiteral("v%1").arg(round), QStringLiteral("1"));
        EXPECT_TRUE(seen.insert(v->Id()).second) << "id " << v->Id() << " given twice";
        EXPECT_EQ(v->FrameName(), QStringLiteral("Pmt%1").arg(v->Id()));
        // Freed at once, so the allocator may hand its memory to the next one.
        ASSERT_TRUE(vars.DeleteVar(vars.IndexOf(v)));
    }
}

TEST_F(VarsRemovalTest, ListenersHearOfEveryRemovalWhileTheVariableStillExists) {
    std::vector<std::pair<TVarId, QString>> heard;
    auto handle = vars.ListenForRemoval([&](const TPmt& v) { heard.emplace_back(v.Id(), v.Name()); });
    TPmt* a = vars.AddVar(QStringLiteral("a"), QStringLiteral("1"));
    TPmt* b = vars.AddVar(QStringLiteral("b"), QStringLiteral("2"));
    const TVarId idA = a->Id(), idB = b->Id();

    ASSERT_TRUE(vars.DeleteVar(vars.IndexOf(a)));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(idA, QStringLiteral("a")));

    // A protected variable stays, and nobody hears of it.
    b->SetProtect(true);
    EXPECT_FALSE(vars.DeleteVar(vars.IndexOf(b)));
    EXPECT_EQ(heard.size(), 1u);

    // Surplus empty rows dropped by the arrangement are removals too.
    options.incrsVars = false; // the grid does not keep the rows it grew
    for (int i = 0; i < 6; ++i)
        vars.AddVar(QString(), QString());
    heard.clear();
    vars.ArrangeVars();
    EXPECT_GT(heard.size(), 0u);
    std::set<TVarId> remaining;
    for (int i = 0; i < vars.Count(); ++i)
        remaining.insert(vars.Var(i)->Id());
    for (const auto& [id, name] : heard) {
        EXPECT_EQ(remaining.count(id), 0u) << "heard of " << id << " but it is still listed";
        EXPECT_NE(id, idB);
    }
}

TEST_F(VarsRemovalTest, ADroppedHandleIsNotCalledAndMayOutliveTheList) {
    int calls = 0;
    auto kept = vars.ListenForRemoval([&](const TPmt&) { ++calls; });
    {
        auto dropped = vars.ListenForRemoval([&](const TPmt&) { calls += 100; });
    }
    vars.AddVar(QStringLiteral("x"), QStringLiteral("1"));
    ASSERT_TRUE(vars.DeleteVar(0));
    EXPECT_EQ(calls, 1);

    std::shared_ptr<TVars::RemovalListener> outliving;
    {
        TVars shortLived(env);
        outliving = shortLived.ListenForRemoval([&](const TPmt&) { ++calls; });
    }
    EXPECT_TRUE(outliving); // still safe to hold and to drop
    outliving.reset();
}

} // namespace
} // namespace kx
