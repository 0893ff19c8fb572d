// The open groups and their piles as logic: the layout, expanded boards, the
// close with its save question, deferred closes, and what Group_ offers scripts.
#include "boards/groups/Groups.h"

#include "GroupTestSupport.h"
#include "boards/groups/GroupObject.h"
#include "core/options/Options.h"

using namespace kx;
using namespace kx::test;

namespace {

// The same three fake groups as the on-screen tests, but with TGroups alone and no frame. Groups
// open only through addAll or the test itself.
class Piles : public GroupFixture {
protected:
    FakeMaker maker;
    std::unique_ptr<TGroups> piles;
    void SetUp() override {
        GroupFixture::SetUp();
        for (const char* name : {"G1", "G2", "G3"})
            writeGroup(name, QString("[MiniHelp]\n%1\n[Boards]\n%1a.wsc\n%1b.dbd\n").arg(name));
        // No options are passed; the test that needs autoSaveBG builds its own TGroups.
        piles = std::make_unique<TGroups>(*manager, maker, ui, nullptr);
    }
    void TearDown() override {
        piles.reset();
        GroupFixture::TearDown();
    }
    void addAll() {
        for (const char* name : {"G1", "G2", "G3"})
            ASSERT_NE(piles->Add(name), nullptr) << ui.texts("message").join("\n").toStdString();
    }
    // "G1 G3 | G2" style: the groups of each pile, "B" for the browser, "[x]" for an expanded board.
    QString layout() const {
        QStringList piles_;
        for (const TPileLayout& p : piles->Layout()) {
            if (p.State == TPileState::Browser)
                piles_ << "B";
            else if (p.State == TPileState::Expanded)
                piles_ << "[" + p.Expanded->BoardName() + "]";
            else {
                QStringList names;
                for (TGroup* g : p.Groups)
                    names << g->Name();
                piles_ << names.join(' ');
            }
        }
        // An empty pile list yields "", as when a board expanded to the frame hides every pile.
        return piles_.join(" | ");
    }
};

TEST_F(Piles, GroupsAreDealtRoundRobinOverThePiles) {
    addAll();
    // Two piles by default, so groups go to piles 0, 1 and 0 in turn.
    EXPECT_EQ(layout(), "G1 G3 | G2");
    // The height is the tallest pile, two 200-pixel groups, plus 3; the width is 275 per pile for
    // two piles.
    EXPECT_EQ(piles->ContentHeight(), 2 * 200 + 3);
    EXPECT_EQ(piles->ContentWidth(), 2 * 275);
    ASSERT_TRUE(piles->SetPileCount(3));
    EXPECT_EQ(layout(), "G1 | G2 | G3");
    EXPECT_EQ(piles->ActiveGroup()->Name(), "G3") << "the group added last is active";
    // Exchange ignores case and surrounding spaces in the names and swaps the two groups' places.
    piles->Exchange(" g1 ", "G3");
    EXPECT_EQ(layout(), "G3 | G2 | G1");
}

TEST_F(Piles, ASixthPileIsRefusedWithAMessage) {
    addAll();
    // Five piles is the limit; asking for six fails, keeps five and sends exactly one message.
    EXPECT_TRUE(piles->SetPileCount(5));
    EXPECT_FALSE(piles->SetPileCount(6));
    EXPECT_EQ(piles->PileCount(), 5);
    EXPECT_EQ(ui.texts("message"), QStringList{"There are at most 5 piles."});
    // PilesForWidth caps at 5 and floors at 1. A width of 548, two pixels short of two 275-pixel
    // piles, still gives 2.
    EXPECT_EQ(piles->PilesForWidth(100000), 5);
    EXPECT_EQ(piles->PilesForWidth(274 * 2), 2);
    EXPECT_EQ(piles->PilesForWidth(10), 1);
}

TEST_F(Piles, ExpandedBoardsTakeTheLastPilesNewestLastAndTheOldestReturns) {
    addAll();
    ASSERT_TRUE(piles->SetPileCount(3));
    IBoard& a = *piles->GroupAt(0)->BoardAt(1);
    IBoard& b = *piles->GroupAt(1)->BoardAt(1);
    IBoard& c = *piles->GroupAt(2)->BoardAt(1);
    // Each expansion takes a pile from the end, and the groups squeeze into the piles left.
    piles->ExpandToPile(a);
    piles->ExpandToPile(b);
    EXPECT_EQ(layout(), "G1 G2 G3 | [G1b] | [G2b]");
    // With three piles, at most two boards can be expanded, so a third sends the oldest, G1b, back
    // to its tab.
    piles->ExpandToPile(c);
    EXPECT_EQ(layout(), "G1 G2 G3 | [G2b] | [G3b]") << "the oldest went back to its tab";
    // Restoring G2b frees a pile, and the groups are dealt over two piles again.
    piles->Restore(b);
    EXPECT_EQ(layout(), "G1 G3 | G2 | [G3b]");
    // Expanding to the frame empties the layout; restoring that board brings back the earlier
    // piles.
    piles->ExpandToFrame(a);
    EXPECT_EQ(layout(), "") << "a board expanded to the frame hides the piles";
    piles->Restore(a);
    EXPECT_EQ(layout(), "G1 G3 | G2 | [G3b]");
}

TEST_F(Piles, TheBrowserTakesPileOneUnlessPileTwoHoldsAnExpandedBoard) {
    addAll();
    piles->ShowBrowser(true);
    // The browser takes pile 0, and all groups share pile 1.
    EXPECT_EQ(layout(), "B | G1 G2 G3");
    piles->ExpandToPile(*piles->GroupAt(0)->BoardAt(0));
    // An expanded board in pile 1 pushes the browser out, and the groups take pile 0.
    EXPECT_EQ(layout(), "G1 G2 G3 | [G1a]");
    ASSERT_TRUE(piles->SetPileCount(1));
    piles->Restore(*piles->GroupAt(0)->BoardAt(0));
    EXPECT_EQ(layout(), "G1 G2 G3") << "one pile leaves no room for the browser";
}

TEST_F(Piles, ClosingAModifiedGroupAsksAsAutoSaveBGSays) {
    // The options file lives in the temporary Bin folder. Each case sets autoSaveBG before
    // building a TGroups that receives these options.
    TOptions options(path("Bin/Korvax.ini"));
    // Each row gives the mode, the queued answers, how many questions should be asked and whether
    // the file should gain the second board.
    const struct {
        const char* mode;
        std::vector<MsgButton> answers;
        int questions;
        bool saved;
    } cases[] = {
        {"No", {}, 0, false},
        {"Yes", {}, 0, true},
        {"Prompt", {MsgButton::No}, 1, false},
        {"Prompt", {MsgButton::Yes}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.answers.empty() ? "" : " answered"));
        ui.events.clear();
        ui.answers = c.answers;
        options.autoSaveBG = c.mode;
        // The file is rewritten each round, so every case starts from a group of one board.
        writeGroup("G1", "[MiniHelp]\nG1\n[Boards]\nA.wsc\n");
        TGroups ps(*manager, maker, ui, &options);
        ASSERT_NE(ps.Add("G1"), nullptr);
        // Appending a second board at -1 gives the group a change that its close must deal with.
        ps.GroupAt(0)->OpenBoardAt(-1, "B.wsc");
        // Removes the only group and returns true even when the save is declined.
        EXPECT_TRUE(ps.Delete(-1));
        EXPECT_EQ(ps.GroupCount(), 0);
        EXPECT_EQ(ui.texts("question").size(), size_t(c.questions));
        // A saved file lists both boards; an unsaved one still lists just A.wsc.
        EXPECT_EQ(ReadGroupFile(path("Groups/G1.grp")).Boards.size(), c.saved ? 2 : 1);
        EXPECT_EQ(manager->GroupCount(), 0);
    }
}

