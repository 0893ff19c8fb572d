/*
 * Drives the calculator's main window through its menu commands, keys and events, checking the
 * workspace, status panels and saved options. Before each test, init builds a temporary root with
 * Bin, Projects, Temp and Templates folders and fresh options, message center, session and window
 * on top of it. cleanup tears them down in reverse. The fakes give fixed answers in place of the
 * project save prompt, the units converter dialog and the units file. RecordingUiHooks stands in
 * for message boxes, questions and external opens, so tests compare the recorded texts instead of
 * showing dialogs. Commands are looked up by their menu path, such as "Run/Calculate".
 */
#include "core/ui/MainWindow.h"

#include "core/app/CalculatorSession.h"
#include "core/app/UnitsConverterCommand.h"
#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/system/Files.h"
#include "core/ui/MessageWindow.h"
#include "core/ui/OptionsDialog.h"
#include "core/ui/workspace/CalcSpotWidget.h"
#include "core/ui/workspace/PmtWidget.h"
#include "core/ui/workspace/VarGridWidget.h"
#include "core/workspace/UnitsPort.h"
#include "platform/UiHooks.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>
#include <QtTest>

using namespace kx;

// Answers the project dialogs without showing any.
class FakeProjectDialogs : public IProjectDialogs {
public:
    QStringList asked;
    // Every save prompt is answered with SaveIt; the project name is recorded so tests can check
    // which project was asked about.
    SaveAnswer AskToSave(const QString& projectName) override {
        asked << projectName;
        return SaveIt;
    }
    // The project dialog is always declined.
    bool ProjectDialog(QString&) override { return false; }
};

// The converter's dialog: records what it was opened with and confirms with `answer`.
class FakeConverterDialog : public IConverterDialog {
public:
    QString answer;
    QStringList opened;
    bool Enabled() const override { return true; }
    // Records the text the dialog was opened with, then replaces it with `answer` and confirms.
    bool ConvertDialog(QString& text) override {
        opened << text;
        text = answer;
        return true;
    }
};

// A loaded units file as the variables see it.
class EnabledUnits : public IUnitsPort {
public:
    bool Enabled() const override { return true; }
    QStringList CompatibleUnits(const QString&) const override { return {}; }
    // Reports itself enabled but converts nothing.
    std::optional<double> Convert(double, const QString&, const QString&) override { return std::nullopt; }
};

// A calculator with its main window over a temporary installation root.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString root;
    std::unique_ptr<TOptions> options;
    std::unique_ptr<TExtOptions> extOptions;
    RecordingUiHooks ui;
    std::unique_ptr<MessageCenter> messages;
    std::unique_ptr<TCalculatorSession> session;
    std::unique_ptr<TfrmKorvax> window;
    FakeProjectDialogs dialogs;

    // Every test works on the session's workspace through this accessor.
    TCalcSpot& spot() { return session->workspace(); }
    QString result(int line = 0) { return spot().Exprs.Expr(line)->cbResult.Text(); }
    // A command that is missing or disabled fails the check instead of being triggered.
    void trigger(const char* path) {
        QAction* a = window->command(QString::fromLatin1(path));
        QVERIFY2(a && a->isEnabled(), path);
        a->trigger();
    }
    // The window as a user meets it: options applied, shown, started.
    void start() {
        window->ApplyOptions(true);
        window->show();
        window->FirstActivation(QString());
    }
    // Puts the expression in the expression line (-1) and saves the project under Projects;
    // returns an empty string when saving fails, so callers can check it with isEmpty().
    QString saveProject(const QString& name, const QString& expression) {
        spot().SetCalcField(-1, expression);
        const QString file = root + QStringLiteral("Projects/") + name + QStringLiteral(".kxp");
        if (!session->projectFile().SaveXML(file)) return {};
        return file;
    }

