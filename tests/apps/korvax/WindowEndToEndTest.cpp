// Korvax started as a user starts it, on a real X display (Xvfb): the
// start-up project's results must show in the window's fields. A screenshot
// of the window is kept for people to look at.
#include "WindowProgram.h"

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/ui/MessageWindow.h"
#include "core/ui/workspace/ExprLineWidget.h"
#include "core/ui/workspace/OneLineField.h"
#include "core/ui/workspace/PmtWidget.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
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

} // namespace

class WindowEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theStartUpProjectShowsItsResults() {
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        QVERIFY(copyTree(QStringLiteral(KORVAX_TEMPLATE_DIR "/"), root));

        TKorvaxProgram program(root, false);
        program.options().retrieveLastProject = false;
        program.options().autoSaveKXp = QStringLiteral("No");
        TfrmKorvax& window = program.window();
        window.resize(1000, 640);
        program.Show(root + QStringLiteral("Projects/Projectile.kxp"));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.Started());
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Korvax 4.2 (Projectile)"));

        // The results as the widgets show them.
        QStringList results;
        for (const ExprLineWidget* line : window.findChildren<ExprLineWidget*>())
            results << line->ExprField()->Edit()->text() + QStringLiteral(" = ") +
                           line->ResultField()->Edit()->text();
        QVERIFY2(results.contains(QStringLiteral("2*v0*s/g = 2.88419")), qPrintable(results.join('\n')));
        QStringList names;
        for (const PmtWidget* variable : window.findChildren<PmtWidget*>())
            if (variable->isVisible() && !variable->NameField()->text().isEmpty())
                names << variable->NameField()->text();
        QVERIFY2(names.contains(QStringLiteral("v0")) && names.contains(QStringLiteral("g")),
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