TEST_F(Piles, AGroupWhoseBoardRefusesStaysOpenAndClearEnds) {
    addAll();
    // G2's data board refuses to close, so G2 cannot be closed.
    static_cast<FakeBoard*>(piles->GroupAt(1)->BoardAt(1))->refuseClose = true;
    ui.answers = {MsgButton::No, MsgButton::No, MsgButton::No};
    // Clear stops at G2: G1 is already closed and G3 stays, and the two left are dealt over the
    // piles again.
    EXPECT_FALSE(piles->Clear());
    EXPECT_EQ(piles->GroupList(), "G2,G3");
    EXPECT_EQ(layout(), "G2 | G3");
}

TEST_F(Piles, ClosesAskedForDuringARunWaitUntilItEnds) {
    addAll();
    bool running = true;
    int deferrals = 0;
    // Busy tells the closer whether a run is going; OnDeferred is called each time a close is put
    // off.
    piles->Closes().Busy = [&] { return running; };
    piles->Closes().OnDeferred = [&] { ++deferrals; };
    // Delete reports success even though the close is only queued.
    EXPECT_TRUE(piles->Delete(0));
    EXPECT_EQ(deferrals, 1);
    EXPECT_TRUE(piles->Closes().HasDeferred());
    EXPECT_EQ(piles->GroupCount(), 3) << "the run may still use the group's boards";
    // While still busy, RunDeferred keeps the close waiting.
    piles->Closes().RunDeferred();
    EXPECT_EQ(piles->GroupCount(), 3);
    running = false;
    piles->Closes().RunDeferred();
    EXPECT_EQ(piles->GroupList(), "G2,G3");
    EXPECT_FALSE(piles->Closes().HasDeferred());
}

