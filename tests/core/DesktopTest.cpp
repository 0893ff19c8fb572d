/*
 * Tests the desktop helpers: building web page addresses from a link or keywords, and counting
 * each page opened. It also checks running a program hidden with a quoted argument, waiting while
 * events are processed, and which address schemes count as web addresses.
 */
#include "core/system/Desktop.h"

#include "core/options/UsageCounters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

TEST(Desktop, WebPagesAndTheirCounter) {
    const QString site = QString::fromLatin1(WebSite);
    EXPECT_EQ(WebPageAddress(QStringLiteral(" https://x.org/a "), QStringLiteral("k")),
              QStringLiteral("https://x.org/a"));
    EXPECT_EQ(WebPageAddress(QString(), QStringLiteral(" roots , fit ,,")),
              site + QStringLiteral("/resources/search/index.htm?kw=roots+fit"));
    EXPECT_EQ(WebPageAddress(QString(), QString()), site + QStringLiteral("/resources/general/"));
    RecordingUiHooks ui;
    UsageCounters counters;
    // The "&" in the keywords is percent-encoded as %26, and the Hyperlink counter goes up by one
    // for the opened page.
    EXPECT_TRUE(OpenWebPage(QString(), QStringLiteral("a&b"), ui, &counters));
    EXPECT_EQ(ui.texts(QStringLiteral("open")),
              QStringList{site + QStringLiteral("/resources/search/index.htm?kw=a%26b")});
    EXPECT_EQ(counters.value(QStringLiteral("Hyperlink")), 1);
}

TEST(Desktop, RunHiddenWaitsForTheProgramAndPassesArgumentsWithoutAShell) {
    QTemporaryDir dir;
    // The file name contains a semicolon and a shell command. A file appearing under that exact
    // name shows the quoted argument reached touch whole.
    const QString target = dir.filePath(QStringLiteral("made by touch; rm -rf x"));
    RecordingUiHooks ui;
    EXPECT_TRUE(RunHidden(QStringLiteral("touch"), QStringLiteral("\"%1\"").arg(target), ui));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(RunHidden(QStringLiteral("/no/such/program"), QString(), ui));
}

TEST(Desktop, WaitMsKeepsTheWindowResponsiveOnlyForPositiveCounts) {
    RecordingUiHooks ui;
    QElapsedTimer t;
    t.start();
    WaitMs(30, ui);
    EXPECT_GE(t.elapsed(), 30);
    EXPECT_GT(ui.processEventsCalls, 0);
    const int calls = ui.processEventsCalls;
    // A negative count returns at once, without processing any events.
    WaitMs(-20, ui);
    EXPECT_EQ(ui.processEventsCalls, calls);
    EXPECT_FALSE(CurrentUserName().isEmpty());
}

TEST(Desktop, OnlyWebAndMailAddressesCountAsWebAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/beams", true}, {" http://x.org ", true},    {"ftp://files.org/a", true},
        {"mailto:a@b.org", true},            {"file:///bin/sh", false},    {"/home/u/run.desktop", false},
        {"javascript:alert(1)", false},      {"https://", false},          {"", false},
        {"smb://server/share", false},       {"HTTPS://EXAMPLE.ORG", true}};
    for (auto [address, web] : cases)
        EXPECT_EQ(kx::IsWebAddress(QString::fromUtf8(address)), web) << address;
}
