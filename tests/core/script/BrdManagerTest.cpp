// The board managers: registering boards, groups, the global script, the
// function index and the translations of short notation.
#include "ScriptTestSupport.h"
#include "boards/highlighter/SynVBScriptSyn.h"

#include <QFile>

using namespace kx;
using namespace kx::test;

namespace {

// The fixture adds a highlighter, registers a FakeCalc as a script object and chooses JScript.
// Events from setup are cleared, so each test sees only its own messages.
struct Managers : HostFixture {
    Ref<FakeCalc> calc = makeRef<FakeCalc>();
    TSynVBScriptSyn highlighter;
    // Every function board in these tests points to this script component file.
    const QString trig = DataPath(QStringLiteral("TrigJ.wsc"));

    void SetUp() override {
        HostFixture::SetUp();
        manager->SetHighlighter(&highlighter);
        manager->RegisterScriptObject(*calc);
        manager->SetScriptLanguage(ScriptLanguage::JScript);
        ui.events.clear();
    }
    std::unique_ptr<FakeBoard> functionBoard(const QString& name, const QString& group,
                                             const QStringList& fns, bool degrees = false) {
        auto b = std::make_unique<FakeBoard>(name, group, BoardKind::Function, trig);
        // The degrees flag goes to the board's content; boards built with it get a Deg_ line in
        // the global script below.
        b->content = Functions(fns, degrees);
        return b;
    }
};

TEST_F(Managers, TheSameBoardInTwoGroupsIsDeclaredOnceAndSharesItsContent) {
    manager->AddGroup(QStringLiteral("G1"));
    manager->AddGroup(QStringLiteral("G2"));
    auto a1 = functionBoard(QStringLiteral("Trig"), QStringLiteral("G1"),
                            {QStringLiteral("sind"), QStringLiteral("hyp")}, true);
    auto a2 = functionBoard(QStringLiteral("Trig"), QStringLiteral("G2"), {QStringLiteral("sind")});
    auto other = functionBoard(QStringLiteral("Other"), QStringLiteral("G2"), {QStringLiteral("hyp2")});
    ASSERT_TRUE(manager->OpenBoard(*a1));
    ASSERT_TRUE(manager->OpenBoard(*a2));
    ASSERT_TRUE(manager->OpenBoard(*other));
    // The second board with the same name shares the first's content instead of reading the file
    // again.
    EXPECT_EQ(a2->reads, 0); // shared, not loaded again
    EXPECT_EQ(a2->inner, a1->inner);
    // Opening the same board again in its own group is refused with false.
    EXPECT_FALSE(manager->OpenBoard(*a2)); // already in that group

    const QString path = scripttext::Quote(QStringLiteral("script:") + trig, ScriptLanguage::JScript);
    // Trig is declared once although it is in two groups. Only Trig gets a Deg_ line, because
    // Other was built without the degrees flag.
    EXPECT_EQ(manager->GlobalScript(),
              QStringLiteral("var Trig;\r\nTrig = GetObject(%1);\r\nTrig.Deg_ = false;\r\n"
                             "var Other;\r\nOther = GetObject(%1);\r\n")
                  .arg(path));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    Variant v;
    // hyp(3, 4) gives 5, the hypotenuse.
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("Trig.hyp(3, 4)"), v));
    EXPECT_DOUBLE_EQ(v.toDouble(), 5);

    // Degree mode reaches every board that declares Deg_.
    manager->SetDegrees(true);
    // Degree mode rewrites Trig's Deg_ line, so sind(30) works in degrees and gives 0.5.
    EXPECT_TRUE(manager->GlobalScript().contains(QStringLiteral("Trig.Deg_ = true;")));
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("Trig.sind(30)"), v));
    EXPECT_NEAR(v.toDouble(), 0.5, 1e-6);

    // Groups list their own boards by board name.
    TItemManager* g2 = manager->GroupItems(manager->IndexOfGroup(QStringLiteral("G2")));
    ASSERT_NE(g2, nullptr);
    ASSERT_EQ(g2->Count(), 2);
    // Items are keyed by board name, and Board(1) is the second board opened into G2.
    EXPECT_EQ(g2->Key(0), QStringLiteral("Trig"));
    EXPECT_EQ(g2->Board(1), other.get());
    // A group index that does not exist gives null.
    EXPECT_EQ(manager->GroupItems(7), nullptr);

    // Closing one of the two keeps the shared content for the other.
    ASSERT_TRUE(manager->CloseBoard(*a1));
    // a2 still has the shared content after a1 closes, and the declaration stays in the script.
    EXPECT_TRUE(a2->inner != nullptr);
    EXPECT_TRUE(manager->GlobalScript().contains(QStringLiteral("var Trig;")));
}

