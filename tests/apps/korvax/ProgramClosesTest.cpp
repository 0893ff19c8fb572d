// The program put together: the window and the boards closed while a script
// or a module runs go once the run has returned.
#include "WindowProgram.h"
#include "boards/groups/ui/GroupsFrame.h"
#include "support/ProgramRoot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Lets the event loop run until `done` holds or two seconds passed.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class ProgramCloses : public ::testing::Test {
protected:
    ProgramRoot root{QStringLiteral(KORVAX_TEMPLATE_DIR "/")};
    std::unique_ptr<TKorvaxProgram> program;
    QByteArray oldRoot = qgetenv("KORVAX_ROOT");
    void SetUp() override {
        // Bare board names are looked for under the root, as an installed program does.
        qputenv("KORVAX_ROOT", root.path().toUtf8());
        program = std::make_unique<TKorvaxProgram>(root.path(), false);
        program->options().retrieveLastProject = false;
        program->options().autoSaveKXp = QStringLiteral("No");
        program->options().autoSaveBG = QStringLiteral("No");
        program->window().commands().SetStarted(true);
    }
    void TearDown() override {
        program.reset();
        qputenv("KORVAX_ROOT", oldRoot);
    }
    TfrmKorvax& window() { return program->window(); }
    // A group of one data board, opened in the piles.
    TGroup& openGroup() {
        QFile file(root.path() + QStringLiteral("Groups/Closing.grp"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[MiniHelp]\nClosing\n[Boards]\nConstants.dbd\n");
        file.close();
        TGroup* group = program->groups().groups().Add(file.fileName());
        EXPECT_NE(group, nullptr);
        EXPECT_EQ(group ? group->BoardCount() : 0, 1);
        return *group;
    }
};

TEST_F(ProgramCloses, TheWindowClosedWhileAScriptsMessageIsOpenClosesAfterTheScript) {
    TGroup& group = openGroup();
    bool closedAtOnce = true, boxOpen = false;
    int boardsDuringRun = -1;
    QTimer::singleShot(0, &window(), [&] {
        // The user closes the board and then the window while the script's message is open.
        QWidget* box = QApplication::activeModalWidget();
        boxOpen = box != nullptr;
        group.RequestCloseBoard(0);
        closedAtOnce = window().close();
        boardsDuringRun = group.BoardCount();
        if (box) box->close();
    });
    Variant v;
    ASSERT_TRUE(
        program->session().manager().EvalExpr(QStringLiteral("MsgBox(\"Running\") + Constants.nRow()"), v))
        << program->session().manager().LastError().toStdString();
    EXPECT_TRUE(boxOpen);
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(boardsDuringRun, 1);
    EXPECT_GT(v.toDouble(), 1.0) << "the board answered after the message";
    EXPECT_TRUE(window().Started()) << "the project stays while the script runs";
    EXPECT_TRUE(waitFor([&] { return !window().Started(); }))
        << "the window closes once the script has returned";
    EXPECT_EQ(group.BoardCount(), 0) << "the board went before the window";
}

TEST_F(ProgramCloses, ABoardClosedDuringAModuleRunGoesOnceTheRunHasEnded) {
    TGroup& group = openGroup();
    TCalcSpot& spot = program->session().workspace();
    spot.loading = false;
    spot.SetCalcField(-1, QStringLiteral("x*x"));
    spot.SetCalcField(1, QStringLiteral("x = 0..1;0.000001"));
    spot.Vars.ArrangeVars();
    bool runningThen = false;
    int boardsDuringRun = -1;
    QTimer::singleShot(0, &window(), [&] {
        runningThen = program->groups().groups().Closes().Running();
        group.RequestCloseBoard(0);
        boardsDuringRun = group.BoardCount();
        program->modules().Stop(program->modules().RunningIndex());
    });
    window().command(QStringLiteral("Run/Graph/Tab..."))->trigger();
    EXPECT_TRUE(runningThen) << "a module's run counts as a run";
    EXPECT_EQ(boardsDuringRun, 1);
    EXPECT_TRUE(waitFor([&] { return group.BoardCount() == 0; }));
    EXPECT_FALSE(program->groups().groups().Closes().Running());
}

} // namespace
} // namespace kx::test