private Q_SLOTS:
    // Runs before every test, so no options, files or recorded UI events carry over between tests.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        root = dir->path() + QLatin1Char('/');
        for (const char* folder : {"Bin", "Projects", "Temp", "Templates"})
            QDir().mkpath(root + QString::fromLatin1(folder));
        options = std::make_unique<TOptions>(root + QStringLiteral("Bin/Korvax.ini"));
        options->LoadOptions();
        // Turned off so that start-up does not go back to a project left by a previous run.
        options->retrieveLastProject = false;
        extOptions = std::make_unique<TExtOptions>(root + QStringLiteral("Bin/Korvax.ext"), root);
        extOptions->tipOfTheDay = false;
        ui.events.clear();
        ui.answers.clear();
        messages = std::make_unique<MessageCenter>(ui, QString());
        // Installed globally, so code that reports messages without a reference reaches this
        // instance and the recording UI hooks.
        MessageCenter::install(messages.get());
        session = std::make_unique<TCalculatorSession>(root, *options, extOptions.get(), ui);
        // The window keeps references to the session and options, so all of them must be built
        // before it.
        window = std::make_unique<TfrmKorvax>(*session, *options, *extOptions, ui, root);
        dialogs.asked.clear();
        // Save prompts from the project file are answered by the fake and never shown.
        session->projectFile().dialogs = &dialogs;
    }

    void cleanup() {
        // The window is destroyed before the session it refers to, and the global message center
        // is uninstalled before it is deleted.
        window.reset();
        session.reset();
        MessageCenter::install(nullptr);
        messages.reset();
    }

    // Checks each command's key sequence, then which commands are enabled at start. Roots and
    // Report stay disabled until later.
    void commandsHaveTheirShortcutsAndLaterOnesWaitDisabled() {
        const std::pair<const char*, const char*> shortcuts[] = {{"Run/Calculate", "F9"},
                                                                 {"Run/Analyze", "F8"},
                                                                 {"Run/Graph/Tab...", "Ctrl+G"},
                                                                 {"Run/Roots...", "Ctrl+Y"},
                                                                 {"Edit/Undo", "Ctrl+Z"},
                                                                 {"Edit/Delete", "Ctrl+D"},
                                                                 {"View/Reduced", "Ctrl+R"},
                                                                 {"View/Report...", "F7"},
                                                                 {"File/New Project...", "Ctrl+N"},
                                                                 {"File/Open Project...", "Ctrl+O"},
                                                                 {"Help/Mini Help ->", "Ctrl+F1"},
                                                                 {"Edit/Clear all", "Alt+Backspace"},
                                                                 {"Edit/Units Converter...", "Ctrl+U"}};
        for (auto [path, keys] : shortcuts) {
            QAction* a = window->command(QString::fromLatin1(path));
            QVERIFY2(a, path);
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(keys)));
        }
        for (const char* path : {"Edit/Options...", "File/Open Project...", "Run/Calculate", "Edit/Undo",
                                 "Edit/Units Converter..."})
            QVERIFY2(window->command(QString::fromLatin1(path))->isEnabled(), path);
        for (const char* path : {"Run/Roots...", "View/Report..."})
            QVERIFY2(!window->command(QString::fromLatin1(path))->isEnabled(), path);
    }

    void modesShowInTheStatusPanelsMenusAndWorkspace() {
        start();
        // Panels 1 to 3 show the angle mode, the expression or graph mode and the calculation
        // mode.
        QCOMPARE(window->statusPanel(1), QStringLiteral("rad"));
        QCOMPARE(window->statusPanel(2), QStringLiteral("explit"));
        QCOMPARE(window->statusPanel(3), QStringLiteral("auto"));
        trigger("Modes/Degrees");
        trigger("Modes/System Equations 3");
        trigger("Modes/Manual");
        QCOMPARE(window->statusPanel(1), QStringLiteral("deg"));
        QCOMPARE(window->statusPanel(2), QStringLiteral("equats"));
        QCOMPARE(window->statusPanel(3), QStringLiteral("manl"));
        QVERIFY(window->command(QStringLiteral("Modes/System Equations 3"))->isChecked());
        // Choosing "System Equations 3" switches the expressions into equations mode with exactly
        // three lines.
        QCOMPARE(spot().Exprs.ExprMode(), int(emEquations));
        QCOMPARE(spot().Exprs.Count(), 3);
        QCOMPARE(spot().CalcAutoMode(), TCalcMode::Manual);

        QVERIFY(session->manager().Degrees());

        // Switching into Automatic calculates at once.
        trigger("Modes/Explicit (1)");
        spot().SetCalcField(-1, QStringLiteral("2^5"));
        // In Manual mode setting the field does not calculate it.
        QVERIFY(result() != QStringLiteral("32"));
        trigger("Modes/Automatic");
        QCOMPARE(result(), QStringLiteral("32"));

        // The window is put back to its normal state before resizing, so the size set here is the
        // one SaveWindowState writes.
        window->showNormal();
        window->resize(777, 500);
        window->SaveWindowState();
        QCOMPARE(extOptions->width, 777);
        QCOMPARE(extOptions->graphMode, QStringLiteral("Explicit"));
        QVERIFY(extOptions->degreeMode);
        QCOMPARE(extOptions->calcMode, QStringLiteral("Automatic"));
    }

    // In Manual mode Enter neither calculates nor creates the unknown w. In Semiauto, Calculate
    // creates it, and once w is 4 the next Enter gives 4*3 = 12.
    void calculateAndEnterCreateMissingVariablesFirst() {
        start();
        trigger("Modes/Manual");
        spot().SetCalcField(-1, QStringLiteral("w*3"));
        // Emitting the widget's signal acts as pressing Enter in the field.
        emit window->workspaceWidget().calculateRequested(); // Enter in the field
        QVERIFY(spot().Vars.IndexOfVar(QStringLiteral("w")) < 0); // Manual mode does not analyse
        trigger("Modes/Semiauto");
        trigger("Run/Calculate");
        const int w = spot().Vars.IndexOfVar(QStringLiteral("w"));
        QVERIFY(w >= 0);
        spot().Vars.Var(w)->SetValue(QStringLiteral("4"));
        emit window->workspaceWidget().calculateRequested();
        QCOMPARE(result(), QStringLiteral("12"));
    }

    // Unfinished or failing input in Automatic mode must not open a message or question; the
    // failed result shows as "?".
    void typingInAutomaticModeNeverOpensAMessage() {
        start();
        // Every prefix of what a user types, errors included, goes by without a dialog.
        const QString typed = QStringLiteral("(1/0 + Sqr(-1) + nosuch(2");
        // Every prefix, from "(" up to the whole text, is set in turn, as typing would do.
        for (int n = 1; n <= typed.size(); ++n)
            spot().SetCalcField(-1, typed.left(n));
        // Item 1 is a variable line; its value is left unfinished.
        spot().SetCalcField(1, QStringLiteral("k = 1/"));
        QCOMPARE(ui.texts(QStringLiteral("message")), QStringList());
        QCOMPARE(ui.texts(QStringLiteral("question")), QStringList());
        QCOMPARE(result(), QStringLiteral("?"));
    }

    // While Ctrl is held the calculation mode shows as manual and nothing is calculated. Releasing
    // Ctrl restores Automatic and calculates the waiting 20+22 at once.
    void holdingCtrlSuspendsCalculationUntilReleased() {
        start();
        // Key events need a window that is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::keyPress(window.get(), Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(window->statusPanel(3), QStringLiteral("manl"));
        spot().SetCalcField(-1, QStringLiteral("20+22"));
        QVERIFY(result() != QStringLiteral("42"));
        QTest::keyRelease(window.get(), Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(window->statusPanel(3), QStringLiteral("auto"));
        QCOMPARE(result(), QStringLiteral("42"));
    }

    // With manualProgram set, the program view drops from Automatic to Semiauto, and Analyze is
    // refused in that view with the message below, spelled as the code has it.
    void programViewWithManualProgramLeavesAutomatic() {
        options->manualProgram = true;
        start();
        trigger("View/Program");
        QCOMPARE(window->state().view(), TMainState::vProgram);
        QCOMPARE(window->statusPanel(3), QStringLiteral("semi"));
        QCOMPARE(spot().CalcViewMode(), int(cvProgram));
        QCOMPARE(spot().CalcAutoMode(), TCalcMode::Semiauto);
        trigger("Run/Analyze");
        QCOMPARE(ui.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("Cannot use Analize in program mode")});
    }

    // Reduced view hides the toolbar and status bar and makes the window shorter. The Expression
    // view brings the height back to exactly 600.
    void theReducedViewKeepsOnlyTheWorkspace() {
        start();
        window->resize(900, 600);
        trigger("View/Reduced");
        QVERIFY(!window->findChild<QToolBar*>()->isVisible());
        QVERIFY(!window->statusBar()->isVisible());
        QVERIFY(window->height() < 600);
        trigger("View/Expression");
        QCOMPARE(window->height(), 600);
        QVERIFY(window->statusBar()->isVisible());
    }

    // The modes are read back from the extended options by ApplyOptions alone, without showing the
    // window.
    void theModesComeBackFromTheExtendedOptions() {
        extOptions->calcMode = QStringLiteral("Semiauto");
        extOptions->exprMode = QStringLiteral("Program");
        extOptions->graphMode = QStringLiteral("Parametric");
        window->ApplyOptions(true);
        QCOMPARE(window->state().view(), TMainState::vProgram);
        QCOMPARE(window->statusPanel(3), QStringLiteral("semi"));
        QCOMPARE(window->statusPanel(2), QStringLiteral("param"));
        QVERIFY(window->command(QStringLiteral("View/Program"))->isChecked());
        QCOMPARE(spot().Exprs.ExprMode(), int(emParametric));
    }

    // After start(), the window title names the project and the result is 7*6 = 42 from the saved
    // Startup project. Its full path becomes the last project.
    void startUpOpensTheStartupProjectAndNamesTheWindow() {
        QVERIFY(!saveProject(QStringLiteral("Startup"), QStringLiteral("7*6")).isEmpty());
        QVERIFY(session->projectFile().OpenXML(QString()));
        start();
        QCOMPARE(window->windowTitle(), QStringLiteral("Korvax 4.2 (Startup)"));
        QCOMPARE(result(), QStringLiteral("42"));
        QCOMPARE(extOptions->theLastProject, root + QStringLiteral("Projects/Startup.kxp"));
    }

    // A dropped project file and one named in Temp/Request2Open.txt are both opened. Before each,
    // another project is opened, so the change of file can be seen.
    void droppedAndHandedInFilesAreOpened() {
        start();
        const QString dropped = saveProject(QStringLiteral("Dropped"), QStringLiteral("1+1"));
        QVERIFY(session->projectFile().OpenXML(root + QStringLiteral("Projects/Other.kxp")));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dropped)});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Delivered straight to the window: without a drag in progress the application would drop it.
        static_cast<QObject*>(window.get())->event(&drop);
        QCOMPARE(spot().project.fileName, dropped);

        const QString asked = saveProject(QStringLiteral("Asked"), QStringLiteral("2+2"));
        QVERIFY(session->projectFile().OpenXML(root + QStringLiteral("Projects/Other.kxp")));
        // The path of the project is written as the text of the request file, and
        // ActivationRequested then opens it.
        QVERIFY(SaveTextFile(asked, root + QStringLiteral("Temp/Request2Open.txt")));
        window->ActivationRequested(QString());
        QCOMPARE(spot().project.fileName, asked);
        QCOMPARE(window->windowTitle(), QStringLiteral("Korvax 4.2 (Asked)"));
    }

    // Closing a project adds it to the open-project log. The Reopen Project menu fills its entries
    // when it is about to show and writes <ProjectDir> in place of the project folder. Reopening
    // an entry removes it from the log.
    void reopenProjectListsTheRecentProjects() {
        start();
        const QString file = saveProject(QStringLiteral("Recent"), QStringLiteral("8*8"));
        QVERIFY(session->projectFile().OpenXML(root + QStringLiteral("Projects/Other.kxp")));
        QVERIFY(extOptions->openProjectLog.contains(file)); // closing listed it
        QMenu* reopen = nullptr;
        for (QMenu* menu : window->findChildren<QMenu*>())
            if (menu->title() == QLatin1String("Reopen Project")) reopen = menu;
        QVERIFY(reopen);
        // The entries exist only after aboutToShow, so the signal is emitted by hand.
        emit reopen->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* a : reopen->actions())
            if (a->text() == QLatin1String("<ProjectDir>/Recent.kxp")) entry = a;
        // On failure, the first entry's text is printed to show what the menu did list.
        QVERIFY2(entry, qPrintable(reopen->actions().constFirst()->text()));
        entry->trigger();
        QCOMPARE(spot().project.fileName, file);
        QCOMPARE(result(), QStringLiteral("64"));
        QVERIFY(!extOptions->openProjectLog.contains(file));
    }

    // Ctrl+D empties whichever field has the focus. Emptying the variable line removes k from the
    // variables.
    void ctrlDEmptiesTheFieldWithTheFocus() {
        start();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        spot().SetCalcField(1, QStringLiteral("k = 7"));
        spot().SetCalcField(-1, QStringLiteral("k*2"));
        // Refresh builds the widgets for the lines just set, so FieldOf can find them.
        window->workspaceWidget().Refresh();
        // In a variable's value field and in an expression line alike.
        for (int item : {1, -1}) {
            QWidget* field = window->workspaceWidget().FieldOf(item);
            QVERIFY(field);
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(spot().GetCalcExpr(item), QString());
        }
        QCOMPARE(spot().Vars.IndexOfVar(QStringLiteral("k")), -1);
    }

    // Ctrl+U converts the selected number in the expression, or a variable's value from its menu.
    // Only the number of the dialog's answer goes into an expression, while the answer's unit
    // becomes the variable's unit.
    void ctrlUConvertsTheSelectedNumberAndTheVariableMenuItsValue() {
        start();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // Without a converter the command says so.
        trigger("Edit/Units Converter...");
        // With no converter set, the command only reports that it is disabled.
        QCOMPARE(ui.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("Units converter is disabled.")});
        FakeConverterDialog dialog;
        EnabledUnits units;
        session->SetUnitsPort(&units);
        window->SetUnitsConverter(&dialog);
        spot().SetCalcField(-1, QStringLiteral("x*12+1"));
        window->workspaceWidget().Refresh();
        auto* field = qobject_cast<QLineEdit*>(window->workspaceWidget().FieldOf(-1));
        QVERIFY(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Selecting 2 characters from position 2 in "x*12+1" selects "12", the text the dialog
        // opens with.
        field->setSelection(2, 2);
        dialog.answer = QStringLiteral("0.3048 [m]");
        QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(dialog.opened, QStringList{QStringLiteral("12")});
        QCOMPARE(spot().GetCalcExpr(-1), QStringLiteral("x*0.3048+1"));
        QCOMPARE(field->text(), QStringLiteral("x*0.3048+1"));
        // No selection in a text that is no number: refused with the reason.
        field->deselect();
        QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(ui.texts(QStringLiteral("message")).last(),
                 QStringLiteral("You have to select numeric portion of the expression to convert\n"
                                "or place your text cursor in a variable field."));

        // The variable menu's "Units Converter" opens with the value and takes the answer.
        spot().SetCalcField(1, QStringLiteral("d = 5 [km]"));
        window->workspaceWidget().Refresh();
        QWidget* value = window->workspaceWidget().FieldOf(1);
        QVERIFY(value);
        value->setFocus();
        QTRY_VERIFY(value->hasFocus());
        PmtWidget* pmt = window->workspaceWidget().Grid()->WidgetOf(0);
        QVERIFY(pmt);
        // BuildValueMenu hands the menu to the caller, which deletes it below.
        QMenu* menu = pmt->BuildValueMenu();
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Units Converter")) item = a;
        QVERIFY(item && item->isEnabled());
        dialog.answer = QStringLiteral("5000 [m]");
        item->trigger();
        QCOMPARE(dialog.opened.last(), QStringLiteral("5 [km]"));
        QCOMPARE(spot().Vars.Var(0)->Units(), QStringLiteral("m"));
        QCOMPARE(extOptions->counters().value(QStringLiteral("UnitsConv")), 3);
        delete menu;
        // The units port is detached before the local `units` goes out of scope.
        session->SetUnitsPort(nullptr);
    }

    // Ctrl+Z in a line edit undoes the field's own typing, and the workspace's expression must
    // then match the field's text.
    void ctrlZInAFieldKeepsFieldAndWorkspaceTogether() {
        start();
        window->activateWindow();
        auto* field = qobject_cast<QLineEdit*>(window->workspaceWidget().FieldOf(-1));
        QVERIFY(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("12"));
        // The field's own undo takes the typing back, and the workspace follows it.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(field->text() != QLatin1String("12"));
        QCOMPARE(spot().GetCalcExpr(-1), field->text());
    }

    // Undo goes back to the expression from before the second calculation; Clear all then leaves
    // the workspace empty.
    void undoTakesTheWorkspaceBack() {
        start();
        spot().SetCalcField(-1, QStringLiteral("3+3"));
        trigger("Run/Calculate");
        spot().SetCalcField(-1, QStringLiteral("4+4"));
        trigger("Run/Calculate");
        trigger("Edit/Undo");
        QCOMPARE(spot().Exprs.Expr(0)->GetText(), QStringLiteral("3+3"));
        trigger("Edit/Clear all");
        QVERIFY(spot().IsEmpty());
    }

    // Closing asks once to save the changed "Kept" project. The fake answers SaveIt, so 6+6 is
    // written to its file and the options file exists under Bin. Afterwards the window no longer
    // reports itself started.
    void closingSavesTheOptionsAndTheProject() {
        start();
        const QString file = saveProject(QStringLiteral("Kept"), QStringLiteral("5+5"));
        spot().SetCalcField(-1, QStringLiteral("6+6"));
        QVERIFY(window->close());
        QVERIFY(QFileInfo::exists(root + QStringLiteral("Bin/Korvax.ini")));
        QCOMPARE(dialogs.asked, QStringList{QStringLiteral("Kept")});
        QVERIFY(LoadTextFile(file).contains(QStringLiteral("6+6")));
        QVERIFY(!window->Started());
    }

    // A progress text shows the message window without its "ok" button, and an empty text hides it
    // again. A message shown with TempMessage stays visible when the progress text is cleared.
    void aProgressTextComesAndGoesWithoutAnOkButton() {
        TTempMsg& box = window->messageWindow();
        box.SetTempText(QStringLiteral("Loading project \"Startup\""));
        QVERIFY(box.isVisible());
        QVERIFY(!box.findChild<QPushButton*>(QStringLiteral("ok"))->isVisible());
        box.SetTempText(QString());
        QVERIFY(!box.isVisible());
        // A message of its own stays when a progress text ends.
        box.TempMessage(QStringLiteral("Read me"), 60000);
        box.SetTempText(QString());
        QVERIFY(box.isVisible());
        box.hide();
    }

    // The Options dialog opens on its General page, and opening it counts once in the "Options"
    // counter.
    void optionsOpenOnTheGeneralPage() {
        trigger("Edit/Options...");
        auto* dialog = window->findChild<TfrmOptions*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->currentPage(), QStringLiteral("General"));
        QCOMPARE(extOptions->counters().value(QStringLiteral("Options")), 1);
        dialog->reject();
    }

    // With the question answered No, a local file link is not opened. A web link opens without
    // asking, so the question count stays at 1.
    void aProjectsHyperlinkOpensFilesOnlyWithConsent() {
        ui.answers = {MsgButton::No};
        emit window->workspaceWidget().hyperlinkRequested(QStringLiteral("/tmp/run-me.desktop"));
        QCOMPARE(ui.texts(QStringLiteral("open")), QStringList());
        QCOMPARE(ui.texts(QStringLiteral("question")).size(), 1);
        emit window->workspaceWidget().hyperlinkRequested(QStringLiteral("https://example.org/beams"));
        QCOMPARE(ui.texts(QStringLiteral("open")), QStringList{QStringLiteral("https://example.org/beams")});
        QCOMPARE(ui.texts(QStringLiteral("question")).size(), 1);
    }

    // With no help file under the root, Help/Contents only reports that it is missing.
    void aMissingHelpFileIsSaid() {
        trigger("Help/Contents");
        QCOMPARE(ui.texts(QStringLiteral("message")), QStringList{QStringLiteral("Help file is missing")});
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