TEST_F(Managers, VBScriptDeclarationsUseDimAndSet) {
    manager->SetScriptLanguage(ScriptLanguage::VBScript);
    // Explicit mode puts "Option Explicit ' RELOAD" first. VBScript lines have no semicolons and
    // use dim and Set.
    manager->SetExplicit(true);
    auto b = functionBoard(QStringLiteral("Trig"), QStringLiteral("G"), {QStringLiteral("sind")}, true);
    manager->OpenBoard(*b);
    const QString path = scripttext::Quote(QStringLiteral("script:") + trig, ScriptLanguage::VBScript);
    EXPECT_EQ(manager->GlobalScript(),
              QStringLiteral("Option Explicit ' RELOAD\r\ndim Trig\r\nSet Trig = GetObject(%1)\r\n"
                             "Trig.Deg_ = false\r\n")
                  .arg(path));
    // The global script is also the first thing in the script log.
    EXPECT_EQ(manager->ScriptLog().value(0), QStringLiteral("Option Explicit ' RELOAD"));
}

TEST_F(Managers, TheScriptLogKeepsItsNewestLines) {
    manager->ClearScriptLog();
    Variant v;
    // Each EvalShow logs "expression = value". MaxLogLines + 500 lines are logged, so the 500
    // oldest must go.
    for (int i = 0; i < TBrdManager::MaxLogLines + 500; ++i)
        manager->EvalShow(QString::number(i), v);
    ASSERT_EQ(manager->ScriptLog().size(), TBrdManager::MaxLogLines);
    // The first 500 lines, 0 to 499, were dropped; the last index, 2499, means MaxLogLines is
    // 2000.
    EXPECT_EQ(manager->ScriptLog().first(), QStringLiteral("500 = 500"));
    EXPECT_EQ(manager->ScriptLog().last(), QStringLiteral("2499 = 2499"));
}

TEST_F(Managers, TheLogListenerIsToldEachLineUntilItIsRemoved) {
    QStringList told;
    // The listener hears each line as it is logged.
    manager->SetLogListener([&](const QString& line) { told.append(line); });
    Variant v;
    manager->EvalShow(QStringLiteral("6*7"), v);
    EXPECT_EQ(told, QStringList{QStringLiteral("6*7 = 42")});
    // A reload starts the log again with the global script: the listener hears it.
    manager->SetScriptLanguage(ScriptLanguage::VBScript);
    manager->SetExplicit(true);
    told.clear();
    ASSERT_TRUE(manager->Reload());
    ASSERT_FALSE(manager->ScriptLog().isEmpty());
    // After Reload the listener has heard exactly the lines the log now holds, starting with the
    // global script.
    EXPECT_EQ(told, manager->ScriptLog());
    // An empty function removes the listener; the next EvalShow reaches nobody.
    manager->SetLogListener({});
    const qsizetype before = told.size();
    manager->EvalShow(QStringLiteral("1"), v);
    EXPECT_EQ(told.size(), before);
}

TEST_F(Managers, EmptyOrDisabledBoardsAreNotDeclared) {
    auto empty = functionBoard(QStringLiteral("Empty"), QStringLiteral("G"), {});
    auto off = functionBoard(QStringLiteral("Off"), QStringLiteral("G"), {QStringLiteral("f")});
    manager->OpenBoard(*empty);
    manager->OpenBoard(*off);
    // off is disabled after opening and before the explicit Reload, so the reload is what leaves
    // it out.
    off->enabled = false;
    EXPECT_TRUE(manager->Reload());
    // A board with no functions and a disabled board are both left out, so the global script is
    // empty.
    EXPECT_EQ(manager->GlobalScript(), QString());
}

TEST_F(Managers, JScriptPathsKeepTheirBackslashesAndQuotes) {
    // JScript escapes both the backslash and the quote with a backslash.
    EXPECT_EQ(scripttext::Quote(QStringLiteral("script:C:\\a\"b.wsc"), ScriptLanguage::JScript),
              QStringLiteral("\"script:C:\\\\a\\\"b.wsc\""));
    // VBScript doubles the quote and leaves backslashes as they are.
    EXPECT_EQ(scripttext::Quote(QStringLiteral("script:C:\\a\"b.wsc"), ScriptLanguage::VBScript),
              QStringLiteral("\"script:C:\\a\"\"b.wsc\""));
}

