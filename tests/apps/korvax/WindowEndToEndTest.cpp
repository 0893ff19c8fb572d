// Korvax started as a user starts it, on a real X display (Xvfb): the
// start-up project's results must show in the window's fields. A screenshot
// of the window is kept for people to look at.
#include "WindowProgram.h"

#include "boards/func/Func.h"
#include "boards/groups/ui/BoardBrowserWidget.h"
#include "boards/groups/ui/GroupsFrame.h"
#include "boards/groups/ui/NewGroupDialog.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "boards/ui/FuncBoardWidget.h"
#include "core/ui/MessageWindow.h"
#include "core/ui/workspace/ExprLineWidget.h"
#include "core/ui/workspace/OneLineField.h"
#include "core/ui/workspace/PmtWidget.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

using namespace kx;

namespace {

// A fresh installation root laid out from the shipped template.
bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target)) return false;
    }
    for (const char* folder : {"Bin", "Temp", "Projects", "Templates"})
        QDir().mkpath(to + QString::fromLatin1(folder));
    // The program finds its root as an installed one does; the shipped groups'
    // function boards are registered by the installed utility.
    qputenv("KORVAX_ROOT", to.toUtf8());
    return QFile::copy(QStringLiteral(KORVAX_REGSVR), to + QStringLiteral("Bin/korvax-regsvr"));
}

// Distinct colours on a grid of sample points: a blank or black picture has one or two.
int sampledColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The program on a fresh copy of the shipped root, its window shown with the
// Projectile example and calculated; it saves nothing when it closes.
struct ShownProgram {
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const bool copied = copyTree(QStringLiteral(KORVAX_TEMPLATE_DIR "/"), root);
    TKorvaxProgram program{root, false};

    // False when the root could not be laid out or the window did not come up.
    bool show() {
        if (!copied) return false;
        program.options().retrieveLastProject = false;
        program.options().autoSaveKXp = QStringLiteral("No");
        program.options().autoSaveBG = QStringLiteral("No");
        TfrmKorvax& window = program.window();
        window.resize(1000, 640);
        program.Show(root + QStringLiteral("Projects/Projectile.kxp"));
        return QTest::qWaitForWindowExposed(&window) && QTest::qWaitFor([&] { return window.Started(); });
    }
};

// Fills the group dialog once it runs and presses OK.
void answerGroupDialog(const QString& name, const QString& miniHelp) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, miniHelp] {
        auto* dialog = qobject_cast<TfrmNewGrp*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->deleteLater();
        poll->stop();
        dialog->nameEdit()->setText(name);
        dialog->miniHelpMemo()->setPlainText(miniHelp);
        dialog->okButton()->click();
    });
    poll->start(20);
}

} // namespace

class WindowEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theStartUpProjectShowsItsResults() {
        ShownProgram shown;
        QVERIFY(shown.show());
        TKorvaxProgram& program = shown.program;
        TfrmKorvax& window = program.window();
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Korvax 4.2 (Projectile)"));

        // The results as the widgets show them.
        QStringList results;
        for (const ExprLineWidget* line : window.findChildren<ExprLineWidget*>())
            results << line->ExprField()->Edit()->text() + QStringLiteral(" = ") +
                           line->ResultField()->Edit()->text();
        // The shipped groups are open before the project calculates: its lines call their boards.
        QVERIFY2(results.contains(QStringLiteral("ProjTime(v0, a) = 2.88419")) &&
                     results.contains(QStringLiteral("ProjHmax(v0, a) = 10.1972")),
                 qPrintable(results.join('\n')));
        QStringList names;
        for (const PmtWidget* variable : window.findChildren<PmtWidget*>())
            if (variable->isVisible() && !variable->NameField()->text().isEmpty())
                names << variable->NameField()->text();
        QVERIFY2(names.contains(QStringLiteral("v0")) && names.contains(QStringLiteral("a")),
                 qPrintable(names.join(',')));