TEST_F(Piles, OpenFileNeedsAGroupForABoardAndClearsAnOpenUserBoard) {
    try {
        // A board file with no open group throws EM rather than returning false.
        piles->OpenFile("A.wsc");
        ADD_FAILURE() << "opened without a group";
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), "No opened group for that board");
    }
    EXPECT_TRUE(piles->OpenFile("G1.grp"));
    EXPECT_TRUE(piles->OpenFile("X.wsc"));
    // The board joins the one open group after its two boards.
    EXPECT_EQ(piles->GroupAt(0)->BoardCount(), 3);
    // An unknown extension is refused with false.
    EXPECT_FALSE(piles->OpenFile("notes.unknown"));
    IBoard* user = piles->GroupAt(0)->NewUserBoard("Results");
    ASSERT_NE(user, nullptr);
    static_cast<FakeBoard*>(user)->data = Variant(3.0);
    // A .dat file whose base name matches the open user board clears that board's data instead of
    // opening another board.
    EXPECT_TRUE(piles->OpenFile("Results.dat"));
    EXPECT_TRUE(static_cast<FakeBoard*>(user)->data.isNull());
    EXPECT_EQ(piles->GroupAt(0)->BoardCount(), 4) << "no second board";
}

TEST_F(Piles, AGroupFileChosenWithTheAddButtonAsksWhetherItsBoardsJoinTheGroup) {
    // Lines starting with ";" or "'" are skipped, "1=X4.dbd" gives X4, and G1a is already in G1,
    // so only X1, X4 and X5 are new.
    writeGroup("Extra", "[MiniHelp]\nE\n[Boards]\nX1.wsc\n;X2.wsc\n'X3.wsc\n1=X4.dbd\nG1a.wsc\nX5.wsc\n");
    ASSERT_NE(piles->Add("G1"), nullptr);
    ASSERT_NE(piles->Add("G2"), nullptr);
    TGroup& g1 = *piles->GroupAt(0);
    auto names = [&] {
        QStringList n;
        for (int i = 0; i < g1.BoardCount(); ++i)
            n << g1.BoardAt(i)->BoardName();
        return n.join(' ');
    };
    // With tab 1 shown, added boards go before G1b.
    g1.SetActiveBoard(1);
    const QString question = "Do you like to add the boards from that group to the active group (Yes)\n"
                             "or just open the group (No) or cancel the operation (Cancel) ? [Yes|No|Cancel]";
    // Choices follow the buttons in the question: Yes is 0, No 1, Cancel 2, and -1 is a dialog
    // closed unanswered. Rows run in order, so the no row finds the yes row's boards already there
    // and only opens Extra as a third group.
    const struct {
        const char* what;
        int choice;
        QString boards;
        int groups;
    } answers[] = {
        {"cancel", 2, "G1a G1b", 2},
        {"closed unanswered", -1, "G1a G1b", 2},
        // In their order before the shown tab; one the group has stays where it is.
        {"yes", 0, "G1a X1 X4 X5 G1b", 2},
        {"no", 1, "G1a X1 X4 X5 G1b", 3},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        ui.events.clear();
        // Group 1 is made active each round, so the check can see AddToGroup switch back to g1.
        piles->SetActiveGroup(1);
        g1.SetActiveBoard(1);
        ui.choices = {a.choice};
        piles->AddToGroup(g1, path("Groups/Extra.grp"));
        EXPECT_EQ(ui.texts("choice"), QStringList{question});
        EXPECT_EQ(names(), a.boards);
        ASSERT_EQ(piles->GroupCount(), a.groups);
    }
    EXPECT_EQ(piles->GroupAt(2)->Name(), "Extra");
    EXPECT_EQ(piles->GroupAt(2)->BoardCount(), 4);
    // A board file opens at the shown tab without a question.
    ui.events.clear();
    piles->SetActiveGroup(1);
    g1.SetActiveBoard(0);
    // A board file needs no question and lands at the shown tab, index 0.
    piles->AddToGroup(g1, "New.wsc");
    EXPECT_EQ(names(), "New G1a X1 X4 X5 G1b");
    EXPECT_EQ(piles->ActiveGroupIndex(), 0) << "the group whose button was pressed";
    EXPECT_TRUE(ui.texts("choice").isEmpty());
    // A group file that cannot be read adds nothing.
    ui.choices = {0};
    // An unreadable group file gives one message and changes nothing, even with Yes queued.
    piles->AddToGroup(g1, path("Groups/Gone.grp"));
    EXPECT_EQ(ui.texts("message").size(), 1);
    EXPECT_EQ(names(), "New G1a X1 X4 X5 G1b");
}