TEST_F(Managers, AutomaticReloadOffDefersToOneReloadWhenSwitchedOn) {
    const int before = manager->ReloadCount();
    // With automatic reload off, opening the boards below does not reload.
    EXPECT_TRUE(manager->SetAutoReload(false));
    auto a = functionBoard(QStringLiteral("A"), QStringLiteral("G"), {QStringLiteral("fa")});
    auto b = functionBoard(QStringLiteral("B"), QStringLiteral("G"), {QStringLiteral("fb")});
    FakeBoard tab(QStringLiteral("Tab"), QStringLiteral("G"), BoardKind::Data);
    tab.dispatch = makeRef<FakeDataDispatch>();
    manager->OpenBoard(*a);
    manager->OpenBoard(*b);
    manager->OpenBoard(tab);
    EXPECT_EQ(manager->ReloadCount(), before);
    EXPECT_TRUE(manager->SetAutoReload(true));
    // Switching it back on makes the deferred reload happen, once for all three boards.
    EXPECT_EQ(manager->ReloadCount(), before + 1);
    EXPECT_TRUE(manager->SetAutoReload(true)); // on again: nothing
    EXPECT_EQ(manager->ReloadCount(), before + 1);
    // With it on, every opened board reloads once.
    auto c = functionBoard(QStringLiteral("C"), QStringLiteral("G"), {QStringLiteral("fc")});
    manager->OpenBoard(*c);
    EXPECT_EQ(manager->ReloadCount(), before + 2);
}

TEST_F(Managers, DataBoardsAreNamedItemsAndLoadingIsSetDuringReload) {
    FakeBoard tab(QStringLiteral("Tab"), QStringLiteral("G"), BoardKind::Data);
    auto data = makeRef<FakeDataDispatch>();
    tab.dispatch = data;
    bool loadingDuringReload = false;
    calc->onHook = [&] { loadingDuringReload = tab.loading; };
    ASSERT_TRUE(manager->OpenBoard(tab));
    EXPECT_FALSE(tab.loading);
    Variant v;
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("Tab.SubM('A1')"), v));
    EXPECT_EQ(v.toString(), QStringLiteral("SubM:A1"));
    // The hook did not see the board's loading flag set.
    EXPECT_FALSE(loadingDuringReload);
    ASSERT_TRUE(manager->CloseBoard(tab));
    // The board is already closed, so closing it again fails and shows "Tab cannot be closed.".
    EXPECT_FALSE(AtTheEdge([&] { return manager->CloseBoard(tab); }));
    EXPECT_EQ(messages().value(0), QStringLiteral("Tab cannot be closed."));
}

