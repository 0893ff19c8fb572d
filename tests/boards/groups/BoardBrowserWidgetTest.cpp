// The board browser on screen (offscreen) over real boards: the details of
// the three views, the details' copy, the splitter, and the script page's
// toolbar, evaluator and log.
#include "boards/groups/ui/BoardBrowserWidget.h"

#include "GroupTestSupport.h"
#include "boards/board/Board.h"
#include "boards/groups/BoardBrowserConsole.h"
#include "boards/groups/Groups.h"
#include "core/script/ScriptObject.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

using namespace kx;
using namespace kx::test;

namespace {

// A global object of the host, as the port hands it out.
class FakeObject : public IScriptObject {
public:
    QString ObjName() const override { return "Calc_"; }
    Ref<IDispatchObject> ObjDispatch() override { return {}; }
    // Members are separated by CRLF. A trailing = marks Version as a property, and SetCalcField
    // lists its parameters separated by a semicolon.
    QString ObjMethods() const override { return "Version=\r\nEvaluate\r\nSetCalcField(Idx;Txt)"; }
    QString ObjDescription() const override { return "The calculator"; }
};

// The script host as the browser sees it: scripted answers, calls recorded.
class FakePort : public IBrowserPort {
public:
    FakeObject object;
    TInnerObj calc{"Calc_", &object};
    bool showChange = false;
    bool throwOnEvaluate = false;
    TScriptOutcome reloadAnswer{true, {}};
    QStringList evaluated;
    int reloads = 0;

    // Every text is recorded before the throw or the answer, so a call that throws is counted too.
    // Only 1+1 succeeds.
    TScriptOutcome Evaluate(const QString& text) override {
        evaluated << text;
        if (throwOnEvaluate) throw EM("engine gone");
        if (text == "1+1") return {true, "2"};
        return {false, "Syntax error in \"" + text + "\""};
    }
    TScriptOutcome ReloadBoards() override {
        ++reloads;
        return reloadAnswer;
    }
    const TInnerObj* GlobalObject(const QString& name) const override {
        // The name is compared ignoring case, so the keyword calc_ finds the object named Calc_.
        return name.compare("calc_", Qt::CaseInsensitive) == 0 ? &calc : nullptr;
    }
    bool ShowChange() const override { return showChange; }
};

// Each row becomes name=value. Rows are assumed to hold an item in both columns.
QStringList rowTexts(const QTableWidget* list) {
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r)
        rows << list->item(r, 0)->text() + "=" + list->item(r, 1)->text();
    return rows;
}

QStringList topCaptions(const QTreeWidget* tree) {
    QStringList captions;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        captions << tree->topLevelItem(i)->text(0);
    return captions;
}

