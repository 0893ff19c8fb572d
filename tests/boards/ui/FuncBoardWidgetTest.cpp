// The function board on screen, driven as a user drives it: clicks insert,
// Shift and right clicks show the menu for the slot, functions are dragged
// between buttons, and the frame's expand buttons move the board.
#include "boards/ui/FuncBoardWidget.h"

#include "boards/file/BoardFile.h"
#include "boards/func/Func.h"
#include "boards/func/FuncButtons.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "boards/insertion/FunctionInserter.h"
#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/script/BrdManager.h"
#include "core/script/EngineFactory.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace kx;

namespace {

// A board whose open always succeeds, for the frame's own buttons.
class PlainBoard : public TBoard {
public:
    // A data-kind board named G that needs no board file.
    PlainBoard()
        : TBoard(BoardKind::Data, QStringLiteral("G")) {}
    // Opening only stores the name. This lets the frame tests run without a board file or a script
    // engine.
    bool OpenBoard(const QString& name) override {
        Info.Name = name;
        return true;
    }
    bool CloseBoard() override { return true; }
    void RefreshView() override {}
};

// The active field of a workspace, as the inserter sees it.
class FieldPort : public IFunctionWorkspacePort {
public:
    // The field the inserter reads. An empty optional stands for no field holding the caret.
    std::optional<TInsertField> field;
    QString written;
    std::optional<TInsertField> ActiveField() override { return field; }
    // Only the resulting text is kept, so each case can compare it directly.
    void WriteBack(const TInsertResult& result) override { written = result.text; }
    TCalcMode CalcAutoMode() const override { return TCalcMode::Automatic; }
    TWorkspaceState State() const override { return {}; }
};

} // namespace

class FuncBoardWidgetTest : public QObject {
    Q_OBJECT

    RecordingUiHooks ui;
    // Recreated for each test in init. It holds the BrdFunc folder and the manager's
    // Components.ini.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MessageCenter> center;
    std::unique_ptr<TSynVBScriptSyn> highlighter;
    std::unique_ptr<TBrdManager> manager;
    // Widgets made by openBoard. cleanup clears them before resetting the manager, because each
    // widget's TFunc was built on that manager.
    std::vector<std::unique_ptr<FuncBoardWidget>> widgets;

    // A VBScript board in BrdFunc/ with functions name(x) = body in slots 1, 2, ...
    void writeBoard(const QString& name, const QList<QPair<QString, QString>>& fns,
                    ScriptLanguage language = ScriptLanguage::VBScript) {
        TInnerFB b;
        b.BoardName = name;
        b.Language = language;
        for (int i = 0; i < fns.size(); ++i) {
            tFn& f = b.Fn(i + 1);
            f.Defined = true;
            f.FnName = fns[i].first;
            // The help has two lines. The hint and tool-tip checks rely on its first line, "<name>
            // help", and on the second, "more".
            f.FnHelp = fns[i].first + QStringLiteral(" help\nmore");
            TFnParam p;
            p.SetTexts(QStringLiteral("x"), {}, {}, {});
            f.Params.push_back(p);
            // JScript code returns the body, while VBScript assigns it to the function's name. For
            // example, Twice with 2*x in VBScript gives "function Twice(x)\nTwice = 2*x\nend
            // function".
            f.Code =
                language == ScriptLanguage::JScript
                    ? QStringLiteral("function %1(x)\n{\nreturn %2;\n}").arg(f.FnName, fns[i].second)
                    : QStringLiteral("function %1(x)\n%1 = %2\nend function").arg(f.FnName, fns[i].second);
        }
        TBrdInfo info;
        info.Name = name;
        info.Classid = QUuid::createUuid();
        // The board is written as <name>.wsc under BrdFunc in the test folder, the same root that
        // openBoard passes to each TFunc.
        QFile file(dir->filePath(QStringLiteral("BrdFunc/") + name + QStringLiteral(".wsc")));
        // On failure QVERIFY returns only from this helper. The calling test then fails later,
        // when it opens the board.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ComposeBoardText(b, info).toUtf8());
    }