        // The tip of the day is a window of its own; the picture is of the main window.
        window.messageWindow().hide();
        QTest::qWait(300); // let the window finish painting
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        QVERIFY(!shot.isNull());
        QVERIFY2(sampledColours(shot) > 8, "the window looks blank");
        const QString out = qEnvironmentVariable("KORVAX_SCREENSHOT", QStringLiteral("korvax-window.png"));
        QVERIFY(shot.save(out));
        qInfo("screenshot: %s (%dx%d)", qPrintable(QFileInfo(out).absoluteFilePath()), shot.width(),
              shot.height());
        QVERIFY(window.close());
    }

    // A first start shows the shipped groups in their piles, and a click on a
    // function button puts the call into the active field, which calculates.
    void theShippedGroupsStandInPilesAndAButtonCallsItsFunction() {
        ShownProgram shown;
        QVERIFY(shown.show());
        TKorvaxProgram& program = shown.program;
        TfrmKorvax& window = program.window();
        window.messageWindow().hide();

        TGroups& groups = program.groups().groups();
        QCOMPARE(groups.GroupList(), QStringLiteral("Math,Stat,Science,Engineering"));
        TfmGroups& piles = program.groups().frame();
        QVERIFY(piles.isVisible());
        QStringList placed;
        for (int i = 0; i < groups.GroupCount(); ++i) {
            TfmGroup* frame = piles.frame(*groups.GroupAt(i));
            QVERIFY(frame && frame->isVisible());
            placed << groups.GroupAt(i)->Name() + QLatin1Char('@') +
                          QString::number(frame->mapTo(&window, QPoint(0, 0)).x() > window.width() / 2 ? 2 : 1);
        }
        QVERIFY2(placed.join(',') == QStringLiteral("Math@1,Stat@2,Science@1,Engineering@2") ||
                     placed.join(',') == QStringLiteral("Math@1,Stat@1,Science@1,Engineering@1"),
                 qPrintable(placed.join(',')));

        // The expression line, emptied, takes the call.
        ExprLineWidget* empty = nullptr;
        for (ExprLineWidget* line : window.findChildren<ExprLineWidget*>())
            if (line->isVisible() && !empty) empty = line;
        QVERIFY(empty);
        QTest::mouseClick(empty->ExprField()->Edit(), Qt::LeftButton);
        empty->ExprField()->Edit()->selectAll();
        QTest::keyClick(empty->ExprField()->Edit(), Qt::Key_Delete);
        QCOMPARE(empty->ExprField()->Edit()->text(), QString());
        FuncBoardWidget* trig = nullptr;
        for (FuncBoardWidget* w : window.findChildren<FuncBoardWidget*>())
            if (w->func().BoardName() == QStringLiteral("Trig")) trig = w;
        QVERIFY(trig);
        QCOMPARE(trig->button(1)->text(), QStringLiteral("Asin"));
        QTest::mouseClick(trig->button(1), Qt::LeftButton);
        QTRY_COMPARE(empty->ExprField()->Edit()->text(), QStringLiteral("Asin(x)"));
        // The argument typed in, the line calculates with the board's function.
        empty->ExprField()->Edit()->selectAll();
        QTest::keyClicks(empty->ExprField()->Edit(), QStringLiteral("Asin(1)*2"));
        window.CalculateCmd();
        QTRY_COMPARE(empty->ResultField()->Edit()->text(), QStringLiteral("3.14159"));
        QTest::qWait(300);
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        const QString out = qEnvironmentVariable("KORVAX_SCREENSHOT", QStringLiteral("korvax-window.png"));
        QVERIFY(shot.save(QFileInfo(out).path() + QStringLiteral("/groups-") + QFileInfo(out).fileName()));
        QVERIFY(window.close());
    }

    // The board browser works over the real script host: its evaluator logs
    // results and errors (no message box), and a board's node shows its group.
    void theBoardBrowserEvaluatesWithTheHostAndShowsABoard() {
        ShownProgram shown;
        QVERIFY(shown.show());
        TKorvaxProgram& program = shown.program;
        TfrmKorvax& window = program.window();
        window.messageWindow().hide();

        QAction* toggle = window.command(QStringLiteral("File/Board Browser"));
        QVERIFY(toggle);
        toggle->trigger();
        auto* browser = window.findChild<TBrdBrowser*>();
        QVERIFY(browser);
        QTRY_VERIFY(browser->isVisible());

        TGroups& groups = program.groups().groups();
        groups.SetActiveGroup(0);
        browser->views()->setCurrentIndex(1);
        QTreeWidgetItem* functions = browser->tree()->topLevelItem(0);
        QVERIFY(functions && functions->text(0).startsWith(QStringLiteral("Function boards (")));
        QTreeWidgetItem* statBoard = nullptr;
        for (int i = 0; i < functions->childCount() && !statBoard; ++i)
            if (functions->child(i)->text(0).startsWith(QStringLiteral("Stat.")))
                statBoard = functions->child(i);
        QVERIFY(statBoard);
        emit browser->tree()->itemDoubleClicked(statBoard, 0);
        QTRY_COMPARE(groups.ActiveGroup()->Name(), QStringLiteral("Stat"));

        browser->views()->setCurrentIndex(3);
        for (const char* text : {"1+1", "1/0"}) {
            browser->evalLine()->setEditText(QString::fromLatin1(text));
            QTest::keyClick(browser->evalLine()->lineEdit(), Qt::Key_Return);
        }
        const QString log = browser->log()->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("> 1+1 = 2\n")), qPrintable(log.right(300)));
        QVERIFY2(log.contains(QStringLiteral("> 1/0 : error - ")), qPrintable(log.right(300)));
        browser->clearLogAction()->trigger();
        browser->reloadAction()->trigger();
        QVERIFY2(!browser->log()->toPlainText().isEmpty(), "the reloaded global script is logged");
        QVERIFY(window.close());
    }

    // The group dialog from a group's title menu renames it with its boards
    // open; from the New command it makes a group that opens in the piles.
    void theGroupDialogRenamesAGroupWithItsBoardsOpenAndMakesANewOne() {
        ShownProgram shown;
        QVERIFY(shown.show());
        TKorvaxProgram& program = shown.program;
        TfrmKorvax& window = program.window();
        const QString& root = shown.root;
        window.messageWindow().hide();

        TGroups& groups = program.groups().groups();
        TGroup& math = *groups.GroupAt(groups.IndexOfGrp(QStringLiteral("Math")));
        QVERIFY(math.IndexOfBoard(QStringLiteral("Trig")) >= 0);
        TfmGroup* frame = program.groups().frame().frame(math);
        QVERIFY(frame);
        QAction* edit = nullptr;
        for (QAction* a : frame->groupMenu()->actions())
            if (a->objectName() == QStringLiteral("mGrpEdit")) edit = a;
        QVERIFY(edit);
        answerGroupDialog(QStringLiteral("Algebra"), QStringLiteral("Algebra boards"));
        edit->trigger();
        QCOMPARE(math.Name(), QStringLiteral("Algebra"));
        QCOMPARE(frame->title()->text(), QStringLiteral(" Algebra"));
        QCOMPARE(math.GroupFile, root + QStringLiteral("Groups/Algebra.grp"));
        QVERIFY(math.GroupModified);
        Variant v;
        QVERIFY2(program.session().manager().EvalExpr(QStringLiteral("Trig.Asin(1)*2"), v),
                 qPrintable(program.session().manager().LastError()));
        QVERIFY(qAbs(v.toDouble() - M_PI) < 1e-12);

        answerGroupDialog(QStringLiteral("Optics"), QStringLiteral("Lenses"));
        window.command(QStringLiteral("New/Group of Boards..."))->trigger();
        QVERIFY(groups.GroupList().endsWith(QStringLiteral(",Optics")));
        QCOMPARE(groups.ActiveGroup()->GroupMiniHelp, QStringList{QStringLiteral("Lenses")});
        QVERIFY(QFileInfo::exists(root + QStringLiteral("Groups/Optics.grp")));
        QVERIFY(window.close());
    }

    void theUnitsConverterIsThereAndItsSymbolsColourAsUnits() {
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        QVERIFY(copyTree(QStringLiteral(KORVAX_TEMPLATE_DIR "/"), root));
        TKorvaxProgram program(root, false);
        QVERIFY(program.unitsConverter().pages().Converter.Enabled());
        QVERIFY(program.window().command(QStringLiteral("Edit/Units Converter..."))->isEnabled());
        // A unit symbol in a value's brackets is a unit, not a name.
        QStringList units;
        for (const TSynToken& t : program.session().highlighter().ScanLine(QStringLiteral("v = 5 [km/h]")))
            if (t.Kind == tkUnit) units << t.Text;
        QCOMPARE(units, QStringList({QStringLiteral("km"), QStringLiteral("h")}));
    }
};

QTEST_MAIN(WindowEndToEndTest)
#include "WindowEndToEndTest.moc"
