#pragma once
// An installation root laid out from the shipped template (the units file
// among it) in a temporary folder; the test program defines KORVAX_TEMPLATE_DIR.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kx::test {

class ProgramRoot {
public:
    ProgramRoot() {
        const QString from = QStringLiteral(KORVAX_TEMPLATE_DIR "/");
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = path() + QDir(from).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
        for (const char* sub : {"Bin", "Temp", "Projects", "Templates"})
            QDir(path()).mkpath(QLatin1String(sub));
    }
    QString path() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
};

} // namespace kx::test
