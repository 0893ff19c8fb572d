/*
 * Finds the installation root and its folders, fills a per-user root from the installed template,
 * and classifies board files and names their backups. RootDir tries KORVAX_ROOT, then the parent
 * of a program folder named "Bin", then userDataRoot. userDataRoot creates each folder of
 * kRootFolders and calls fillFromTemplate every time it runs, and rootPath calls RootDir on each
 * call. Folder paths come back ending with "/" through withSlash.
 */
#include "Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace kx {

namespace {

// Appends "/" only when it is missing: "a/b" becomes "a/b/", "a/b/" stays as it is, and an empty
// path becomes "/".
QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

const char* const kRootFolders[] = {folder::Bin,       folder::Projects, folder::Temp,
                                    folder::Templates, folder::Groups,   folder::BrdFunc,
                                    folder::BrdData,   folder::BrdTool,  folder::Data};

// Existing folders and files are kept, because mkpath succeeds on folders already there and
// fillFromTemplate skips files the root has.
QString userDataRoot() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString root = withSlash(base + QStringLiteral("/korvax"));
    for (const char* f : kRootFolders)
        QDir().mkpath(root + QString::fromLatin1(f));
    fillFromTemplate(installedTemplateDir(), root);
    return root;
}

} // namespace

QString programDir() {
    // canonicalFilePath resolves symlinks, so a link to the program still yields the folder of the
    // real executable.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return withSlash(QFileInfo(exe).absolutePath());
}

QString installedTemplateDir() {
    // For "/usr/bin/" this gives "/usr/share/korvax/template/". cleanPath folds the ".." and drops
    // the trailing slash, so the slash is added back.
    return QDir::cleanPath(programDir() + QStringLiteral("../share/korvax/template")) + QLatin1Char('/');
}

int fillFromTemplate(const QString& templateDir, const QString& root) {
    const QDir source(templateDir);
    if (!source.exists()) return 0;
    int copied = 0;
    // Only files, hidden ones included, are taken from every subfolder, so empty template folders
    // are not reproduced.
    QDirIterator it(templateDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = withSlash(root) + source.relativeFilePath(file);
        if (QFileInfo::exists(target)) continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFile::copy(file, target)) {
            // Installed files are read-only; the user's copies are theirs to edit.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
            ++copied;
        }
    }
    return copied;
}

QString RootDir() {
    const QString env = qEnvironmentVariable("KORVAX_ROOT");
    if (!env.isEmpty()) return withSlash(QDir(env).absolutePath());
    QDir bin(programDir());
    // QDir drops the trailing slash, so "/opt/k/Bin/" has the dirName "Bin" (compared
    // case-sensitively) and yields "/opt/k/".
    if (bin.dirName() == QLatin1String("Bin") && bin.cdUp()) return withSlash(bin.absolutePath());
    return userDataRoot();
}

QString rootPath(const char* folderName) {
    return RootDir() + QString::fromLatin1(folderName);
}

BoardKind FileKind(const QString& fileName) {
    // suffix() is the text after the last dot of the file name. "a.tar.WSC" gives "wsc", and a
    // name without a dot gives "", which ends in None.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("wsc") || ext == QLatin1String("fbd")) return BoardKind::Function;
    if (ext == QLatin1String("dbd") || ext == QLatin1String("dat") || ext == QLatin1String("prn") ||
        ext == QLatin1String("txt"))
        return BoardKind::Data;
    if (ext == QLatin1String("tbd")) return BoardKind::Tool;
    return BoardKind::None;
}

QString BackupFileName(const QString& path) {
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    // A path without an extension keeps its whole text, so "README" becomes "README.~".
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return stem + QLatin1String(".~") + suffix;
}

} // namespace kx
