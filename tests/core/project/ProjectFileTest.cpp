/*
 * Tests for reading and writing project files on top of the JScript workspace fixture. Each test
 * builds a calc spot in a temporary root that has a Projects folder, fills it, and writes its XML.
 * It then reads the XML back through a second TProjectFile, or checks the text's layout, the
 * refusals and the file-system failures. Text shown to the user is recorded by RecordingUiHooks
 * through a MessageCenter installed for each test, so a test can tell a thrown failure from a
 * shown one. CloseProjectTest adds recorded save dialogs and checks the rule that decides whether
 * closing saves, asks, opens a dialog or autosaves.
 */
#include "core/project/ProjectFile.h"

#include "WorkspaceFixture.h"
#include "core/messages/Messages.h"
#include "platform/TextFile.h"
#include "support/CommaLocale.h"

#include <QDir>
#include <QTemporaryDir>

namespace kx::test {
namespace {

class ProjectFileTest : public JsWorkspaceTest {
protected:
    // messages is built from ui in the initializer list, which works because ui is declared before
    // messages. dir is declared first, so its path exists before the body uses it. file is
    // declared after spot, so it is destroyed before the spot it was given.
    ProjectFileTest()
        : messages(ui, QString()) {
        // From here on, anything the code under test reports to the user lands in ui's record,
        // where shown() reads it.
        MessageCenter::install(&messages);
        root = dir.path() + QLatin1Char('/');
        // The Projects folder is the default target: unnamed and misdirected saves are expected to
        // land in it.
        QDir().mkpath(root + QStringLiteral("Projects"));
        // The spot must exist before the TProjectFile, which is built over *spot.
        spot = makeSpot();
        file = std::make_unique<TProjectFile>(*spot, env, root);
    }
    // The installed center is cleared before the fixture's messages member is destroyed.
    ~ProjectFileTest() override { MessageCenter::install(nullptr); }

    // Every spot, the fixture's own and each reader's, goes through Init then Parse before it is
    // used.
    std::unique_ptr<TCalcSpot> makeSpot() {
        auto s = std::make_unique<TCalcSpot>(env);
        s->Init();
        s->Parse();
        return s;
    }

    // A workspace with a value with units, a range, an expression with
    // characters XML reserves, and two expression lines.
    void fill() {
        // Index -1 is the expression line that GetCalcExpr(-1) returns. Positive indices are
        // variables, split at '=' into name and expression, so field 1 reads back as name "x" and
        // expression "2.5 [m]".
        spot->SetCalcField(1, QStringLiteral("x = 2.5 [m]"));
        spot->SetCalcField(2, QStringLiteral("n = 0..10;2"));
        spot->SetCalcField(3, QStringLiteral("s = \"a<b & c>\""));
        spot->SetCalcField(-1, QStringLiteral("x*n + 1"));
        spot->project.memo = QStringLiteral("Beams & <loads> \"notes\"");
        spot->project.author = QStringLiteral("R. & Co");
        spot->project.keywords = QStringLiteral("beam, load");
        // A fresh id, so the round trip proves the id is written and read rather than generated
        // again.
        spot->project.id = QUuid::createUuid();
    }

    // Only "message" events count as text shown to the user; progress and passing notes are
    // ignored.
    QStringList shown() const { return ui.texts(QStringLiteral("message")); }

    // The failure a call throws; a call that does not throw fails the test.
    template <class F> EM failureOf(F&& call) {
        // The lambda runs inside the try, so only an EM escaping from it is captured; other
        // exception types pass through.
        try {
            call();
        } catch (const EM& e) {
            return e;
        }
        // An empty EM is returned after recording the failure, so callers can still read message()
        // and reason() without crashing.
        ADD_FAILURE() << "no failure was thrown";
        return EM(QString());
    }

