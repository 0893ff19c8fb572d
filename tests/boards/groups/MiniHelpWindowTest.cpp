// The mini help window (offscreen): view mode with the board's fields and
// items, a group's open boards as its items, and the memo editor's Done and Cancel.
#include "boards/groups/ui/MiniHelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// Reads a file from the source tree as UTF-8 and gives an empty string when it cannot be opened,
// so the test that uses it shows the problem through its empty-text check.
QString shipped(const char* file) {
    QFile f(QStringLiteral(KORVAX_SOURCE_ROOT_DIR "/") + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Looks up a toolbar action by object name and returns null when no action has that name.
QAction* action(TfrmMiniHelp& w, const char* name) {
    for (QAction* a : w.toolBar()->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

// View mode shows a board's text read-only, with the toolbar hidden and the page tabs shown; the
// source page holds the unchanged file text.
TEST(MiniHelpWindow, ViewModeShowsTheBoardsMiniHelpFieldsItemsAndSource) {
    TfrmMiniHelp w;
    const QString text = shipped("BrdFunc/Trig.wsc");
    w.PrepareBoardHelp(TCatalogKind::Function, text);
    w.show();
    EXPECT_EQ(w.windowTitle(), "MiniHelp etc.");
    EXPECT_TRUE(w.miniHelp()->isReadOnly());
    EXPECT_FALSE(w.toolBar()->isVisible());
    EXPECT_TRUE(w.pages()->tabBar()->isVisible());
    EXPECT_FALSE(w.miniHelp()->toPlainText().isEmpty());
    QTextCursor first(w.miniHelp()->document());
    // Position 1 is just after the first character, so charFormat reports the format of the first
    // line; moving to End reports the format of the last line.
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold) << "the first line in bold";
    first.movePosition(QTextCursor::End);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Normal);
    ASSERT_GE(w.info()->rowCount(), 1);
    EXPECT_EQ(w.info()->item(0, 0)->text(), "Keywords");
    EXPECT_EQ(w.items()->item(0, 0)->text(), "Asin(x)");
    EXPECT_EQ(w.source()->toPlainText(), text);
}

// For a group, each "Name=Description" string passed in becomes one items row, split at the '='
// into the two columns; the info table stays hidden because the text has no General section.
TEST(MiniHelpWindow, AGroupListsItsOpenBoardsAndNoEmptyInfo) {
    TfrmMiniHelp w;
    w.PrepareBoardHelp(TCatalogKind::Group, "[MiniHelp]\nMine\n[Boards]\nTrig.wsc\n",
                       {"Trig=Trigonometry", "Res=Results"});
    w.show();
    ASSERT_EQ(w.items()->rowCount(), 2);
    EXPECT_EQ(w.items()->item(1, 0)->text(), "Res");
    EXPECT_EQ(w.items()->item(1, 1)->text(), "Results");
    EXPECT_FALSE(w.info()->isVisible()) << "no keywords, hyperlink, author or version";
}

TEST(MiniHelpWindow, TheMemoEditorReplacesTheTextOnDoneAndKeepsItOnCancel) {
    TfrmMiniHelp w;
    QString memo = "First line\nsecond";
    // EditMemo does not return until Done or Cancel is pressed, so the checks and the button press
    // are queued with a zero timer to run while the editor is open.
    QTimer::singleShot(0, &w, [&] {
        EXPECT_EQ(w.windowTitle(), "Edit MiniHelp/Memo");
        EXPECT_FALSE(w.miniHelp()->isReadOnly());
        EXPECT_TRUE(w.toolBar()->isVisible());
        EXPECT_FALSE(w.pages()->tabBar()->isVisible());
        w.miniHelp()->setPlainText("Edited\nmemo");
        action(w, "tbCancel")->trigger();
    });
    // Cancel returns false and leaves memo as it was, although the editor text was changed.
    EXPECT_FALSE(w.EditMemo(memo));
    EXPECT_EQ(memo, "First line\nsecond");
    QTimer::singleShot(0, &w, [&] {
        // The second session starts from the original memo, so Cancel's edit was not kept in the
        // window either.
        EXPECT_EQ(w.miniHelp()->toPlainText(), "First line\nsecond");
        w.miniHelp()->setPlainText("Edited\nmemo");
        action(w, "tbDone")->trigger();
    });
    EXPECT_TRUE(w.EditMemo(memo));
    EXPECT_EQ(memo, "Edited\nmemo");
}

// Only F1 sends the window's help topic; F2 sends nothing, so the list holds one entry.
TEST(MiniHelpWindow, F1AsksForTheHelpOnTheWindow) {
    TfrmMiniHelp w;
    QList<int> topics;
    QObject::connect(&w, &TfrmMiniHelp::helpRequested, [&topics](int topic) { topics << topic; });
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&w, &f1);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&w, &other);
    EXPECT_EQ(topics, QList<int>{1300});
}

} // namespace
