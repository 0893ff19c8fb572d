#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

TEST(Paths, FileKindByExtension) {
    const std::pair<const char*, int> cases[] = {{"B.TBD", 3}, {"x.prn", 2}, {"x.xyz", 0}, {"a.wsc", 1},
                                                 {"a.FBD", 1}, {"d.dbd", 2}, {"t.Txt", 2}, {"noext", 0}};
    for (auto [name, kind] : cases)
        EXPECT_EQ(int(FileKind(QString::fromLatin1(name))), kind) << name; // the file codes
}

TEST(Paths, TheBackupKeepsTheFolderAndMarksTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b.c/Trig.wsc", "/a/b.c/Trig.~wsc"},
        {"Steel.dbd", "Steel.~dbd"},
        {"/g/Math.grp", "/g/Math.~grp"},
        {"/a/b.c/NoExtension", "/a/b.c/NoExtension.~"},
    };
    for (const auto& [path, backup] : cases)
        EXPECT_EQ(backupPath(QString::fromUtf8(path)), QString::fromUtf8(backup)) << path;
}

TEST(Paths, RootIsTheEnvironmentsChoiceElseTheParentOfBin) {
    qunsetenv("KORVAX_ROOT");
    // Tests run from build/tests, which is not named Bin: the user's data root.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    EXPECT_EQ(RootDir(), home.path() + QStringLiteral("/korvax/"));
    EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/korvax/Temp")).isDir());
    qputenv("KORVAX_ROOT", "/opt/kx");
    EXPECT_EQ(RootDir(), QStringLiteral("/opt/kx/"));
    EXPECT_EQ(rootPath(folder::Projects), QStringLiteral("/opt/kx/Projects/"));
    qunsetenv("KORVAX_ROOT");
    qunsetenv("XDG_DATA_HOME");
}

TEST(Paths, AProgramInABinFolderFindsItsRootAboveIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("inst/Bin"))));
    const QString copy = dir.filePath(QStringLiteral("inst/Bin/probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ROOTDIR_PROBE), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KORVAX_ROOT"));
    probe.setProcessEnvironment(env);
    probe.start(copy, {});
    ASSERT_TRUE(probe.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
              QDir(dir.filePath(QStringLiteral("inst"))).canonicalPath() + QLatin1Char('/'));
}

TEST(Paths, AUsersRootIsFilledFromTheTemplateWithoutOverwriting) {
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("template/"));
    const QString root = dir.filePath(QStringLiteral("root/"));
    ASSERT_TRUE(QDir().mkpath(templ + QStringLiteral("Bin")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("Bin")));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(templ + QStringLiteral("Bin/ErrorMsg.txt"), "catalogue");
    write(templ + QStringLiteral("Bin/Korvax.ini"), "shipped");
    write(root + QStringLiteral("Bin/Korvax.ini"), "the user's own");

    EXPECT_EQ(fillFromTemplate(templ, root), 1);
    QFile kept(root + QStringLiteral("Bin/Korvax.ini"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("Bin/ErrorMsg.txt")).isWritable());
    EXPECT_EQ(fillFromTemplate(templ, root), 0);
    EXPECT_EQ(fillFromTemplate(dir.filePath(QStringLiteral("missing")), root), 0);
}