    FuncBoardWidget& openBoard(const QString& name) {
        auto w = std::make_unique<FuncBoardWidget>(
            std::make_unique<TFunc>(*manager, ui, dir->path(), QStringLiteral("G")), ui);
        w->resize(400, 300);
        w->show();
        // The result of open is not checked here; callers check the buttons instead.
        w->open(name);
        widgets.push_back(std::move(w));
        // The reference stays valid as the vector grows, because the vector holds unique_ptrs and
        // the widgets themselves never move.
        return *widgets.back();
    }

    // The menu's items as "text/visible/enabled".
    static QStringList items(QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << QStringLiteral("%1/%2/%3").arg(a->text()).arg(a->isVisible()).arg(a->isEnabled());
        return out;
    }

    static void dragAndDrop(FuncBoardWidget& from, int fromSlot, FuncButton* target, bool& entered,
                            bool& dropped) {
        // The drag events are built and sent straight to the target button, without starting a
        // real mouse drag.
        FuncMimeData mime(from, fromSlot);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(target, &enter);
        // If the enter event is refused, no drop is sent and dropped stays false, just as with a
        // real drag.
        entered = enter.isAccepted();
        dropped = false;
        if (!entered) return;
        QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton,
                        Qt::ShiftModifier);
        QApplication::sendEvent(target, &drop);
        dropped = drop.isAccepted();
    }

