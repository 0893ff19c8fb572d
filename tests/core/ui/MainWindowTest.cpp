#include "core/ui/MainWindow.h"

#include "core/options/Options.h"
#include "core/ui/OptionsDialog.h"
#include "platform/UiHooks.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace kx;

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TOptions> options;
    std::unique_ptr<TExtOptions> extOptions;
    RecordingUiHooks ui;

private Q_SLOTS:
    void init() {
        options = std::make_unique<TOptions>(dir.filePath(QStringLiteral("Korvax.ini")));
        options->LoadOptions();
        extOptions = std::make_unique<TExtOptions>(dir.filePath(QStringLiteral("Korvax.ext")),
                                                   dir.path() + QLatin1Char('/'));
    }

    void commandsHaveTheirShortcutsAndLaterOnesWaitDisabled() {
        TfrmKorvax window(*options, *extOptions, ui);
        const std::pair<const char*, const char*> shortcuts[] = {{"Run/Calculate", "F9"},
                                                                 {"Run/Analyze", "F8"},
                                                                 {"Run/Graph/Tab...", "Ctrl+G"},
                                                                 {"Run/Roots...", "Ctrl+Y"},
                                                                 {"Edit/Undo", "Ctrl+Z"},
                                                                 {"Edit/Delete", "Ctrl+D"},
                                                                 {"View/Reduced", "Ctrl+R"},
                                                                 {"View/Report...", "F7"},
                                                                 {"File/New Project...", "Ctrl+N"},
                                                                 {"Help/Mini Help ->", "Ctrl+F1"},
                                                                 {"Edit/Clear all", "Alt+Backspace"}};
        for (auto [path, keys] : shortcuts) {
            QAction* a = window.command(QString::fromLatin1(path));
            QVERIFY2(a, path);
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(keys)));
        }
        QVERIFY(window.command(QStringLiteral("Edit/Options..."))->isEnabled());
        QVERIFY(!window.command(QStringLiteral("File/Open Project..."))->isEnabled());
        QVERIFY(!window.command(QStringLiteral("Run/Roots..."))->isEnabled());
    }

    void modesShowInTheStatusPanelsAndMenus() {
        TfrmKorvax window(*options, *extOptions, ui);
        window.ApplyOptions(true);
        QCOMPARE(window.statusPanel(1), QStringLiteral("rad"));
        QCOMPARE(window.statusPanel(2), QStringLiteral("explit"));
        QCOMPARE(window.statusPanel(3), QStringLiteral("auto"));
        window.command(QStringLiteral("Modes/Degrees"))->trigger();
        window.command(QStringLiteral("Modes/System Equations 3"))->trigger();
        window.command(QStringLiteral("Modes/Manual"))->trigger();
        QCOMPARE(window.statusPanel(1), QStringLiteral("deg"));
        QCOMPARE(window.statusPanel(2), QStringLiteral("equats"));
        QCOMPARE(window.statusPanel(3), QStringLiteral("manl"));
        QVERIFY(window.command(QStringLiteral("Modes/System Equations 3"))->isChecked());
        QVERIFY(!window.command(QStringLiteral("Modes/System Equations 2"))->isChecked());

        int calculations = 0;
        window.onCalculate = [&] { ++calculations; };
        window.command(QStringLiteral("Modes/Automatic"))->trigger();
        QCOMPARE(calculations, 1); // switching into Automatic calculates at once
        window.command(QStringLiteral("Run/Calculate"))->trigger();
        QCOMPARE(calculations, 2);

        window.SaveWindowState();
        QCOMPARE(extOptions->graphMode, QStringLiteral("Equations"));
        QCOMPARE(extOptions->equationsNumber, 3);
        QVERIFY(extOptions->degreeMode);
        QCOMPARE(extOptions->calcMode, QStringLiteral("Automatic"));
    }

    void holdingCtrlSuspendsCalculation() {
        TfrmKorvax window(*options, *extOptions, ui);
        window.ApplyOptions(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyPress(&window, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(window.statusPanel(3), QStringLiteral("manl"));
        QTest::keyRelease(&window, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(window.statusPanel(3), QStringLiteral("auto"));
    }

    void theModesComeBackFromTheExtendedOptions() {
        extOptions->calcMode = QStringLiteral("Semiauto");
        extOptions->exprMode = QStringLiteral("Program");
        extOptions->graphMode = QStringLiteral("Parametric");
        TfrmKorvax window(*options, *extOptions, ui);
        window.ApplyOptions(true);
        QCOMPARE(window.state().view(), TMainState::vProgram);
        QCOMPARE(window.statusPanel(3), QStringLiteral("semi"));
        QCOMPARE(window.statusPanel(2), QStringLiteral("param"));
        QVERIFY(window.command(QStringLiteral("View/Program"))->isChecked());
    }

    void optionsOpenOnTheGeneralPage() {
        TfrmKorvax window(*options, *extOptions, ui);
        window.command(QStringLiteral("Edit/Options..."))->trigger();
        auto* dialog = window.findChild<TfrmOptions*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->currentPage(), QStringLiteral("General"));
        QCOMPARE(extOptions->counters().value(QStringLiteral("Options")), 1);
        dialog->reject();
    }

    void aMissingHelpFileIsSaid() {
        TfrmKorvax window(*options, *extOptions, ui);
        qputenv("KORVAX_ROOT", dir.path().toUtf8());
        window.command(QStringLiteral("Help/Contents"))->trigger();
        qunsetenv("KORVAX_ROOT");
        QCOMPARE(ui.texts(QStringLiteral("message")), QStringList{QStringLiteral("Help file is missing")});
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
