/*
 * Tests for the undo log, which keeps project texts in Undo.log inside a temporary folder and
 * indexes them in Undo.idx with one "key=offset:length" line per record. Each test opens a
 * TUndoLog with a recording UI and the sameBody comparison. It then adds, pops and reads records,
 * or first writes a damaged log or index by hand and checks how opening repairs it. Records are
 * keyed by their Modified attribute, or by Date_time when Modified is missing. The MessageCenter
 * is installed in SetUp and removed in TearDown, so reported texts land in ui's record.
 */
#include "core/project/UndoLog.h"

#include "core/messages/Messages.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// A project text as the workspace writes it: `body` stands for its content,
// `modified` for its time stamp.
QString project(const QString& body, int modified) {
    // The minute of the Modified stamp is padded to two digits, so 3 gives "10:03". The stamp is
    // also the record's key.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>\r\n<Korvax_report Modified=\"2026-12-13 "
               "10:%1\" Author=\"a\">\r\n <Expr>%2</Expr>\r\n</Korvax_report>\r\n")
        .arg(modified, 2, 10, QLatin1Char('0'))
        .arg(body);
}

// Two texts hold the same project when their bodies match.
bool sameBody(const QString& a, const QString& b) {
    // The body is the text between the first <Expr> and the next </Expr>, so two texts that differ
    // only in their stamp compare equal.
    auto body = [](const QString& t) {
        return t.section(QStringLiteral("<Expr>"), 1).section(QStringLiteral("</Expr>"), 0, 0);
    };
    return body(a) == body(b);
}

struct UndoLogFixture : ::testing::Test {
    QTemporaryDir dir;
    RecordingUiHooks ui;
    // Built in the member list after dir and ui, which are declared above it.
    MessageCenter messages{ui, dir.path() + QLatin1Char('/')};
    QString temp() const { return dir.path() + QLatin1Char('/'); }
    void SetUp() override { MessageCenter::install(&messages); }
    void TearDown() override { MessageCenter::install(nullptr); }
    // Each call opens the log afresh from the files, so a second open() shows what the first one
    // left on disk.
    std::unique_ptr<TUndoLog> open() { return std::make_unique<TUndoLog>(temp(), ui, sameBody); }
    void writeLog(const QByteArray& bytes) {
        ASSERT_TRUE(textfile::writeBytes(temp() + QStringLiteral("Undo.log"), bytes));
    }
};

} // namespace

TEST_F(UndoLogFixture, RecordsAreKeptAcrossRunsAndTheSameProjectIsAddedOnce) {
    {
        auto log = open();
        log->AddRecord(project(QStringLiteral("x+1"), 1));
        // Same body with a new stamp, so it is not added and the count stays 2.
        log->AddRecord(project(QStringLiteral("x+1"), 2)); // calculated again, nothing changed
        log->AddRecord(project(QStringLiteral("x*2 & <y>"), 3));
        EXPECT_EQ(log->RecordCount(), 2);
    }
    auto log = open();
    ASSERT_EQ(log->RecordCount(), 2);
    // The key is the record's Modified value.
    EXPECT_EQ(log->RecordKey(1), QStringLiteral("2026-12-13 10:03"));
    EXPECT_EQ(log->GetRecord(1), project(QStringLiteral("x*2 & <y>"), 3));
    EXPECT_EQ(log->GetRecordByKey(QStringLiteral("2026-12-13 10:01")), project(QStringLiteral("x+1"), 1));
    // An unknown key gives an empty string, not a failure.
    EXPECT_EQ(log->GetRecordByKey(QStringLiteral("nope")), QString());
    // The index holds one line per record, two here.
    EXPECT_EQ(textfile::load(log->indexPath()).count(QLatin1Char('\n')), 2);
}

