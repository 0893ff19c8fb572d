// The piles on screen (offscreen): group frames placed as the piles say,
// tabs at the bottom, a board expanded to a pile and back, closing a group
// from its title bar.
#include "boards/groups/ui/GroupsFrame.h"

#include "GroupTestSupport.h"
#include "boards/groups/GroupEditForm.h"
#include "boards/groups/Groups.h"
#include "boards/groups/ui/BoardBrowserWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace kx;
using namespace kx::test;

namespace {

// Three groups G1 to G3, each with one function board and one data board, opened through FakeMaker
// and shown in an 800 by 700 frame whose pages are labels.
class PilesOnScreen : public GroupFixture {
protected:
    FakeMaker maker;
    std::unique_ptr<TGroups> groups;
    std::unique_ptr<TfmGroups> frame;
    void SetUp() override {
        GroupFixture::SetUp();
        for (const char* name : {"G1", "G2", "G3"})
            writeGroup(name, QString("[MiniHelp]\n%1 group\n[Boards]\n%1a.wsc\n%1b.dbd\n").arg(name));
        groups = std::make_unique<TGroups>(*manager, maker, ui, nullptr);
        frame = std::make_unique<TfmGroups>(
            *groups, [](IBoard& b) { return new QLabel("page of " + b.BoardName()); }, ui);
        // With automatic piles off, the tests see the two default piles whatever the frame's
        // width.
        frame->setAutoPiles(false);
        frame->resize(800, 700);
        frame->show();
        for (const char* name : {"G1", "G2", "G3"})
            ASSERT_NE(groups->Add(name), nullptr);
    }
    void TearDown() override {
        // The frame goes before the groups it shows, and both go before the fixture's manager.
        frame.reset();
        groups.reset();
        GroupFixture::TearDown();
    }
    TfmGroup* frameOf(int index) const { return frame->frame(*groups->GroupAt(index)); }
    // The pile whose box holds the widget; −1 when none.
    int pileOf(QWidget* w) const {
        // Checks all five piles, the most the groups allow. Hidden piles are skipped, so a widget
        // left in an unused pile counts as in none.
        for (int i = 0; i < 5; ++i)
            if (frame->pile(i)->isVisible() && frame->pile(i)->widget()->isAncestorOf(w)) return i;
        return -1;
    }
};

TEST_F(PilesOnScreen, GroupFramesStandInTheirPilesWithTabsAtTheBottom) {
    // With two piles the groups are dealt in turn, so G3 lands under G1 in the first pile.
    EXPECT_EQ(pileOf(frameOf(0)), 0);
    EXPECT_EQ(pileOf(frameOf(1)), 1);
    EXPECT_EQ(pileOf(frameOf(2)), 0);
    EXPECT_LT(frameOf(0)->y(), frameOf(2)->y());
    TfmGroup* g1 = frameOf(0);
    // The title text carries a leading space before the group name.
    EXPECT_EQ(g1->title()->text(), " G1");
    EXPECT_EQ(g1->tabs()->tabPosition(), QTabWidget::South);
    ASSERT_EQ(g1->tabs()->count(), 2);
    EXPECT_EQ(g1->tabs()->tabText(1), "G1b");
    // Each group frame is 200 pixels high, the same height the layout logic counts per group.
    EXPECT_EQ(g1->height(), 200);
    ASSERT_TRUE(groups->SetPileCount(3));
    EXPECT_EQ(pileOf(frameOf(2)), 2);
    // Pile 3 stays hidden because only piles 0 to 2 are in use.
    EXPECT_FALSE(frame->pile(3)->isVisible());
}

TEST_F(PilesOnScreen, ABoardExpandedToAPileLeavesItsTabAndComesBack) {
    TfmGroup* g1 = frameOf(0);
    IBoard& board = *groups->GroupAt(0)->BoardAt(1);
    QWidget* page = g1->page(board);
    ASSERT_NE(page, nullptr);
    // The board menu is fetched by tab index, and the action is found by its shown text.
    QMenu* menu = g1->boardMenu(1);
    QAction* expand = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "Expand to Pile") expand = a;
    ASSERT_NE(expand, nullptr);
    expand->trigger();
    // With two piles the expanded board takes pile 1, pushing every group into pile 0.
    EXPECT_EQ(pileOf(page), 1) << "the last pile shows the expanded board";
    EXPECT_FALSE(g1->tabs()->isTabVisible(1));
    EXPECT_EQ(pileOf(frameOf(1)), 0) << "every group moved to the first pile";
    // The board is restored through the groups rather than the menu, and the frame still follows.
    groups->Restore(board);
    EXPECT_TRUE(g1->tabs()->widget(1)->isAncestorOf(page)) << "the page is back on its tab";
    EXPECT_TRUE(g1->tabs()->isTabVisible(1));
    EXPECT_EQ(pileOf(frameOf(1)), 1);
}

