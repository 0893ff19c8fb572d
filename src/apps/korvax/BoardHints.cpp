/*
 * Finds the names in a calculation's text that read as references to boards, and turns those that
 * no open board answers to into hints that name the group file to open. BoardReferences scans only
 * the code part of the text. ScanGroupBoards maps each board listed in a folder's group files to a
 * path the user can type. TBoardHints joins that map with a test for open boards that the caller
 * supplies: MissingBoards filters the references, and Hint turns the result into text that is
 * added to an error message.
 */
#include "BoardHints.h"

#include "boards/groups/GroupFile.h"
#include "core/messages/Messages.h"
#include "core/text/ScriptLexis.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Objects the script itself provides, whose members are no board's: the
// program's own end in "_" (Calc_, Module_, Group_).
bool isScriptObject(const QString& name, ScriptLanguage language) {
    // A trailing underscore marks the program's own objects in either language. JScript adds its
    // built-in globals. In the other language only Err counts as the script's own, compared
    // without case.
    if (name.endsWith(QLatin1Char('_'))) return true;
    if (language == ScriptLanguage::JScript) {
        static const QStringList builtIns = {
            QStringLiteral("Math"),   QStringLiteral("Date"),    QStringLiteral("JSON"),
            QStringLiteral("Number"), QStringLiteral("String"),  QStringLiteral("Array"),
            QStringLiteral("Object"), QStringLiteral("RegExp"),  QStringLiteral("Boolean"),
            QStringLiteral("Error"),  QStringLiteral("Function")};
        return builtIns.contains(name);
    }
    return name.compare(QLatin1String("Err"), Qt::CaseInsensitive) == 0;
}

// The group's path as typed from the current folder; absolute when the
// group lies outside it.
QString shownGroupPath(const QString& path) {
    const QString relative = QDir::current().relativeFilePath(path);
    // relativeFilePath starts with ".." when the group lies outside the current folder. For
    // example, from /home/u/work the file /home/u/Groups/A.grp gives ../Groups/A.grp, so the
    // cleaned absolute path is shown instead.
    return relative.startsWith(QLatin1String("..")) ? QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                                                    : relative;
}

} // namespace

QStringList BoardReferences(const QString& text, const QStringList& variables, ScriptLanguage language) {
    // notCode holds one flag per character of text, set inside literals and comments, so it is
    // indexed by the same i.
    const std::vector<bool> notCode = ScriptLexis::OfLanguage(language).NotCode(text);
    QStringList names;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (notCode[size_t(i)] || !(c.isLetter() || c == QLatin1Char('_'))) continue;
        // Only a whole name that is no member itself: «x.Steel[» is not Steel's.
        if (i > 0 && (isWordChar(text[i - 1]) || text[i - 1] == QLatin1Char('.'))) continue;
        int end = i;
        while (end < n && isWordChar(text[end]))
            ++end;
        const QString name = text.mid(i, end - i);
        // Only the block form «Name[» is taken whatever the name is. The member form «Name.X»
        // needs a letter after the dot, and it skips the caller's variables and the script's
        // objects, so «x.Count» for a variable x is left out.
        const bool block = end < n && text[end] == QLatin1Char('[');
        const bool member = end + 1 < n && text[end] == QLatin1Char('.') && text[end + 1].isLetter() &&
                            !variables.contains(name, Qt::CaseInsensitive) && !isScriptObject(name, language);
        if ((block || member) && !names.contains(name, Qt::CaseInsensitive)) names << name;
        // text[end] is no word character, so the loop's ++i can step past it without missing the
        // start of a name.
        i = end;
    }
    return names;
}

QHash<QString, QString> ScanGroupBoards(const QString& groupsDir) {
    QHash<QString, QString> groupOfBoard;
    const QDir dir(groupsDir);
    // The files come sorted by name, and a board's first group is kept, so when two groups list
    // the same board the group whose file sorts first is named.
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.grp")}, QDir::Files, QDir::Name)) {
        TGroupText group;
        try {
            group = ReadGroupFile(file.filePath());
        } catch (const EM&) {
            continue; // a damaged group names no boards: it is left out of the hints
        }
        for (const QString& board : group.Boards) {
            // The key drops the folder and the last extension: "BrdFunc/Trig.wsc" gives "trig",
            // which Hint matches by lower-casing.
            const QString key = QFileInfo(board).completeBaseName().toLower();
            if (!key.isEmpty() && !groupOfBoard.contains(key))
                groupOfBoard.insert(key, shownGroupPath(file.filePath()));
        }
    }
    return groupOfBoard;
}

TBoardHints::TBoardHints(std::function<bool(const QString&)> isOpenBoard,
                         QHash<QString, QString> groupOfBoard, ScriptLanguage language)
    : isOpenBoard_(std::move(isOpenBoard))
    , groupOfBoard_(std::move(groupOfBoard))
    , language_(language) {}

QStringList TBoardHints::MissingBoards(const QString& text, const QStringList& variables) const {
    QStringList missing;
    for (const QString& name : BoardReferences(text, variables, language_))
        if (!isOpenBoard_(name)) missing << name;
    return missing;
}

QString TBoardHints::Hint(const QStringList& names) const {
    QString hint;
    for (const QString& name : names) {
        // A board that no readable group lists gets the placeholder path, so a hint is still given
        // for every name.
        const QString group = groupOfBoard_.value(name.toLower(), QStringLiteral("Groups/<group>.grp"));
        hint += QStringLiteral(" (no open board is named \"%1\"; open its group with --open %2)")
                    .arg(name, group);
    }
    return hint;
}

} // namespace kx