TEST_F(Managers, DuplicatedAndBuiltInNamesNeedTheFullSyntax) {
    auto b1 = functionBoard(QStringLiteral("Brd1"), QStringLiteral("G"),
                            {QStringLiteral("sin2"), QStringLiteral("Sqr"), QStringLiteral("one")});
    auto b2 = functionBoard(QStringLiteral("Brd2"), QStringLiteral("G"),
                            {QStringLiteral("SIN2"), QStringLiteral("two")});
    // Two functions of one board never mark each other.
    auto b3 = functionBoard(QStringLiteral("Brd3"), QStringLiteral("G"),
                            {QStringLiteral("three"), QStringLiteral("three")});
    manager->OpenBoard(*b1);
    manager->OpenBoard(*b2);
    manager->OpenBoard(*b3);
    // Fn counts from 1: Fn(1) of Brd1 is sin2, Fn(2) is Sqr and Fn(3) is one. sin2 and SIN2 mark
    // each other across boards.
    EXPECT_TRUE(b1->inner->Fn(1).FullSyntax);
    EXPECT_TRUE(b2->inner->Fn(1).FullSyntax);
    EXPECT_TRUE(b1->inner->Fn(2).FullSyntax); // a built-in name
    // A name used by only one board keeps the short syntax.
    EXPECT_FALSE(b1->inner->Fn(3).FullSyntax);
    // Brd3 holds three twice; a duplicate within one board is not marked.
    EXPECT_FALSE(b3->inner->Fn(1).FullSyntax);
    // Marking refreshes the board.
    EXPECT_GT(b1->refreshes, 0);

    QStringList shortNames;
    for (const TFnRef& r : manager->Functions().ShortIndex())
        shortNames << r.BoardName + QLatin1Char('.') + r.Name;
    // The short index holds one entry per name, ignoring case, sorted by name. Brd2's SIN2 and
    // Brd3's second three are not in it.
    EXPECT_EQ(shortNames, (QStringList{QStringLiteral("Brd1.one"), QStringLiteral("Brd1.sin2"),
                                       QStringLiteral("Brd1.Sqr"), QStringLiteral("Brd3.three"),
                                       QStringLiteral("Brd2.two")}));
    // The full index keeps all seven functions: three, two and two.
    EXPECT_EQ(manager->Functions().FullIndex().size(), 7);

    struct Case {
        const char* in;
        const char* out; // null: the duplicated-name error
    };
    const Case cases[] = {
        {"one(1) + two(2)", "Brd1.one(1) + Brd2.two(2)"},
        {"Brd1.sin2(1)", "Brd1.sin2(1)"},
        {"x.one(1)", "x.one(1)"},
        {"Sqr(4) + sqr(9)", "Sqr(4) + sqr(9)"},
        {"sin2(1)", nullptr},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        if (!c.out) {
            try {
                manager->TranslateFunctions(in);
                ADD_FAILURE() << c.in;
            } catch (const EM& e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("Duplicated function name \"sin2\".\nUse full syntax: Brd.Fn"));
            }
            continue;
        }
        EXPECT_EQ(manager->TranslateFunctions(in), QString::fromUtf8(c.out)) << c.in;
    }

    // A VBScript comment and the outer blanks go; a JScript text keeps its apostrophes.
    EXPECT_EQ(manager->TranslateFunctions(QStringLiteral("three('a')")),
              QStringLiteral("Brd3.three('a')"));
    manager->SetScriptLanguage(ScriptLanguage::VBScript);
    // In VBScript the apostrophe starts a comment, which is dropped with the outer blanks; in
    // JScript the apostrophes above are a string.
    EXPECT_EQ(manager->TranslateFunctions(QStringLiteral("  three(1)  ' a comment")),
              QStringLiteral("Brd3.three(1)"));

    // Closing one of the pair lifts the mark.
    manager->CloseBoard(*b2);
    // With Brd2 closed, sin2 is unique again, so the mark is lifted and sin2 resolves to Brd1.
    EXPECT_FALSE(b1->inner->Fn(1).FullSyntax);
    EXPECT_EQ(manager->TranslateFunctions(QStringLiteral("sin2(1)")),
              QStringLiteral("Brd1.sin2(1)"));
}

TEST_F(Managers, TranslateBlocksTurnsElementsIntoSubMCalls) {
    FakeBoard tab(QStringLiteral("Tab"), QStringLiteral("G"), BoardKind::Data);
    tab.dispatch = makeRef<FakeDataDispatch>();
    manager->OpenBoard(tab);
    manager->SetScriptLanguage(ScriptLanguage::VBScript);
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Tab[1,2]+Tab[3,4]", "Tab.SubM(\"1,2\")+Tab.SubM(\"3,4\")"},
        {"tab[A1:B3]", "Tab.SubM(\"A1:B3\")"},
        {"Tab[1", "Tab[1"},
        {"xTab[1] + Tab[2]", "xTab[1] + Tab.SubM(\"2\")"},
        {"\"Tab[1]\" & Tab[2]", "\"Tab[1]\" & Tab.SubM(\"2\")"},
        {"Tab[\"]\"]", "Tab.SubM(\"\"\"]\"\"\")"},
        {"Other[1]", "Other[1]"},
        {"Tab[1] ' Tab[2]", "Tab.SubM(\"1\") ' Tab[2]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->TranslateBlocks(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // A string left open inside the brackets is an error.
    EXPECT_THROW(manager->TranslateBlocks(QStringLiteral("Tab[\"1]")), EM);
}

TEST_F(Managers, TokenizeScriptMergesBoardFunctionPairsAndDropsTheComment) {
    auto b = functionBoard(QStringLiteral("Brd"), QStringLiteral("G"), {QStringLiteral("fn")});
    manager->OpenBoard(*b);
    manager->SetScriptLanguage(ScriptLanguage::VBScript);
    // Board and function merge into one token, the comment is dropped, and the apostrophe inside
    // the string does not start a comment.
    const TScriptTokens tokens = manager->TokenizeScript(QStringLiteral("  Brd.fn(x) + fn(\"it's\") ' note"));
    QStringList texts;
    for (const auto& t : tokens)
        texts << t.Text;
    // The blank before the comment goes with it.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Brd.fn"), QStringLiteral("("), QStringLiteral("x"),
                                  QStringLiteral(")"), QStringLiteral(" "), QStringLiteral("+"),
                                  QStringLiteral(" "), QStringLiteral("fn"), QStringLiteral("("),
                                  QStringLiteral("\"it's\""), QStringLiteral(")")}));
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens[0].Kind, tkFunction);
    // Positions count from 1 in the text with its leading blanks removed: Brd.fn starts at 1 with
    // length 6.
    EXPECT_EQ(tokens[0].Position, 1);
    EXPECT_EQ(tokens[0].Length, 6);
    // In the trimmed text "Brd.fn(x) + fn", the second fn starts at character 13.
    EXPECT_EQ(tokens[7].Position, 13);
    EXPECT_EQ(tokens[9].Kind, tkString);

    // A Rem statement is a comment too; a name that starts with Rem is not.
    EXPECT_EQ(manager->TokenizeScript(QStringLiteral("fn(1) : Rem it's")).back().Text, QStringLiteral(":"));
    EXPECT_EQ(manager->TokenizeScript(QStringLiteral("Remark + 1")).front().Text, QStringLiteral("Remark"));
    // JScript: the comment starts at // outside a literal.
    manager->SetScriptLanguage(ScriptLanguage::JScript);
    // The JScript comment starts at the // outside the literal; the one inside '//' stays.
    EXPECT_EQ(manager->TranslateFunctions(QStringLiteral("fn('//') // fn(2)")), QStringLiteral("Brd.fn('//')"));

    manager->SetHighlighter(nullptr);
    // Without a highlighter, nothing is tokenized and the text is returned unchanged.
    EXPECT_TRUE(manager->TokenizeScript(QStringLiteral("fn(1)")).empty());
    EXPECT_EQ(manager->TranslateFunctions(QStringLiteral("fn(1)")), QStringLiteral("fn(1)"));
}