TEST_F(Piles, ANewGroupIsWrittenWithItsTextsAndOpenedAfterTheOverwriteQuestion) {
    ASSERT_NE(piles->Add("G1"), nullptr);
    TGroupEdit edit{"Optics", {"Lenses", "and mirrors"}, "light", "", path("Groups/Optics.grp")};
    // When the file is new, the group is written, opened empty and made active without any
    // question.
    TGroup* made = piles->NewGroup(edit);
    ASSERT_NE(made, nullptr) << ui.texts("message").join("\n").toStdString();
    EXPECT_EQ(made->Name(), "Optics");
    EXPECT_EQ(made->BoardCount(), 0);
    EXPECT_EQ(piles->ActiveGroup(), made);
    EXPECT_TRUE(ui.texts("question").isEmpty());
    // The written file holds the two mini help lines and "light", and no boards.
    EXPECT_EQ(ReadGroupFile(path("Groups/Optics.grp")),
              (TGroupText{{"Lenses", "and mirrors"}, "", "light", {}}));
    // Closing the new group leaves only G1 for the overwrite checks.
    ASSERT_TRUE(piles->Delete(1));

    // An existing file: No keeps it and opens nothing, Yes overwrites it.
    const QString question = "Group file \"" + QDir::toNativeSeparators(path("Groups/G2.grp")) +
                             "\" already exists. Overwrite it now?";
    edit.Name = "G2";
    edit.GroupFile = path("Groups/G2.grp");
    ui.answers = {MsgButton::No};
    // No keeps G2's file as it was and opens nothing.
    EXPECT_EQ(piles->NewGroup(edit), nullptr);
    EXPECT_EQ(ui.texts("question"), QStringList{question});
    EXPECT_EQ(ReadGroupFile(path("Groups/G2.grp")).Boards, (QStringList{"G2a.wsc", "G2b.dbd"}));
    EXPECT_EQ(piles->GroupCount(), 1);
    ui.answers = {MsgButton::Yes};
    // Yes overwrites the file with an empty board list and opens G2.
    ASSERT_NE(piles->NewGroup(edit), nullptr);
    EXPECT_TRUE(ReadGroupFile(path("Groups/G2.grp")).Boards.isEmpty());

    // The name of an open group: its file is not touched, nothing opens.
    ui.events.clear();
    edit.Name = "g1";
    edit.GroupFile = path("Groups/g1.grp");
    // Names clash regardless of case: "g1" matches the open G1 and fails before any question or
    // file write.
    EXPECT_EQ(piles->NewGroup(edit), nullptr);
    EXPECT_EQ(ui.texts("message"), QStringList{"Duplicated group names -> g1"});
    EXPECT_TRUE(ui.texts("question").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("Groups/g1.grp")));
    EXPECT_EQ(piles->GroupCount(), 2);
}

