/*
 * Loading and saving text pass straight through to textfile. The other functions derive paths
 * under the installation root: the next free project file and the temporary picture for a chart
 * export kind.
 */
#include "Files.h"

#include "core/messages/Messages.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QStringList>

namespace kx {

QString LoadTextFile(const QString& path) {
    return textfile::load(path);
}

bool SaveTextFile(const QString& text, const QString& path, QString* error) {
    return textfile::save(path, text, error);
}

QString NextProjectName(const QString& openNames, const QString& root) {
    const QString folder = root + QStringLiteral("Projects/");
    QStringList open;
    // Open names are trimmed and lowercased so that the check below ignores case and surrounding
    // spaces.
    for (const QString& n : openNames.split(QLatin1Char(','), Qt::SkipEmptyParts))
        open << n.trimmed().toLower();
    // Numbers are zero-padded to three digits, so 7 gives KXp007.kxp.
    auto pathOf = [&](int i) { return folder + QStringLiteral("KXp%1.kxp").arg(i, 3, 10, QLatin1Char('0')); };
    for (int i = 1; i <= 997; ++i) {
        const QString name = QStringLiteral("KXp%1").arg(i, 3, 10, QLatin1Char('0'));
        // A number is free only when its bare name is not open and its full path is not on disk.
        if (!open.contains(name.toLower()) && !QFileInfo::exists(pathOf(i))) return pathOf(i);
    }
    // After 997 attempts the user is told, and KXp998 is returned whether or not that file exists.
    ShowMsg(QStringLiteral("Please organize KXp### , so to have less in ") + folder);
    return pathOf(998);
}

QString TempPictureFile(const QString& kind, const QString& root, const QString& current) {
    const QString k = kind.toUpper();
    const QString temp = root + QStringLiteral("Temp/");
    // The kind is upper-cased first, so "gif" and "GIF" give the same file.
    if (k == QLatin1String("GIF") || k == QLatin1String("PNG")) return temp + QStringLiteral("_temp.png");
    if (k == QLatin1String("WMF") || k == QLatin1String("SVG") || k == QLatin1String("VML"))
        return temp + QStringLiteral("_temp.svg");
    return current;
}

} // namespace kx
