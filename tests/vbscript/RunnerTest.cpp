// korvax-script: output, exit codes and the error format.
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode;
    QString out, err;
};

Result runScript(const QString& file, const QStringList& extra = {}) {
    QProcess p;
    p.start(QStringLiteral(KORVAX_BUILD_ROOT_DIR "/Bin/korvax-script"),
            QStringList{QStringLiteral(KORVAX_TEST_DATA_DIR "/vbscript/") + file} + extra);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(Runner, EchoesAndQuitsWithTheCode) {
    const Result r = runScript(QStringLiteral("echo-and-quit.vbs"));
    EXPECT_EQ(r.exitCode, 10);
    EXPECT_EQ(r.out, QStringLiteral("total 10 Null 1.5\n\n"));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(Runner, RuntimeErrorsNameFileLineAndPosition) {
    const Result r = runScript(QStringLiteral("runtime-error.vbs"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QStringLiteral("before\n"));
    EXPECT_TRUE(r.err.endsWith(
        QStringLiteral("runtime-error.vbs:3:5: error 9: Subscript out of range\n    a(3) = 1\n")))
        << r.err.toStdString();
}

TEST(Runner, CompileErrorsRunNothing) {
    const Result r = runScript(QStringLiteral("compile-error.vbs"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("compile-error.vbs:3:")) &&
                r.err.contains(QStringLiteral("error 1006: Expected ')'")))
        << r.err.toStdString();
}

TEST(Runner, RefusesUnknownLanguagesAndMissingFiles) {
    EXPECT_EQ(
        runScript(QStringLiteral("echo-and-quit.vbs"), {QStringLiteral("--lang"), QStringLiteral("cobol")})
            .exitCode,
        2);
    EXPECT_EQ(runScript(QStringLiteral("no-such-file.vbs")).exitCode, 1);
}

} // namespace
