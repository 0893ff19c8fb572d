// Closes asked for while a script or module runs: they wait until the run has
// returned, each happens once, and nothing the run may still use is freed.
#include "boards/groups/DeferredCloses.h"

#include "GroupTestSupport.h"
#include "boards/groups/GroupObject.h"
#include "boards/groups/Groups.h"

using namespace kx;
using namespace kx::test;

namespace {

// Defer returns false when not busy, so the caller closes at once. While busy, every Defer call
// counts for OnDeferred (4 here), but a repeated key keeps its first action and place. That is why
// "b", not "b again", runs first. RunDeferred does nothing while still busy.
TEST(DeferredCloses, CloseAtOnceUnlessARunIsInProgressThenInTheOrderAskedOnce) {
    TDeferredCloses closes;
    bool running = false;
    int deferrals = 0;
    QStringList done;
    closes.Busy = [&] { return running; };
    closes.OnDeferred = [&] { ++deferrals; };
    // Only the addresses serve as keys; the values are never read.
    const int a = 0, b = 0, c = 0;
    EXPECT_FALSE(closes.Defer(&a, [&] { done << "a"; })) << "no run: the caller closes at once";
    EXPECT_FALSE(closes.HasDeferred());
    EXPECT_EQ(deferrals, 0);

    running = true;
    EXPECT_TRUE(closes.Defer(&b, [&] { done << "b"; }));
    EXPECT_TRUE(closes.Defer(&a, [&] { done << "a"; }));
    EXPECT_TRUE(closes.Defer(&b, [&] { done << "b again"; })) << "still waits, once";
    EXPECT_TRUE(closes.Defer(&c, [&] { done << "c"; }));
    EXPECT_EQ(deferrals, 4);
    closes.Forget(&c);
    EXPECT_TRUE(closes.IsDeferred(&a));
    EXPECT_FALSE(closes.IsDeferred(&c));
    closes.RunDeferred();
    EXPECT_TRUE(done.isEmpty()) << "the run is still in progress";

    running = false;
    closes.RunDeferred();
    EXPECT_EQ(done, (QStringList{"b", "a"}));
    EXPECT_FALSE(closes.HasDeferred());
}

// Deferred closes run in order. A close may Forget later ones, and if a close makes Busy true
// again, the remaining ones wait for the next RunDeferred.
TEST(DeferredCloses, ACloseMayForgetTheOnesAfterItAndALaterRunStopsTheRest) {
    TDeferredCloses closes;
    bool running = true;
    QStringList done;
    closes.Busy = [&] { return running; };
    const int group = 0, board = 0, window = 0;
    closes.Defer(&group, [&] {
        done << "group";
        closes.Forget(&board); // the group took its board along
        running = true;        // and its save question started a script
    });
    closes.Defer(&board, [&] { done << "board"; });
    closes.Defer(&window, [&] { done << "window"; });
    running = false;
    closes.RunDeferred();
    EXPECT_EQ(done, QStringList{"group"});
    EXPECT_FALSE(closes.IsDeferred(&board));
    EXPECT_TRUE(closes.IsDeferred(&window)) << "waits for the new run";
    running = false;
    closes.RunDeferred();
    EXPECT_EQ(done, (QStringList{"group", "window"}));
}

// Board and group closes of the piles while a run is in progress.
class RunClosing : public GroupFixture {
protected:
    FakeMaker maker;
    std::unique_ptr<TGroups> piles;
    bool running = false;
    void SetUp() override {
        GroupFixture::SetUp();
        writeGroup("G1", "[MiniHelp]\nG1\n[Boards]\nA.wsc\nB.wsc\nC.wsc\n");
        writeGroup("G2", "[MiniHelp]\nG2\n[Boards]\nD.wsc\n");
        piles = std::make_unique<TGroups>(*manager, maker, ui, nullptr);
        // Ties the pending closes to the fixture flag, so tests start and end a run by setting
        // running.
        piles->Closes().Busy = [this] { return running; };
        ASSERT_NE(piles->Add("G1"), nullptr);
        ASSERT_NE(piles->Add("G2"), nullptr);
        // Setup may already have counted closes, so counting starts from zero here.
        maker.closeCalls = 0;
    }
    void TearDown() override {
        piles.reset();
        GroupFixture::TearDown();
    }
    TGroup& g1() { return *piles->GroupAt(0); }
    QString tabs(int group) const {
        QStringList names;
        const TGroup& g = *piles->GroupAt(group);
        for (int i = 0; i < g.BoardCount(); ++i)
            names << g.BoardAt(i)->BoardName();
        return names.join(' ');
    }
    // Stands for a run returning and the window retrying the pending closes.
    void endRun() {
        running = false;
        piles->Closes().RunDeferred();
    }
};

// During a run the request returns true but closes nothing. The close is kept for the board, not
// its index, so after the move to index 2 the same board A still goes, and only once.
TEST_F(RunClosing, ABoardClosedDuringARunGoesAfterItEvenWhenItsTabMovedMeanwhile) {
    running = true;
    EXPECT_TRUE(g1().RequestCloseBoard(0));
    EXPECT_TRUE(g1().RequestCloseBoard(0)) << "asked twice";
    EXPECT_EQ(tabs(0), "A B C") << "the run may still be inside the board";
    EXPECT_EQ(maker.closeCalls, 0);
    g1().MoveBoard(0, 2);
    piles->Closes().RunDeferred();
    EXPECT_EQ(tabs(0), "B C A");
    endRun();
    EXPECT_EQ(tabs(0), "B C");
    EXPECT_EQ(maker.closeCalls, 1);
    // Without a run the board goes at once.
    EXPECT_TRUE(g1().RequestCloseBoard(1));
    EXPECT_EQ(tabs(0), "B");
}

// Closing the board by other means drops its pending close, so endRun finds nothing and closeCalls
// stays 1.
TEST_F(RunClosing, ABoardThatWentAnotherWayMeanwhileIsNotClosedAgain) {
    running = true;
    g1().RequestCloseBoard(1);
    running = false;
    ASSERT_TRUE(g1().CloseBoardAt(1)) << "closed by other means";
    EXPECT_FALSE(piles->Closes().HasDeferred());
    endRun();
    EXPECT_EQ(tabs(0), "A C");
    EXPECT_EQ(maker.closeCalls, 1);
}

// G1's deletion waits, and a later close of one of its boards is taken along with it. Four closes
// means each board was closed exactly once.
TEST_F(RunClosing, AGroupClosedBeforeItsBoardTakesTheBoardsCloseAlong) {
    running = true;
    ASSERT_TRUE(piles->Delete(0));
    g1().RequestCloseBoard(2);
    piles->GroupAt(1)->RequestCloseBoard(0);
    EXPECT_EQ(piles->GroupList(), "G1,G2");
    // The group goes first; its board's waiting close must not reach the freed group.
    endRun();
    EXPECT_EQ(piles->GroupList(), "G2");
    EXPECT_EQ(tabs(0), "");
    EXPECT_EQ(maker.closeCalls, 4) << "three boards of G1, D of G2: each once";
    EXPECT_FALSE(piles->Closes().HasDeferred());
}

// A's close was asked before G2's deletion, so it runs first. A refuses and stays, while B goes.
TEST_F(RunClosing, ABoardClosedBeforeItsGroupGoesFirstAndABoardThatRefusesStays) {
    static_cast<FakeBoard*>(g1().BoardAt(0))->refuseClose = true;
    running = true;
    g1().RequestCloseBoard(1);
    g1().RequestCloseBoard(0);
    piles->Delete(1);
    endRun();
    EXPECT_EQ(tabs(0), "A C") << "A refused, B went";
    EXPECT_EQ(piles->GroupList(), "G1");
}

// The expanded pile and full-frame boards stay while their closes wait, with no new layout. After
// the run, both are cleared and every pile is back to showing groups.
TEST_F(RunClosing, AnExpandedBoardLeavesItsPileWhenItCloses) {
    IBoard& b = *g1().BoardAt(1);
    IBoard& d = *piles->GroupAt(1)->BoardAt(0);
    piles->ExpandToPile(b);
    piles->ExpandToFrame(d);
    int layouts = 0;
    piles->OnLayout = [&] { ++layouts; };
    running = true;
    g1().RequestCloseBoard(1);
    piles->GroupAt(1)->RequestCloseBoard(0);
    EXPECT_EQ(piles->PileExpanded(), std::vector<IBoard*>{&b});
    EXPECT_EQ(piles->FullExpanded(), &d);
    EXPECT_EQ(layouts, 0);
    endRun();
    EXPECT_TRUE(piles->PileExpanded().empty()) << "no pile kept for a board that is gone";
    EXPECT_EQ(piles->FullExpanded(), nullptr);
    EXPECT_GE(layouts, 2) << "the piles were laid out again";
    for (const TPileLayout& pile : piles->Layout())
        EXPECT_EQ(pile.State, TPileState::Groups);
}

// Over the real script host: a script that lets the user close its board
// and group (its message box is open) goes on using them.
class ScriptRunClosing : public GroupFixture {
protected:
    // The script's message box: the user acts while it is open.
    struct Hooks : RecordingUiHooks {
        // Runs while the script's message box is open, standing for what the user does meanwhile.
        std::function<void()> whileOpen;
        void showInformation(const QString& text) override {
            RecordingUiHooks::showInformation(text);
            if (whileOpen) whileOpen();
        }
    } hooks;
    std::unique_ptr<TBoardMaker> maker;
    std::unique_ptr<TGroups> piles;
    std::unique_ptr<TGroupObject> object;
    void SetUp() override {
        GroupFixture::SetUp();
        manager->SetUiHooks(&hooks);
        maker = std::make_unique<TBoardMaker>(*manager, ui, dir.path() + "/", nullptr);
        piles = std::make_unique<TGroups>(*manager, *maker, ui, nullptr);
        // Here a run means the script host is busy.
        piles->Closes().Busy = [this] { return manager->Site().Busy(); };
        object = std::make_unique<TGroupObject>(*piles);
        // Registered so scripts can reach the groups through this object.
        manager->RegisterScriptObject(*object);
        writeGroup("Math", "[MiniHelp]\nMath\n[Boards]\nTrig.wsc\n");
        openMath();
    }
    void TearDown() override {
        piles.reset();
        GroupFixture::TearDown();
    }
    // The group Math with Trig and a user data board Res holding 1.5 and 2.5.
    void openMath() {
        // Can be called again: it adds Math only if no group exists and Res only if it is gone, so
        // each case starts from the same two boards.
        if (piles->GroupCount() == 0) ASSERT_NE(piles->Add("Math"), nullptr);
        TGroup& math = *piles->GroupAt(0);
        if (math.IndexOfBoard("Res") >= 0) return;
        math.UserFolder = path("Data");
        IBoard* res = math.NewUserBoard("Res");
        ASSERT_NE(res, nullptr) << ui.texts("message").join('\n').toStdString();
        maker->SetData(*res, Variant(VariantArray::vector({Variant(1.5), Variant(2.5)})));
    }
};

TEST_F(ScriptRunClosing, TheBoardAndGroupStayUntilTheScriptHasReturned) {
    const struct {
        const char* what;
        std::function<void(TGroups&)> close;
    } cases[] = {
        {"the board", [](TGroups& p) { p.GroupAt(0)->RequestCloseBoard(p.GroupAt(0)->IndexOfBoard("Res")); }},
        {"the group", [](TGroups& p) { p.Delete(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openMath();
        int boardsDuringRun = -1;
        // Closes during the message box and records how many boards G1 has at that moment.
        hooks.whileOpen = [&] {
            c.close(*piles);
            boardsDuringRun = piles->GroupCount() ? piles->GroupAt(0)->BoardCount() : 0;
        };
        Variant v;
        // The message box comes first; the board is read after it closed.
        ASSERT_TRUE(manager->EvalExpr("MsgBox(\"Close me\") + Res.Elem(1,0) + Trig.Asin(0)", v))
            << manager->LastError().toStdString();
        // MsgBox adds 1, Res.Elem(1,0) is 2.5 (the second stored value) and Trig.Asin(0) is 0, so
        // the sum is 3.5. Res was still readable after the close was asked.
        EXPECT_DOUBLE_EQ(v.toDouble(), 1 + 2.5);
        // Trig and Res are both still in the group.
        EXPECT_EQ(boardsDuringRun, 2) << "nothing went while the script ran";
        EXPECT_TRUE(piles->Closes().HasDeferred());
        piles->Closes().RunDeferred(); // the window's retry after the run
        EXPECT_FALSE(piles->Closes().HasDeferred());
        // After the pending close runs, Res no longer exists for scripts.
        EXPECT_FALSE(manager->EvalQuiet("Res.Elem(1,0)", v)) << "gone after the run";
    }
}

// Opening a board during the run only marks a reload as pending. Once the script returns, exactly
// one reload happens and the new board's functions become callable.
TEST_F(ScriptRunClosing, AScriptThatOpensABoardGetsTheReloadAfterItReturns) {
    bool pendingDuringRun = false;
    hooks.whileOpen = [&] {
        ASSERT_TRUE(piles->OpenFile("Hyper.wsc"));
        pendingDuringRun = manager->ReloadPending();
    };
    const int reloads = manager->ReloadCount();
    Variant v;
    ASSERT_TRUE(manager->EvalExpr("MsgBox(\"Open\")", v)) << manager->LastError().toStdString();
    EXPECT_TRUE(pendingDuringRun) << "the engine is not reset under the running script";
    EXPECT_FALSE(manager->ReloadPending());
    EXPECT_EQ(manager->ReloadCount(), reloads + 1);
    ASSERT_TRUE(manager->EvalExpr("Hyper.Sinh(0)", v)) << manager->LastError().toStdString();
    EXPECT_EQ(v.toDouble(), 0.0);
}

} // namespace
