#pragma once
// The changed project of a session that was ended from outside (a logout, a
// service stop, a kill): written to the temporary folder instead of asking a
// question nobody will answer, and offered back at the next start.

#include <QDateTime>
#include <QString>

namespace kx {

class TProjectRecovery {
public:
    // `tempDir` is the root's temporary folder ("/"-terminated).
    explicit TProjectRecovery(QString tempDir);

    // Keeps the project text and the file it belongs to (empty for a project
    // that has none). Both are written atomically; throws EM, with the file
    // system's reason, when they cannot be written.
    void Keep(const QString& projectXml, const QString& projectFile);

    // Whether a kept project waits to be restored.
    bool Pending() const;
    // When it was kept.
    QDateTime Time() const;
    // The kept project text; throws EM, with the reason, when it cannot be read.
    QString Text() const;
    // The file the kept project belongs to.
    QString ProjectFile() const;
    // Removes the kept project.
    void Discard();

    QString ProjectPath() const { return dir_ + QStringLiteral("Recovery.kxp"); }
    QString NamePath() const { return dir_ + QStringLiteral("Recovery.txt"); }

private:
    QString dir_;
};

} // namespace kx