TEST_F(PilesOnScreen, TheCloseButtonAsksAndTheGroupLeavesThePiles) {
    // A single No to the close question keeps all three groups.
    ui.answers = {MsgButton::No};
    frameOf(1)->closeButton()->click();
    EXPECT_EQ(groups->GroupCount(), 3);
    // Yes confirms the close; a second answer is queued in case another question follows.
    ui.answers = {MsgButton::Yes, MsgButton::No};
    frameOf(1)->closeButton()->click();
    EXPECT_EQ(groups->GroupList(), "G1,G3");
    // The two remaining groups are dealt again, so G3 moves into pile 1.
    EXPECT_EQ(pileOf(frameOf(1)), 1) << "G3 took the second pile";
    // The manager drops the closed group as well.
    EXPECT_EQ(manager->IndexOfGroup("G2"), -1);
}

TEST_F(PilesOnScreen, ClosingABoardFromItsMenuRemovesItsTab) {
    TfmGroup* g2 = frameOf(1);
    // Yes answers the question the board's close asks.
    ui.answers = {MsgButton::Yes};
    QMenu* menu = g2->boardMenu(0);
    for (QAction* a : menu->actions())
        if (a->objectName() == "mBrdClose") a->trigger();
    ASSERT_EQ(g2->tabs()->count(), 1);
    EXPECT_EQ(g2->tabs()->tabText(0), "G2b");
    // Closing a board marks its group as modified.
    EXPECT_TRUE(groups->GroupAt(1)->GroupModified);
}

TEST_F(PilesOnScreen, TheTitleMenuSavesAndItsEditRenamesTheGroupWithItsBoardsOpen) {
    TfmGroup* g3 = frameOf(2);
    TGroup& group = *groups->GroupAt(2);
    // Closing the first board beforehand gives the group a change to save.
    ASSERT_TRUE(group.CloseBoardAt(0));
    auto item = [&](const char* name) {
        for (QAction* a : g3->groupMenu()->actions())
            if (a->objectName() == name) return a;
        return static_cast<QAction*>(nullptr);
    };
    item("mSave")->trigger();
    EXPECT_FALSE(group.GroupModified);
    // The saved file lists only the board still open.
    EXPECT_EQ(ReadGroupFile(path("Groups/G3.grp")).Boards, QStringList{"G3b.dbd"});
    // "Edit..." asks the piles' owner for the group dialog.
    std::vector<TGroup*> asked;
    QObject::connect(frame.get(), &TfmGroups::editGroupRequested, [&](TGroup* g) { asked.push_back(g); });
    ASSERT_EQ(item("mGrpEdit")->text(), "Edit...");
    item("mGrpEdit")->trigger();
    EXPECT_EQ(asked, std::vector<TGroup*>{&group});
    // A name in use: the title keeps the old name.
    TGroupEdit edit = TGroupEditForm(group, path("Groups")).Result();
    edit.Name = "G1";
    edit.GroupFile = path("Groups/G1.grp");
    // A name another open group has throws EM, and the title keeps the old name.
    EXPECT_THROW(group.ApplyEdit(edit), EM);
    EXPECT_EQ(g3->title()->text(), " G3");
    // Accepted while its board is open: the title, its hint and the piles' lookup follow.
    edit.Name = "Fresh";
    edit.GroupFile = path("Groups/Fresh.grp");
    edit.MiniHelp = {"Fresh group", "more"};
    group.ApplyEdit(edit);
    EXPECT_EQ(g3->title()->text(), " Fresh");
    EXPECT_TRUE(g3->title()->toolTip().contains("Fresh group"));
    EXPECT_EQ(groups->IndexOfGrp("Fresh"), 2);
    // The new group name reaches the boards already open in the group.
    EXPECT_EQ(group.BoardAt(0)->GroupName(), "Fresh");
    // Emitting entered activates this group, showing that the piles still map the frame to the
    // renamed group.
    emit g3->entered(g3);
    EXPECT_EQ(groups->ActiveGroupIndex(), 2);
}

// Catches the status texts sent up from the widgets below.
class StatusTips : public QObject {
public:
    QStringList shown;
    // Returns false so each status tip still reaches its normal handler.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::StatusTip) shown << static_cast<QStatusTipEvent*>(event)->tip();
        return false;
    }
};