// Over the real boards: the lists, block results and Group_ from both languages.
class RealPiles : public GroupFixture {
protected:
    // A real board maker over the copied boards, with Group_ registered into the script host
    // before a reload.
    std::unique_ptr<TBoardMaker> maker;
    std::unique_ptr<TGroups> piles;
    std::unique_ptr<TGroupObject> object;
    void SetUp() override {
        GroupFixture::SetUp();
        maker = std::make_unique<TBoardMaker>(*manager, ui, dir.path() + "/", nullptr);
        piles = std::make_unique<TGroups>(*manager, *maker, ui, nullptr);
        object = std::make_unique<TGroupObject>(*piles);
        manager->RegisterScriptObject(*object);
        manager->Reload();
        writeGroup("Math", "[MiniHelp]\nMath\n[Boards]\nTrig.wsc\nConstants.dbd\n");
        // Trig is in both groups, which the list tests rely on.
        writeGroup("More", "[MiniHelp]\nMore\n[Boards]\nHyper.wsc\nTrig.wsc\n");
    }
    void TearDown() override {
        piles.reset();
        GroupFixture::TearDown();
    }
    // Evaluates in the manager's current language. A failure is reported with the manager's last
    // error, and the value's text is still returned.
    QString eval(const QString& expr) {
        Variant v;
        EXPECT_TRUE(manager->EvalExpr(expr, v))
            << expr.toStdString() << ": " << manager->LastError().toStdString();
        return v.toString();
    }
};

TEST_F(RealPiles, ScriptsOpenGroupsAndBoardsAndListThemInBothLanguages) {
    for (ScriptLanguage language : {ScriptLanguage::VBScript, ScriptLanguage::JScript}) {
        SCOPED_TRACE(int(language));
        manager->SetScriptLanguage(language);
        // Clear empties the groups left by the previous language's round.
        ASSERT_TRUE(piles->Clear());
        Variant opened;
        ASSERT_TRUE(manager->EvalExpr("Group_.OpenFile(\"Math.grp\")", opened))
            << manager->LastError().toStdString();
        EXPECT_TRUE(opened.toBool());
        ASSERT_EQ(piles->GroupCount(), 1);
        eval("Group_.OpenFile(\"More.grp\")");
        // The user board is made directly, not through a script.
        piles->GroupAt(0)->NewUserBoard("Results");
        EXPECT_EQ(eval("Group_.GroupList()"), "Math,More");
        EXPECT_EQ(eval("Group_.FuncList()"), "Trig,Hyper,Trig") << "a board in two groups is listed twice";
        EXPECT_EQ(eval("Group_.DataList()"), "Constants");
        EXPECT_EQ(eval("Group_.UserList()"), "Results");
        EXPECT_EQ(eval("Group_.ToolList()"), "");
        Variant v;
        // The call must fail because SetPileCount is not among Group_'s members.
        EXPECT_FALSE(manager->EvalQuiet("Group_.SetPileCount(3)", v))
            << "only the scripts' members are exposed";
    }
}

TEST_F(RealPiles, TheBoardsOfAnotherGroupJoinWithOneScriptReloadAndAnswerScripts) {
    TGroup* math = piles->Add("Math");
    ASSERT_NE(math, nullptr);
    // The count before the join, to check that the join costs exactly one reload.
    const int reloads = manager->ReloadCount();
    // Choice 0 is Yes, so More's boards are added to Math.
    ui.choices = {0};
    piles->AddToGroup(*math, path("Groups/More.grp"));
    EXPECT_EQ(manager->ReloadCount(), reloads + 1);
    ASSERT_EQ(math->BoardCount(), 3);
    EXPECT_EQ(math->BoardAt(0)->BoardName(), "Hyper") << "at the shown tab, the first";
    EXPECT_EQ(math->IndexOfBoard("Trig"), 1) << "not opened twice";
    // The joined board answers scripts straight away.
    EXPECT_EQ(eval("Hyper.Sinh(0)"), "0");
    EXPECT_EQ(piles->GroupCount(), 1);
}