QTreeWidgetItem* findNode(const QTreeWidget* tree, const QString& caption) {
    // The search goes through every level, and the first exact match is taken.
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

class BrowserOnScreen : public GroupFixture {
protected:
    std::unique_ptr<TBoardMaker> maker;
    std::unique_ptr<TGroups> groups;
    FakePort port;
    std::unique_ptr<TBrdBrowser> browser;
    // The two groups give Math with Trig and Constants, and More with Hyper and Stat. The browser
    // is shown because hiding and showing change when it refreshes.
    void SetUp() override {
        GroupFixture::SetUp();
        maker = std::make_unique<TBoardMaker>(*manager, ui, dir.path() + "/", nullptr);
        groups = std::make_unique<TGroups>(*manager, *maker, ui, nullptr);
        writeGroup("Math", "[MiniHelp]\nMath group\nsecond line\n[Boards]\nTrig.wsc\nConstants.dbd\n");
        writeGroup("More", "[MiniHelp]\nMore\n[Boards]\nHyper.wsc\nStat.wsc\n");
        ASSERT_NE(groups->Add(path("Groups/Math.grp")), nullptr);
        ASSERT_NE(groups->Add(path("Groups/More.grp")), nullptr);
        browser = std::make_unique<TBrdBrowser>(*groups, &port);
        browser->resize(300, 600);
        browser->show();
    }
    void TearDown() override {
        // The browser is destroyed before the groups it was built over.
        browser.reset();
        groups.reset();
        GroupFixture::TearDown();
    }
    void select(const QString& caption) {
        QTreeWidgetItem* node = findNode(browser->tree(), caption);
        ASSERT_NE(node, nullptr) << caption.toStdString();
        browser->tree()->setCurrentItem(node);
    }
    void showScriptPage() { browser->views()->setCurrentIndex(3); }
    QString log() const { return browser->log()->toPlainText(); }
    // The text is typed into the evaluator's combo box and Return is pressed, as a user would do.
    void evaluate(const QString& text) {
        browser->evalLine()->setEditText(text);
        QTest::keyClick(browser->evalLine()->lineEdit(), Qt::Key_Return);
    }
};

TEST_F(BrowserOnScreen, TheGroupViewShowsAGroupThenABoardInTheDetailPages) {
    EXPECT_EQ(topCaptions(browser->tree()), (QStringList{"Math (2)", "More (2)"}));
    ASSERT_EQ(browser->tree()->currentItem(), browser->tree()->topLevelItem(0)) << "the first node is shown";
    QTextDocument* help = browser->details()->document();
    EXPECT_EQ(help->toPlainText(), "Math group\nsecond line");
    // The cursor moves one character in so that charFormat reports the block's first character.
    // The test expects the first line of the mini help in bold and the last in normal weight.
    auto weightAt = [&](const QTextBlock& block) {
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::NextCharacter);
        return cursor.charFormat().fontWeight();
    };
    EXPECT_EQ(weightAt(help->firstBlock()), QFont::Bold);
    EXPECT_EQ(weightAt(help->lastBlock()), QFont::Normal);
    EXPECT_EQ(rowTexts(browser->items()),
              (QStringList{"Trig=Inverse and reciprocal trigonometric functions",
                           "Constants=" + groups->GroupAt(0)->BoardDescription(1)}));
    EXPECT_EQ(browser->info()->rowCount(), 0);

    // Selecting Trig fills the info page with its five rows and the items page with its functions;
    // the second column's header is "Description / Value".
    select("Trig");
    EXPECT_TRUE(
        browser->details()->toPlainText().startsWith("Inverse and reciprocal trigonometric functions\n"));
    const QStringList info = rowTexts(browser->info());
    ASSERT_EQ(info.size(), 5);
    EXPECT_EQ(info[0], "Keywords=trigonometry, angle, degree, radian");
    EXPECT_TRUE(info[3].startsWith("Version=1.00")) << info[3].toStdString();
    EXPECT_EQ(info[4], "Classid={3F1C6A52-8D0B-4E57-9A61-2C4E8B7D1F01}");
    EXPECT_EQ(rowTexts(browser->items()).value(0), "Asin(x)=Arcsine: the angle whose sine is x");
    EXPECT_EQ(browser->items()->horizontalHeaderItem(1)->text(), "Description / Value");

    select("Constants");
    EXPECT_EQ(rowTexts(browser->items()).value(0), "nCol=Integer")
        << "a data board lists the data-board methods";
}

