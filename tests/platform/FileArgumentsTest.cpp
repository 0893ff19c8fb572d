#include "platform/FileArguments.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kx;

namespace {

// Writes a file under a name given as bytes, as a shell would have made it.
bool writeRaw(const QByteArray& path, const QByteArray& content) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && ok;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(FileArguments, ANameTheSystemEncodingCannotCarryStillReachesItsFile) {
    QTemporaryDir files, links;
    const QByteArray dir = QFile::encodeName(files.path());
    const QByteArray latin1 = dir + "/\xe9t\xe9.kxp"; // Latin-1 bytes, not UTF-8
    ASSERT_TRUE(writeRaw(latin1, "summer"));
    ASSERT_FALSE(QFile::exists(QFile::decodeName(latin1))); // what Qt alone makes of it

    const QString reached = fileArgument(latin1, links.path());
    EXPECT_TRUE(reached.startsWith(links.path()));
    EXPECT_EQ(readAll(reached), QByteArray("summer"));
    // Two such names get two links.
    const QByteArray other = dir + "/\xe9t\xe9.kxp.bak";
    ASSERT_TRUE(writeRaw(other, "winter"));
    EXPECT_EQ(readAll(fileArgument(other, links.path())), QByteArray("winter"));
    EXPECT_EQ(readAll(fileArgument(latin1, links.path())), QByteArray("summer"));
}

TEST(FileArguments, OtherArgumentsAreDecodedAsFileNames) {
    QTemporaryDir links;
    const QByteArray utf8 = QStringLiteral("/tmp/\u00e9t\u00e9.kxp").toUtf8();
    EXPECT_EQ(fileArgument(utf8, links.path()), QStringLiteral("/tmp/\u00e9t\u00e9.kxp"));
    EXPECT_EQ(fileArgument("--calc", links.path()), QStringLiteral("--calc"));
    // A name that cannot be carried and names no file stays as decoded: the program reports it missing.
    EXPECT_EQ(fileArgument("/no/such/\xe9", links.path()), QFile::decodeName("/no/such/\xe9"));
    EXPECT_TRUE(QDir(links.path()).isEmpty());
}
