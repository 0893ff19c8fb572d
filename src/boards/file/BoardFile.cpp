/*
 * Maps a board to its file under the root and writes it with a backup through QSaveFile. Reading
 * parses into copies of the caller's records, which replace them only when parsing succeeds.
 */
#include "BoardFile.h"

#include "core/messages/Messages.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kx {

QString BoardFileTarget(const QString& rootDir, const QString& path) {
    QString root = rootDir;
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    // For example, root "/k" and path "/x/Gear.v2.txt" give "/k/" plus the BrdFunc folder plus
    // "Gear.v2.wsc". completeBaseName drops only the last suffix.
    return root + QLatin1String(folder::BrdFunc) + QFileInfo(path).completeBaseName() + QLatin1String(".wsc");
}

QString SaveBoardFile(const QString& rootDir, const QString& path, const QString& text) {
    const QString target = BoardFileTarget(rootDir, path);
    // The folder is created when missing, so the save file can be opened in it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // A failed rename (an older backup in the way) leaves the file to be replaced.
    if (QFileInfo::exists(target)) QFile::rename(target, BackupFileName(target));
    QSaveFile file(target);
    QByteArray bytes = text.toUtf8();
    // A final newline is added when the text lacks one.
    if (!bytes.endsWith('\n')) bytes += '\n';
    // The target is not replaced until commit succeeds. The EM carries the file's error string as
    // its reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EM(QStringLiteral("Cannot save the board file %1.").arg(QDir::toNativeSeparators(target)),
                 file.errorString());
    return target;
}

TBoardReadResult ReadBoardFile(const QString& path, TBrdInfo& info, TInnerFB& board) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false,
                QStringLiteral("Cannot open %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()),
                {}};
    // UTF-8 takes at least one byte a character: a longer file cannot be a board.
    if (file.size() > MaxBoardTextSize * 3)
        return {false,
                QStringLiteral("%1 is too large to be a board file.").arg(QDir::toNativeSeparators(path)),
                {}};
    // ParseBoardText then bounds the decoded text by its character count.
    const QString text = QString::fromUtf8(file.readAll());
    const QString name = QFileInfo(path).completeBaseName();
    // The parse works on copies. info and board change only on success, and then take the file's
    // base name as the board name.
    TBrdInfo newInfo = info;
    TInnerFB newBoard = board;
    newBoard.BoardName = name;
    TBoardReadResult result = ParseBoardText(name, text, newInfo, newBoard);
    if (!result.Ok) {
        // Errors are prefixed with the native path, so the message names the file.
        result.Error = QDir::toNativeSeparators(path) + QLatin1String(": ") + result.Error;
        return result;
    }
    newInfo.Name = name;
    info = newInfo;
    board = newBoard;
    return result;
}

} // namespace kx
