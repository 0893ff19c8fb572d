/*
 * Tests file helpers: picking the next free numbered project file name, with a message when almost
 * every number is used. It also checks loading and saving text files, and the temporary picture
 * name chosen for each format.
 */
#include "core/system/Files.h"

#include "core/messages/Messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

TEST(NextProjectName, SkipsOpenNamesAndExistingFiles) {
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    QDir().mkpath(root + QStringLiteral("Projects"));
    EXPECT_EQ(NextProjectName(QString(), root), root + QStringLiteral("Projects/KXp001.kxp"));
    touch(root + QStringLiteral("Projects/KXp001.kxp"));
    // Open names are matched without regard to case and skipped along with existing files. 001
    // exists and 002 and 003 are open, so 004 is next.
    EXPECT_EQ(NextProjectName(QStringLiteral("kxp002, KXP003"), root),
              root + QStringLiteral("Projects/KXp004.kxp"));
}

TEST(NextProjectName, AFullFolderAsksForTidyingAndUses998) {
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    QDir().mkpath(root + QStringLiteral("Projects"));
    // With 001 to 997 taken, the helper returns 998 and posts a message asking the user to tidy
    // the Projects folder.
    for (int i = 1; i <= 997; ++i)
        touch(root + QStringLiteral("Projects/KXp%1.kxp").arg(i, 3, 10, QLatin1Char('0')));
    RecordingUiHooks ui;
    MessageCenter center(ui, root);
    MessageCenter::install(&center);
    EXPECT_EQ(NextProjectName(QString(), root), root + QStringLiteral("Projects/KXp998.kxp"));
    MessageCenter::install(nullptr);
    EXPECT_EQ(ui.texts(QStringLiteral("message")),
              QStringList{QStringLiteral("Please organize KXp### , so to have less in ") + root +
                          QStringLiteral("Projects/")});
}

TEST(Files, TextFilesAndTempPictures) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // A file that does not exist loads as an empty string.
    EXPECT_EQ(LoadTextFile(path), QString());
    ASSERT_TRUE(SaveTextFile(QStringLiteral("x = 5 ' °C"), path));
    EXPECT_EQ(LoadTextFile(path), QStringLiteral("x = 5 ' °C"));
    // gif maps to png and WMF to svg under Temp. For PCX, the third argument comes back unchanged.
    EXPECT_EQ(TempPictureFile(QStringLiteral("gif"), QStringLiteral("/r/")),
              QStringLiteral("/r/Temp/_temp.png"));
    EXPECT_EQ(TempPictureFile(QStringLiteral("WMF"), QStringLiteral("/r/")),
              QStringLiteral("/r/Temp/_temp.svg"));
    EXPECT_EQ(TempPictureFile(QStringLiteral("PCX"), QStringLiteral("/r/"), QStringLiteral("keep")),
              QStringLiteral("keep"));
}