    QTemporaryDir dir;
    QString root;
    RecordingUiHooks ui;
    MessageCenter messages;
    std::unique_ptr<TCalcSpot> spot;
    std::unique_ptr<TProjectFile> file;
};

TEST_F(ProjectFileTest, AProjectReadsBackExactlyWhateverItsTextsHold) {
    fill();
    const QString xml = file->GetXML();
    auto other = makeSpot();
    TProjectFile reader(*other, env, root);
    // The reader is a separate spot and file, so every value checked below must have come through
    // the XML text.
    ASSERT_TRUE(reader.SetXML(xml));
    EXPECT_EQ(other->GetCalcExpr(-1), QStringLiteral("x*n + 1"));
    EXPECT_EQ(other->GetCalcName(1), QStringLiteral("x"));
    EXPECT_EQ(other->GetCalcExpr(1), QStringLiteral("2.5 [m]"));
    EXPECT_EQ(other->GetCalcExpr(2), QStringLiteral("0..10;2"));
    // Quotes, '<', '>' and '&' in an expression must survive escaping and unescaping unchanged.
    EXPECT_EQ(other->GetCalcExpr(3), QStringLiteral("\"a<b & c>\""));
    EXPECT_EQ(other->project.memo, spot->project.memo);
    EXPECT_EQ(other->project.author, spot->project.author);
    EXPECT_EQ(other->project.keywords, spot->project.keywords);
    EXPECT_EQ(other->project.id, spot->project.id);
    // The text written again by the reader must still count as the same project as the original.
    EXPECT_TRUE(IsSameProject(xml, reader.GetXML()));
}

TEST_F(ProjectFileTest, VariablesReadBackTheirDescriptionsNameAndRequiredType) {
    spot->SetCalcField(1, QStringLiteral("lengthOfBeam = 2"));
    spot->SetCalcField(2, QStringLiteral("k = 3"));
    // Var(0) is the first variable set above, lengthOfBeam; only it gets a required type.
    spot->Vars.Var(0)->SetRequiredType(vkDouble);
    const QString xml = file->GetXML();
    auto other = makeSpot();
    TProjectFile reader(*other, env, root);
    ASSERT_TRUE(reader.SetXML(xml));
    const TPmt& typed = *other->Vars.Var(0);
    // "lengthOfBeam" comes back as "lengthOf", so a name survives the file only up to eight
    // characters.
    EXPECT_EQ(typed.ParamInfo().name, QStringLiteral("lengthOf")); // the first 8 characters
    EXPECT_EQ(typed.RequiredType(), vkDouble);
    // The type indicator shows only when a required type was set: vkDouble here, vkVoid for k
    // below.
    EXPECT_TRUE(typed.TypeIndicatorVisible());
    const TPmt& plain = *other->Vars.Var(1);
    EXPECT_EQ(plain.ParamInfo().name, QStringLiteral("k"));
    EXPECT_EQ(plain.RequiredType(), vkVoid);
    EXPECT_FALSE(plain.TypeIndicatorVisible());
    // Writing the read-back workspace gives byte-identical text, so the truncated name and the
    // types are stable across a second save.
    EXPECT_EQ(reader.GetXML(), xml);
}

TEST_F(ProjectFileTest, TheLayoutIsLineByLine) {
    fill();
    spot->SetCalcField(4, QStringLiteral("empty ="));
    spot->project.fileName = root + QStringLiteral("Projects/_autosave.kxp");
    const QString xml = file->GetXML();
    // Lines end in CR LF, so splitting on "\r\n" yields the lines exactly as written.
    const QStringList lines = xml.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>"));
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("<Korvax_report  Proc=\"base\" Version=\"4.1\" classid=\"{")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("<Comment Created=\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Keywords=\"beam, load\"")));
    // The '&' of the author is written as &amp;, and the attribute line closes the Comment start
    // tag.
    EXPECT_TRUE(lines.contains(QStringLiteral("Author=\"R. &amp; Co\">")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<Calc_state Language=\"VBScript\" Graph_mode=\"Explicit\">")));
    // The range "0..10;2" is written as element text with Res_type double and Result 0; the stream
    // operator prints the whole XML if the line is missing.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("<Variable Name=\"n\" Res_type=\"double\" Result=\"0\">0..10;2</Variable>")))
        << xml.toStdString();
    // Field 4 has a name but no expression, so no Variable element is written for it.
    EXPECT_FALSE(xml.contains(QStringLiteral("Name=\"empty\""))); // a name without a value is not saved
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</Calc_state>\r\n\r\n</Korvax_report>\r\n")));

    // A named file gives the Id attribute its base name, Beam from Beam.kxp, with the extension
    // dropped.
    spot->project.fileName = root + QStringLiteral("Projects/Beam.kxp");
    EXPECT_TRUE(file->GetXML().contains(QStringLiteral("<Korvax_report Id=\"Beam\" Proc=\"base\"")));
}

