#pragma once
// What the group dialog edits, apart from the dialog: the name with its
// checks, the folder the group file goes to, and the three descriptive texts.

#include <QString>
#include <QStringList>

namespace kx {

class TGroup;

// An accepted edit: what the group takes over.
struct TGroupEdit {
    QString Name;
    QStringList MiniHelp; // the first line is the group's one-line description
    QString Keywords;     // comma separated
    QString Hyperlink;
    QString GroupFile; // the directory + Name + ".grp"

    bool operator==(const TGroupEdit&) const = default;
};

class TGroupEditForm {
public:
    static constexpr int HelpTopic = 3100;

    // A new group: empty texts, its file in `groupsFolder` (the "Groups/" of the data root).
    explicit TGroupEditForm(QString groupsFolder);
    // An open group's name and texts; its file stays in its own folder when
    // that file exists, else it goes to `groupsFolder`.
    TGroupEditForm(const TGroup& group, QString groupsFolder);

    bool IsNew() const { return isNew_; }
    QString Caption() const;
    // "/"-terminated.
    const QString& Directory() const { return directory_; }

    // OK is enabled only while the name is an identifier other than "temp".
    static bool OkEnabled(const QString& name);
    // The checks of OK, in order: the message that keeps the dialog open, or
    // empty when the name is accepted. A name that is too long is cut to the
    // longest group name (the message still keeps the dialog open).
    static QString CheckName(QString& name);

    // The edit for the texts shown (the name as CheckName left it).
    TGroupEdit Result() const;

    QString Name;
    QStringList MiniHelp;
    QString Keywords;
    QString Hyperlink;

private:
    QString directory_;
    bool isNew_;
};

} // namespace kx
