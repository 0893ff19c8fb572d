// The board browser's rules apart from its widgets: the details of a node,
// the rows and the text they copy, the evaluator's log lines and history,
// and the port over the real script host.
#include "boards/groups/BoardBrowserDetails.h"

#include "GroupTestSupport.h"
#include "boards/groups/BoardBrowserConsole.h"
#include "boards/groups/BoardBrowserHost.h"
#include "boards/groups/GroupObject.h"
#include "boards/groups/Groups.h"
#include "core/options/Options.h"
#include "core/script/ScriptObject.h"
#include "databoards/DataScript.h"

using namespace kx;
using namespace kx::test;

namespace {

// There is one row per entry of DataMethods, in its order; a method that returns nothing reads "no
// result".
TEST(BrowserRows, DataBoardMethodsComeFromTheBoardsOwnMethodList) {
    const TDetailRows rows = DataBoardMethodRows();
    ASSERT_EQ(rows.size(), DataMethods().size());
    EXPECT_EQ(rows.front(), (TDetailRow{"nCol", "Integer"}));
    EXPECT_EQ(rows[7], (TDetailRow{"Elem(r,c)", "Variant"}));
    EXPECT_EQ(rows[8], (TDetailRow{"SetData(dt)", "no result"}));
}

// A success logs the text and its result, even when the result is empty. An error with no text
// gets a stock phrase, and a good reload gives an empty line, meaning nothing is logged.
TEST(BrowserConsole, EvaluationsAreLoggedWithTheirResultOrTheirError) {
    EXPECT_EQ(EvalLogLine("1+1", {true, "2"}), "> 1+1 = 2");
    EXPECT_EQ(EvalLogLine("x", {true, ""}), "> x = ");
    EXPECT_EQ(EvalLogLine("1/0", {false, "Division by zero"}), "> 1/0 : error - Division by zero");
    EXPECT_EQ(EvalLogLine("f(", {false, ""}), "> f( : error - the expression could not be evaluated");
    EXPECT_EQ(ReloadLogLine({true, ""}), "");
    EXPECT_EQ(ReloadLogLine({false, "Syntax error"}), "Reload failed - Syntax error");
}

// A new text goes first, and a text already present moves to the front instead of appearing twice.
// A text already first, or a blank one, leaves the history as it was and returns false.
TEST(BrowserConsole, TheHistoryTakesANewTextFirstAndNeverTwice) {
    struct Case {
        QStringList before;
        const char* text;
        QStringList after;
        bool changed;
    };
    const Case cases[] = {
        {{}, "1+1", {"1+1"}, true},
        {{"1+1"}, "1+1", {"1+1"}, false},
        {{"2*3", "1+1"}, "1+1", {"1+1", "2*3"}, true},
        {{"2*3"}, "1+1", {"1+1", "2*3"}, true},
        {{"2*3"}, "  ", {"2*3"}, false},
    };
    for (const Case& c : cases) {
        QStringList history = c.before;
        EXPECT_EQ(PushHistory(history, c.text), c.changed) << c.text;
        EXPECT_EQ(history, c.after) << c.text;
    }
}

// Either flag being true is enough for a line to be taken; with both false the line is refused.
TEST(BrowserConsole, ALineReachesTheLogWhileItsPageShowsOrWithShowChange) {
    EXPECT_TRUE(LogTakesLine(true, false));
    EXPECT_TRUE(LogTakesLine(false, true));
    EXPECT_FALSE(LogTakesLine(false, false));
}

// A host whose calls throw, as a failing engine might.
class ThrowingPort : public IBrowserPort {
public:
    // Evaluate throws an EM and ReloadBoards throws a plain int, so the safe wrappers must catch
    // both kinds.
    TScriptOutcome Evaluate(const QString&) override { throw EM("engine gone"); }
    TScriptOutcome ReloadBoards() override { throw 42; }
    const TInnerObj* GlobalObject(const QString&) const override { return nullptr; }
    bool ShowChange() const override { return false; }
};

TEST(BrowserConsole, AThrowingHostGivesAnErrorOutcomeInsteadOfAnException) {
    ThrowingPort port;
    TScriptOutcome outcome;
    EXPECT_NO_THROW(outcome = EvaluateSafely(port, "1+1"));
    EXPECT_FALSE(outcome.Ok);
    // The EM's message becomes the outcome text. For the int, any non-empty text will do.
    EXPECT_EQ(outcome.Text, "engine gone");
    EXPECT_NO_THROW(outcome = ReloadSafely(port));
    EXPECT_FALSE(outcome.Ok);
    EXPECT_FALSE(outcome.Text.isEmpty());
}

// Over the real boards and script host.
class BrowserOverRealBoards : public GroupFixture {
protected:
    std::unique_ptr<TBoardMaker> maker;
    std::unique_ptr<TGroups> groups;
    std::unique_ptr<TGroupObject> object;
    // The maker is built before groups, which takes it by reference. The group object is
    // registered with the manager so the host can hand it out as a global object by name.
    void SetUp() override {
        GroupFixture::SetUp();
        maker = std::make_unique<TBoardMaker>(*manager, ui, dir.path() + "/", nullptr);
        groups = std::make_unique<TGroups>(*manager, *maker, ui, nullptr);
        object = std::make_unique<TGroupObject>(*groups);
        manager->RegisterScriptObject(*object);
        writeGroup("Math", "[MiniHelp]\nMath group\nsecond line\n[Boards]\nTrig.wsc\nConstants.dbd\n");
        ASSERT_NE(groups->Add(path("Groups/Math.grp")), nullptr);
    }
    // Groups are destroyed before the base teardown releases the manager they refer to.
    void TearDown() override {
        groups.reset();
        GroupFixture::TearDown();
    }
    // The tree is kept in a member so the returned reference stays valid after top returns.
    const TBrowserNode& top(TBrowserView view, int index) {
        tree = BrowserTree(*groups, view);
        return tree.at(size_t(index));
    }
    std::vector<TBrowserNode> tree;
};

// A group node shows its MiniHelp section from the group file and no info rows. It has one item
// per board, giving the board's name and description.
TEST_F(BrowserOverRealBoards, GroupNodesShowTheirMiniHelpAndTheirBoardsWithDescriptions) {
    const TNodeDetails details = NodeDetails(*groups, top(TBrowserView::Group, 0), {});
    EXPECT_EQ(details.MiniHelp, "Math group\nsecond line");
    EXPECT_TRUE(details.Info.empty());
    ASSERT_EQ(details.Items.size(), 2u);
    EXPECT_EQ(details.Items[0], (TDetailRow{"Trig", "Inverse and reciprocal trigonometric functions"}));
    EXPECT_EQ(details.Items[1].Name, "Constants");
    EXPECT_EQ(details.Items[1].Value, groups->GroupAt(0)->BoardDescription(1));
}

// A board node has five info rows, Keywords first and Classid last. A function board's items come
// from its loaded text, and a data board lists the data-board methods.
TEST_F(BrowserOverRealBoards, BoardNodesShowTheirRecordAndItemsByKind) {
    const TBrowserNode& math = top(TBrowserView::Group, 0);
    const TNodeDetails trig = NodeDetails(*groups, math.Children.at(0), {});
    EXPECT_TRUE(trig.MiniHelp.startsWith("Inverse and reciprocal trigonometric functions\n"));
    ASSERT_EQ(trig.Info.size(), 5u);
    EXPECT_EQ(trig.Info[0], (TDetailRow{"Keywords", "trigonometry, angle, degree, radian"}));
    EXPECT_EQ(trig.Info[2], (TDetailRow{"Author", "Korvax"}));
    EXPECT_TRUE(trig.Info[3].Value.startsWith("1.00")) << trig.Info[3].Value.toStdString();
    EXPECT_EQ(trig.Info[4], (TDetailRow{"Classid", "{3F1C6A52-8D0B-4E57-9A61-2C4E8B7D1F01}"}));
    ASSERT_FALSE(trig.Items.empty()) << "the function board's methods from its loaded text";
    EXPECT_EQ(trig.Items[0], (TDetailRow{"Asin(x)", "Arcsine: the angle whose sine is x"}));

    const TNodeDetails constants = NodeDetails(*groups, math.Children.at(1), {});
    EXPECT_FALSE(constants.MiniHelp.isEmpty());
    EXPECT_EQ(constants.Items, DataBoardMethodRows()) << "data boards list the data-board methods";
}

TEST_F(BrowserOverRealBoards, ANodeWhoseBoardClosedShowsNothing) {
    // The node is copied because the tree can be rebuilt. Once the board is closed,
    // GroupOfBoardNode finds no group for the copy and all three detail parts are empty.
    const TBrowserNode constants = top(TBrowserView::Group, 0).Children.at(1);
    EXPECT_EQ(GroupOfBoardNode(*groups, constants), groups->GroupAt(0));
    ASSERT_TRUE(groups->GroupAt(0)->CloseBoardAt(1));
    EXPECT_EQ(GroupOfBoardNode(*groups, constants), nullptr);
    const TNodeDetails details = NodeDetails(*groups, constants, {});
    EXPECT_TRUE(details.MiniHelp.isEmpty());
    EXPECT_TRUE(details.Info.empty());
    EXPECT_TRUE(details.Items.empty());
}

TEST_F(BrowserOverRealBoards, TheDataKindListsTheMethodsAndAKeywordNamingAnObjectListsItsMembers) {
    // In the type view, node 1 is the data-board kind and lists the data methods, while node 0
    // lists nothing.
    const TNodeDetails data = NodeDetails(*groups, top(TBrowserView::Type, 1), {});
    EXPECT_EQ(data.Items, DataBoardMethodRows());
    EXPECT_TRUE(NodeDetails(*groups, top(TBrowserView::Type, 0), {}).Items.empty());

    const TBrowserHostPort port(*manager, nullptr);
    // The lookup goes through the real port, so group_ finds the object registered in SetUp. Its
    // description becomes the mini help, and its six members become items.
    const TObjectLookup lookup = [&](const QString& name) { return port.GlobalObject(name); };
    TBrowserNode keyword;
    keyword.Kind = TBrowserNodeKind::Keyword;
    keyword.Name = "group_";
    const TNodeDetails members = NodeDetails(*groups, keyword, lookup);
    EXPECT_EQ(members.MiniHelp, object->ObjDescription());
    ASSERT_EQ(members.Items.size(), 6u);
    EXPECT_EQ(members.Items[0].Name, "OpenFile(Filename)");
    EXPECT_TRUE(members.Items[0].Value.contains("Filename"));
    EXPECT_EQ(members.Items[1].Name, "GroupList");
    // angle is a keyword of a board but names no global object, so it has no items.
    keyword.Name = "angle";
    EXPECT_TRUE(NodeDetails(*groups, keyword, lookup).Items.empty()) << "no object of that name";
}

TEST_F(BrowserOverRealBoards, TheHostPortEvaluatesQuietlyAndReloads) {
    TOptions options(path("Bin/Korvax.ini"));
    // ShowChange reads the options each time it is called, and without options it is false.
    options.showChange = true;
    TBrowserHostPort port(*manager, &options);
    EXPECT_TRUE(port.ShowChange());
    options.showChange = false;
    EXPECT_FALSE(port.ShowChange());
    EXPECT_FALSE(TBrowserHostPort(*manager, nullptr).ShowChange());

    struct Case {
        const char* text;
        bool ok;
        const char* result; // the result, or a part of the error
    };
    // An array's elements are joined by a tab, and Null fails as "no value". An unknown name fails
    // with its name in the error, which is matched ignoring case.
    const Case cases[] = {
        {"1+1", true, "2"},
        {"\"a\" & \"b\"", true, "ab"},
        {"Array(1, 2)", true, "1\t2"},
        {"1/0", false, "Division by zero"},
        {"Null", false, "no value"},
        {"NoSuchName_", false, "NoSuchName_"},
    };
    for (const Case& c : cases) {
        const TScriptOutcome outcome = port.Evaluate(c.text);
        EXPECT_EQ(outcome.Ok, c.ok) << c.text << ": " << outcome.Text.toStdString();
        if (c.ok)
            EXPECT_EQ(outcome.Text, c.result) << c.text;
        else
            EXPECT_TRUE(outcome.Text.contains(c.result, Qt::CaseInsensitive))
                << c.text << ": " << outcome.Text.toStdString();
    }
    // No message box is shown during evaluation, and the manager's own silent-errors setting is
    // back to off afterwards.
    EXPECT_TRUE(ui.texts("message").isEmpty()) << "errors are logged, not shown in a box";
    EXPECT_FALSE(manager->SilentErrors()) << "the host's own setting comes back";

    // A reload raises the manager's reload count. GlobalObject then finds GROUP_ whatever its
    // case, and returns null for an unknown name.
    const int reloads = manager->ReloadCount();
    EXPECT_TRUE(port.ReloadBoards().Ok);
    EXPECT_GT(manager->ReloadCount(), reloads);
    EXPECT_NE(port.GlobalObject("GROUP_"), nullptr);
    EXPECT_EQ(port.GlobalObject("Nothing_"), nullptr);
}

} // namespace