TEST_F(ProjectFileTest, OldVersionFilesTakeMemoAndDateFromTheirOwnPlaces) {
    // Version 4.0 keeps the memo in a Memo element after Calc_state and the date in Date_time on
    // the root, not in a Comment element.
    const QString old = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>\r\n"
        "<Korvax_report Id=\"Old\" Proc=\"base\" Version=\"4.0\" Date_time=\"3/02/2001\" "
        "classid=\"{00000000-0000-0000-0000-000000000001}\">\r\n"
        "<Calc_state Graph_mode=\"Explicit\">\r\n<Expression>1+1</Expression>\r\n</Calc_state>\r\n"
        "<Memo>  an old memo </Memo>\r\n</Korvax_report>\r\n");
    ASSERT_TRUE(file->SetXML(old));
    // The memo's outer blanks are trimmed.
    EXPECT_EQ(spot->project.memo, QStringLiteral("an old memo"));
    // "3/02/2001" is read day first: day 3, month 2, year 2001.
    EXPECT_EQ(spot->project.created.date(), QDate(2001, 2, 3));
    // The old file's classid is not taken as the project id; a new, non-null id is made instead.
    EXPECT_NE(spot->project.id, QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
    EXPECT_FALSE(spot->project.id.isNull());
    EXPECT_EQ(spot->GetCalcExpr(-1), QStringLiteral("1+1"));
}

TEST_F(ProjectFileTest, ExtraExpressionsAreReportedOnceWithTheLinesLeftOut) {
    // Five expression lines are given where the workspace keeps one, so four are left out.
    QString xml = QStringLiteral("<Korvax_report Version=\"4.1\"><Calc_state Graph_mode=\"Explicit\">");
    for (int i = 1; i <= 5; ++i)
        xml += QStringLiteral("<Expression>%1</Expression>").arg(i);
    xml += QStringLiteral("</Calc_state></Korvax_report>");
    ASSERT_TRUE(file->SetXML(xml));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Not enough room for expressions (5)\nNot loaded:\n"
                                                  "2: 2\n3: 3\n4: 4\n5: 5")});
    // The first expression is loaded and the rest are dropped.
    EXPECT_EQ(spot->GetCalcExpr(-1), QStringLiteral("1"));
}

// A text that cannot be read is refused before anything of the workspace is
// cleared; one nested far deeper than any project is refused at once.
TEST_F(ProjectFileTest, AnUnreadableOrDeeplyNestedProjectLeavesTheWorkspaceAsItWas) {
    // The workspace is filled first so each refusal can be checked against known contents.
    fill();
    const QString before = file->GetXML();
    QString deep;
    // 100000 nested start tags; the expected message names a limit of 32 levels.
    for (int i = 0; i < 100000; ++i)
        deep += QStringLiteral("<Korvax_report Version=\"4.1\">");
    const struct {
        QString text;
        const char* message;
    } cases[] = {{deep, "deeper than 32 levels"},
                 {QStringLiteral("<Korvax_report><Calc_state>"), "line"},
                 {QStringLiteral("not xml at all"), "line"}};
    for (const auto& c : cases) {
        // Events are cleared per case, so the shown() check covers only this case.
        ui.events.clear();
        // Refused with the reader's words, thrown for the caller to show once.
        const QString message = failureOf([&] { file->SetXML(c.text); }).message();
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
        EXPECT_TRUE(shown().isEmpty());
        // The workspace must not be left in its loading state after the refusal.
        EXPECT_FALSE(spot->Busy()); // not left loading
        EXPECT_EQ(spot->GetCalcExpr(-1), QStringLiteral("x*n + 1"));
        EXPECT_EQ(spot->GetCalcName(1), QStringLiteral("x"));
    }
    // Once all three refusals have run, the workspace still saves as the same project it was
    // before.
    EXPECT_TRUE(IsSameProject(before, file->GetXML()));
    // Text that cannot be parsed never counts as the same project.
    EXPECT_FALSE(IsSameProject(before, deep));
}