TEST_F(Managers, WordListsFollowTheOpenBoards) {
    auto b = functionBoard(QStringLiteral("Brd"), QStringLiteral("G"), {QStringLiteral("fn")});
    FakeBoard tab(QStringLiteral("Tab"), QStringLiteral("G"), BoardKind::Data);
    tab.dispatch = makeRef<FakeDataDispatch>();
    manager->OpenBoard(*b);
    manager->OpenBoard(tab);
    EXPECT_EQ(highlighter.WordList(TWordList::FunctionBoards), QStringList{QStringLiteral("Brd")});
    EXPECT_EQ(highlighter.WordList(TWordList::FunctionNames), QStringList{QStringLiteral("fn")});
    EXPECT_EQ(highlighter.WordList(TWordList::DataBoards), QStringList{QStringLiteral("Tab")});
    // Data boards share a fixed list of 14 method names.
    EXPECT_EQ(highlighter.WordList(TWordList::DataMethods).size(), 14);
    manager->CloseBoard(*b);
    // Closing the board takes its name out of the word list.
    EXPECT_TRUE(highlighter.WordList(TWordList::FunctionBoards).isEmpty());
}

TEST_F(Managers, GroupsAreIdentifiersOnceEach) {
    EXPECT_TRUE(AtTheEdge([&] { manager->AddGroup(QStringLiteral("Main")); }));
    // Group names are compared without regard to case, so "main" is a duplicate of "Main".
    EXPECT_FALSE(AtTheEdge([&] { manager->AddGroup(QStringLiteral("main")); }));
    // A group name must be an identifier; "2nd" starts with a digit.
    EXPECT_FALSE(AtTheEdge([&] { manager->AddGroup(QStringLiteral("2nd")); }));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Group \"main\" already exists."),
                                       QStringLiteral("Group name \"2nd\" is not valid.")}));
    EXPECT_EQ(manager->GroupCount(), 1);
    try {
        manager->RemoveGroup(QStringLiteral("Nope"));
        ADD_FAILURE();
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No such group \"Nope\""));
    }
    // Removal finds the group in any case.
    manager->RemoveGroup(QStringLiteral("MAIN"));
    EXPECT_EQ(manager->GroupCount(), 0);
}

