#include "core/app/MainCommands.h"

#include "core/app/CalculatorSession.h"
#include "core/app/MainState.h"
#include "core/messages/Messages.h"
#include "core/project/ProjectRecovery.h"
#include "core/system/Files.h"
#include "platform/UiHooks.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kx {
namespace {

// A calculator over a temporary installation root, driven as the main window drives it.
class MainCommandsTest : public ::testing::Test {
protected:
    MainCommandsTest()
        : root(dir.path() + QLatin1Char('/'))
        , made(makeFolders(root))
        , options(root + QStringLiteral("Bin/Korvax.ini"))
        , extOptions(root + QStringLiteral("Bin/Korvax.ext"), root)
        , messages(ui, QString())
        , installed(&messages)
        , session(root, options, &extOptions, ui)
        , state(options)
        , commands(session, state, options, extOptions, ui, root) {
        options.LoadOptions();
    }

    static bool makeFolders(const QString& root) {
        for (const char* folder : {"Bin", "Projects", "Temp"})
            QDir().mkpath(root + QString::fromLatin1(folder));
        return true;
    }

    struct Install {
        explicit Install(MessageCenter* center) { MessageCenter::install(center); }
        ~Install() { MessageCenter::install(nullptr); }
    };

    TCalcSpot& spot() { return session.workspace(); }
    QString result(int line = 0) { return spot().Exprs.Expr(line)->cbResult.Text(); }
    QStringList shown() const { return ui.texts(QStringLiteral("message")); }

    // Types a project into the workspace and saves it under `name` in Projects/.
    QString saveProject(const QString& name, const QString& expression) {
        spot().SetCalcField(-1, expression);
        EXPECT_TRUE(commands.SaveProjectAs(root + QStringLiteral("Projects/") + name + QStringLiteral(".kxp")));
        return spot().project.fileName;
    }

    QTemporaryDir dir;
    QString root;
    bool made;
    TOptions options;
    TExtOptions extOptions;
    RecordingUiHooks ui;
    MessageCenter messages;
    Install installed;
    TCalculatorSession session;
    TMainState state;
    TMainCommands commands;
};

// Ended from outside, a changed project is kept, and the next start offers it
// back: Restore brings the work and its file name, Discard drops it, and a
// question left unanswered keeps it for the start after.
TEST_F(MainCommandsTest, AChangedProjectIsKeptWhenEndedFromOutsideAndOfferedBack) {
    TProjectRecovery recovery(root + QStringLiteral("Temp/"));
    EXPECT_FALSE(commands.KeepForRecovery()); // an empty workspace: nothing to keep
    const QString file = saveProject(QStringLiteral("Kept"), QStringLiteral("6*7"));
    EXPECT_FALSE(commands.KeepForRecovery()); // saved: nothing changed
    EXPECT_FALSE(recovery.Pending());

    spot().SetCalcField(-1, QStringLiteral("6*8"));
    ASSERT_TRUE(commands.KeepForRecovery());
    ASSERT_TRUE(recovery.Pending());
    EXPECT_EQ(recovery.ProjectFile(), file);

    struct Case {
        int answer;
        bool stillPending;
    } cases[] = {{-1, true}, {1, false}};
    // As at the next start: the project as it is on disk.
    spot().SetCalcField(-1, QStringLiteral("6*7"));
    for (const Case& c : cases) {
        ui.choices = {c.answer};
        ui.events.clear();
        commands.OfferRecovery();
        const QStringList asked = ui.texts(QStringLiteral("choice"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QStringLiteral("\"Kept\"")));
        EXPECT_TRUE(asked[0].endsWith(QStringLiteral("[Restore|Discard]")));
        EXPECT_EQ(spot().GetCalcExpr(-1), QStringLiteral("6*7"));
        EXPECT_EQ(recovery.Pending(), c.stillPending);
    }
    // Kept again and restored: the changed text under the project's own name, still unsaved.
    spot().SetCalcField(-1, QStringLiteral("6*9"));
    ASSERT_TRUE(commands.KeepForRecovery());
    spot().SetCalcField(-1, QStringLiteral("6*7"));
    ui.choices = {0};
    commands.OfferRecovery();
    EXPECT_EQ(spot().GetCalcExpr(-1), QStringLiteral("6*9"));
    EXPECT_EQ(spot().project.fileName, file);
    EXPECT_TRUE(spot().IsChanged());
    EXPECT_FALSE(recovery.Pending());
    ui.events.clear();
    commands.OfferRecovery(); // nothing left to offer
    EXPECT_TRUE(ui.texts(QStringLiteral("choice")).isEmpty());
}

TEST_F(MainCommandsTest, CalculateAnalyzesFirstAndStopsForNewVariables) {
    spot().SetCalcModeAll(TCalcMode::Manual);
    spot().SetCalcField(-1, QStringLiteral("a*2+1"));
    // Automatic mode: the unknown name becomes a variable and nothing is evaluated yet.
    EXPECT_FALSE(commands.Calculate());
    ASSERT_GE(spot().Vars.IndexOfVar(QStringLiteral("a")), 0);
    EXPECT_NE(result(), QStringLiteral("7"));
    spot().Vars.Var(spot().Vars.IndexOfVar(QStringLiteral("a")))->SetValue(QStringLiteral("3"));
    EXPECT_TRUE(commands.Calculate());
    EXPECT_EQ(result(), QStringLiteral("7"));
}

TEST_F(MainCommandsTest, ManualModeCalculatesWithoutAnalyzing) {
    state.SetCalcMode(TCalcMode::Manual);
    spot().SetCalcModeAll(TCalcMode::Manual);
    spot().SetCalcField(-1, QStringLiteral("b+1"));
    EXPECT_FALSE(commands.Calculate());
    EXPECT_EQ(spot().Vars.IndexOfVar(QStringLiteral("b")), -1);
}

TEST_F(MainCommandsTest, AnalyzeIsRefusedInProgramView) {
    state.SetView(TMainState::vProgram);
    EXPECT_FALSE(commands.Analyze());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Cannot use Analize in program mode")});
}

TEST_F(MainCommandsTest, UndoGoesBackToTheLastDifferentState) {
    spot().SetCalcModeAll(TCalcMode::Manual);
    spot().SetCalcField(-1, QStringLiteral("1+1"));
    ASSERT_TRUE(commands.Calculate());
    spot().SetCalcField(-1, QStringLiteral("2+2"));
    ASSERT_TRUE(commands.Calculate());
    ASSERT_EQ(session.undoLog().RecordCount(), 2);

    // The newest record is what the screen shows; Undo skips it.
    ASSERT_TRUE(commands.Undo());
    EXPECT_EQ(spot().Exprs.Expr(0)->GetText(), QStringLiteral("1+1"));
    EXPECT_EQ(result(), QStringLiteral("2"));
    EXPECT_EQ(extOptions.counters().value(QStringLiteral("Undo")), 1);

    EXPECT_FALSE(commands.Undo());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("The undo stack is empty")});
    EXPECT_EQ(spot().Exprs.Expr(0)->GetText(), QStringLiteral("1+1"));
}