TEST_F(ProjectFileTest, FilesOfTheOlderWriterWithBareCharactersStillLoad) {
    // The memo text and the expression hold a bare '<' and '&', which the current writer would
    // escape; the reader still accepts them.
    const QString legacy =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>\r\n"
                       "<Korvax_report Id=\"L\" Proc=\"base\" Version=\"4.1\" "
                       "classid=\"{6f1a1c7e-0000-4000-8000-000000000000}\">\r\n"
                       "<Comment Created=\"1/02/2020\" Modified=\"1/02/2020 10:00:00\">\r\nmemo with a < "
                       "sign & more\r\n</Comment>\r\n\r\n"
                       "<Calc_state Language=\"VBScript\" Graph_mode=\"Explicit\">\r\n"
                       "<Expression >iif(a<b & c, 1, 2)</Expression>\r\n"
                       "<Variable Name=\"a\" Res_type=\"integer\" Result=\"1\">1</Variable>\r\n"
                       "</Calc_state>\r\n\r\n</Korvax_report>\r\n");
    // On failure the assertion prints whatever was shown, which tells why the load was refused.
    ASSERT_TRUE(file->SetXML(legacy)) << shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(spot->GetCalcExpr(-1), QStringLiteral("iif(a<b & c, 1, 2)"));
    EXPECT_EQ(spot->project.memo, QStringLiteral("memo with a < sign & more"));
}

TEST_F(ProjectFileTest, SavingGoesToTheProjectsFolderWhenTheFoldersMissing) {
    fill();
    // The folder does not exist, so the save goes to Projects under the same base name, with .txt
    // replaced by .kxp.
    ASSERT_TRUE(file->SaveXML(QStringLiteral("/no/such/folder/a.txt")));
    EXPECT_EQ(spot->project.fileName, root + QStringLiteral("Projects/a.kxp"));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("Projects/a.kxp")));

    auto other = makeSpot();
    TProjectFile reader(*other, env, root);
    ASSERT_TRUE(reader.OpenXML(root + QStringLiteral("Projects/a.kxp")));
    EXPECT_EQ(other->GetCalcExpr(-1), QStringLiteral("x*n + 1"));
    // A freshly opened project counts as unchanged.
    EXPECT_FALSE(other->IsChanged());
}

// A file that cannot be read or written is a failure with the file system's
// reason; nothing is shown here, and the workspace keeps what it held.
TEST_F(ProjectFileTest, FilesThatCannotBeReadOrWrittenThrowWithTheirReason) {
    fill();
    // A folder named like a project file cannot be opened or written as one.
    const QString folder = root + QStringLiteral("Projects/Folder.kxp");
    ASSERT_TRUE(QDir().mkpath(folder));
    const EM unreadable = failureOf([&] { file->OpenXML(folder); });
    EXPECT_EQ(unreadable.message(), QStringLiteral("The project \"%1\" cannot be read.").arg(folder));
    EXPECT_FALSE(unreadable.reason().isEmpty());

    // The expression is set again so the check below shows that the failing save left it as it
    // was.
    spot->SetCalcField(-1, QStringLiteral("x*n + 1"));
    const EM unwritable = failureOf([&] { file->SaveXML(folder); });
    // Only the start is compared; the message may carry more after the quoted path.
    EXPECT_TRUE(unwritable.message().startsWith(QStringLiteral("The project \"%1\" cannot be saved").arg(folder)));
    EXPECT_FALSE(unwritable.reason().isEmpty());
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(spot->GetCalcExpr(-1), QStringLiteral("x*n + 1"));
}