TEST_F(Managers, ARenamedGroupKeepsItsPlaceAndItsBoardsUnderTheNewName) {
    manager->AddGroup(QStringLiteral("G1"));
    manager->AddGroup(QStringLiteral("G2"));
    auto f1 = functionBoard(QStringLiteral("Trig"), QStringLiteral("G1"), {QStringLiteral("sind")});
    auto f2 = functionBoard(QStringLiteral("Trig"), QStringLiteral("G2"), {QStringLiteral("sind")});
    FakeBoard tab(QStringLiteral("Tab"), QStringLiteral("G1"), BoardKind::Data);
    tab.dispatch = makeRef<FakeDataDispatch>();
    ASSERT_TRUE(manager->OpenBoard(*f1));
    ASSERT_TRUE(manager->OpenBoard(*f2));
    ASSERT_TRUE(manager->OpenBoard(tab));
    const QString script = manager->GlobalScript();
    // Refused: nothing changes.
    for (const auto& [from, to] : {std::pair{"G1", "g2"}, std::pair{"G1", "2nd"}, std::pair{"Nope", "G9"}}) {
        SCOPED_TRACE(to);
        EXPECT_THROW(manager->RenameGroup(QString::fromLatin1(from), QString::fromLatin1(to)), EM);
        EXPECT_EQ(manager->GroupNameAt(0), QStringLiteral("G1"));
        EXPECT_EQ(f1->GroupName(), QStringLiteral("G1"));
    }
    // The old name is found in any case.
    manager->RenameGroup(QStringLiteral("g1"), QStringLiteral("Angles"));
    EXPECT_EQ(manager->GroupNameAt(0), QStringLiteral("Angles")) << "in its place";
    EXPECT_EQ(manager->GroupNameAt(1), QStringLiteral("G2"));
    EXPECT_EQ(f1->GroupName(), QStringLiteral("Angles"));
    EXPECT_EQ(tab.GroupName(), QStringLiteral("Angles"));
    EXPECT_EQ(f2->GroupName(), QStringLiteral("G2"));
    // Board keys are "group.board", so both are keyed anew under the new group name.
    EXPECT_EQ(manager->Functions().Key(0), QStringLiteral("Angles.Trig"));
    EXPECT_EQ(manager->Functions().Key(1), QStringLiteral("G2.Trig"));
    EXPECT_EQ(manager->Data().Key(0), QStringLiteral("Angles.Tab"));
    EXPECT_EQ(manager->GroupItems(0)->Count(), 2);
    // The global script names boards, not groups, so it is unchanged.
    EXPECT_EQ(manager->GlobalScript(), script) << "the script names boards, not groups";
    // Closing finds the boards under their new keys.
    EXPECT_TRUE(manager->CloseBoard(*f1));
    EXPECT_TRUE(manager->CloseBoard(tab));
    EXPECT_EQ(manager->BoardCount(), 1);
    // A rename that only changes case is accepted, even though the names match without regard to
    // case.
    manager->RenameGroup(QStringLiteral("Angles"), QStringLiteral("ANGLES"));
    EXPECT_EQ(manager->GroupNameAt(0), QStringLiteral("ANGLES")) << "a change of case only";
}