TEST_F(UndoLogFixture, PopTakesTheLastStateBack) {
    auto log = open();
    // Popping an empty log returns an empty string.
    EXPECT_EQ(log->PopRecord(), QString());
    log->AddRecord(project(QStringLiteral("a"), 1));
    log->AddRecord(project(QStringLiteral("b"), 2));
    EXPECT_EQ(log->PopRecord(), project(QStringLiteral("b"), 2));
    EXPECT_EQ(log->RecordCount(), 1);
    EXPECT_TRUE(log->ValidateIndex());
    // The new record takes the popped record's place, index 1.
    log->AddRecord(project(QStringLiteral("c"), 3));
    EXPECT_EQ(log->GetRecord(1), project(QStringLiteral("c"), 3));
}

TEST_F(UndoLogFixture, BadRequestsRaiseTheirMessages) {
    auto log = open();
    log->AddRecord(project(QStringLiteral("a"), 1));
    auto messageOf = [](auto f) {
        try {
            f();
        } catch (const EM& e) {
            return e.message();
        }
        return QString();
    };
    // The index is out of range; the record count is 1.
    EXPECT_EQ(messageOf([&] { log->GetRecord(5); }), QStringLiteral("No such a record (5)"));
    EXPECT_EQ(messageOf([&] { log->AddRecord(QStringLiteral("<Korvax_report>\r\n</Korvax_report>\r\n")); }),
              QStringLiteral("Invalid Korvax project - \"Modified\" is missing"));
    EXPECT_TRUE(messageOf([&] {
                    // A body of ScanWindow characters makes the whole text larger than that limit,
                    // so the add is refused.
                    log->AddRecord(project(QString(int(TUndoLog::ScanWindow), QLatin1Char('x')), 9));
                }).startsWith(QStringLiteral("The project is too large")));
    // Neither failed add changed the log.
    EXPECT_EQ(log->RecordCount(), 1);
}

TEST_F(UndoLogFixture, AMalformedIndexLineIsReportedAndTheIndexRebuiltAtStart) {
    {
        auto log = open();
        log->AddRecord(project(QStringLiteral("a"), 1));
        log->AddRecord(project(QStringLiteral("b"), 2));
    }
    // The second line has no "=" and is malformed; opening rebuilds the index from the log itself.
    ASSERT_TRUE(textfile::save(temp() + QStringLiteral("Undo.idx"), QStringLiteral("k=:12\nbroken\n")));
    auto log = open();
    ASSERT_EQ(log->RecordCount(), 2);
    EXPECT_EQ(log->GetRecord(0), project(QStringLiteral("a"), 1));
}

TEST_F(UndoLogFixture, AnOverLongLogWithoutIndexKeepsTheNewestEighty) {
    QByteArray bytes;
    for (int i = 0; i < 120; ++i)
        bytes += project(QStringLiteral("state %1").arg(i), i % 60).toLatin1();
    writeLog(bytes);
    auto log = open();
    // 120 records and no index: the oldest 40 are released, so the first kept is state 40 and the
    // last is state 119.
    ASSERT_EQ(log->RecordCount(), 80);
    EXPECT_TRUE(log->GetRecord(0).contains(QStringLiteral("state 40")));
    EXPECT_TRUE(log->GetRecord(79).contains(QStringLiteral("state 119")));
    EXPECT_TRUE(log->ValidateIndex());
    // The shortening leaves no temporary file behind.
    EXPECT_FALSE(QFile::exists(temp() + QStringLiteral("Undo.tmp")));
    EXPECT_EQ(ui.texts(QStringLiteral("passing")),
              QStringList{QStringLiteral("Releasing extra Undo.Log records (from total 120 to 80)")});
}

TEST_F(UndoLogFixture, ADamagedEndIsCutOffAndTheEarlierRecordsKept) {
    QByteArray bytes =
        project(QStringLiteral("a"), 1).toLatin1() + project(QStringLiteral("b"), 2).toLatin1();
    // The third record loses its last 10 bytes, so it no longer ends where a project ends.
    bytes += project(QStringLiteral("cut"), 3).toLatin1().chopped(10);
    writeLog(bytes);
    auto log = open();
    EXPECT_EQ(log->RecordCount(), 2);
    EXPECT_TRUE(log->ValidateIndex());
    // Only the cut record is dropped, and the message counts the 2 records kept.
    EXPECT_EQ(ui.texts(QStringLiteral("message")),
              QStringList{QStringLiteral(
                  "The end of the undo log is damaged and was removed; 2 earlier records are kept.")});
}

