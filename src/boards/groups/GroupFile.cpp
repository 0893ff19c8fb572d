/*
 * Converts between a group file's text and TGroupText, and reads and writes that text on disk.
 * ParseGroupText walks the lines and tracks the current section. ComposeGroupText writes the three
 * sections in a form the parser reads back to the same content. ReadGroupFile checks the file's
 * existence, size and bytes before it decodes and parses, and WriteGroupFile copies any existing
 * file to its backup before it saves the new text.
 */
#include "GroupFile.h"

#include "core/messages/Messages.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kx {

namespace {
const QString MiniHelpSection = QStringLiteral("MiniHelp");
const QString GeneralSection = QStringLiteral("General");
const QString BoardsSection = QStringLiteral("Boards");

// The section a trimmed line opens, or empty.
QString sectionOf(const QString& trimmed) {
    // "[ Boards ]" gives "Boards"; "[]" or "[ ]" gives empty, so such a line counts as no section
    // header.
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        return {};
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// Case is ignored, so "[boards]" also ends a mini help.
bool isKnownSection(const QString& name) {
    return name.compare(MiniHelpSection, Qt::CaseInsensitive) == 0 ||
           name.compare(GeneralSection, Qt::CaseInsensitive) == 0 ||
           name.compare(BoardsSection, Qt::CaseInsensitive) == 0;
}

// Only lines that are blank after trimming go, and only from the end; leading and inner blank
// lines stay.
void dropTrailingBlankLines(QStringList& lines) {
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
}
} // namespace

// Example: " 3 = Math.brd " gives "Math.brd", "3=;Math.brd" and "; note" give empty, and "1=a=b"
// gives "a=b" because only the first "=" splits. A line without "=" is the whole trimmed line.
QString GroupBoardEntry(const QString& line) {
    QString entry = line.trimmed();
    if (entry.startsWith(QLatin1Char(';')) || entry.startsWith(QLatin1Char('\''))) return {};
    const int eq = entry.indexOf(QLatin1Char('='));
    if (eq >= 0) entry = entry.mid(eq + 1).trimmed();
    if (entry.startsWith(QLatin1Char(';')) || entry.startsWith(QLatin1Char('\''))) return {};
    return entry;
}

TGroupText ParseGroupText(const QString& text) {
    TGroupText group;
    QString section;
    // Both flags are set by a header alone, even when its section is empty. boardsEnded is never
    // reset, so a later "[Boards]" header adds nothing after the list has ended.
    bool sawMiniHelp = false, sawBoards = false, boardsEnded = false;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Lines are split on "\n" only, so a CRLF file leaves a "\r" that is dropped here, before
        // any mini help line is kept.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        const QString opened = sectionOf(trimmed);
        // Inside the mini help only the group file's own sections end it: its
        // lines are the user's text, kept as written.
        const bool inMiniHelp = section.compare(MiniHelpSection, Qt::CaseInsensitive) == 0;
        if (!opened.isEmpty() && (!inMiniHelp || isKnownSection(opened))) {
            section = opened;
            sawMiniHelp |= opened.compare(MiniHelpSection, Qt::CaseInsensitive) == 0;
            sawBoards |= opened.compare(BoardsSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        // This comes before the blank and ";" checks, so the mini help keeps blank lines,
        // indentation and ";" lines as text.
        if (inMiniHelp) {
            group.MiniHelp << line;
            continue;
        }
        // Lines in sections other than General and Boards fall through both branches below and are
        // dropped.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
        if (section.compare(GeneralSection, Qt::CaseInsensitive) == 0) {
            const int eq = trimmed.indexOf(QLatin1Char('='));
            if (eq < 0) continue;
            const QString key = trimmed.left(eq).trimmed();
            const QString value = trimmed.mid(eq + 1).trimmed();
            // The first non-empty value wins: an empty "Hyperlink=" leaves the field empty, so a
            // later line can still fill it.
            if (key.compare(QLatin1String("Hyperlink"), Qt::CaseInsensitive) == 0 &&
                group.Hyperlink.isEmpty())
                group.Hyperlink = value;
            else if (key.compare(QLatin1String("Keywords"), Qt::CaseInsensitive) == 0 &&
                     group.Keywords.isEmpty())
                group.Keywords = value;
        } else if (section.compare(BoardsSection, Qt::CaseInsensitive) == 0 && !boardsEnded) {
            // This check keeps a commented "'4=" line from being read as the list's empty end
            // entry.
            if (trimmed.startsWith(QLatin1Char('\''))) continue;
            const QString entry = GroupBoardEntry(trimmed);
            if (entry.isEmpty()) {
                // "4=" ends the list; a commented entry ("3=;x") is skipped.
                const QString value = trimmed.mid(trimmed.indexOf(QLatin1Char('=')) + 1).trimmed();
                if (value.isEmpty()) boardsEnded = true;
                continue;
            }
            group.Boards << entry;
        }
    }
    if (!sawMiniHelp && !sawBoards)
        throw EM(QStringLiteral("This is no group file: it has no [MiniHelp] or [Boards] section."));
    // This also removes the blank line that ComposeGroupText writes before "[General]", so
    // repeated saves and reloads do not add blank lines.
    dropTrailingBlankLines(group.MiniHelp);
    return group;
}

QString ComposeGroupText(const TGroupText& group) {
    // The mini help always comes first, and its lines read back until the next "[General]",
    // "[Boards]" or "[MiniHelp]" line.
    QStringList lines{QLatin1Char('[') + MiniHelpSection + QLatin1Char(']')};
    QStringList miniHelp = group.MiniHelp;
    dropTrailingBlankLines(miniHelp);
    lines << miniHelp;
    lines << QString() << QLatin1Char('[') + GeneralSection + QLatin1Char(']');
    // Empty fields are left out; a missing key reads back as empty.
    if (!group.Hyperlink.isEmpty()) lines << QStringLiteral("Hyperlink=") + group.Hyperlink;
    if (!group.Keywords.isEmpty()) lines << QStringLiteral("Keywords=") + group.Keywords;
    lines << QString() << QLatin1Char('[') + BoardsSection + QLatin1Char(']');
    for (qsizetype i = 0; i < group.Boards.size(); ++i) {
        const QString& entry = group.Boards[i];
        // A name with "=" would lose its first part when read, one in brackets
        // would open a section: "n=" keeps either whole.
        const bool keyed = entry.contains(QLatin1Char('=')) || entry.startsWith(QLatin1Char('['));
        // Example: the second entry "a=b.brd" is written as "2=a=b.brd" and reads back as
        // "a=b.brd". Plain names are written without a key.
        lines << (keyed ? QString::number(i + 1) + QLatin1Char('=') + entry : entry);
    }
    // Lines end in CRLF, with one after the last line; the parser drops the "\r" again.
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

QString GroupFilePath(const QString& name) {
    // "Math" becomes "Math.grp", while "Math.txt" stays as it is.
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".grp") : name;
}

TGroupText ReadGroupFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.isFile())
        throw EM(QStringLiteral("Group file \"") + shown + QStringLiteral("\" does not exist."));
    // The size is checked before any byte is read. A NUL byte then marks the file as not text.
    if (info.size() > MaxGroupFileSize)
        throw EM(QStringLiteral("Group file \"") + shown + QStringLiteral("\" is too large."));
    const auto bytes = textfile::readBytes(path);
    if (!bytes) throw EM(QStringLiteral("Group file \"") + shown + QStringLiteral("\" cannot be read."));
    if (bytes->contains('\0'))
        throw EM(QStringLiteral("Group file \"") + shown + QStringLiteral("\" is no text file."));
    try {
        return ParseGroupText(textfile::decode(*bytes));
    } catch (const EM& e) {
        // A parse error gets the file's name, written with native separators, in front of its
        // message.
        throw EM(QStringLiteral("Group file \"") + shown + QStringLiteral("\": ") + e.message());
    }
}

void WriteGroupFile(const QString& path, const TGroupText& group) {
    // The folder is created first, so a new group can be saved into a folder that does not yet
    // exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString text = ComposeGroupText(group);
    if (QFileInfo::exists(path)) {
        const QString backup = backupPath(path);
        // The old backup is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(backup);
        // Copied, not renamed: the file stays whole until the new text replaces it.
        QFile::copy(path, backup);
    }
    QString error;
    // The save's own error text goes to EM as its second argument.
    if (!textfile::save(path, text, &error))
        throw EM(QStringLiteral("Cannot save the group file \"") + QDir::toNativeSeparators(path) +
                     QStringLiteral("\"."),
                 error);
}

} // namespace kx