TEST_F(ProjectFileTest, AnEmptyProjectWithoutNameIsNotSavedAndANewOneGetsTheNextName) {
    // An empty workspace without a file name is not saved, and SaveXML reports false.
    EXPECT_FALSE(file->SaveXML(QString()));
    spot->SetCalcField(-1, QStringLiteral("1+2"));
    ASSERT_TRUE(file->SaveXML(QString()));
    // The first free name in Projects is KXp001.kxp.
    EXPECT_EQ(spot->project.fileName, root + QStringLiteral("Projects/KXp001.kxp"));
}

TEST_F(ProjectFileTest, SameProjectIgnoresPropertiesDatesResultsCaseAndBlanks) {
    // Builds a minimal project whose author, expression and Result attribute vary; the Id,
    // classid, Modified stamp, memo and variable stay fixed.
    auto project = [](const QString& author, const QString& expr, const QString& result) {
        return QStringLiteral("<Korvax_report Id=\"P\" classid=\"{1}\"><Comment Author=\"%1\" "
                              "Modified=\"x\">memo</Comment>"
                              "<Calc_state><Expression Result=\"%3\">%2</Expression>"
                              "<Variable Name=\"a\">1</Variable></Calc_state></Korvax_report>")
            .arg(author, expr, result);
    };
    // Author, result, the case of names and the blanks around an expression all differ, yet the
    // projects count as the same.
    EXPECT_TRUE(
        IsSameProject(project(QStringLiteral("A"), QStringLiteral("Sin(x)"), QStringLiteral("1")),
                      project(QStringLiteral("B"), QStringLiteral("  sin(X) "), QStringLiteral("2"))));
    // A different function in the expression makes the projects differ.
    EXPECT_FALSE(IsSameProject(project(QStringLiteral("A"), QStringLiteral("sin(x)"), QString()),
                               project(QStringLiteral("A"), QStringLiteral("cos(x)"), QString())));
    // Text that cannot be parsed is never the same as a project.
    EXPECT_FALSE(IsSameProject(project(QStringLiteral("A"), QStringLiteral("x"), QString()),
                               QStringLiteral("<broken")));
}

TEST_F(ProjectFileTest, DatesUseTheFixedFormatsWhateverTheLocale) {
    // A locale with a comma decimal separator must not change the project formats.
    CommaLocale comma;
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The day has no leading zero, the month has two digits, and the year follows: 4 March gives
    // "4/03/2026".
    EXPECT_EQ(ProjectDate(when), QStringLiteral("4/03/2026"));
    EXPECT_EQ(ProjectDateTime(when), QStringLiteral("4/03/2026 05:06:07"));
    EXPECT_EQ(ParseProjectDate(QStringLiteral("4/03/2026 05:06:07")), when);
    // ISO dates are not accepted; an invalid QDateTime comes back.
    EXPECT_FALSE(ParseProjectDate(QStringLiteral("2026-03-04")).isValid());
}

} // namespace
} // namespace kx::test

