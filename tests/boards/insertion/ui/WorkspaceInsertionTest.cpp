// A function button's click over the workspace on screen: the caret the user
// put into a field decides where the call goes, and the field shows it.
#include "boards/insertion/FunctionInserter.h"
#include "boards/insertion/InsertionTestSupport.h"
#include "boards/insertion/ui/WorkspaceWidgetPort.h"
#include "core/app/CalculatorSession.h"
#include "core/messages/Messages.h"
#include "core/ui/workspace/CalcSpotWidget.h"
#include "core/ui/workspace/ExprLineWidget.h"
#include "core/ui/workspace/OneLineField.h"
#include "core/ui/workspace/PmtWidget.h"
#include "core/ui/workspace/ProgramEditor.h"
#include "core/ui/workspace/VarGridWidget.h"
#include "core/workspace/CalcSpot.h"
#include "platform/UiHooks.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace kx;
using namespace kx::test;

namespace {

// The calculator's workspace on screen beside two buttons standing for a
// function board's: one takes the focus when clicked (the field is then
// marked), one leaves it in the field (a selection there stays).
struct Calculator {
    // The temporary folder is the calculator's root. Members are built in declaration order, so
    // root is ready before made, options, extOptions and session, which all take paths under it.
    QTemporaryDir dir;
    QString root = dir.path() + QLatin1Char('/');
    // makeFolders runs as a member initializer so Bin, Projects and Temp exist before the options
    // and the session are constructed. Its true result only lets it sit in the initializer list.
    bool made = makeFolders(root);
    TOptions options{root + QStringLiteral("Bin/Korvax.ini")};
    TExtOptions extOptions{root + QStringLiteral("Bin/Korvax.ext"), root};
    RecordingUiHooks ui;
    MessageCenter messages{ui, QString()};
    TCalculatorSession session{root, options, &extOptions, ui};
    QWidget window;
    CalcSpotWidget* widget = nullptr;
    QPushButton* focusingButton = nullptr;
    QPushButton* quietButton = nullptr;
    TInnerFB board;
    std::unique_ptr<TWorkspaceWidgetPort> port;
    std::unique_ptr<TFunctionInserter> inserter;
    // The slot the next click inserts. Both buttons share one clicked handler, which reads this
    // value, so click sets it before pressing.
    int slot = 1;
    // Holds the EM message when InsertFunction throws. Tests compare it with an empty string to
    // show the insertion went through.
    QString error;

    Calculator() {
        // The message center is installed before anything can report. The destructor uninstalls it
        // so no later code reaches this object after it is gone.
        MessageCenter::install(&messages);
        options.LoadOptions();
        board.BoardName = QStringLiteral("Geo");
        // Slot 1 holds a two-parameter function and slot 2 a one-parameter one. Tests choose
        // between them by the slot they pass to click.
        board.Fn(1) = Function("Hypot", {"a", "b"});
        board.Fn(2) = Function("Half", {"x"});
        auto* layout = new QVBoxLayout(&window);
        widget = new CalcSpotWidget(spot(), options, session.highlighter(), &window);
        focusingButton = new QPushButton(QStringLiteral("Hypot"), &window);
        quietButton = new QPushButton(QStringLiteral("Half"), &window);
        // With NoFocus, clicking this button leaves the keyboard focus in the field, so a
        // selection made there is still live when the inserter reads it.
        quietButton->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(widget);
        layout->addWidget(focusingButton);
        layout->addWidget(quietButton);
        // The port works on the workspace model and its widget, and the inserter is built over it.
        // port is declared before inserter, so it is also destroyed after it.
        port = std::make_unique<TWorkspaceWidgetPort>(spot(), *widget);
        inserter = std::make_unique<TFunctionInserter>(*port, options);
        for (QPushButton* button : {focusingButton, quietButton})
            QObject::connect(button, &QPushButton::clicked, [this] {
                try {
                    // Insertion errors arrive as EM exceptions. Catching them inside the slot
                    // keeps them from leaving the click, and leaves the text in error for the test
                    // to check.
                    inserter->InsertFunction(board, board.BoardName, slot);
                } catch (const EM& e) {
                    error = e.message();
                }
            });
        window.resize(700, 500);
        window.show();
        window.activateWindow();
        // Focus and key clicks need an active window. If the window never activates, the test only
        // warns here and the later checks fail instead.
        if (!QTest::qWaitForWindowActive(&window)) qWarning("the window did not become active");
    }
    ~Calculator() { MessageCenter::install(nullptr); }

    static bool makeFolders(const QString& root) {
        for (const char* folder : {"Bin", "Projects", "Temp"})
            QDir().mkpath(root + QString::fromLatin1(folder));
        return true;
    }

