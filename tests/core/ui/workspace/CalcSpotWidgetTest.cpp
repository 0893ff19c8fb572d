/*
 * Widget tests for the calculator workspace: keys go into real fields, and each case then compares
 * what the fields show with the model behind them (the TCalcSpot, its Exprs and Vars). Calculator
 * builds a full session over a temporary installation root and shows CalcSpotWidget beside an
 * outside QLineEdit, so focus can leave the workspace. When a case changes the model directly
 * through spot(), it calls Refresh before reading the widgets. LoneVariable puts a single
 * PmtWidget over its own TVars and a small length-unit converter, with no session. Focus checks
 * use QTRY macros because focus and layout arrive through the event loop.
 */
#include "core/ui/workspace/CalcSpotWidget.h"

#include "TestHost.h"
#include "core/app/CalculatorSession.h"
#include "core/messages/Messages.h"
#include "core/options/UsageCounters.h"
#include "core/ui/workspace/ExprLineWidget.h"
#include "core/ui/workspace/HintRelay.h"
#include "core/ui/workspace/OneLineField.h"
#include "core/ui/workspace/PmtWidget.h"
#include "core/ui/workspace/ProgramEditor.h"
#include "core/ui/workspace/VarGridWidget.h"
#include "core/workspace/UnitsPort.h"
#include "jscript/JScriptEngine.h"
#include "platform/UiHooks.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace kx;

namespace {

// The character the widget puts at the active field's caret when focus leaves the workspace; the
// tests compare field text against it.
const QString Mark = QString(QChar(0x00B6));

// A calculator over a temporary installation root with its workspace on
// screen, beside a line edit that stands for the rest of the window.
struct Calculator {
    QTemporaryDir dir;
    // Members initialise in declaration order: root comes from dir, then the folders are made, and
    // only after that do options, extOptions and session use paths under root.
    QString root = dir.path() + QLatin1Char('/');
    // This member exists only so that makeFolders runs during member initialisation, before the
    // Bin paths below are used.
    bool made = makeFolders(root);
    TOptions options{root + QStringLiteral("Bin/Korvax.ini")};
    TExtOptions extOptions{root + QStringLiteral("Bin/Korvax.ext"), root};
    RecordingUiHooks ui;
    MessageCenter messages{ui, QString()};
    TCalculatorSession session{root, options, &extOptions, ui};
    QWidget window;
    CalcSpotWidget* widget = nullptr;
    QLineEdit* outside = nullptr;

    // Installs the message centre first and loads options before the widget is built, so the
    // widget starts from the loaded values. It then waits for the window to become active, because
    // the focus tests need it, and only warns if that never happens.
    Calculator() {
        MessageCenter::install(&messages);
        options.LoadOptions();
        auto* layout = new QVBoxLayout(&window);
        widget = new CalcSpotWidget(spot(), options, *session.manager().Highlighter(), &window);
        outside = new QLineEdit(&window);
        layout->addWidget(widget);
        layout->addWidget(outside);
        window.resize(700, 400);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) qWarning("the window did not become active");
    }
    // Uninstalls the centre so the global pointer does not outlive the messages member.
    ~Calculator() { MessageCenter::install(nullptr); }

    // Ignores mkpath's result and always returns true; the only use of the value is to give made
    // an initialiser.
    static bool makeFolders(const QString& root) {
        for (const char* folder : {"Bin", "Projects", "Temp"})
            QDir().mkpath(root + QString::fromLatin1(folder));
        return true;
    }

    TCalcSpot& spot() { return session.workspace(); }
    // Returns the widget of expression line i; it is nullptr for a line the current mode does not
    // have (see the parametric test).
    ExprLineWidget* line(int i = 0) { return widget->LineOf(i); }
    QLineEdit* exprEdit(int i = 0) { return line(i)->ExprField()->Edit(); }
    QLineEdit* resultEdit(int i = 0) { return line(i)->ResultField()->Edit(); }
    // Returns the grid widget of variable i, in the same order as Vars.Var(i).
    PmtWidget* var(int i) { return widget->Grid()->WidgetOf(i); }
    // Types a variable into the grid as the user does: name, then value.
    void typeVariable(int i, const QString& name, const QString& value) {
        QTest::keyClicks(var(i)->NameField(), name);
        QTest::keyClicks(var(i)->ValueField()->Edit(), value);
    }
};

