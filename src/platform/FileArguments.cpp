#include "platform/FileArguments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

bool isRegularFile(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QByteArray absoluteBytes(const QByteArray& path) {
    if (path.startsWith('/')) return path;
    return QFile::encodeName(QDir::currentPath()) + '/' + path;
}

} // namespace

QString fileArgument(const QByteArray& argument, const QString& linkDir) {
    const QString decoded = QFile::decodeName(argument);
    if (QFile::encodeName(decoded) == argument || !isRegularFile(argument) || linkDir.isEmpty()) return decoded;
    // The link keeps the readable part of the name (the rest shows as U+FFFD).
    QString link = QDir(linkDir).filePath(QFileInfo(decoded).fileName());
    for (int n = 1; QFileInfo::exists(link) || QFileInfo(link).isSymLink(); ++n)
        link = QDir(linkDir).filePath(QStringLiteral("%1-%2").arg(n).arg(QFileInfo(decoded).fileName()));
    if (::symlink(absoluteBytes(argument).constData(), QFile::encodeName(link).constData()) != 0) return decoded;
    return link;
}

} // namespace kx
