// Dropping a dragged tab or title, as logic: a tab moves within its group and
// is copied into another; a title dropped on another group's title exchanges
// the two groups.
#include "boards/groups/BoardDrop.h"

#include "GroupTestSupport.h"
#include "boards/groups/Groups.h"

using namespace kx;
using namespace kx::test;

namespace {

// G1 holds A B C Res and G2 holds D A. A is in both, so the refusal by caption can be tested.
class Drops : public GroupFixture {
protected:
    FakeMaker maker;
    std::unique_ptr<TGroups> piles;
    TGroup* g1 = nullptr;
    TGroup* g2 = nullptr;
    void SetUp() override {
        GroupFixture::SetUp();
        writeGroup("G1", "[MiniHelp]\nG1\n[Boards]\nA.wsc\nB.wsc\nC.wsc\nRes.dat\n");
        writeGroup("G2", "[MiniHelp]\nG2\n[Boards]\nD.wsc\nA.wsc\n");
        piles = std::make_unique<TGroups>(*manager, maker, ui, nullptr);
        g1 = piles->Add("G1");
        g2 = piles->Add("G2");
        ASSERT_TRUE(g1 && g2);
        // Clears the flags set by loading, so each test sees only the drop's own change.
        g1->GroupModified = g2->GroupModified = false;
    }
    // piles was built over *manager, so it is released before the base fixture tears the manager
    // down.
    void TearDown() override {
        piles.reset();
        GroupFixture::TearDown();
    }
    // Captions without extensions, joined by spaces, such as "A B C Res".
    static QString tabs(const TGroup& g) {
        QStringList names;
        for (int i = 0; i < g.BoardCount(); ++i)
            names << g.BoardAt(i)->BoardName();
        return names.join(' ');
    }
};

// A tab is taken out and put back at "at". For example, A at 2: removing A leaves B C Res, and
// inserting at 2 gives B C A Res. Dropping on its own index or on -1 changes nothing, returns null
// and leaves GroupModified false.
TEST_F(Drops, WithinItsGroupATabMovesToTheTabUnderTheDropPoint) {
    const struct {
        const char* board;
        int at;
        const char* tabs;
        bool moved;
    } cases[] = {
        {"A", 2, "B C A Res", true},   {"C", 0, "C A B Res", true},
        {"Res", 1, "A Res B C", true}, {"B", 1, "A B C Res", false}, // dropped on its own tab
        {"B", -1, "A B C Res", false},                               // no tab under the drop point
        {"b", 3, "A C Res B", true},                                 // names compare ignoring case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " at " + std::to_string(c.at));
        // Rebuilds G1 in a fixed order for each case, closing every tab and appending each board
        // at -1.
        while (g1->BoardCount() > 0)
            ASSERT_TRUE(g1->CloseBoardAt(0));
        for (const char* b : {"A.wsc", "B.wsc", "C.wsc", "Res.dat"})
            ASSERT_NE(g1->OpenBoardAt(-1, b), nullptr);
        // Makes B active so each case can check that a move keeps the same board shown.
        g1->SetActiveBoard(1);
        g1->GroupModified = false;
        EXPECT_TRUE(CanDropTab(*g1, c.board, *g1));
        IBoard* dropped = DropTab(*g1, c.board, *g1, c.at);
        EXPECT_EQ(tabs(*g1), c.tabs);
        EXPECT_EQ(dropped != nullptr, c.moved);
        EXPECT_EQ(g1->GroupModified, c.moved);
        EXPECT_EQ(g1->ActiveBoard()->BoardName(), "B") << "the shown board stays shown";
    }
}

// Dropped on another group, a new board opened from the same file is inserted at the drop index.
// The source group and its modified flag stay as they were.
TEST_F(Drops, FromAnotherGroupABoardIsOpenedFromTheSameFileAtTheDropPosition) {
    ASSERT_TRUE(CanDropTab(*g1, "B", *g2));
    IBoard* copy = DropTab(*g1, "B", *g2, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tabs(*g2), "D B A");
    EXPECT_EQ(copy->FileName(), g1->BoardAt(1)->FileName());
    EXPECT_EQ(copy->GroupName(), "G2");
    EXPECT_NE(copy, g1->BoardAt(1)) << "a board of its own";
    EXPECT_EQ(tabs(*g1), "A B C Res") << "the source keeps its board";
    EXPECT_TRUE(g2->GroupModified);
    EXPECT_FALSE(g1->GroupModified);
    // Dropped where there is no tab, the copy goes last.
    ASSERT_NE(DropTab(*g1, "C", *g2, -1), nullptr);
    EXPECT_EQ(tabs(*g2), "D B A C");
}

// The target already has a tab captioned A, and captions compare ignoring case. A caption that the
// source group no longer has is refused too, and no message is shown.
TEST_F(Drops, ATabIsRefusedWhereTheGroupAlreadyHasOneOfThatCaption) {
    for (const char* name : {"A", "a"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CanDropTab(*g1, name, *g2));
        EXPECT_EQ(DropTab(*g1, name, *g2, 0), nullptr);
    }
    EXPECT_FALSE(CanDropTab(*g1, "Gone", *g2)) << "a board that left its group meanwhile";
    EXPECT_EQ(tabs(*g2), "D A");
    EXPECT_FALSE(g2->GroupModified);
    EXPECT_TRUE(ui.texts("message").isEmpty()) << "refused without a message";
}

// A user data board is copied as a new user board in the target's UserFolder that carries the same
// data, not as a second board on the same file.
TEST_F(Drops, AUserDataBoardBecomesANewUserDataBoardHoldingTheSameData) {
    auto& original = static_cast<FakeBoard&>(*g1->BoardAt(3));
    original.data = Variant(3.25);
    IBoard* copy = DropTab(*g1, "Res", *g2, 1);
    ASSERT_NE(copy, nullptr) << ui.texts("message").join('\n').toStdString();
    EXPECT_EQ(g2->BoardAt(1), copy);
    EXPECT_TRUE(g2->IsUserBoard(1));
    EXPECT_NE(copy->FileName(), original.FileName()) << "a new board, not the same file";
    EXPECT_TRUE(copy->FileName().startsWith(QDir(g2->UserFolder).absolutePath()));
    EXPECT_EQ(static_cast<FakeBoard*>(copy)->data.toDouble(), 3.25);
    EXPECT_EQ(g2->BoardCount(), 3);
}

// If the maker refuses either the new board or its data, DropTab throws EM "#100" and the target
// keeps only D A.
TEST_F(Drops, AUserDataBoardThatCannotBeCopiedIsInternalError100AndLeavesNothing) {
    const struct {
        const char* what;
        bool refuseNew, refuseData;
    } cases[] = {{"no new board", true, false}, {"data refused", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        maker.refuseNewUser = c.refuseNew;
        maker.refuseData = c.refuseData;
        try {
            DropTab(*g1, "Res", *g2, 0);
            ADD_FAILURE() << "no error";
        } catch (const EM& e) {
            EXPECT_EQ(e.message(), "#100");
        }
        EXPECT_EQ(tabs(*g2), "D A") << "no empty board in place of the copy";
    }
}

// A title can be dropped only on a different group that is not closing. Exchange swaps the two
// named groups: G1,G2,G3 becomes G3,G2,G1.
TEST_F(Drops, ATitleGoesOnlyOnAnotherGroupsTitleAndTheGroupsExchangePlaces) {
    writeGroup("G3", "[MiniHelp]\nG3\n[Boards]\n");
    ASSERT_NE(piles->Add("G3"), nullptr);
    EXPECT_FALSE(CanDropTitle(*g1, *g1));
    EXPECT_TRUE(CanDropTitle(*g1, *g2));
    g2->Closing = true;
    EXPECT_FALSE(CanDropTitle(*g1, *g2)) << "a group on its way out";
    g2->Closing = false;
    piles->Exchange(g1->Name(), piles->GroupAt(2)->Name());
    EXPECT_EQ(piles->GroupList(), "G3,G2,G1");
}

} // namespace