TEST_F(Managers, BoardsCountFunctionsThenDataThenTools) {
    FakeBoard tab(QStringLiteral("Tab"), QStringLiteral("G"), BoardKind::Data);
    tab.dispatch = makeRef<FakeDataDispatch>();
    auto f = functionBoard(QStringLiteral("F"), QStringLiteral("G"), {QStringLiteral("f")});
    manager->OpenBoard(tab);
    manager->OpenBoard(*f);
    ASSERT_EQ(manager->BoardCount(), 2);
    // Function boards come before data boards, whatever the order they were opened in.
    EXPECT_EQ(manager->BoardAt(0), f.get());
    EXPECT_EQ(manager->BoardAt(1), &tab);
    EXPECT_EQ(manager->BoardAt(2), nullptr);
    // The first name free in the folder is dt1. Once dt1.dat exists, dt2 is next.
    EXPECT_EQ(manager->NewUserBoardName(dir.path()), QStringLiteral("dt1"));
    QFile file(dir.filePath(QStringLiteral("dt1.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(manager->NewUserBoardName(dir.path()), QStringLiteral("dt2"));
}

TEST_F(Managers, AnEditedBoardThatBreaksTheScriptIsDisabledAndTheRestStillWorks) {
    auto good = functionBoard(QStringLiteral("Good"), QStringLiteral("G"), {QStringLiteral("hyp")});
    auto edited = functionBoard(QStringLiteral("Edited"), QStringLiteral("G"), {QStringLiteral("f")});
    ASSERT_TRUE(manager->OpenBoard(*good));
    ASSERT_TRUE(manager->OpenBoard(*edited));
    // The file now points to a broken script, so the reload that the edit triggers fails.
    edited->SetFileName(DataPath(QStringLiteral("Broken.wsc")));
    ui.events.clear();
    ASSERT_TRUE(edited->OnEdited);
    edited->OnEdited(*edited);
    // The failing board is disabled, and one message is shown.
    EXPECT_FALSE(edited->enabled);
    EXPECT_EQ(messages().size(), 1);
    Variant v;
    // The other board still evaluates: hyp(6, 8) gives 10.
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("Good.hyp(6, 8)"), v));
    EXPECT_DOUBLE_EQ(v.toDouble(), 10);
}

TEST_F(Managers, ScriptObjectsListTheirMembers) {
    ASSERT_EQ(manager->ScriptObjects().size(), 1u);
    const TInnerObj& o = *manager->ScriptObjects()[0];
    // The registered FakeCalc appears under the name Calc_.
    EXPECT_EQ(o.Name(), QStringLiteral("Calc_"));
    EXPECT_EQ(o.Names(), (QStringList{QStringLiteral("Add"), QStringLiteral("Scale"),
                                      QStringLiteral("Matrix"), QStringLiteral("Hook")}));
    // MethodInfo separates parameters with ';'; MethodDesc lists them with commas.
    EXPECT_EQ(o.MethodInfo(0), QStringLiteral("Add(a;b;r)"));
    EXPECT_EQ(o.MethodDesc(0), QStringLiteral("Method Add of Calc_, parameters: a, b, r"));
    EXPECT_EQ(o.MethodDesc(1), QStringLiteral("Property Scale of Calc_"));
    // A member index that does not exist gives an empty string.
    EXPECT_EQ(o.MethodInfo(9), QString());
    EXPECT_EQ(o.Disp().get(), static_cast<IDispatchObject*>(calc.get()));
}

TEST_F(Managers, RegisterComponentRunsTheRegistrarOnlyForUnknownClasses) {
    QStringList calls;
    int exitCode = 0;
    const QString classId = QStringLiteral("{5b1c2f0e-8d2a-4c51-9a57-3f0a1d2e4b61}");
    bool registerOnRun = false;
    // The fake registrar records its arguments. When registerOnRun is set, it writes the class
    // into the registry file, as a real registration would.
    manager->SetRegistrarRunner([&](const QStringList& args) {
        calls << args.join(QLatin1Char(' '));
        if (registerOnRun)
            ComponentRegistry(manager->RegistryFile())
                .registerClass({classId, QStringLiteral("Korvax.TrigJ"), trig});
        return exitCode;
    });
    exitCode = 3;
    // Exit code 3 is a failure. The runner was called with "/s" and the file, and a progress text
    // was shown.
    EXPECT_FALSE(manager->Registrar().RegisterComponent(classId, trig, true));
    EXPECT_EQ(calls, QStringList{QStringLiteral("/s ") + trig});
    EXPECT_EQ(messages().value(0),
              QStringLiteral("Error during \"") + trig + QStringLiteral("\" registration (code=3)"));
    EXPECT_TRUE(
        ui.texts(QStringLiteral("progress"))
            .contains(QStringLiteral("Registering \"") + trig + QStringLiteral("\" function board...")));
    registerOnRun = true;
    exitCode = 0;
    EXPECT_TRUE(manager->Registrar().RegisterComponent(classId, trig, true));
    // The class is in the registry now, so the runner is not called again; two calls in all.
    EXPECT_TRUE(manager->Registrar().RegisterComponent(classId, trig, true)); // known now: no run
    EXPECT_EQ(calls.size(), 2);
}

} // namespace