// Lengths only: metres, kilometres, centimetres.
class LengthUnits : public IUnitsPort {
public:
    // Factors to metres, the common base that Convert divides through.
    const QMap<QString, double> metres{
        {QStringLiteral("m"), 1}, {QStringLiteral("km"), 1000}, {QStringLiteral("cm"), 0.01}};
    bool Enabled() const override { return true; }
    // A known unit is compatible with all three units, itself included; an unknown unit gets an
    // empty list.
    QStringList CompatibleUnits(const QString& unit) const override {
        return metres.contains(unit)
                   ? QStringList{QStringLiteral("m"), QStringLiteral("km"), QStringLiteral("cm")}
                   : QStringList();
    }
    // Converts through metres: 2 m to cm is 2 * 1 / 0.01 = 200. Either unit unknown gives nullopt.
    std::optional<double> Convert(double value, const QString& from, const QString& to) override {
        if (!metres.contains(from) || !metres.contains(to)) return std::nullopt;
        return value * metres[from] / metres[to];
    }
};

// One variable on screen over the workspace tests' host, without a calculator.
struct LoneVariable {
    LengthUnits units;
    UsageCounters counters;
    test::TestHost host{std::make_unique<JScriptEngine>()};
    TOptions options{QString()};
    // makeEnv takes the addresses of host, options, units and counters, all declared above, so
    // they already exist when env is built.
    TWorkspaceEnv env = makeEnv();
    TVars vars{env};
    // Refers to the variable that AddVar returns in the constructor; vars is declared earlier, so
    // it outlives this reference.
    TPmt& pmt;
    TSynVBScriptSyn syn;
    HintRelay hints;
    PmtWidget widget;

    // ShowModel copies the model into the fields once here; later model changes show only after
    // another ShowModel.
    explicit LoneVariable(const QString& value)
        : pmt(*vars.AddVar(QStringLiteral("x"), value))
        , widget(pmt, options, syn, hints) {
        widget.ShowModel();
    }
    TWorkspaceEnv makeEnv() {
        TWorkspaceEnv e;
        e.host = &host;
        e.options = &options;
        e.units = &units;
        e.counters = &counters;
        return e;
    }
    // Collects action texts, skipping separators, so positions in the result count only real
    // entries.
    QStringList menuTexts(QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        return texts;
    }
};

// Returns true when some format range covers the 0-based pos, inside [start, start+length), with
// that foreground colour.
bool hasColourAt(const OneLineField& field, int pos, const QColor& colour) {
    for (const QTextLayout::FormatRange& r : field.Formats())
        if (pos >= r.start && pos < r.start + r.length && r.format.foreground().color() == colour)
            return true;
    return false;
}

bool hasRedAt(const OneLineField& field, int pos) {
    return hasColourAt(field, pos, QColor(Qt::red));
}

} // namespace

class CalcSpotWidgetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In the default automatic mode each key recalculates, so the result is there as soon as
    // typing stops; 7 shows that * binds before +.
    void automaticModeShowsTheResultWhileTyping() {
        Calculator c;
        QTest::keyClicks(c.exprEdit(), QStringLiteral("1+2*3"));
        QCOMPARE(c.resultEdit()->text(), QStringLiteral("7"));
        QCOMPARE(c.spot().Exprs.Expr(0)->GetText(), QStringLiteral("1+2*3"));
    }

    // In manual mode typing neither calculates nor asks to. Return emits calculateRequested once,
    // and because the widget only asks, the test runs the calculation itself and refreshes.
    void manualModeWaitsForEnter() {
        Calculator c;
        c.spot().SetCalcModeAll(TCalcMode::Manual);
        QSignalSpy calculate(c.widget, &CalcSpotWidget::calculateRequested);
        QTest::keyClicks(c.exprEdit(), QStringLiteral("2*3"));
        QCOMPARE(c.resultEdit()->text(), QString());
        QCOMPARE(calculate.count(), 0);
        QTest::keyClick(c.exprEdit(), Qt::Key_Return);
        QCOMPARE(calculate.count(), 1);
        QVERIFY(c.session.Calculate(false));
        c.widget->Refresh();
        QCOMPARE(c.resultEdit()->text(), QStringLiteral("6"));
    }

    void enterInAValueFieldAsksForACalculation() {
        Calculator c;
        QSignalSpy calculate(c.widget, &CalcSpotWidget::calculateRequested);
        QTest::keyClick(c.var(0)->ValueField()->Edit(), Qt::Key_Return);
        QCOMPARE(calculate.count(), 1);
    }

    // After "12", Home and "3", the line edit's caret sits at 1 (0-based) after the inserted
    // character; redrawing the text after each key must not move it to the end.
    void typingKeepsTheCaretWhereTheUserTypes() {
        Calculator c;
        QLineEdit* edit = c.exprEdit();
        QTest::keyClicks(edit, QStringLiteral("12"));
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, QStringLiteral("3"));
        QCOMPARE(edit->text(), QStringLiteral("312"));
        QCOMPARE(edit->cursorPosition(), 1);
        QCOMPARE(c.spot().Exprs.Expr(0)->GetSelPos(), 2); // the model's caret follows, 1-based
    }

    // Fills the first row, Piles() variables named v0, v1 and so on with values 4, 5 and so on;
    // the grid then adds a free row, which doubles the count. v0*v1 gives 4*5 = 20, and the rule w
    // = v0+1 gives 5.
    void typedVariablesFillTheGridAndAFreeRowStays() {
        Calculator c;
        QSignalSpy edited(c.widget, &CalcSpotWidget::edited);
        const int piles = c.spot().Vars.Piles();
        for (int i = 0; i < piles; ++i)
            c.typeVariable(i, QStringLiteral("v%1").arg(i), QString::number(i + 4));
        QVERIFY(edited.count() > 0);
        const TVars& vars = c.spot().Vars;
        QCOMPARE(vars.Count(), 2 * piles); // a full row and a free one
        for (int i = 0; i < vars.Count(); ++i)
            QVERIFY2(c.var(i) && &c.var(i)->Pmt() == vars.Var(i), "one widget per variable");
        QVERIFY(vars.Var(piles)->IsEmptyVar());
        QTest::keyClicks(c.exprEdit(), QStringLiteral("v0*v1"));
        QCOMPARE(c.resultEdit()->text(), QStringLiteral("20"));
        // A rule shows its value in the result panel.
        c.typeVariable(piles, QStringLiteral("w"), QStringLiteral("v0+1"));
        QVERIFY(c.var(piles)->ResultPanel()->isVisible());
        QCOMPARE(c.var(piles)->ResultPanel()->text(), QStringLiteral("5"));
    }

    // For the range 0..1, a notch below the start leaves the value at 0, and two upward notches
    // reach 0.2, so here each notch moves by 0.1; the expression r*10 then reads the moved value
    // as 2.
    void wheelMovesARangeWithinItsEnds() {
        Calculator c;
        c.typeVariable(0, QStringLiteral("r"), QStringLiteral("0..1"));
        QLabel* panel = c.var(0)->ResultPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->text(), QStringLiteral("0"));
        // Sends a wheel event with angle delta (0, delta) straight to the panel, with no real
        // mouse involved.
        auto wheel = [&](int delta) {
            QWheelEvent event(QPointF(2, 2), panel->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(panel, &event);
        };
        wheel(-120); // below the start: nothing moves
        QCOMPARE(c.spot().Vars.Var(0)->Value().toDouble(), 0.0);
        wheel(120);
        wheel(120);
        QCOMPARE(c.spot().Vars.Var(0)->Value().toDouble(), 0.2);
        QCOMPARE(panel->text(), QStringLiteral("0.2"));
        QTest::keyClicks(c.exprEdit(), QStringLiteral("r*10"));
        QCOMPARE(c.resultEdit()->text(), QStringLiteral("2"));
    }

    void upAndDownWalkTheHistory() {
        Calculator c;
        QLineEdit* edit = c.exprEdit();
        // selectAll makes each entry replace the text, and Return puts it into the history.
        for (const QString& text : {QStringLiteral("1+1"), QStringLiteral("2+2")}) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // The Backspace edits the text first, so Up recalls from the history and does not just
        // show the last entry.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), QStringLiteral("2+2"));
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), QStringLiteral("1+1"));
        QCOMPARE(c.resultEdit()->text(), QStringLiteral("2")); // the chosen entry counts as typed
        QTest::keyClick(edit, Qt::Key_Up);                     // no older entry
        QCOMPARE(edit->text(), QStringLiteral("1+1"));
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->text(), QStringLiteral("2+2"));
        QCOMPARE(c.spot().Exprs.Expr(0)->GetText(), QStringLiteral("2+2"));
    }

    // '[' in a value field inserts " []" and leaves the caret between the brackets: "5 []" with
    // the caret at 3. Ctrl+2 in units adds a squared sign, and the model then holds a value with
    // units m².
    void bracketInAValueFieldOpensUnits() {
        Calculator c;
        QLineEdit* value = c.var(0)->ValueField()->Edit();
        QTest::keyClicks(c.var(0)->NameField(), QStringLiteral("x"));
        QTest::keyClicks(value, QStringLiteral("5["));
        QCOMPARE(value->text(), QStringLiteral("5 []"));
        QCOMPARE(value->cursorPosition(), 3);
        QTest::keyClicks(value, QStringLiteral("m"));
        QTest::keyClick(value, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(value->text(), QStringLiteral("5 [m\u00B2]"));
        // Typing the closing bracket as well moves over the one already there.
        QTest::keyClicks(value, QStringLiteral("]"));
        QCOMPARE(value->text(), QStringLiteral("5 [m\u00B2]"));
        QCOMPARE(value->cursorPosition(), int(value->text().size()));
        const TPmt& x = *c.spot().Vars.Var(0);
        QCOMPARE(x.Status(), vsValue);
        QCOMPARE(x.Units(), QStringLiteral("m\u00B2"));
        // Ctrl+2 outside units types nothing of its own.
        QLineEdit* expr = c.exprEdit();
        QTest::keyClicks(expr, QStringLiteral("4"));
        QTest::keyClick(expr, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(expr->text(), QStringLiteral("4"));
        // In the expression field '[' gets its closing bracket but no leading space.
        QTest::keyClicks(expr, QStringLiteral("["));
        QCOMPARE(expr->text(), QStringLiteral("4[]"));
    }

    // When focus leaves, the expression line gets the mark at its caret and the marked background.
    // SetSelText("2") goes in after the mark at index 3, the model recalculates 1+2 as 3, and
    // index 3 is coloured magenta as the marked selection. When focus comes back, the mark and the
    // colour go away.
    void focusLeavingMarksTheActiveFieldAndTextLandsAtTheMark() {
        Calculator c;
        QLineEdit* edit = c.exprEdit();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("1+"));
        QCOMPARE(c.spot().GetActive(), -1);
        c.outside->setFocus();
        QTRY_VERIFY(c.outside->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("1+") + Mark);
        const int markedColor = c.options.markedColor;
        // markedColor keeps red in the low byte and blue in the high byte, the same order as
        // colourFromOption.
        const QColor marked(markedColor & 0xFF, (markedColor >> 8) & 0xFF, (markedColor >> 16) & 0xFF);
        QCOMPARE(edit->palette().color(QPalette::Base), marked);
        c.spot().ActiveItem()->SetSelText(QStringLiteral("2"));
        c.widget->Refresh();
        QCOMPARE(edit->text(), QStringLiteral("1+") + Mark + QStringLiteral("2"));
        QVERIFY(hasColourAt(*c.line()->ExprField(), 3, QColor(255, 0, 255))); // the marked selection
        QCOMPARE(c.resultEdit()->text(), QStringLiteral("3"));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("1+2"));
        QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::white));
    }

    // Focus in the value of variable 1 makes it active item 2, and FieldOf(2) maps back to that
    // edit. Later, the empty value shows just the mark when focus leaves, and FocusActiveItem
    // brings focus back and removes it.
    void focusInAVariableMakesItTheActiveItem() {
        Calculator c;
        QLineEdit* value = c.var(1)->ValueField()->Edit();
        value->setFocus();
        QTRY_VERIFY(value->hasFocus());
        QCOMPARE(c.spot().GetActive(), 2);
        QCOMPARE(c.widget->FieldOf(2), value);
        // In the name field Calc_'s selection works on the name.
        QLineEdit* name = c.var(1)->NameField();
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClicks(name, QStringLiteral("ab"));
        QTest::keyClick(name, Qt::Key_Left);
        QCOMPARE(c.spot().ActiveItem()->GetSelPos(), -2); // after one character
        // SendString inserts at the model's caret in the name, between a and b, giving "axb".
        c.spot().SendString(QStringLiteral("x"));
        c.widget->Refresh();
        QCOMPARE(name->text(), QStringLiteral("axb"));
        value->setFocus();
        QTRY_VERIFY(value->hasFocus());
        c.outside->setFocus();
        QTRY_VERIFY(c.outside->hasFocus());
        QCOMPARE(value->text(), Mark);
        c.widget->FocusActiveItem();
        QTRY_VERIFY(value->hasFocus());
        QCOMPARE(value->text(), QString()); // unmarked: the focus came back
    }

    // The editor stays hidden until the view mode is cvProgram and Refresh runs; after that
    // FieldOf(0) is the editor. setCursorPosition(1, 9) puts the caret at the end of "b = a * 3",
    // which is 9 characters long, so "+1" is appended there.
    void programViewShowsTheEditorWithTheProgram() {
        Calculator c;
        QVERIFY(!c.widget->Editor()->isVisible());
        c.spot().SetViewMode(cvProgram);
        c.spot().Exprs.SetProgramText(QStringLiteral("a = 2\nb = a * 3"));
        c.widget->Refresh();
        QVERIFY(c.widget->Editor()->isVisible());
        QCOMPARE(c.widget->Editor()->text(), QStringLiteral("a = 2\nb = a * 3"));
        QCOMPARE(c.widget->FieldOf(0), c.widget->Editor());
        // Identifiers are black in the Program view.
        QCOMPARE(c.widget->Editor()->lexer()->color(tkIdentifier), QColor(Qt::black));
        c.widget->Editor()->setCursorPosition(1, 9);
        QTest::keyClicks(c.widget->Editor(), QStringLiteral("+1"));
        QCOMPARE(c.spot().Exprs.GetText(), QStringLiteral("a = 2\nb = a * 3+1"));
        c.spot().SetViewMode(cvExpression);
        c.widget->Refresh();
        QVERIFY(!c.widget->Editor()->isVisible());
    }

    // In automatic mode an unfinished statement such as "t = 2 * " is calculated on each key. Its
    // error must go to the hint, not to a message, and the editor text must stay as typed. Once
    // "3" completes the statement, the hint is back to "Program".
    void typingAProgramInAutomaticModeOpensNoDialog() {
        Calculator c;
        c.spot().SetViewMode(cvProgram);
        c.spot().SetCalcModeAll(TCalcMode::Automatic);
        c.widget->Refresh();
        ProgramEditor* editor = c.widget->Editor();
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QSignalSpy hints(c.widget, &CalcSpotWidget::hintChanged);
        // Every key calculates; the unfinished statement's error must not take the next keys.
        QTest::keyClicks(editor, QStringLiteral("t = 2 * "));
        QCOMPARE(c.ui.texts(QStringLiteral("message")), QStringList());
        QCOMPARE(editor->text(), QStringLiteral("t = 2 * "));
        QVERIFY(!hints.isEmpty());
        QVERIFY2(hints.last().at(0).toString().contains(QStringLiteral("Error")),
                 qPrintable(hints.last().at(0).toString()));
        QTest::keyClicks(editor, QStringLiteral("3"));
        QCOMPARE(hints.last().at(0).toString().trimmed(), QStringLiteral("Program"));
    }

    void tabOrderPutsVariablesFirstInTheProgramView() {
        Calculator c;
        // Walks the focus chain and skips widgets that cannot take Tab focus, matching what the
        // Tab key reaches.
        auto next = [](QWidget* w) {
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus));
            return w;
        };
        QCOMPARE(next(c.exprEdit()), c.resultEdit());
        QCOMPARE(next(c.resultEdit()), c.var(0)->NameField());
        // In the program view, Tab goes from the last variable's value to the editor and from the
        // editor back to the expression edit.
        c.spot().SetViewMode(cvProgram);
        c.widget->Refresh();
        const int last = c.spot().Vars.Count() - 1;
        QCOMPARE(next(c.var(last)->ValueField()->Edit()), c.widget->Editor());
        QCOMPARE(next(c.widget->Editor()), c.exprEdit());
    }

    // The editor counts as active item 0. With the caret put before the "1" in "x = 1" (column 4),
    // leaving shows the mark there and uses the marked colour as the number style's paper.
    // SendString "2*" lands at the mark, and focusing again removes both the mark and the colour.
    void programEditorShowsTheMarkAtItsCaret() {
        Calculator c;
        c.spot().SetViewMode(cvProgram);
        c.widget->Refresh();
        ProgramEditor* editor = c.widget->Editor();
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(c.spot().GetActive(), 0);
        QTest::keyClicks(editor, QStringLiteral("x = 1"));
        editor->setCursorPosition(0, 4);
        c.outside->setFocus();
        QTRY_VERIFY(c.outside->hasFocus());
        QCOMPARE(editor->text(), QStringLiteral("x = ") + Mark + QStringLiteral("1"));
        const int markedColor = c.options.markedColor;
        const QColor marked(markedColor & 0xFF, (markedColor >> 8) & 0xFF, (markedColor >> 16) & 0xFF);
        QCOMPARE(editor->lexer()->paper(tkNumber), marked);
        c.spot().SendString(QStringLiteral("2*"));
        c.widget->Refresh();
        QCOMPARE(c.spot().Exprs.GetText(), QStringLiteral("x = 2*1"));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), QStringLiteral("x = 2*1"));
        QCOMPARE(editor->lexer()->paper(tkNumber), QColor(Qt::white));
    }

    void deleteVariableClearsTheVariable() {
        Calculator c;
        c.typeVariable(0, QStringLiteral("k"), QStringLiteral("7"));
        // The caller owns the built menu, so unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(c.var(0)->BuildValueMenu());
        QAction* del = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String("Delete variable")) del = a;
        QVERIFY(del);
        QCOMPARE(del->shortcut(), QKeySequence(QStringLiteral("Ctrl+D"))); // the window's Delete key, shown
        del->trigger();
        QCOMPARE(c.spot().Vars.IndexOfVar(QStringLiteral("k")), -1);
        QCOMPARE(c.var(0)->ValueField()->Edit()->text(), QString());
    }

    // A removed variable's widget leaves the grid at once, before any refresh,
    // and never touches the variable again; a new variable gets a widget of its own.
    void aRemovedVariablesWidgetLeavesAtOnce() {
        Calculator c;
        c.typeVariable(0, QStringLiteral("k"), QStringLiteral("7"));
        c.widget->Refresh();
        QPointer<PmtWidget> old = c.var(0);
        QVERIFY(old);
        // The model is changed directly and Refresh is not called: the old widget must still be
        // hidden, disabled and out of the layout at once.
        QVERIFY(c.spot().Vars.DeleteVar(0));
        QVERIFY(old->isHidden());
        QVERIFY(!old->isEnabled());
        QCOMPARE(c.widget->Grid()->layout()->indexOf(old.data()), -1);
        // QPointer becomes null once the widget is destroyed; QTRY_VERIFY keeps processing events
        // until then.
        QTRY_VERIFY(old.isNull());

        c.widget->Refresh();
        QVERIFY(c.var(0));
        QCOMPARE(&c.var(0)->Pmt(), c.spot().Vars.Var(0));
    }

    // Each field type sends its own hint text when it gains focus; trimmed() ignores padding
    // around the text.
    void focusedFieldsGiveTheirHints() {
        Calculator c;
        QSignalSpy hints(c.widget, &CalcSpotWidget::hintChanged);
        c.var(0)->ValueField()->Edit()->setFocus();
        QTRY_VERIFY(!hints.isEmpty());
        QCOMPARE(hints.last().first().toString().trimmed(), QStringLiteral("Variable value/expression"));
        c.exprEdit()->setFocus();
        QTRY_COMPARE(hints.last().first().toString().trimmed(), QStringLiteral("Expression"));
        c.var(0)->NameField()->setFocus();
        QTRY_COMPARE(hints.last().first().toString().trimmed(), QStringLiteral("Variable name"));
    }

    void parametricModeShowsThreeNamedLines() {
        Calculator c;
        c.spot().Exprs.SetExprMode(emParametric);
        c.widget->Refresh();
        QStringList names;
        for (int i = 0; i < c.spot().Exprs.Count(); ++i) {
            QVERIFY(c.line(i)->NameLabel()->isVisible());
            names << c.line(i)->NameLabel()->text();
        }
        QCOMPARE(names, (QStringList{QStringLiteral("X_"), QStringLiteral("Y_"), QStringLiteral("Z_")}));
        QTest::keyClicks(c.exprEdit(1), QStringLiteral("6/3"));
        QCOMPARE(c.resultEdit(1)->text(), QStringLiteral("2"));
        c.spot().Exprs.SetExprMode(emExplicit);
        c.widget->Refresh();
        QCOMPARE(c.line(1), nullptr);
        QVERIFY(!c.line(0)->NameLabel()->isVisible());
    }

    // Hiding the grid in the reduced view must also lower the height the widget asks for.
    void reducedViewHidesTheVariables() {
        Calculator c;
        const int full = c.widget->NeededHeight();
        c.spot().SetViewMode(cvReduced);
        c.widget->Refresh();
        QVERIFY(!c.widget->Grid()->isVisible());
        QVERIFY(c.widget->NeededHeight() < full);
    }

    // Only the later copy of a repeated name turns red; the first keeps black. Typing "1b-c" into
    // a name drops the leading 1 and the minus, leaving "bc" in both the field and the model.
    void repeatedNamesAreRed() {
        Calculator c;
        c.typeVariable(0, QStringLiteral("a"), QStringLiteral("1"));
        c.typeVariable(1, QStringLiteral("a"), QStringLiteral("2"));
        auto colour = [&](int i) { return c.var(i)->NameField()->palette().color(QPalette::Text); };
        QCOMPARE(colour(0), QColor(Qt::black));
        QCOMPARE(colour(1), QColor(Qt::red));
        // A name that is no identifier turns the splitter orange.
        QTest::keyClicks(c.var(1)->NameField(), QStringLiteral("_"));
        QCOMPARE(c.spot().Vars.Var(1)->Name(), QStringLiteral("a_"));
        QCOMPARE(c.var(1)->Splitter()->palette().color(QPalette::Window), QColor(255, 165, 0));
        QVERIFY(c.var(0)->Splitter()->palette().color(QPalette::Window) != QColor(255, 165, 0));
        // Typing drops what cannot be in a name.
        QLineEdit* name = c.var(2)->NameField();
        QTest::keyClicks(name, QStringLiteral("1b-c"));
        QCOMPARE(name->text(), QStringLiteral("bc"));
        QCOMPARE(c.spot().Vars.Var(2)->Name(), QStringLiteral("bc"));
    }

    // In "(1+(2)" the '(' at index 0 has no partner and turns red, while the matched pair at 3 and
    // 5 does not. The pixel scan then counts strongly red pixels to prove the formats are drawn
    // and not only stored.
    void unmatchedParenthesesAreRed() {
        Calculator c;
        QTest::keyClicks(c.exprEdit(), QStringLiteral("(1+(2)"));
        const OneLineField& field = *c.line()->ExprField();
        QVERIFY(hasRedAt(field, 0));
        QVERIFY(!hasRedAt(field, 3));
        QVERIFY(!hasRedAt(field, 5));
        // The colours reach the screen.
        QLineEdit* edit = c.exprEdit();
        edit->clearFocus(); // no caret in the picture
        QImage image = edit->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                red += p.red() > 200 && p.green() < 80 && p.blue() < 80;
            }
        QVERIFY(red > 0);
    }

    void valueMenuFollowsTheVariable() {
        Calculator c;
        // Takes ownership of the menu and deletes it after reading which non-separator actions are
        // enabled.
        auto texts = [](QMenu* menu) {
            QMap<QString, bool> enabled;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) enabled[a->text()] = a->isEnabled();
            delete menu;
            return enabled;
        };
        auto empty = texts(c.var(0)->BuildValueMenu());
        QVERIFY(empty.contains(QStringLiteral("Protect")));
        // The default of true makes a missing action fail the check, just as an enabled one would.
        QCOMPARE(empty.value(QStringLiteral("Delete variable"), true), false);
        QCOMPARE(empty.value(QStringLiteral("Units Converter"), true), false);
        QCOMPARE(empty.value(QStringLiteral("Copy"), true), false);
        // With a value and a selection, Protect is no longer offered and the other entries become
        // enabled. The type menu has six entries, with the first checked when no type is required,
        // and the free empty variable gets no type menu at all.
        c.typeVariable(0, QStringLiteral("x"), QStringLiteral("5"));
        QLineEdit* value = c.var(0)->ValueField()->Edit();
        value->selectAll();
        auto selected = texts(c.var(0)->BuildValueMenu());
        QVERIFY(!selected.contains(QStringLiteral("Protect")));
        QCOMPARE(selected.value(QStringLiteral("Copy")), true);
        QCOMPARE(selected.value(QStringLiteral("Delete variable")), true);
        QCOMPARE(selected.value(QStringLiteral("Units Converter")), true);
        std::unique_ptr<QMenu> types(c.var(0)->BuildTypeMenu());
        QVERIFY(types);
        QCOMPARE(types->actions().size(), 6);
        QVERIFY(types->actions().first()->isChecked()); // no required type: the first
        QVERIFY(c.spot().Vars.Var(1)->IsEmptyVar());
        QCOMPARE(c.var(1)->BuildTypeMenu(), nullptr); // an empty variable has no type menu
    }

    // The indicator stays hidden until a type is required. With "double", the value 5 shows " D"
    // in green; after "string" is chosen, the same value turns the indicator red.
    void typeMenuSetsTheRequiredTypeAndTheIndicatorShowsWhetherItFits() {
        Calculator c;
        c.typeVariable(0, QStringLiteral("n"), QStringLiteral("5"));
        auto choose = [&](const QString& kind) {
            std::unique_ptr<QMenu> menu(c.var(0)->BuildTypeMenu());
            for (QAction* a : menu->actions())
                if (a->text() == kind) a->trigger();
        };
        QLabel* indicator = c.var(0)->TypeIndicator();
        QVERIFY(!indicator->isVisible());
        choose(QStringLiteral("double"));
        QCOMPARE(c.spot().Vars.Var(0)->RequiredType(), vkDouble);
        QVERIFY(indicator->isVisible());
        QCOMPARE(indicator->text(), QStringLiteral(" D"));
        QCOMPARE(indicator->palette().color(QPalette::WindowText), QColor(0x00, 0x91, 0x48)); // 4755712
        choose(QStringLiteral("string"));
        QCOMPARE(indicator->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    // A double click on the name opens a visible top-level report window whose text equals the
    // model's VarReport().
    void doubleClickOnTheNameShowsTheReport() {
        Calculator c;
        c.typeVariable(0, QStringLiteral("q"), QStringLiteral("2.5"));
        QTest::mouseDClick(c.var(0)->NameField(), Qt::LeftButton);
        QWidget* report = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Internal Variable Report")) report = w;
        QVERIFY(report);
        auto* text = report->findChild<QPlainTextEdit*>();
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), c.spot().Vars.Var(0)->VarReport());
        QVERIFY(text->toPlainText().contains(QStringLiteral("Var.Name=q")));
    }

    // At 900 pixels the line is wide, with the result beside the expression at the same y; at 300
    // pixels the result drops below. QTRY is used because the relayout happens through resize
    // events.
    void narrowLinesPutTheResultBelowTheExpression() {
        Calculator c;
        c.window.resize(900, 400);
        QTRY_VERIFY(c.line()->Wide());
        QTRY_COMPARE(c.line()->ResultField()->y(), c.line()->ExprField()->y());
        c.window.resize(300, 400);
        QTRY_VERIFY(!c.line()->Wide());
        QTRY_VERIFY(c.line()->ResultField()->y() > c.line()->ExprField()->y());
    }

    // The number of piles follows the grid width. At 300 pixels there is one pile, so the free
    // variable goes below the typed one; at 1400 pixels the second variable moves beside the
    // first.
    void wideGridsHoldMorePiles() {
        Calculator c;
        c.window.resize(300, 400);
        QTRY_COMPARE(c.spot().Vars.Piles(), 1);
        c.typeVariable(0, QStringLiteral("a"), QStringLiteral("1"));
        QCOMPARE(c.spot().Vars.Count(), 2);
        QVERIFY(c.var(1)->y() > c.var(0)->y());
        c.window.resize(1400, 400);
        QTRY_VERIFY(c.spot().Vars.Piles() > 1);
        QTRY_COMPARE(c.var(1)->y(), c.var(0)->y());
        QVERIFY(c.var(1)->x() > c.var(0)->x());
    }

    void expressionMenuFollowsTheProject() {
        Calculator c;
        // Returns false when no action starts with the prefix, so a missing item counts as
        // disabled.
        auto enabled = [&](const QString& prefix) {
            std::unique_ptr<QMenu> menu(c.line()->BuildExprMenu());
            for (QAction* a : menu->actions())
                if (a->text().startsWith(prefix)) return a->isEnabled();
            return false;
        };
        QVERIFY(!enabled(QStringLiteral("Memo")));
        QVERIFY(!enabled(QStringLiteral("Call Hyperlink")));
        QVERIFY(!enabled(QStringLiteral("-- Project properties --")));
        QVERIFY(!enabled(QStringLiteral("Created")));
        // Filling the project's memo and hyperlink enables their entries. Triggering Memo emits
        // memoRequested carrying the memo text.
        c.spot().project.memo = QStringLiteral("notes");
        c.spot().project.hyperlink = QStringLiteral("https://example.org");
        QVERIFY(enabled(QStringLiteral("Memo")));
        QVERIFY(enabled(QStringLiteral("Call Hyperlink")));
        QSignalSpy memo(c.widget, &CalcSpotWidget::memoRequested);
        std::unique_ptr<QMenu> menu(c.line()->BuildExprMenu());
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Memo")) a->trigger();
        QCOMPARE(memo.count(), 1);
        QCOMPARE(memo.first().first().toString(), QStringLiteral("notes"));
    }

    void unitsMenuConvertsTheUnitAtTheCursor() {
        // In "2 [m]" the caret at 4 sits between 'm' and ']'. Building the menu selects the unit
        // under the caret and lists conversions to the other compatible units first, never to m
        // itself. "-> cm" turns 2 m into 2 * 1 / 0.01 = 200 cm in the model, and the field shows
        // it only after ShowModel.
        LoneVariable v(QStringLiteral("2 [m]"));
        QLineEdit* value = v.widget.ValueField()->Edit();
        value->setCursorPosition(4); // inside the brackets
        std::unique_ptr<QMenu> menu(v.widget.BuildValueMenu());
        QCOMPARE(value->selectedText(), QStringLiteral("m"));
        const QStringList texts = v.menuTexts(menu.get());
        QCOMPARE(texts.mid(0, 2), (QStringList{QStringLiteral("-> km"), QStringLiteral("-> cm")}));
        QVERIFY(!texts.contains(QStringLiteral("-> m")));
        QVERIFY(!texts.contains(QStringLiteral("Protect"))); // only without a selection
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("-> cm")) a->trigger();
        QCOMPARE(v.pmt.cbValue.PlainText(), QStringLiteral("200 [cm]"));
        v.widget.ShowModel();
        QCOMPARE(value->text(), QStringLiteral("200 [cm]"));
    }

    // With no selection the value menu offers Protect. Once the variable is protected and shown
    // again, both fields are read-only, and a typed key leaves the model's value at "3".
    void protectMakesTheFieldsReadOnly() {
        LoneVariable v(QStringLiteral("3"));
        std::unique_ptr<QMenu> menu(v.widget.BuildValueMenu());
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Protect")) a->trigger();
        QVERIFY(v.pmt.Protected());
        v.widget.ShowModel();
        QVERIFY(v.widget.NameField()->isReadOnly());
        QVERIFY(v.widget.ValueField()->Edit()->isReadOnly());
        QTest::keyClicks(v.widget.ValueField()->Edit(), QStringLiteral("4"));
        QCOMPARE(v.pmt.cbValue.PlainText(), QStringLiteral("3"));
    }
};

// Creates the application and runs every private slot of the test class in declaration order.
QTEST_MAIN(CalcSpotWidgetTest)
#include "CalcSpotWidgetTest.moc"