namespace kx::test {
namespace {

// The save question's answers, recorded.
class Dialogs : public IProjectDialogs {
public:
    // The answer given to every save question; DoNotSave unless a test sets it.
    SaveAnswer answer = DoNotSave;
    QString chosenFile;
    // Each question is recorded: the project's name for AskToSave, and "dialog" for ProjectDialog.
    QStringList asked;
    SaveAnswer AskToSave(const QString& projectName) override {
        asked << projectName;
        return answer;
    }
    bool ProjectDialog(QString& fileName) override {
        asked << QStringLiteral("dialog");
        // An empty chosenFile plays a cancelled dialog: fileName is left alone and false is
        // returned.
        if (chosenFile.isEmpty()) return false;
        fileName = chosenFile;
        return true;
    }
};

class CloseProjectTest : public ProjectFileTest {
protected:
    // The fixture's file asks its questions through this recorder; tests that build their own
    // TProjectFile do not.
    CloseProjectTest() { file->dialogs = &dialogs; }
    Dialogs dialogs;
};

TEST_F(CloseProjectTest, ClosingTheProgramAutosavesAnUnnamedProject) {
    // The extended options file lives in a Bin folder under root; theLastProject is read from it
    // below.
    TExtOptions ext(root + QStringLiteral("Bin/Korvax.ext"), root);
    TProjectFile closing(*spot, env, root, &ext);
    // Only a closing program takes the autosave path.
    closing.programClosing = true;
    spot->SetCalcField(-1, QStringLiteral("6*7"));
    closing.CloseProject(-1);
    const QString autosave = root + QStringLiteral("Projects/_autosave.kxp");
    EXPECT_TRUE(QFileInfo::exists(autosave));
    EXPECT_EQ(ext.theLastProject, autosave);
    // The autosave project is written without asking, even though CloseProjectTest's recorder is
    // not wired into this local TProjectFile.
    EXPECT_TRUE(dialogs.asked.isEmpty()); // the autosave project is saved without asking
    EXPECT_TRUE(spot->IsEmpty());
    // The autosave file carries no Id attribute, as in the layout test.
    EXPECT_FALSE(textfile::load(autosave).contains(QStringLiteral(" Id=")));
}

TEST_F(CloseProjectTest, TheSaveRuleDecides) {
    spot->SetCalcField(-1, QStringLiteral("1+1"));
    // With "No", closing neither asks nor writes anything, even though the workspace changed.
    options.autoSaveKXp = QStringLiteral("No");
    file->CloseProject(1);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(QDir(root + QStringLiteral("Projects")).entryList(QDir::Files).isEmpty());

    spot->SetCalcField(-1, QStringLiteral("2+2"));
    spot->project.fileName = root + QStringLiteral("Projects/Mine.kxp");
    // With "Prompt", the question names the project by its base name, Mine from Mine.kxp, and
    // SaveIt saves it there.
    options.autoSaveKXp = QStringLiteral("Prompt");
    dialogs.answer = IProjectDialogs::SaveIt;
    file->CloseProject(1);
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Mine")});
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("Projects/Mine.kxp")));

    // "Yes" opens the project dialog; cancelling it saves nothing.
    spot->SetCalcField(-1, QStringLiteral("3+3"));
    options.autoSaveKXp = QStringLiteral("Yes");
    dialogs.asked.clear();
    file->CloseProject(1);
    // With "Yes", only the project dialog is opened; with chosenFile empty it is cancelled, and no
    // save question is asked.
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("dialog")});
}

// Closing saves before it clears: a save that fails keeps the workspace.
TEST_F(CloseProjectTest, ASaveThatFailsKeepsTheWorkspace) {
    const QString folder = root + QStringLiteral("Projects/Taken.kxp");
    ASSERT_TRUE(QDir().mkpath(folder));
    spot->SetCalcField(-1, QStringLiteral("6*7"));
    spot->project.fileName = folder;
    options.autoSaveKXp = QStringLiteral("Prompt");
    dialogs.answer = IProjectDialogs::SaveIt;
    // The project path is a folder, so the save behind the SaveIt answer throws.
    const EM failure = failureOf([&] { file->CloseProject(1); });
    EXPECT_FALSE(failure.reason().isEmpty());
    // The save failed before anything was cleared, so the expression is still there.
    EXPECT_EQ(spot->GetCalcExpr(-1), QStringLiteral("6*7"));
    EXPECT_FALSE(spot->IsEmpty());
    EXPECT_TRUE(shown().isEmpty());
}

// A project just saved is unchanged, so closing it under "Prompt" asks nothing.
TEST_F(CloseProjectTest, AnUnchangedProjectIsNotAskedAbout) {
    fill();
    ASSERT_TRUE(file->SaveXML(root + QStringLiteral("Projects/Same.kxp")));
    options.autoSaveKXp = QStringLiteral("Prompt");
    file->CloseProject(-1);
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

} // namespace
} // namespace kx::test