TEST_F(RealPiles, ABlockResultGoesIntoAUserBoardOfTheActiveGroup) {
    // With no group there is nowhere to put the result, so it returns "?" and sends a message.
    QString name = piles->BlockResult("Res", Variant(1.0));
    EXPECT_EQ(name, "?");
    EXPECT_EQ(ui.texts("message"), QStringList{"No group to room the block result"});
    ASSERT_NE(piles->Add("Math"), nullptr);
    // This group's user boards are created in the temporary Data folder.
    piles->GroupAt(0)->UserFolder = path("Data");
    Variant block = Variant(VariantArray::vector({Variant(1.5), Variant(2.5)}));
    // The block becomes a user board named after the result, at index 2 after the group's two
    // boards.
    EXPECT_EQ(piles->BlockResult("Res", block), "Res");
    EXPECT_TRUE(piles->GroupAt(0)->IsUserBoard(2));
    // The elements 1.5 and 2.5 sum to 4 through the script host.
    EXPECT_EQ(eval("Res.Elem(0,0) + Res.Elem(1,0)"), "4");
    EXPECT_EQ(piles->BlockResult("Res", Variant(VariantArray::vector({Variant(7.0)}))), "Res");
    EXPECT_EQ(piles->GroupAt(0)->BoardCount(), 3) << "the same board takes the next result";
    // Constants is already a data board, so the result gets a new name beginning with "dt".
    const QString other = piles->BlockResult("Constants", block);
    EXPECT_NE(other, "Constants") << "a name another kind of board has gets a made-up one";
    EXPECT_TRUE(other.startsWith("dt")) << other.toStdString();
    // A failing result leaves no stuck flag behind.
    ASSERT_TRUE(piles->GroupAt(0)->CloseAllBoards());
    ASSERT_TRUE(piles->Delete(0));
    EXPECT_EQ(piles->BlockResult("X", block), "?");
    ASSERT_NE(piles->Add("More"), nullptr);
    EXPECT_EQ(piles->BlockResult("X", block), "X");
}

} // namespace

#include "boards/groups/BoardBrowser.h"

namespace {

// The browser's three views over the groups open in the piles.
TEST_F(Piles, TheBrowserListsTheBoardsByGroupKindAndKeyword) {
    addAll();
    // G2a is now open in both G1 and G2, so it appears under both groups.
    ASSERT_NE(piles->GroupAt(0)->OpenBoardAt(-1, "G2a.wsc"), nullptr) << "a board open in two groups";
    // Each node prints as its caption, a colon, then its children's captions joined by commas.
    auto captions = [](const std::vector<TBrowserNode>& nodes) {
        QStringList c;
        for (const TBrowserNode& n : nodes) {
            QStringList children;
            for (const TBrowserNode& child : n.Children)
                children << child.Caption;
            c << n.Caption + ": " + children.join(',');
        }
        return c;
    };
    // The group view has one node per group, with its board count.
    EXPECT_EQ(captions(BrowserTree(*piles, TBrowserView::Group)),
              (QStringList{"G1 (3): G1a,G1b,G2a", "G2 (2): G2a,G2b", "G3 (2): G3a,G3b"}));
    // The type view has three kind nodes in this order, even when one is empty, with children
    // named group.board.
    EXPECT_EQ(captions(BrowserTree(*piles, TBrowserView::Type)),
              (QStringList{"Function boards (4): G1.G1a,G1.G2a,G2.G2a,G3.G3a",
                           "Data boards (3): G1.G1b,G2.G2b,G3.G3b", "Tool boards (0): "}));
    // The fake boards carry no keywords.
    EXPECT_TRUE(BrowserTree(*piles, TBrowserView::Keyword).empty());
}

TEST_F(RealPiles, TheKeywordViewGathersTheBoardsOfEachKeyword) {
    ASSERT_NE(piles->Add("Math"), nullptr);
    const auto tree = BrowserTree(*piles, TBrowserView::Keyword);
    QStringList captions;
    for (const TBrowserNode& n : tree)
        captions << n.Caption;
    // One open board, Trig, carries the keyword "trigonometry".
    EXPECT_TRUE(captions.contains("trigonometry (1)")) << captions.join('|').toStdString();
    // Keyword nodes are sorted ignoring case.
    EXPECT_TRUE(std::is_sorted(captions.begin(), captions.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
    for (const TBrowserNode& n : tree) {
        if (n.Caption == "trigonometry (1)") {
            EXPECT_EQ(n.Children.front().Caption, "Math.Trig");
        }
    }
}

} // namespace
