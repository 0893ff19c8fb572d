/*
 * Checks how a help topic number becomes a file to open: the topic's own page under Help/ in the
 * given root, or Help/index.html when that page is absent, or a "Help file is missing" message
 * when neither exists. Each test builds its pages in a temporary directory. RecordingUiHooks
 * stands in for the desktop and records every "open" and "message" event, so the test can compare
 * the paths handed out.
 */
#include "core/system/HelpOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// Creates any missing parent folders first, so nested paths such as Help/3110.html can be written
// into an empty temporary directory.
void writePage(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

} // namespace

TEST(HelpOpener, OpensTheTopicsOwnPageElseTheContents) {
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    writePage(root + QStringLiteral("Help/index.html"));
    writePage(root + QStringLiteral("Help/3110.html"));
    // A directory with a page's name must not count as that page, so topic 1300 has to fall back
    // to the contents page.
    QDir().mkpath(root + QStringLiteral("Help/1300.html")); // a folder is no page
    RecordingUiHooks ui;
    THelpOpener help(root, ui);

    // Traced: 3110 opens its own page, 3220 has no page and gets index.html, 1300 is only a folder
    // and gets index.html, and ContentsTopic gets index.html.
    EXPECT_TRUE(help.Open(3110));
    EXPECT_TRUE(help.Open(3220));
    EXPECT_TRUE(help.Open(1300));
    EXPECT_TRUE(help.Open(THelpOpener::ContentsTopic));
    EXPECT_EQ(
        ui.texts(QStringLiteral("open")),
        QStringList({root + QStringLiteral("Help/3110.html"), root + QStringLiteral("Help/index.html"),
                     root + QStringLiteral("Help/index.html"), root + QStringLiteral("Help/index.html")}));
    EXPECT_TRUE(ui.texts(QStringLiteral("message")).isEmpty());

    // The desktop's refusal reaches the caller.
    ui.openSucceeds = false;
    // The page exists, so Open's false result can only come from the hook's refusal.
    EXPECT_FALSE(help.Open(3110));
}

TEST(HelpOpener, SaysTheHelpIsMissingWithoutAnyPage) {
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    RecordingUiHooks ui;
    THelpOpener help(root, ui);
    // PageFor gives an empty string when neither the topic page nor the contents page exists.
    EXPECT_EQ(help.PageFor(3110), QString());
    EXPECT_FALSE(help.Open(3110));
    // A topic's page alone does not stand in for the missing contents of another topic.
    writePage(root + QStringLiteral("Help/3110.html"));
    // Topic 1300 has no page and falls back to the contents page, which is still missing, so this
    // call fails as well.
    EXPECT_FALSE(help.Open(1300));
    // One message is recorded for each failed Open, and nothing is opened.
    EXPECT_EQ(ui.texts(QStringLiteral("message")),
              QStringList({QStringLiteral("Help file is missing"), QStringLiteral("Help file is missing")}));
    EXPECT_TRUE(ui.texts(QStringLiteral("open")).isEmpty());
    EXPECT_EQ(help.PageFor(3110), root + QStringLiteral("Help/3110.html"));
}