TEST_F(MainCommandsTest, DeleteEmptiesTheActiveItemAndKeepsItActive) {
    spot().SetCalcField(-1, QStringLiteral("3*3"));
    spot().ActivateItem(-1);
    commands.DeleteActive();
    EXPECT_EQ(spot().Exprs.Expr(0)->GetText(), QString());
    EXPECT_EQ(spot().GetActive(), -1);
}

TEST_F(MainCommandsTest, ProjectsSaveOpenAndNameTheCaption) {
    const QString file = saveProject(QStringLiteral("Orbit"), QStringLiteral("6*7"));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(commands.Caption(), QStringLiteral("Korvax 4.2 (Orbit)"));
    EXPECT_EQ(extOptions.projectDir, root + QStringLiteral("Projects/"));

    ASSERT_TRUE(commands.NewProject(QStringLiteral("Blank")));
    EXPECT_TRUE(spot().IsEmpty());
    EXPECT_EQ(commands.Caption(), QStringLiteral("Korvax 4.2 (Blank)"));

    ASSERT_TRUE(commands.OpenFile(file));
    EXPECT_EQ(spot().Exprs.Expr(0)->GetText(), QStringLiteral("6*7"));
    EXPECT_EQ(result(), QStringLiteral("42")); // Automatic mode calculates what it opens
    EXPECT_FALSE(extOptions.openProjectLog.contains(file));
}

TEST_F(MainCommandsTest, OpeningTheOpenProjectAsksFirst) {
    const QString file = saveProject(QStringLiteral("Twice"), QStringLiteral("1+2"));
    spot().SetCalcField(-1, QStringLiteral("changed on screen"));
    ui.answers = {MsgButton::No};
    EXPECT_FALSE(commands.OpenFile(file));
    EXPECT_EQ(spot().Exprs.Expr(0)->GetText(), QStringLiteral("changed on screen"));
    EXPECT_EQ(ui.texts(QStringLiteral("question")),
              QStringList{QStringLiteral("The file (Twice.kxp) is already opened.\nWould you like to update it "
                                         "from the disk ?")});
}

TEST_F(MainCommandsTest, AFailedOpenPutsTheWorkspaceBack) {
    spot().SetCalcField(-1, QStringLiteral("5-1"));
    const QString broken = root + QStringLiteral("Projects/Broken.kxp");
    ASSERT_TRUE(SaveTextFile(QStringLiteral("<Korvax_report><Expression"), broken));
    options.autoSaveKXp = QStringLiteral("No");
    EXPECT_FALSE(commands.OpenFile(broken));
    EXPECT_EQ(spot().Exprs.Expr(0)->GetText(), QStringLiteral("5-1"));
    EXPECT_FALSE(shown().isEmpty());
}