TEST_F(UndoLogFixture, ALogWithNoWholeRecordIsEmptied) {
    writeLog(QByteArray("not a project at all, and no closing tag"));
    auto log = open();
    EXPECT_EQ(log->RecordCount(), 0);
    // The log file is truncated to zero bytes.
    EXPECT_EQ(QFile(log->logPath()).size(), 0);
    EXPECT_EQ(ui.texts(QStringLiteral("message")),
              QStringList{QStringLiteral("Cannot index the log file.\nThe log file will be deleted.")});
}

TEST_F(UndoLogFixture, RecordsWithoutModifiedAreIndexedByTheirDate) {
    // Without Modified, the Date_time value is used as the key unchanged.
    writeLog("<Korvax_report Date_time=\"13/12/2026 10:00:00\">\r\n</Korvax_report>\r\n");
    auto log = open();
    ASSERT_EQ(log->RecordCount(), 1);
    EXPECT_EQ(log->RecordKey(0), QStringLiteral("13/12/2026 10:00:00"));
}

TEST_F(UndoLogFixture, TextsBeyondWindows1252SurviveTheRoundTrip) {
    // Ω and ≈ cannot be written in Windows-1252, yet the record must come back character for
    // character.
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Korvax_report Modified=\"m\">Ω ≈ 1"
                       "</Korvax_report>\r\n");
    auto log = open();
    log->AddRecord(text);
    EXPECT_EQ(log->GetRecord(0), text);
}

TEST_F(UndoLogFixture, ALogThatCannotBeOpenedThrowsWithTheReason) {
    try {
        // The folder does not exist, so the constructor must throw.
        TUndoLog log(temp() + QStringLiteral("no/such/folder/"), ui, sameBody);
        ADD_FAILURE() << "opened";
    } catch (const EM& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The undo log"))) << e.message().toStdString();
        EXPECT_FALSE(e.reason().isEmpty());
    }
    // The failure is thrown for the caller, not shown.
    EXPECT_TRUE(ui.texts(QStringLiteral("message")).isEmpty());
}

// An index whose first record does not end where a project ends: Undo gets
// the whole record after it, then a failure for the damaged one, which is
// taken off so that it blocks nothing.
TEST_F(UndoLogFixture, ADamagedRecordIsReportedAndTakenOff) {
    const QByteArray a = project(QStringLiteral("a"), 1).toLatin1(), b = project(QStringLiteral("b"), 2).toLatin1();
    writeLog(a + b);
    // Both entries are shifted by 5 bytes: k1 runs 5 bytes into b, and k2 starts there and ends
    // exactly at the end of b.
    ASSERT_TRUE(textfile::save(temp() + QStringLiteral("Undo.idx"),
                               QStringLiteral("k1=0:%1\nk2=%1:%2\n").arg(a.size() + 5).arg(b.size() - 5)));
    auto log = open();
    ASSERT_EQ(log->RecordCount(), 2);
    // k2 ends where the log ends, so its text ends like a project and is returned.
    EXPECT_TRUE(log->PopRecord().endsWith(QStringLiteral("</Korvax_report>\r\n")));
    try {
        // k1 ends 5 bytes into b, not at a project's end, so it is reported as damaged.
        log->PopRecord();
        ADD_FAILURE() << "a damaged record was returned";
    } catch (const EM& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("damaged"))) << e.message().toStdString();
        EXPECT_FALSE(e.reason().isEmpty());
    }
    EXPECT_EQ(log->RecordCount(), 0);
    // With the damaged record taken off, the log is emptied.
    EXPECT_EQ(QFile(log->logPath()).size(), 0);
    log->AddRecord(project(QStringLiteral("c"), 3));
    // The emptied log takes new records normally.
    EXPECT_EQ(log->GetRecord(0), project(QStringLiteral("c"), 3));
}