private slots:
    void init() {
        // Each test gets a fresh folder, message center, highlighter and manager. cleanup undoes
        // them in reverse order.
        dir = std::make_unique<QTemporaryDir>();
        QDir(dir->path()).mkpath(QStringLiteral("BrdFunc"));
        ui.events.clear();
        center = std::make_unique<MessageCenter>(ui, dir->path());
        MessageCenter::install(center.get());
        highlighter = std::make_unique<TSynVBScriptSyn>();
        manager = std::make_unique<TBrdManager>(CreateScriptEngine,
                                                dir->filePath(QStringLiteral("Components.ini")));
        manager->SetUiHooks(&ui);
        manager->SetHighlighter(highlighter.get());
        manager->SetBeginners(false);
        // The registrar runner is replaced by a lambda that returns 0 without running anything.
        manager->SetRegistrarRunner([](const QStringList&) { return 0; });
        manager->InitHost();
    }
    void cleanup() {
        // Widgets go first and the manager next. The message center is uninstalled before it is
        // destroyed.
        widgets.clear();
        manager.reset();
        MessageCenter::install(nullptr);
        center.reset();
    }

    void aPlainClickOnADefinedButtonAsksForTheInsertion() {
        writeBoard(QStringLiteral("Ops"), {{QStringLiteral("Twice"), QStringLiteral("2*x")}});
        FuncBoardWidget& w = openBoard(QStringLiteral("Ops"));
        QList<int> inserted;
        w.func().OnInsertFunction = [&](const TFunc& board, int slot) {
            QCOMPARE(&board, &w.func());
            inserted << slot;
        };
        // Ops defines only slot 1, so only the first click reaches OnInsertFunction. A plain click
        // never opens the menu.
        QTest::mouseClick(w.button(1), Qt::LeftButton);
        QTest::mouseClick(w.button(2), Qt::LeftButton);
        QCOMPARE(inserted, QList<int>{1});
        QVERIFY(!w.menu()->isVisible());
    }

    // The button's click reaches the inserter and the call the active field.
    void aClickInsertsTheCallIntoTheActiveField() {
        writeBoard(QStringLiteral("One"), {{QStringLiteral("Twice"), QStringLiteral("2*x")},
                                           {QStringLiteral("Half"), QStringLiteral("x/2")}});
        writeBoard(QStringLiteral("Two"), {{QStringLiteral("Twice"), QStringLiteral("x+x")}});
        FuncBoardWidget& one = openBoard(QStringLiteral("One"));
        openBoard(QStringLiteral("Two"));
        FieldPort port;
        TOptions options{QString()};
        // With fullSyntax off, the board's name is added only when another open board defines the
        // same function, as the last case below shows.
        options.fullSyntax = false;
        TFunctionInserter inserter(port, options);
        // The callback passes the board's content, name and slot to the inserter, which writes its
        // result through FieldPort.
        one.func().OnInsertFunction = [&](const TFunc& board, int slot) {
            inserter.InsertFunction(*board.Content(), board.BoardName(), slot);
        };
        const struct {
            const char* text;
            int slot;
            const char* expected;
        } cases[] = {
            {"3", 2, "3+Half(x)"},
            {"3*", 2, "3*Half(x)"},
            {"", 2, "Half(x)"},
            {"3", 1, "3+One.Twice(x)"}, // Two has a Twice too
        };
        for (const auto& c : cases) {
            // An expression field with the caret at the end of its text. After an operand such as
            // "3" a plus is added; after "3*", or in an empty field, the call goes in as it is.
            port.field = TInsertField{
                TInsertFieldKind::Expression, QString::fromLatin1(c.text), int(qstrlen(c.text)), 0, {}, 0, 0};
            port.written.clear();
            QTest::mouseClick(one.button(c.slot), Qt::LeftButton);
            QCOMPARE(port.written, QString::fromLatin1(c.expected));
        }
        // No field has the caret: the message, and the program goes on.
        port.field.reset();
        QTest::mouseClick(one.button(2), Qt::LeftButton);
        // With no active field, the failure reaches the user as a message through the UI hooks
        // instead of breaking the click.
        QCOMPARE(ui.texts(QStringLiteral("message")), QStringList{"Wrong field for a function"});
    }

    void shiftOrRightClicksShowTheMenuForTheSlot() {
        writeBoard(QStringLiteral("Ops"), {{QStringLiteral("Twice"), QStringLiteral("2*x")}});
        FuncBoardWidget& w = openBoard(QStringLiteral("Ops"));
        bool single = true;
        // SingleExpression decides whether the copy item is enabled: "/1/1" while it returns true
        // and "/1/0" once it returns false.
        w.func().SingleExpression = [&] { return single; };
        int inserts = 0;
        w.func().OnInsertFunction = [&](const TFunc&, int) { ++inserts; };

        QTest::mouseClick(w.button(1), Qt::LeftButton, Qt::ShiftModifier);
        QVERIFY(w.menu()->isVisible());
        QCOMPARE(w.menuSlot(), 1);
        QCOMPARE(items(w.menu()),
                 (QStringList{"MiniHelp.../1/1", "Hyperlink.../1/0", "Edit.../1/1", "Delete/1/1"}));
        w.menu()->hide();

        QTest::mouseClick(w.button(3), Qt::RightButton);
        QCOMPARE(w.menuSlot(), 3);
        // An empty slot offers Define and Copy instead, with Edit and Delete hidden and disabled.
        QCOMPARE(items(w.menu()), (QStringList{"Define.../1/1", "Copy the state in func.../1/1",
                                               "Edit.../0/0", "Delete/0/0"}));
        w.menu()->hide();
        single = false;
        QTest::mouseClick(w.button(3), Qt::RightButton);
        QCOMPARE(items(w.menu())[1], QStringLiteral("Copy the state in func.../1/0"));
        w.menu()->hide();
        // Opening the menu never counts as an insertion.
        QCOMPARE(inserts, 0);
    }

    void theMenusDeleteClearsTheButton() {
        writeBoard(QStringLiteral("Ops"), {{QStringLiteral("Twice"), QStringLiteral("2*x")}});
        FuncBoardWidget& w = openBoard(QStringLiteral("Ops"));
        w.func().Beginners = false;
        // prepareMenu fills the menu for slot 1 without showing it. The fourth action is Delete,
        // as in the order checked for a defined slot.
        w.prepareMenu(1);
        w.menu()->actions()[3]->trigger();
        QCOMPARE(w.button(1)->text(), QString());
        QVERIFY(!w.func().IsDefined(1));
    }

    void captionsUnderlinesHintsAndGeometry() {
        writeBoard(QStringLiteral("One"), {{QStringLiteral("Twice"), QStringLiteral("2*x")},
                                           {QStringLiteral("Half"), QStringLiteral("x/2")}});
        writeBoard(QStringLiteral("Two"), {{QStringLiteral("Twice"), QStringLiteral("x+x")}});
        FuncBoardWidget& one = openBoard(QStringLiteral("One"));
        FuncBoardWidget& two = openBoard(QStringLiteral("Two"));
        QCOMPARE(one.button(1)->text(), QStringLiteral("Twice"));
        QCOMPARE(one.button(2)->text(), QStringLiteral("Half"));
        QCOMPARE(one.button(3)->text(), QString());
        // Two boards define Twice: both must be called with the board's name.
        QVERIFY(one.button(1)->font().underline());
        QVERIFY(two.button(1)->font().underline());
        QVERIFY(!one.button(2)->font().underline());
        QCOMPARE(one.button(2)->property("kxHint").toString(),
                 QStringLiteral("|Half help   Half(x)\nHalf help\nmore"));
        QCOMPARE(one.button(2)->toolTip(), QStringLiteral("Half(x)\nHalf help\nmore"));

        const QWidget* grid = one.button(1)->parentWidget();
        // FuncButtonGrid gives one rectangle per slot for the grid's size, with slot n at index
        // n-1. Slots 1, 8 and 20 are checked against it.
        const auto cells = FuncButtonGrid(grid->width(), grid->height());
        for (int slot : {1, 8, 20}) {
            const TButtonRect& c = cells[size_t(slot - 1)];
            QCOMPARE(one.button(slot)->geometry(), QRect(c.Left, c.Top, c.Width, c.Height));
        }
        // A new size lays the buttons out again.
        const QSize before = grid->size();
        one.resize(300, 200);
        // The resize must reach the button grid; otherwise comparing the new layout would prove
        // nothing.
        QVERIFY(grid->size() != before);
        const auto resized = FuncButtonGrid(grid->width(), grid->height());
        QCOMPARE(one.button(20)->geometry(),
                 QRect(resized[19].Left, resized[19].Top, resized[19].Width, resized[19].Height));
    }

    void draggingMovesWithinABoardAndCopiesToAnother() {
        writeBoard(QStringLiteral("Src"), {{QStringLiteral("Twice"), QStringLiteral("2*x")},
                                           {QStringLiteral("Half"), QStringLiteral("x/2")}});
        writeBoard(QStringLiteral("Dst"), {{QStringLiteral("Neg"), QStringLiteral("-x")}});
        writeBoard(QStringLiteral("Js"), {{QStringLiteral("Sq"), QStringLiteral("x*x")}},
                   ScriptLanguage::JScript);
        FuncBoardWidget& src = openBoard(QStringLiteral("Src"));
        FuncBoardWidget& dst = openBoard(QStringLiteral("Dst"));
        FuncBoardWidget& js = openBoard(QStringLiteral("Js"));
        bool entered = false, dropped = false;

        // A drop within one board moves the function: slot 6 gets Twice and slot 1 is cleared.
        dragAndDrop(src, 1, src.button(6), entered, dropped);
        QVERIFY(entered && dropped);
        QCOMPARE(src.button(6)->text(), QStringLiteral("Twice"));
        QCOMPARE(src.button(1)->text(), QString());

        // A drop onto another board copies the function: the source slot keeps Twice.
        dragAndDrop(src, 6, dst.button(4), entered, dropped);
        QVERIFY(entered && dropped);
        QCOMPARE(dst.button(4)->text(), QStringLiteral("Twice"));
        QCOMPARE(src.button(6)->text(), QStringLiteral("Twice"));

        // Drops are refused already at enter, both onto a defined button and onto a board in
        // another script language.
        dragAndDrop(src, 2, src.button(6), entered, dropped); // onto a defined button
        QVERIFY(!entered);
        dragAndDrop(src, 2, js.button(9), entered, dropped); // another language
        QVERIFY(!entered);
        QCOMPARE(js.button(9)->text(), QString());

        Variant v;
        // The copy also runs under Dst's name: Dst.Twice(21) gives 2*21 = 42.
        QVERIFY(manager->EvalExpr(QStringLiteral("Dst.Twice(21)"), v));
        QCOMPARE(v.toDouble(), 42.0);
    }

    void aDropOnABoardWhoseFileIsGoneShowsTheInternalError() {
        writeBoard(QStringLiteral("Ops"), {{QStringLiteral("Twice"), QStringLiteral("2*x")}});
        FuncBoardWidget& w = openBoard(QStringLiteral("Ops"));
        // With the board's file removed, the drop is still entered but then refused. The message
        // reaches the UI hooks and slot 1 keeps its function.
        QFile::remove(w.func().FileName());
        bool entered = false, dropped = false;
        dragAndDrop(w, 1, w.button(2), entered, dropped);
        QVERIFY(entered);
        QVERIFY(!dropped);
        QCOMPARE(ui.texts(QStringLiteral("message")), QStringList{"Korvax internal error - code #125"});
        QCOMPARE(w.button(1)->text(), QStringLiteral("Twice"));
    }

    void functionBoardsHideTheExpandButtons() {
        writeBoard(QStringLiteral("Ops"), {{QStringLiteral("Twice"), QStringLiteral("2*x")}});
        FuncBoardWidget& w = openBoard(QStringLiteral("Ops"));
        // Events are processed so the toolbar is laid out before visibility is checked.
        QCoreApplication::processEvents(); // the toolbar lays itself out
        // isVisibleTo judges visibility against the board widget, so the checks hold whether or
        // not the widget is on screen.
        QVERIFY(!w.pileButton()->isVisibleTo(&w));
        QVERIFY(!w.fullButton()->isVisibleTo(&w));
        QVERIFY(w.funcToolBar()->isVisibleTo(&w));
    }

    void aBoardThatFailsToOpenGoesAway() {
        // This widget is not kept in widgets, so the QPointer is the only way to see it go. The
        // pointer turns null once the widget is deleted.
        QPointer<FuncBoardWidget> w =
            new FuncBoardWidget(std::make_unique<TFunc>(*manager, ui, dir->path(), QStringLiteral("G")), ui);
        QVERIFY(!w->open(QStringLiteral("NoSuchBoard")));
        QVERIFY(w->func().Closing);
        QVERIFY(w);
        // The failed open leaves a deferred delete pending. Sending the posted DeferredDelete
        // events runs it, after which the pointer is null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }

    void theExpandButtonsMoveTheBoardAndShowItsName() {
        QWidget sheet, piles;
        PlainBoard board;
        BoardFrame frame(board, ui, &sheet);
        frame.resize(300, 200);
        board.Create(QStringLiteral("Consts"));
        // Create gives the board its name, and syncFromBoard brings it into the frame before the
        // checks.
        frame.syncFromBoard();
        sheet.show();
        QVERIFY(frame.pileButton()->isVisibleTo(&frame));

        // No piles frame yet: full-expand changes nothing but the buttons.
        frame.fullButton()->click();
        QCOMPARE(board.ExpandMode(), TExpandMode::Normal);
        QVERIFY(!frame.fullButton()->isChecked());
        QVERIFY(!frame.caption()->isVisibleTo(&frame));

        piles.show();
        frame.setPilesFrame(&piles);
        // With a piles frame set, full expansion reparents the frame into it and shows the board's
        // name as a caption.
        frame.fullButton()->click();
        QCOMPARE(board.ExpandMode(), TExpandMode::Full);
        QCOMPARE(frame.parentWidget(), &piles);
        QCoreApplication::processEvents();
        QVERIFY(frame.caption()->isVisibleTo(&frame));
        QCOMPARE(frame.caption()->text(), QStringLiteral("Consts"));

        // A second click returns the frame to the sheet and hides the caption.
        frame.fullButton()->click(); // released
        QCOMPARE(board.ExpandMode(), TExpandMode::Normal);
        QCOMPARE(frame.parentWidget(), &sheet);
        QCoreApplication::processEvents();
        QVERIFY(!frame.caption()->isVisibleTo(&frame));

        frame.pileButton()->click();
        QCOMPARE(board.ExpandMode(), TExpandMode::Pile);
        QVERIFY(frame.pileButton()->isChecked());
        QVERIFY(!frame.fullButton()->isChecked());
        frame.setParent(nullptr);
    }

    void theHyperlinkButtonFollowsTheBoardsLink() {
        PlainBoard board;
        BoardFrame frame(board, ui);
        board.Info.Hyperlink = QStringLiteral("https://example.org/consts");
        // The hyperlink button opens the board's link through the UI hooks, which record it under
        // "open".
        frame.hyperlinkButton()->click();
        QCOMPARE(ui.texts(QStringLiteral("open")), QStringList{"https://example.org/consts"});
        int asked = 0;
        // miniHelpRequested carries the frame's own board.
        connect(&frame, &BoardFrame::miniHelpRequested, this, [&](TBoard& b) {
            QCOMPARE(&b, static_cast<TBoard*>(&board));
            ++asked;
        });
        frame.miniHelpButton()->click();
        QCOMPARE(asked, 1);
    }
};

QTEST_MAIN(FuncBoardWidgetTest)
#include "FuncBoardWidgetTest.moc"