// The commands are the user's edge: each failure is shown there once, with
// the words of what failed beneath it.
TEST_F(MainCommandsTest, EachFailureIsShownOnceAtTheEdge) {
    spot().SetCalcField(-1, QStringLiteral("5-1"));
    options.autoSaveKXp = QStringLiteral("No");
    const QString broken = root + QStringLiteral("Projects/Broken.kxp");
    ASSERT_TRUE(SaveTextFile(QStringLiteral("<Korvax_report><Expression"), broken));
    ui.events.clear();
    EXPECT_FALSE(commands.OpenFile(broken));
    EXPECT_EQ(shown().size(), 1);

    TProjectRecovery recovery(root + QStringLiteral("Temp/"));
    ASSERT_TRUE(SaveTextFile(QStringLiteral("<Korvax_report><Expression"), recovery.ProjectPath()));
    ui.choices = {0};
    ui.events.clear();
    commands.OfferRecovery();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].contains(QStringLiteral("it stays in"))) << shown()[0].toStdString();
    EXPECT_TRUE(recovery.Pending());
    EXPECT_EQ(spot().Exprs.Expr(0)->GetText(), QStringLiteral("5-1"));
}

TEST_F(MainCommandsTest, FilesThatAreNotThereOrNotProjectsAreNotOpened) {
    EXPECT_FALSE(commands.OpenFile(root + QStringLiteral("Projects/Missing.kxp")));
    EXPECT_TRUE(shown().isEmpty());
    const QString board = root + QStringLiteral("Data.brd");
    ASSERT_TRUE(SaveTextFile(QStringLiteral("x"), board));
    EXPECT_FALSE(commands.OpenFile(board));
    EXPECT_EQ(shown().size(), 1);
    EXPECT_FALSE(commands.NewProject(QStringLiteral("  ")));
}

TEST_F(MainCommandsTest, StartupProjectFollowsTheCommandLineAndOptions) {
    options.retrieveLastProject = false;
    EXPECT_EQ(commands.StartupProject(QString()), root + QStringLiteral("Projects/Startup.kxp"));
    EXPECT_EQ(commands.StartupProject(root + QStringLiteral("a.KXP")), root + QStringLiteral("a.KXP"));
    EXPECT_EQ(commands.StartupProject(root + QStringLiteral("a.brd")), root + QStringLiteral("Projects/Startup.kxp"));
    options.retrieveLastProject = true;
    extOptions.theLastProject = root + QStringLiteral("Projects/Last.kxp");
    // A last project that was deleted meanwhile gives way to the start-up project.
    EXPECT_EQ(commands.StartupProject(QString()), root + QStringLiteral("Projects/Startup.kxp"));
    ASSERT_TRUE(SaveTextFile(QStringLiteral("<Korvax_report/>"), extOptions.theLastProject));
    EXPECT_EQ(commands.StartupProject(QString()), extOptions.theLastProject);
}

TEST_F(MainCommandsTest, StartupOpensTheProjectAndCalculatesInAutomaticMode) {
    const QString file = saveProject(QStringLiteral("Startup"), QStringLiteral("2^10"));
    ASSERT_TRUE(commands.NewProject(QStringLiteral("Other")));
    options.retrieveLastProject = false;
    commands.OpenStartupProject(QString());
    EXPECT_EQ(spot().project.fileName, file);
    EXPECT_EQ(result(), QStringLiteral("1024"));
}

TEST_F(MainCommandsTest, TheLastProjectIsRememberedOnlyAfterStartUp) {
    saveProject(QStringLiteral("Early"), QStringLiteral("1"));
    commands.ProjectNameChanged();
    EXPECT_TRUE(extOptions.theLastProject.isEmpty());
    commands.SetStarted(true);
    commands.ProjectNameChanged();
    EXPECT_EQ(extOptions.theLastProject, spot().project.fileName);
}

TEST_F(MainCommandsTest, AnOpenRequestIsTakenOnce) {
    const QString file = saveProject(QStringLiteral("Asked"), QStringLiteral("1"));
    ASSERT_TRUE(SaveTextFile(file + QStringLiteral("\n"), commands.OpenRequestFile()));
    EXPECT_EQ(commands.TakeOpenRequest(), file);
    EXPECT_FALSE(QFileInfo::exists(commands.OpenRequestFile()));
    EXPECT_EQ(commands.TakeOpenRequest(), QString());
    ASSERT_TRUE(SaveTextFile(root + QStringLiteral("nowhere.kxp"), commands.OpenRequestFile()));
    EXPECT_EQ(commands.TakeOpenRequest(), QString());
}

} // namespace
} // namespace kx