    TCalcSpot& spot() { return session.workspace(); }
    QLineEdit* exprEdit() { return widget->LineOf(0)->ExprField()->Edit(); }
    QLineEdit* valueEdit(int i) { return widget->Grid()->WidgetOf(i)->ValueField()->Edit(); }
    // The user clicks into a field before typing.
    static void focus(QWidget* field) {
        // The focus is set as if by a mouse click. QTRY_VERIFY polls until it arrives, since focus
        // changes can be delivered through the event loop.
        field->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(field->hasFocus());
    }
    void click(QPushButton* button, int functionSlot) {
        slot = functionSlot;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

} // namespace

class WorkspaceInsertionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aButtonThatTakesTheFocusInsertsAtTheMarkedCaret() {
        Calculator c;
        QLineEdit* edit = c.exprEdit();
        Calculator::focus(edit);
        QTest::keyClicks(edit, QStringLiteral("2*(a+b)+1"));
        // The caret stands after "2*", at position 2, so the call is expected to wrap the
        // parenthesised operand that follows it.
        edit->setCursorPosition(2);
        QSignalSpy edited(c.widget, &CalcSpotWidget::edited);
        c.click(c.focusingButton, 2);
        // The focusing button now holds the focus, and the field shows the mark where its caret
        // was.
        QTRY_VERIFY(c.focusingButton->hasFocus());
        QCOMPARE(c.error, QString());
        // A single insertion raises exactly one edited signal.
        QCOMPARE(edited.count(), 1);
        // The field shows the call, and the mark where the caret was.
        QCOMPARE(edit->text(), QStringLiteral("2*") + Mark + QStringLiteral("Half(a+b)+1"));
        // The workspace model keeps the text without the mark. The pilcrow exists only in the
        // widget's display.
        QCOMPARE(c.spot().Exprs.Expr(0)->GetText(), QStringLiteral("2*Half(a+b)+1"));
        QCOMPARE(c.spot().Exprs.Expr(0)->GetSelPos(), 3);
        // A second click goes in at the same place.
        c.click(c.focusingButton, 1);
        QCOMPARE(edit->text(), QStringLiteral("2*") + Mark + QStringLiteral("Hypot(Half(a+b),b)+1"));
        // Back in the field, the mark is gone.
        Calculator::focus(edit);
        // Once focus returns to the field, the mark is removed from its text.
        QCOMPARE(edit->text(), QStringLiteral("2*Hypot(Half(a+b),b)+1"));
    }

    void aButtonThatLeavesTheFocusWrapsTheSelection() {
        Calculator c;
        QLineEdit* value = c.valueEdit(0);
        Calculator::focus(c.widget->Grid()->WidgetOf(0)->NameField());
        // The row is first given the name r, and only then is its value typed.
        QTest::keyClicks(c.widget->Grid()->WidgetOf(0)->NameField(), QStringLiteral("r"));
        Calculator::focus(value);
        QTest::keyClicks(value, QStringLiteral("4+1"));
        // The "4" is selected. Because the quiet button leaves the focus in the field, the
        // selection becomes the call's argument instead of the text after the caret.
        value->setSelection(0, 1);
        c.click(c.quietButton, 2);
        QCOMPARE(c.error, QString());
        QVERIFY(value->hasFocus());
        QCOMPARE(value->text(), QStringLiteral("Half(4)+1"));
        // After wrapping the selection, the caret sits at position 0.
        QCOMPARE(value->cursorPosition(), 0);
        QCOMPARE(c.spot().Vars.Var(0)->GetText(), QStringLiteral("Half(4)+1"));
    }

    void theUnitsOfAVariableStayAfterItsValue() {
        Calculator c;
        Calculator::focus(c.widget->Grid()->WidgetOf(0)->NameField());
        QTest::keyClicks(c.widget->Grid()->WidgetOf(0)->NameField(), QStringLiteral("c"));
        QLineEdit* value = c.valueEdit(0);
        Calculator::focus(value);
        QTest::keyClicks(value, QStringLiteral("3 [m]"));
        // The caret at 1 stands after "3" and before the " [m]" unit part.
        value->setCursorPosition(1);
        c.click(c.quietButton, 1);
        // The call is joined to the 3 with a plus. The unit text stays at the end of the field
        // instead of being taken into the expression.
        QCOMPARE(value->text(), QStringLiteral("3+Hypot(a,b) [m]"));
        QCOMPARE(c.spot().Vars.Var(0)->Units(), QStringLiteral("m"));
    }

    void theProgramEditorGetsTheBoardsName() {
        Calculator c;
        // The program view in manual mode shows the program editor. Refresh is called so the
        // widget shows the new mode before Editor() is used.
        c.spot().SetViewMode(cvProgram);
        c.spot().SetCalcModeAll(TCalcMode::Manual);
        c.widget->Refresh();
        ProgramEditor* editor = c.widget->Editor();
        Calculator::focus(editor);
        QTest::keyClicks(editor, QStringLiteral("t = 3"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("u = t*"));
        // In the program editor the call carries the board's name, Geo.Hypot, and goes in at the
        // end of the second line, after "t*".
        c.click(c.quietButton, 1);
        QCOMPARE(c.error, QString());
        QCOMPARE(editor->text(), QStringLiteral("t = 3\nu = t*Geo.Hypot(a,b)"));
        int line = -1, index = -1;
        editor->getCursorPosition(&line, &index);
        QCOMPARE(line, 1);
        QCOMPARE(index, 6);
    }

    void aResultFieldIsTheWrongPlace() {
        Calculator c;
        Calculator::focus(c.exprEdit());
        QTest::keyClicks(c.exprEdit(), QStringLiteral("1+2"));
        QLineEdit* result = c.widget->LineOf(0)->ResultField()->Edit();
        Calculator::focus(result);
        c.click(c.quietButton, 2);
        // The inserter refuses a result field by throwing. error holds its message and the
        // expression text is left as it was.
        QCOMPARE(c.error, QStringLiteral("Wrong place for a function"));
        QCOMPARE(c.exprEdit()->text(), QStringLiteral("1+2"));
    }
};

QTEST_MAIN(WorkspaceInsertionTest)
#include "WorkspaceInsertionTest.moc"