TEST_F(PilesOnScreen, SavingUnderANewNameRetitlesTheGroupWhoseTitleHintsItsFirstLine) {
    TfmGroup* g2 = frameOf(1);
    TGroup& group = *groups->GroupAt(1);
    group.GroupMiniHelp = {"Second group", "with more lines"};
    group.SaveGroup(path("Groups/Renamed.grp"));
    EXPECT_EQ(g2->title()->text(), " Renamed");
    EXPECT_EQ(groups->IndexOfGrp("Renamed"), 1);
    EXPECT_EQ(group.BoardAt(0)->GroupName(), "Renamed");
    // The tooltip holds every line of the mini help.
    EXPECT_EQ(g2->title()->toolTip(), "Second group\nwith more lines");
    StatusTips tips;
    g2->installEventFilter(&tips);
    // Entering the title sends only the first line as a status tip; the filter catches it on the
    // group frame it travels up to.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(g2->title(), &enter);
    EXPECT_EQ(tips.shown, QStringList{"Second group"});
}

TEST_F(PilesOnScreen, ClickingAGroupMakesItTheActiveOne) {
    // The group added last starts as the active one.
    EXPECT_EQ(groups->ActiveGroupIndex(), 2);
    emit frameOf(0)->entered(frameOf(0));
    EXPECT_EQ(groups->ActiveGroupIndex(), 0);
    EXPECT_TRUE(groups->GroupAt(0)->Active);
    EXPECT_FALSE(groups->GroupAt(2)->Active);
}

TEST_F(PilesOnScreen, TheBrowserTakesTheFirstPileAndShowsItsThreeViews) {
    // The browser is created without a parent before being passed to setBrowser.
    auto* browser = new TBrdBrowser(*groups);
    frame->setBrowser(browser);
    // Showing the browser takes pile 0 and moves the groups into the next pile.
    groups->ShowBrowser(true);
    EXPECT_EQ(pileOf(browser), 0);
    EXPECT_EQ(pileOf(frameOf(0)), 1) << "the groups moved to the second pile";
    QStringList tops;
    for (int i = 0; i < browser->tree()->topLevelItemCount(); ++i)
        tops << browser->tree()->topLevelItem(i)->text(0);
    // In the group view each top node gives a group's name and its board count.
    EXPECT_EQ(tops, (QStringList{"G1 (2)", "G2 (2)", "G3 (2)"}));
    EXPECT_TRUE(browser->details()->toPlainText().startsWith("G1 group")) << "the first node is shown";
    browser->views()->setCurrentIndex(1);
    // View 1 sorts boards by kind, with children named group.board, e.g. G2.G2a.
    EXPECT_EQ(browser->tree()->topLevelItem(0)->text(0), "Function boards (3)");
    EXPECT_EQ(browser->tree()->topLevelItem(0)->child(1)->text(0), "G2.G2a");
    int shownGroup = -1;
    browser->OnShowBoard = [&](int g, IBoard*) { shownGroup = g; };
    emit browser->tree()->itemDoubleClicked(browser->tree()->topLevelItem(0)->child(1), 0);
    QApplication::processEvents(); // the board is shown once the click is handled
    EXPECT_EQ(shownGroup, 1);
    groups->ShowBrowser(false);
    EXPECT_FALSE(browser->isVisible());
}

// The board menu renames a function board (data boards are renamed by their
// Save As); the tab shows the new name.
TEST_F(GroupFixture, TheBoardMenuRenamesAFunctionBoardAndItsTabFollows) {
    // A real TBoardMaker over the temporary root, so Trig.wsc and Constants.dbd are the copied
    // shipped boards.
    TBoardMaker maker(*manager, ui, dir.path() + "/", nullptr);
    writeGroup("Named", "[MiniHelp]\nn\n[Boards]\nTrig.wsc\nConstants.dbd\n");
    TGroup group(*manager, maker, ui);
    ASSERT_TRUE(group.LoadGroup(path("Groups/Named.grp")));
    TfmGroup frame(group, [](IBoard& b) { return new QLabel(b.BoardName()); }, ui);
    auto rename = [&](int index) {
        for (QAction* a : frame.boardMenu(index)->actions())
            if (a->objectName() == "mBrdRename") return a;
        return static_cast<QAction*>(nullptr);
    };
    // The data board at index 1 offers no rename item.
    EXPECT_EQ(rename(1), nullptr);
    QAction* item = rename(0);
    ASSERT_NE(item, nullptr);
    // The queued input answers the rename prompt.
    ui.inputs = {"Angles"};
    item->trigger();
    EXPECT_EQ(frame.tabs()->tabText(0), "Angles");
    // A name that is no identifier is refused with the board's message.
    ui.inputs = {"1bad"};
    rename(0)->trigger();
    EXPECT_EQ(frame.tabs()->tabText(0), "Angles");
    // The refused name is reported through a message that quotes the bad input.
    EXPECT_TRUE(ui.texts("message").join("\n").contains("Invalid board name - 1bad"));
}

} // namespace