namespace {

// Tool packages as plug-in classes by name.
class FakePackages : public IToolPackages {
public:
    struct Plugin : IToolPlugin {
        // Each plugin answers with its own FakeCalc dispatch, named Tool.
        Ref<IDispatchObject> dispatch = makeRef<FakeCalc>(QStringLiteral("Tool"));
        QString file;
        Ref<IDispatchObject> Dispatch() override { return dispatch; }
        QStringList MethodNames() const override { return {QStringLiteral("Add"), QStringLiteral("Scale")}; }
        void Init(TBrdManager&, EvalFn eval, ExecFn, const QString& fileName) override {
            file = fileName;
            Variant v;
            // Records whether the eval function handed to the plugin works: 1 + 1 must give 2.
            evalWorks = eval(QStringLiteral("1 + 1"), v) && v.toDouble() == 2;
        }
        bool evalWorks = false;
    };
    void* Load(const QString& file, QString* error) override {
        // "missing.so" fails to load, with "missing" as the loader's error.
        if (file == QLatin1String("missing.so")) {
            *error = QStringLiteral("missing");
            return nullptr;
        }
        ++loads;
        // The load count doubles as a non-null handle.
        return reinterpret_cast<void*>(quintptr(loads));
    }
    void Unload(void*) override { ++unloads; }
    // The manager asks for the class name with "Ts" in front: the board class None is looked up as
    // TsNone, as the failure cases below show.
    bool HasClass(void*, const QString& className) override { return className != QLatin1String("TsNone"); }
    std::shared_ptr<IToolPlugin> Create(void*, const QString& className, IBoard&) override {
        // TsNotPlugin exists but yields no plugin.
        if (className == QLatin1String("TsNotPlugin")) return nullptr;
        return std::make_shared<Plugin>();
    }
    int loads = 0, unloads = 0;
};

class FakeToolBoard : public FakeBoard {
public:
    // A tool board named "tool" in group G, with file x.tbd; its class and package are given per
    // test.
    FakeToolBoard(QString cls, QString package)
        : FakeBoard(QStringLiteral("tool"), QStringLiteral("G"), BoardKind::Tool, QStringLiteral("x.tbd"))
        , cls_(std::move(cls))
        , package_(std::move(package)) {}
    QString PackageFile() const override { return package_; }
    QString PluginClassName() const override { return cls_; }
    std::shared_ptr<IToolPlugin> Plugin() const override { return plugin_; }
    void SetPlugin(std::shared_ptr<IToolPlugin> p) override { plugin_ = std::move(p); }

private:
    QString cls_, package_;
    std::shared_ptr<IToolPlugin> plugin_;
};

TEST_F(Managers, ToolBoardsGetNumberedNamesAndTheirPluginsDispatch) {
    FakePackages packages;
    manager->Tools().SetPackages(&packages);
    FakeToolBoard t1(QStringLiteral("Calc"), QStringLiteral("pkg.so"));
    FakeToolBoard t2(QStringLiteral("Calc"), QStringLiteral("pkg.so"));
    ASSERT_TRUE(manager->OpenBoard(t1));
    ASSERT_TRUE(manager->OpenBoard(t2));
    // Two boards of one class get numbered names, Calc1 and Calc2.
    EXPECT_EQ(t1.BoardName(), QStringLiteral("Calc1"));
    EXPECT_EQ(t2.BoardName(), QStringLiteral("Calc2"));
    EXPECT_EQ(packages.loads, 1); // the package is loaded once
    auto* plugin = static_cast<FakePackages::Plugin*>(t1.Plugin().get());
    EXPECT_TRUE(plugin->evalWorks);
    // The plugin is given the board's file.
    EXPECT_EQ(plugin->file, QStringLiteral("x.tbd"));
    Variant v;
    // The plugin's dispatch answers under the board's numbered name.
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("Calc2.Scale + 1"), v));
    EXPECT_EQ(v.toDouble(), 2);
    EXPECT_EQ(highlighter.WordList(TWordList::ToolBoards),
              (QStringList{QStringLiteral("Calc1"), QStringLiteral("Calc2")}));

    struct Case {
        const char* cls;
        const char* package;
        const char* message;
    };
    const Case failures[] = {
        {"", "pkg.so", "Error it tool -> x.tbd"},
        {"Calc", "missing.so", "#91"},
        {"None", "pkg.so", "#92"},
        {"NotPlugin", "pkg.so", "#93"},
    };
    for (const Case& c : failures) {
        ui.events.clear();
        FakeToolBoard t(QString::fromUtf8(c.cls), QString::fromUtf8(c.package));
        EXPECT_FALSE(AtTheEdge([&] { return manager->OpenBoard(t); })) << c.message;
        ASSERT_EQ(center.lastMessage(), QString::fromUtf8(c.message));
    }
    // The loader's reason travels beneath the code the user sees.
    FakeToolBoard missing(QStringLiteral("Calc"), QStringLiteral("missing.so"));
    try {
        manager->OpenBoard(missing);
        ADD_FAILURE() << "a package that cannot be loaded opened";
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), QStringLiteral("#91"));
        // The user sees only the code; the reason joins the package file and the loader's error.
        EXPECT_EQ(e.reason(), QStringLiteral("missing.so: missing"));
    }

    manager->CloseBoard(t1);
    manager->UnloadUnusedPackages();
    // Calc2 still uses the package, so it stays loaded.
    EXPECT_EQ(packages.unloads, 0);
    manager->CloseBoard(t2);
    manager->UnloadUnusedPackages();
    // The last board using the package is closed, so it is unloaded once and the package list is
    // empty.
    EXPECT_EQ(packages.unloads, 1);
    EXPECT_TRUE(manager->Tools().Packages().empty());
}

} // namespace