// A refresh finds Constants again under Math (2) and shows its details.
TEST_F(BrowserOnScreen, ARefreshKeepsTheNodeShownAndFallsBackToTheFirstWhenItWent) {
    select("Constants");
    writeGroup("Extra", "[MiniHelp]\nExtra\n[Boards]\nStat.wsc\n");
    ASSERT_NE(groups->Add(path("Groups/Extra.grp")), nullptr);
    browser->RefreshLists();
    EXPECT_EQ(topCaptions(browser->tree()), (QStringList{"Math (2)", "More (2)", "Extra (1)"}));
    ASSERT_NE(browser->tree()->currentItem(), nullptr);
    EXPECT_EQ(browser->tree()->currentItem()->text(0), "Constants");
    EXPECT_EQ(browser->tree()->currentItem()->parent()->text(0), "Math (2)");
    EXPECT_EQ(rowTexts(browser->items()).value(0), "nCol=Integer") << "its details shown again";

    // Once the selected group is deleted, the refresh falls back to the first top node and its
    // mini help.
    select("More (2)");
    ASSERT_TRUE(groups->Delete(1));
    browser->RefreshLists();
    EXPECT_EQ(browser->tree()->currentItem(), browser->tree()->topLevelItem(0));
    EXPECT_EQ(browser->details()->toPlainText(), "Math group\nsecond line");

    // Hidden, the browser is not refreshed; shown again, it is.
    browser->hide();
    ASSERT_TRUE(groups->GroupAt(0)->CloseBoardAt(1));
    browser->show();
    EXPECT_EQ(topCaptions(browser->tree()), (QStringList{"Math (1)", "Extra (1)"}));
}

// No message may be raised while the boards are set up. In the type view each kind shows its
// count, including 0, and function boards are listed as group.board.
TEST_F(BrowserOnScreen, TheTypeViewListsTheBoardsByKindAndDescribesTheDataBoards) {
    EXPECT_TRUE(ui.texts("message").isEmpty()) << ui.texts("message").join("\n").toStdString();
    browser->views()->setCurrentIndex(1);
    EXPECT_EQ(topCaptions(browser->tree()),
              (QStringList{"Function boards (3)", "Data boards (1)", "Tool boards (0)"}));
    const QTreeWidgetItem* functions = browser->tree()->topLevelItem(0);
    QStringList boards;
    for (int i = 0; i < functions->childCount(); ++i)
        boards << functions->child(i)->text(0);
    EXPECT_EQ(boards, (QStringList{"Math.Trig", "More.Hyper", "More.Stat"}));

    select("Data boards (1)");
    const QStringList methods = rowTexts(browser->items());
    EXPECT_TRUE(methods.contains("Elem(r,c)=Variant")) << methods.join(" | ").toStdString();
    EXPECT_TRUE(methods.contains("SetData(dt)=no result"));

    int shownGroup = -1;
    IBoard* shownBoard = nullptr;
    browser->OnShowBoard = [&](int g, IBoard* b) {
        shownGroup = g;
        shownBoard = b;
    };
    // The double click is handled only after pending events run. It then reports group 1 and that
    // group's second board.
    emit browser->tree()->itemDoubleClicked(findNode(browser->tree(), "More.Stat"), 0);
    EXPECT_EQ(shownGroup, -1) << "not while the tree handles the click";
    QApplication::processEvents();
    EXPECT_EQ(shownGroup, 1);
    EXPECT_EQ(shownBoard, groups->GroupAt(1)->BoardAt(1));
    shownGroup = -1;
    // A kind's node reports no board.
    emit browser->tree()->itemDoubleClicked(browser->tree()->topLevelItem(0), 0);
    QApplication::processEvents();
    EXPECT_EQ(shownGroup, -1) << "a kind's node shows no board";
}

// The real boards refuse a second open under the same name; boards that
// allow it are listed once per group.
TEST_F(GroupFixture, ABoardOpenInTwoGroupsIsListedTwiceUnderType) {
    // FakeMaker lets the same board open in two groups. The type view then lists it once per
    // group, and selecting the second entry describes that group's board.
    FakeMaker maker;
    writeGroup("G1", "[MiniHelp]\nG1\n[Boards]\nShared.dbd\nOwn.wsc\n");
    writeGroup("G2", "[MiniHelp]\nG2\n[Boards]\nShared.dbd\n");
    TGroups groups(*manager, maker, ui, nullptr);
    ASSERT_NE(groups.Add("G1"), nullptr);
    ASSERT_NE(groups.Add("G2"), nullptr);
    TBrdBrowser browser(groups);
    browser.show();
    browser.views()->setCurrentIndex(1);
    const QTreeWidgetItem* data = browser.tree()->topLevelItem(1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(0), "Data boards (2)");
    ASSERT_EQ(data->childCount(), 2);
    EXPECT_EQ(data->child(0)->text(0), "G1.Shared");
    EXPECT_EQ(data->child(1)->text(0), "G2.Shared");
    browser.tree()->setCurrentItem(data->child(1));
    EXPECT_EQ(browser.details()->toPlainText(), "Shared board\nmore") << "the second group's board described";
}

