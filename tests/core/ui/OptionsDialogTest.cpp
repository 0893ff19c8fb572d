/*
 * Tests the options dialog TfrmOptions by driving its child widgets, which are found by visible
 * text or through a label's buddy, and then checking what reaches TOptions and how often
 * applyRequested fires. Before each case, init reloads a fresh TOptions from an ini file in a
 * temporary folder and resets the UsageCounters that the dialog increments. Inside a case the
 * order matters: open comes first and chooses the page, then controls change, then ok or cancel
 * decides what stays stored. The last case checks the colour conversion helpers without any
 * dialog.
 */
#include "core/ui/OptionsDialog.h"

#include "core/options/UsageCounters.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace kx;

class OptionsDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TOptions> options;
    UsageCounters counters;

    // Returns the first child of type W whose text() equals text exactly, or nullptr; callers
    // dereference the result at once, so the caption passed in must match the dialog's wording
    // character for character.
    template <class W> W* find(QWidget& parent, const QString& text) {
        for (W* w : parent.findChildren<W*>())
            if (w->text() == text) return w;
        return nullptr;
    }
    // Reaches the spin box through the QLabel with that exact text; qobject_cast gives nullptr
    // when the label has no buddy or the buddy is not a QSpinBox.
    QSpinBox* precisionSpin(TfrmOptions& dialog, const QString& label) {
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->text() == label) return qobject_cast<QSpinBox*>(l->buddy());
        return nullptr;
    }

private Q_SLOTS:
    // Qt Test calls init before every test slot, so each case starts from freshly loaded options
    // and zeroed counters; the temporary folder itself is one per test object and is shared by all
    // cases.
    void init() {
        options = std::make_unique<TOptions>(dir.filePath(QStringLiteral("Korvax.ini")));
        options->LoadOptions();
        counters = UsageCounters();
    }

    // Module pages added with addPage are listed with two leading spaces, while open and
    // currentPage use the bare name; each open adds one to the "Options" counter.
    void opensOnTheRequestedPageAndCounts() {
        TfrmOptions dialog(*options, &counters);
        QWidget graphPage;
        dialog.addPage(QStringLiteral("Graph"), &graphPage);
        QCOMPARE(dialog.pageNames(),
                 (QStringList{QStringLiteral("General"), QStringLiteral("View"), QStringLiteral("  Graph")}));
        dialog.open(QStringLiteral("Graph"));
        QCOMPARE(dialog.currentPage(), QStringLiteral("Graph"));
        QCOMPARE(counters.value(QStringLiteral("Options")), 1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" Options"));
        dialog.reject();
        // The module's page goes back to the module when the dialog closes.
        QCOMPARE(dialog.pageNames(), (QStringList{QStringLiteral("General"), QStringLiteral("View")}));
        // A null parent shows the dialog detached the module's page instead of keeping it as a
        // child.
        QVERIFY(graphPage.parent() == nullptr);
    }

    // The radios first have to show the starting state, Beginners for beginners=true and
    // Scientific for notation=false; ok must then write every flipped control back, for example
    // Engineering giving notation true and "Show dialog" giving autoSaveKXp "Yes".
    void okStoresEveryControl() {
        options->beginners = true;
        options->notation = false;
        TfrmOptions dialog(*options, &counters);
        dialog.open(QStringLiteral("General"));
        QVERIFY(find<QRadioButton>(dialog, QStringLiteral("Beginners"))->isChecked());
        QVERIFY(find<QRadioButton>(dialog, QStringLiteral("Scientific"))->isChecked());
        find<QRadioButton>(dialog, QStringLiteral("Advanced"))->setChecked(true);
        find<QRadioButton>(dialog, QStringLiteral("Engineering"))->setChecked(true);
        find<QRadioButton>(dialog, QStringLiteral("Show dialog"))->setChecked(true);
        find<QCheckBox>(dialog, QStringLiteral("Program mode is on"))->setChecked(true);
        // The test does not assume which list holds "Stay on top", so it searches every list
        // widget and checks each exact match.
        for (QListWidget* list : dialog.findChildren<QListWidget*>())
            for (QListWidgetItem* item : list->findItems(QStringLiteral("Stay on top"), Qt::MatchExactly))
                item->setCheckState(Qt::Checked);
        precisionSpin(dialog, QStringLiteral("Expr. Result:"))->setValue(12);
        // The spy starts after the controls change, so the single count belongs to the ok click
        // alone.
        QSignalSpy applied(&dialog, &TfrmOptions::applyRequested);
        dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        QCOMPARE(applied.count(), 1);
        QVERIFY(!options->beginners);
        QVERIFY(options->notation);
        QVERIFY(options->manualProgram);
        QVERIFY(options->stayOnTop);
        QCOMPARE(options->autoSaveKXp, QStringLiteral("Yes"));
        QCOMPARE(options->exprPrecision, 12);
    }

    // Changing the font size previews by storing all controls and emitting applyRequested (count
    // 1). Cancel then puts back the size, name and colour taken at open (size 11 here) and emits
    // again (count 2), but it leaves varsPrecision at 9 because the preview already stored it.
    void cancelPutsBackFontsAndColoursButKeepsWhatThePreviewStored() {
        const QString fontBefore = options->exprsFontName;
        const int colourBefore = options->exprsAroundColor;
        TfrmOptions dialog(*options, &counters);
        dialog.open(QStringLiteral("View"));
        QSignalSpy applied(&dialog, &TfrmOptions::applyRequested);
        // The precision changes before the font size, so the preview that the size triggers
        // carries 9 into options.
        precisionSpin(dialog, QStringLiteral("Variables:"))->setValue(9);
        // A font size change previews everything the dialog shows.
        auto* exprsSize = dialog.findChild<QSpinBox*>(QStringLiteral("ExpressionsFontSize"));
        QVERIFY(exprsSize);
        exprsSize->setValue(15);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(options->exprsFontSize, 15);
        QCOMPARE(options->varsPrecision, 9);
        dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        QCOMPARE(applied.count(), 2);
        QCOMPARE(options->exprsFontSize, 11);
        QCOMPARE(options->exprsFontName, fontBefore);
        QCOMPARE(options->exprsAroundColor, colourBefore);
        QCOMPARE(options->varsPrecision, 9);
    }

    // The box is built and shown but starts disabled under default options, even without a call to
    // open.
    void disableDebuggingIsGreyedWithoutTheEnginesSwitch() {
        TfrmOptions dialog(*options, &counters);
        QCheckBox* box = find<QCheckBox>(dialog, QStringLiteral("Disable debugging"));
        QVERIFY(box);
        QVERIFY(!box->isEnabled());
    }

    // The stored int keeps red in the low byte and blue in the high byte: 0x0000FF reads as red,
    // and blue writes as 0xFF0000. 16250871 is 0xF7F7F7, the same in either byte order, and a
    // round trip returns the int unchanged.
    void coloursKeepTheFilesOrder() {
        QCOMPARE(colourFromOption(16250871), QColor(0xF7, 0xF7, 0xF7));
        QCOMPARE(colourFromOption(0x0000FF), QColor(Qt::red));
        QCOMPARE(colourToOption(QColor(Qt::blue)), 0xFF0000);
        QCOMPARE(colourToOption(colourFromOption(16776168)), 16776168);
    }
};

// Creates the application and runs each private slot in declaration order, with init before each
// one.
QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
