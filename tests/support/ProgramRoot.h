#pragma once
// An installation root of its own, laid out from the shipped template, for
// tests that put the whole program together.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kx::test {

class ProgramRoot {
public:
    // `templateDir` ends with "/".
    explicit ProgramRoot(const QString& templateDir) {
        QDirIterator it(templateDir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = path() + QDir(templateDir).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
        for (const char* sub : {"Bin", "Temp", "Projects", "Templates"})
            QDir(path()).mkpath(QLatin1String(sub));
    }
    // Ends with "/".
    QString path() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
};

} // namespace kx::test
