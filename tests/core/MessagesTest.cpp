/*
 * Checks how the message center sorts a text before showing it. An internal code like "#87"
 * becomes a wrapped error, a catalogue key like "$NoFile" is looked up in ErrorMsg.txt, a question
 * is asked, and any other text is shown as a message. Tests also cover silent and diagnostics
 * modes, usage counting, and the global center behind ShowMsg. The fixture records every UI event
 * and uses a temporary directory as the folder where the catalogue is looked for. The last test
 * covers TraceLogger, which rewrites a log file from the start of a run.
 */
#include "core/messages/Messages.h"

#include "core/options/UsageCounters.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// center is declared last because members are built in declaration order, and it takes references
// to ui, dir and counters.
struct MessagesFixture : ::testing::Test {
    QTemporaryDir dir;
    RecordingUiHooks ui;
    UsageCounters counters;
    MessageCenter center{ui, dir.path() + QLatin1Char('/'), &counters};

    // Writes the key=value catalogue into the same directory the center was given as its root.
    void writeCatalogue(const QString& text) {
        ASSERT_TRUE(textfile::save(dir.filePath(QStringLiteral("ErrorMsg.txt")), text));
    }
};

} // namespace

TEST_F(MessagesFixture, InternalCodesAreShownAsSuchAndCounted) {
    // The user sees the wrapped text, the IntErrors counter goes up, and lastMessage still holds
    // the raw "#87".
    EXPECT_EQ(center.show(QStringLiteral("#87")), MsgButton::Ok);
    EXPECT_EQ(ui.texts(QStringLiteral("message")),
              QStringList{QStringLiteral("Korvax internal error - code #87")});
    EXPECT_EQ(counters.value(QStringLiteral("IntErrors")), 1);
    EXPECT_EQ(center.lastMessage(), QStringLiteral("#87"));
}

TEST_F(MessagesFixture, QuestionsAskAndOtherTextsWarn) {
    // answers supplies the reply to the next question. The question returns No from the hook,
    // while the plain text goes to "message" and returns Ok.
    ui.answers = {MsgButton::No};
    EXPECT_EQ(center.show(QStringLiteral("Delete the board?")), MsgButton::No);
    EXPECT_EQ(center.show(QStringLiteral("Done.")), MsgButton::Ok);
    EXPECT_EQ(ui.texts(QStringLiteral("question")), QStringList{QStringLiteral("Delete the board?")});
    EXPECT_EQ(ui.texts(QStringLiteral("message")), QStringList{QStringLiteral("Done.")});
}

TEST_F(MessagesFixture, SilentModeShowsNothingButRecords) {
    // In silent mode both kinds of text return Yes without any UI event, yet messageShown and
    // lastMessage are still updated.
    center.setSilent(true);
    EXPECT_EQ(center.show(QStringLiteral("Delete the board?")), MsgButton::Yes);
    EXPECT_EQ(center.show(QStringLiteral("Done.")), MsgButton::Yes);
    EXPECT_TRUE(ui.events.empty());
    EXPECT_TRUE(center.messageShown());
    EXPECT_EQ(center.lastMessage(), QStringLiteral("Done."));
}

TEST_F(MessagesFixture, EmptyTextDoesNothing) {
    // An empty text returns Ok and does not mark a message as shown.
    EXPECT_EQ(center.show(QString()), MsgButton::Ok);
    EXPECT_FALSE(center.messageShown());
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(MessagesFixture, CatalogueKeysAreLookedUp) {
    writeCatalogue(QStringLiteral("NoFile=The file cannot be found.\nAsk=Really?\n"));
    // "$NoFile" is shown as its catalogue text. "$Ask" resolves to "Really?", which is asked as a
    // question. "$Missing" has no entry and is shown as "Error message #Missing", while
    // lastMessage keeps the key form.
    center.show(QStringLiteral("$NoFile"));
    ui.answers = {MsgButton::No};
    EXPECT_EQ(center.show(QStringLiteral("$Ask")), MsgButton::No);
    center.show(QStringLiteral("$Missing"));
    EXPECT_EQ(ui.texts(QStringLiteral("message")), (QStringList{QStringLiteral("The file cannot be found."),
                                                                QStringLiteral("Error message #Missing")}));
    EXPECT_EQ(center.lastMessage(), QStringLiteral("$Missing"));
}

TEST_F(MessagesFixture, AMissingCatalogueIsReportedEvenWhenSilent) {
    center.setSilent(true);
    // A missing catalogue still goes to "information" while silent, and nothing is shown as a
    // plain message.
    center.show(QStringLiteral("$Any"));
    EXPECT_EQ(ui.texts(QStringLiteral("information")),
              QStringList{QStringLiteral("Cannot find \"ErrorMsg.txt\" file in Korvax directory.")});
    EXPECT_TRUE(ui.texts(QStringLiteral("message")).isEmpty());
}

TEST_F(MessagesFixture, DeveloperMessagesOnlyInDiagnosticsButAlwaysCounted) {
    // The first call happens before diagnostics are on, so only "shown" reaches the UI, but
    // MyErrors counts both calls and reaches 2.
    center.developerMessage(QStringLiteral("hidden"));
    center.setDiagnostics(true);
    center.developerMessage(QStringLiteral("shown"));
    EXPECT_EQ(ui.texts(QStringLiteral("message")), QStringList{QStringLiteral("shown")});
    EXPECT_EQ(counters.value(QStringLiteral("MyErrors")), 2);
}

TEST_F(MessagesFixture, TheInstalledCenterServesShowMsg) {
    // install sets the center that the free ShowMsg and DiagnosticsMode use. After
    // install(nullptr), ShowMsg returns Ok and nothing more is recorded.
    MessageCenter::install(&center);
    ShowMsg(QStringLiteral("Hello"));
    EXPECT_TRUE(DiagnosticsMode() == center.diagnostics());
    MessageCenter::install(nullptr);
    EXPECT_EQ(ShowMsg(QStringLiteral("nobody listens")), MsgButton::Ok);
    EXPECT_EQ(ui.texts(QStringLiteral("message")), QStringList{QStringLiteral("Hello")});
}

TEST(TraceLog, FirstLineBareThenTimed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TraceLog.txt"));
    ASSERT_TRUE(textfile::save(path, QStringLiteral("old run\n")));
    TraceLogger trace;
    // Starting with true deletes the previous run's file, so it does not exist until the first log
    // call writes it again.
    trace.start(path, true);
    EXPECT_FALSE(QFile::exists(path));
    trace.log(QStringLiteral("Options create"));
    trace.log(QStringLiteral("BrdManager create"));
    const QStringList lines = textfile::load(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Options create"));
    // Lines after the first end in a tab and a parenthesised pair of numbers separated by a colon,
    // while the first line is written bare.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^BrdManager create \t\(\d+:\d+\)$)")).match(lines[1]).hasMatch())
        << lines[1].toStdString();

    TraceLogger off;
    // A logger started with false never creates its file.
    off.start(dir.filePath(QStringLiteral("none.txt")), false);
    off.log(QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.txt"))));
}