TEST_F(BrowserOnScreen, TheKeywordViewDescribesItsBoardsAndAKeywordNamingAnObjectListsItsMembers) {
    // Keyword captions are lowercase with a count of boards.
    browser->views()->setCurrentIndex(2);
    const QStringList keywords = topCaptions(browser->tree());
    EXPECT_TRUE(keywords.contains("angle (1)")) << keywords.join(" | ").toStdString();
    EXPECT_TRUE(keywords.contains("sinh (1)"));
    select("More.Hyper");
    EXPECT_TRUE(rowTexts(browser->info()).value(0).startsWith("Keywords=hyperbolic"));
    EXPECT_FALSE(rowTexts(browser->items()).isEmpty());

    // A board whose keywords name a global object of the host.
    TGroup& math = *groups->GroupAt(0);
    auto* trig = dynamic_cast<TBoard*>(math.BoardAt(0));
    ASSERT_NE(trig, nullptr);
    // Trig's keywords now name the fake object. After a refresh the lowercase calc_ keyword shows
    // the object's description, and one row per member from ObjMethods. The property row keeps its
    // = in the name column, so the joined row reads Version==.
    trig->Info.Keywords = "Calc_, angle";
    browser->RefreshLists();
    select("calc_ (1)");
    EXPECT_EQ(browser->details()->toPlainText(), "The calculator");
    EXPECT_EQ(rowTexts(browser->items()),
              (QStringList{"Version==Property Version of Calc_", "Evaluate=Method Evaluate of Calc_",
                           "SetCalcField(Idx;Txt)=Method SetCalcField of Calc_, parameters: Idx, Txt"}));
}

// Copy takes the page shown, one row per line as name, tab, value and CRLF. Five info rows give
// five CRLFs, and the same action sits in the items list's own actions.
TEST_F(BrowserOnScreen, CopyToClipboardTakesTheRowsOfTheDetailPageShown) {
    select("Trig");
    browser->detailPages()->setCurrentWidget(browser->info());
    browser->copyDetails()->trigger();
    const QString info = QApplication::clipboard()->text();
    EXPECT_TRUE(info.startsWith("Keywords\ttrigonometry, angle, degree, radian\r\nHyperlink\t"));
    EXPECT_EQ(info.count("\r\n"), 5);
    browser->detailPages()->setCurrentWidget(browser->items());
    browser->copyDetails()->trigger();
    EXPECT_TRUE(
        QApplication::clipboard()->text().startsWith("Asin(x)\tArcsine: the angle whose sine is x\r\n"));
    EXPECT_TRUE(browser->items()->actions().contains(browser->copyDetails())) << "the lists' popup";
}

TEST_F(BrowserOnScreen, TheSplitterKeepsItsProportionWhenTheBrowserIsResized) {
    QSplitter* split = browser->splitter();
    // The share is measured after layout has run. After each resize it must stay within 0.02 of
    // that first share.
    split->setSizes({150, 450});
    QApplication::processEvents();
    auto share = [&] {
        const QList<int> sizes = split->sizes();
        return double(sizes[0]) / (sizes[0] + sizes[1]);
    };
    const double before = share();
    for (int height : {1200, 400, 900}) {
        browser->resize(300, height);
        QApplication::processEvents();
        EXPECT_NEAR(share(), before, 0.02) << height;
    }
}

