/*
 * Keeps a changed project as two files in the temporary folder: the project text in Recovery.kxp
 * and its file name in Recovery.txt. Pending and Time look only at the project file, Text reads it
 * back, ProjectFile reads the name beside it, and Discard removes both.
 */
#include "ProjectRecovery.h"

#include "core/messages/Messages.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace kx {

TProjectRecovery::TProjectRecovery(QString tempDir)
    : dir_(std::move(tempDir)) {}

void TProjectRecovery::Keep(const QString& projectXml, const QString& projectFile) {
    // The name first: the project file's presence is what makes a recovery pending.
    QString error;
    // The || stops at the first failed write, so when the name cannot be written no new project
    // text is written either.
    if (!textfile::writeBytes(NamePath(), QFile::encodeName(projectFile), &error) ||
        !textfile::writeBytes(ProjectPath(), textfile::encode(projectXml, textfile::encodingFor(projectXml)),
                              &error))
        throw EM(QStringLiteral("The changed project cannot be kept for recovery"), error);
}

bool TProjectRecovery::Pending() const {
    return QFileInfo(ProjectPath()).isFile();
}

QDateTime TProjectRecovery::Time() const {
    return QFileInfo(ProjectPath()).lastModified();
}

QString TProjectRecovery::Text() const {
    QFile file(ProjectPath());
    if (!file.open(QIODevice::ReadOnly))
        throw EM(QStringLiteral("The kept project cannot be read; it stays in \"%1\".").arg(ProjectPath()),
                 file.errorString());
    return textfile::decodeXml(file.readAll());
}

QString TProjectRecovery::ProjectFile() const {
    const auto bytes = textfile::readBytes(NamePath());
    // A name file that cannot be read gives an empty name, the same as a project kept without a
    // file.
    return bytes ? QFile::decodeName(*bytes) : QString();
}

void TProjectRecovery::Discard() {
    QFile::remove(ProjectPath());
    QFile::remove(NamePath());
}

} // namespace kx
