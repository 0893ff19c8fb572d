// A group frame's tabs and title as drop targets (offscreen, so the drag
// events are sent to them as the window system would), and closes asked for
// from the frame while a script runs.
#include "boards/groups/ui/GroupDrag.h"

#include "GroupTestSupport.h"
#include "boards/groups/Groups.h"
#include "boards/groups/ui/GroupsFrame.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace kx;
using namespace kx::test;

namespace {

// A board's page that runs a script when asked and keeps its result.
class RunPage : public QLabel {
public:
    RunPage(TBrdManager& manager, const QString& name)
        : QLabel(name)
        , manager_(manager) {}
    void run(const QString& expression) {
        Variant v;
        const bool ok = manager_.EvalExpr(expression, v);
        // Still inside the page: it must not have gone during the run.
        result = ok ? v.toString() : manager_.LastError();
        setText(result);
    }
    QString result;

private:
    TBrdManager& manager_;
};

class GroupFrames : public GroupFixture {
protected:
    // The script's message box: the user acts while it is open.
    struct Hooks : RecordingUiHooks {
        std::function<void()> whileOpen;
        void showInformation(const QString& text) override {
            RecordingUiHooks::showInformation(text);
            if (whileOpen) whileOpen();
        }
    } scriptHooks;
    FakeMaker maker;
    std::unique_ptr<TGroups> groups;
    std::unique_ptr<TfmGroups> frame;
    void SetUp() override {
        GroupFixture::SetUp();
        manager->SetUiHooks(&scriptHooks);
        manager->Reload();
        writeGroup("G1", "[MiniHelp]\nG1\n[Boards]\nA.wsc\nB.wsc\nRes.dat\n");
        writeGroup("G2", "[MiniHelp]\nG2\n[Boards]\nD.wsc\nA.wsc\n");
        writeGroup("G3", "[MiniHelp]\nG3\n[Boards]\nE.wsc\n");
        groups = std::make_unique<TGroups>(*manager, maker, ui, nullptr);
        groups->Closes().Busy = [this] { return manager->Site().Busy(); };
        frame = std::make_unique<TfmGroups>(
            *groups, [this](IBoard& b) { return new RunPage(*manager, b.BoardName()); }, ui);
        frame->setAutoPiles(false);
        frame->resize(800, 700);
        frame->show();
        for (const char* name : {"G1", "G2", "G3"})
            ASSERT_NE(groups->Add(name), nullptr);
    }
    void TearDown() override {
        frame.reset();
        groups.reset();
        GroupFixture::TearDown();
    }
    TfmGroup& frameOf(int index) const { return *frame->frame(*groups->GroupAt(index)); }
    static QString tabs(const TfmGroup& f) {
        QStringList names;
        for (int i = 0; i < f.tabs()->count(); ++i)
            names << f.tabs()->tabText(i);
        return names.join(' ');
    }
    // Drags `data` onto `target` at `at`: whether the target took the drag, and then the drop.
    static std::pair<bool, bool> dragTo(QWidget* target, const QMimeData& data, QPoint at) {
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QCoreApplication::sendEvent(target, &drop);
        return {enter.isAccepted(), drop.isAccepted()};
    }
    static QPoint tabAt(const TfmGroup& f, int index) { return f.tabs()->tabBar()->tabRect(index).center(); }
};

TEST_F(GroupFrames, ATabDroppedOnItsOwnTabsMovesToTheTabUnderThePoint) {
    TfmGroup& g1 = frameOf(0);
    TGroupMimeData data(g1, "Res");
    EXPECT_EQ(dragTo(g1.tabs()->tabBar(), data, tabAt(g1, 0)), std::make_pair(true, true));
    EXPECT_EQ(tabs(g1), "Res A B");
    EXPECT_TRUE(groups->GroupAt(0)->GroupModified);
    groups->GroupAt(0)->GroupModified = false;
    // Dropped on its own tab nothing moves.
    TGroupMimeData same(g1, "B");
    EXPECT_FALSE(dragTo(g1.tabs()->tabBar(), same, tabAt(g1, 2)).second);
    EXPECT_EQ(tabs(g1), "Res A B");
    EXPECT_FALSE(groups->GroupAt(0)->GroupModified);
}

TEST_F(GroupFrames, ATabDroppedOnAnotherGroupIsCopiedThereUnlessItHasThatCaption) {
    TfmGroup& g1 = frameOf(0);
    TfmGroup& g2 = frameOf(1);
    TGroupMimeData b(g1, "B");
    EXPECT_EQ(dragTo(g2.tabs()->tabBar(), b, tabAt(g2, 1)), std::make_pair(true, true));
    EXPECT_EQ(tabs(g2), "D B A");
    EXPECT_EQ(tabs(g1), "A B Res") << "the source keeps its tab";
    EXPECT_EQ(g2.tabs()->currentIndex(), 1) << "the copy is shown";
    TGroupMimeData a(g1, "A");
    EXPECT_EQ(dragTo(g2.tabs()->tabBar(), a, tabAt(g2, 0)), std::make_pair(false, false));
    EXPECT_EQ(tabs(g2), "D B A");
    // A user data board that cannot be copied: the group says so.
    maker.refuseData = true;
    TGroupMimeData res(g1, "Res");
    EXPECT_FALSE(dragTo(g2.tabs()->tabBar(), res, tabAt(g2, 0)).second);
    EXPECT_EQ(ui.texts("message").last(), "#100");
    EXPECT_EQ(tabs(g2), "D B A");
}

TEST_F(GroupFrames, ATitleDroppedOnAnotherTitleExchangesTheGroupsInThePiles) {
    TfmGroup& g1 = frameOf(0);
    TfmGroup& g2 = frameOf(1);
    QWidget* pile1 = frame->pile(0)->widget();
    ASSERT_TRUE(pile1->isAncestorOf(&g1));
    TGroupMimeData title(g1);
    EXPECT_EQ(dragTo(g1.title(), title, {5, 5}), std::make_pair(false, false)) << "not on its own title";
    EXPECT_EQ(dragTo(g2.tabs()->tabBar(), title, tabAt(g2, 0)), std::make_pair(false, false))
        << "a title is no tab";
    TGroupMimeData tab(g1, "B");
    EXPECT_EQ(dragTo(g2.title(), tab, {5, 5}), std::make_pair(false, false)) << "a tab is no title";
    EXPECT_EQ(groups->GroupList(), "G1,G2,G3");
    EXPECT_EQ(dragTo(g2.title(), title, {5, 5}), std::make_pair(true, true));
    EXPECT_EQ(groups->GroupList(), "G2,G1,G3");
    EXPECT_TRUE(pile1->isAncestorOf(&g2)) << "G2 took the first place";
    EXPECT_FALSE(pile1->isAncestorOf(&g1));
}

TEST_F(GroupFrames, DataFromElsewhereIsRefused) {
    TfmGroup& g2 = frameOf(1);
    QMimeData text;
    text.setText("A");
    EXPECT_EQ(dragTo(g2.tabs()->tabBar(), text, tabAt(g2, 0)), std::make_pair(false, false));
    EXPECT_EQ(dragTo(g2.title(), text, {5, 5}), std::make_pair(false, false));
    // A tab whose group closed while it was dragged.
    auto* gone = new TGroupMimeData(frameOf(2), "E");
    ASSERT_TRUE(groups->Delete(2));
    EXPECT_EQ(dragTo(g2.tabs()->tabBar(), *gone, tabAt(g2, 0)), std::make_pair(false, false));
    delete gone;
    EXPECT_EQ(tabs(g2), "D A");
}

// The user closes the board whose page runs a script (its message box is
// open) from the frame: the board, its page and its group stay until the
// script has returned to the page.
TEST_F(GroupFrames, ClosesFromTheFrameDuringAScriptWaitUntilItHasReturned) {
    const struct {
        const char* what;
        std::function<void(TfmGroup&)> close;
        const char* tabsAfter;
        const char* groupsAfter;
    } cases[] = {
        {"tbRemoveBrd", [](TfmGroup& f) { f.removeButton()->click(); }, "B Res", "G1,G2,G3"},
        {"mBrdClose",
         [](TfmGroup& f) {
             for (QAction* a : f.boardMenu(f.tabs()->currentIndex())->actions())
                 if (a->objectName() == "mBrdClose") a->trigger();
         },
         "B Res", "G1,G2,G3"},
        {"tbClose", [](TfmGroup& f) { f.closeButton()->click(); }, "", "G2,G3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (groups->IndexOfGrp("G1") < 0) ASSERT_NE(groups->Add("G1"), nullptr);
        TGroup& group = *groups->GroupAt(groups->IndexOfGrp("G1"));
        if (group.IndexOfBoard("A") < 0) ASSERT_NE(group.OpenBoardAt(0, "A.wsc"), nullptr);
        group.SetActiveBoard(0);
        TfmGroup* g1 = frame->frame(group);
        QPointer<RunPage> page = static_cast<RunPage*>(g1->page(*group.BoardAt(0)));
        QPointer<TfmGroup> frameOfG1 = g1;
        ASSERT_TRUE(page);
        QString tabsDuringRun;
        ui.answers = {MsgButton::Yes, MsgButton::No}; // remove it; do not save the group
        scriptHooks.whileOpen = [&] {
            c.close(*g1);
            tabsDuringRun = tabs(*g1);
        };
        page->run("MsgBox(\"Close me\") + 1");
        EXPECT_EQ(tabsDuringRun, "A B Res") << "nothing went while the script ran";
        ASSERT_TRUE(page) << "the page outlived its script";
        EXPECT_EQ(page->result, "2");
        groups->Closes().RunDeferred(); // the window's retry once the run is over
        EXPECT_FALSE(page) << "the page went with its board";
        EXPECT_EQ(groups->GroupList(), c.groupsAfter);
        if (frameOfG1) EXPECT_EQ(tabs(*frameOfG1), c.tabsAfter);
        EXPECT_FALSE(groups->Closes().HasDeferred());
    }
}

} // namespace