TEST_F(BrowserOnScreen, TheScriptToolbarReloadsCopiesAndClears) {
    showScriptPage();
    EXPECT_EQ(browser->reloadAction()->toolTip(), "Reload");
    EXPECT_EQ(browser->reloadAction()->statusTip(), "Reload boards in the scripter (Reinitialization)");
    EXPECT_EQ(browser->evalLine()->toolTip(), "Evaluate");
    EXPECT_EQ(browser->evalLine()->statusTip(), "Evaluate expression");

    // A good reload logs nothing; a failed one logs a single "Reload failed" line with the host's
    // error.
    browser->reloadAction()->trigger();
    EXPECT_EQ(port.reloads, 1);
    EXPECT_TRUE(log().isEmpty()) << "a good reload adds nothing of its own";
    port.reloadAnswer = {false, "Syntax error"};
    browser->reloadAction()->trigger();
    EXPECT_EQ(log(), "Reload failed - Syntax error");

    for (const char* line : {"first", "second", "third"})
        browser->AddLogLine(line);
    browser->copyLogAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Reload failed - Syntax error\nfirst\nsecond\nthird");
    // Selecting from the second line to the end of the third makes the copy take only those two
    // lines; with no selection it takes the whole log.
    QTextCursor cursor(browser->log()->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    browser->log()->setTextCursor(cursor);
    browser->copyLogAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "first\nsecond") << "the selection only";

    browser->clearLogAction()->trigger();
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(BrowserOnScreen, EnterEvaluatesLogsTheResultOrTheErrorAndKeepsTheHistory) {
    showScriptPage();
    // Evaluating 1+1 twice logs it twice but keeps one history entry. 2* is kept in history
    // despite its error, and the last 1+1 moves back in front of it.
    evaluate("1+1");
    evaluate("1+1");
    EXPECT_EQ(log(), "> 1+1 = 2\n> 1+1 = 2");
    EXPECT_EQ(browser->evalLine()->count(), 1) << "a text already first is not added again";
    evaluate("2*");
    EXPECT_TRUE(log().endsWith("\n> 2* : error - Syntax error in \"2*\""));
    evaluate("1+1");
    QStringList history;
    for (int i = 0; i < browser->evalLine()->count(); ++i)
        history << browser->evalLine()->itemText(i);
    EXPECT_EQ(history, (QStringList{"1+1", "2*"}));
    EXPECT_EQ(port.evaluated, (QStringList{"1+1", "1+1", "2*", "1+1"}));

    // A throwing port is logged as an error line with the exception's message. The blank line that
    // follows never reaches the port, which leaves the count at five.
    port.throwOnEvaluate = true;
    EXPECT_NO_THROW(evaluate("1+1"));
    EXPECT_TRUE(log().endsWith("\n> 1+1 : error - engine gone"));
    evaluate("   ");
    EXPECT_EQ(port.evaluated.size(), 5) << "a blank line is not evaluated";
}

TEST_F(BrowserOnScreen, TheLogTakesLinesWhileItsPageShowsOrWithShowChangeAndKeepsTheLast2000) {
    // A line is dropped while the script page is hidden and ShowChange is off. It is taken once
    // ShowChange is on.
    browser->AddLogLine("hidden");
    EXPECT_TRUE(log().isEmpty()) << "the page is not showing and ShowChange is off";
    port.showChange = true;
    browser->AddLogLine("followed");
    EXPECT_EQ(log(), "followed");
    port.showChange = false;
    showScriptPage();
    for (int i = 1; i <= TBrdBrowser::MaxLogLines + 5; ++i)
        browser->AddLogLine(QString("line %1").arg(i));
    EXPECT_EQ(browser->log()->document()->blockCount(), 2000);
    EXPECT_TRUE(log().startsWith("line 6\n")) << "the oldest went first";
    EXPECT_TRUE(log().endsWith("\nline 2005"));
    // One call with two lines adds two blocks. The oldest lines make way, so the count stays at
    // 2000.
    browser->AddLogLine("two\nlines");
    EXPECT_EQ(browser->log()->document()->blockCount(), 2000) << "the cap counts lines, not calls";
}

} // namespace
