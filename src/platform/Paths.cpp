#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kx {

namespace {

QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

const char* const kRootFolders[] = {folder::Bin,       folder::Projects, folder::Temp,
                                    folder::Templates, folder::Groups,   folder::BrdFunc,
                                    folder::BrdData,   folder::BrdTool,  folder::Data};

QString userDataRoot() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString root = withSlash(base + QStringLiteral("/korvax"));
    for (const char* f : kRootFolders)
        QDir().mkpath(root + QString::fromLatin1(f));
    return root;
}

} // namespace

QString ProgramDir() {
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return withSlash(QFileInfo(exe).absolutePath());
}

QString RootDir() {
    const QString env = qEnvironmentVariable("KORVAX_ROOT");
    if (!env.isEmpty()) return withSlash(QDir(env).absolutePath());
    QDir programDir(ProgramDir());
    if (programDir.dirName() == QLatin1String("Bin") && programDir.cdUp())
        return withSlash(programDir.absolutePath());
    return userDataRoot();
}

QString RootPath(const char* folderName) {
    return RootDir() + QString::fromLatin1(folderName);
}

int FileKind(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("wsc") || ext == QLatin1String("fbd")) return bkFunction;
    if (ext == QLatin1String("dbd") || ext == QLatin1String("dat") || ext == QLatin1String("prn") ||
        ext == QLatin1String("txt"))
        return bkData;
    if (ext == QLatin1String("tbd")) return bkTool;
    return bkNone;
}

} // namespace kx
