#pragma once
// Group files (".grp"): the mini help, the hyperlink and keywords, and the
// boards in tab order, read and written as text and on disk.

#include <QString>
#include <QStringList>

namespace kx {

// The content of a group file.
struct TGroupText {
    // The mini help's lines as written; the first is the one-line description.
    QStringList MiniHelp;
    QString Hyperlink; // empty reads as DefaultGroupHyperlink
    QString Keywords;  // comma separated
    // The boards in tab order: full paths for user data boards, bare file names otherwise.
    QStringList Boards;

    bool operator==(const TGroupText&) const = default;
};

// What a group without a hyperlink of its own points to.
inline const QString DefaultGroupHyperlink = QStringLiteral("https://korvax.example.org/groups.html");

// The longest group file read (a group holds at most 255 short entries).
inline constexpr qint64 MaxGroupFileSize = 1 << 20;

// Reads a group's text. The mini help is taken line by line as written (only
// trailing blank lines go), so that a save and reload never changes it; the
// other sections follow the ini conventions. Throws EM when the text is no
// group file (no "[MiniHelp]" or "[Boards]" section).
TGroupText ParseGroupText(const QString& text);
// The file's text: "[MiniHelp]", "[General]" and "[Boards]" in that order.
QString ComposeGroupText(const TGroupText& group);
// The entry of a "[Boards]" line: the part after the first "=" when there is
// one, trimmed; empty for a comment (";" or "'").
QString GroupBoardEntry(const QString& line);

// Reads a group file; throws EM naming the file when it is missing, too
// large or malformed.
TGroupText ReadGroupFile(const QString& path);
// Writes the group file atomically after keeping the old file as ".~grp".
// Throws EM naming the file when it cannot be written; the old file is then untouched.
void WriteGroupFile(const QString& path, const TGroupText& group);

// "Groups/Math.grp" style names: `name` with ".grp" when it has no extension.
QString GroupFilePath(const QString& name);

} // namespace kx
