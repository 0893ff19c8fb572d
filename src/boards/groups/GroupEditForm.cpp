/*
 * Builds the group dialog's state for a new or an open group. The constructors fill the name and
 * texts and fix the folder the group file goes to. CheckName and OkEnabled judge the name, and
 * Result makes the accepted edit, whose file path is that folder plus the name plus ".grp".
 */
#include "GroupEditForm.h"

#include "boards/groups/Group.h"
#include "core/script/ItemManager.h"
#include "core/text/TextHelpers.h"

#include <QFileInfo>

namespace kx {

namespace {
// Only a non-empty folder gets the "/", so "Groups" becomes "Groups/" while an empty folder stays
// empty and Result then gives a bare "Name.grp".
QString withSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}
} // namespace

TGroupEditForm::TGroupEditForm(QString groupsFolder)
    : directory_(withSlash(std::move(groupsFolder)))
    , isNew_(true) {}

TGroupEditForm::TGroupEditForm(const TGroup& group, QString groupsFolder)
    : Name(group.Name())
    , MiniHelp(group.GroupMiniHelp)
    , Keywords(group.GroupKeywords)
    , Hyperlink(group.GroupHyperlink)
    , directory_(QFileInfo::exists(group.GroupFile) ? withSlash(QFileInfo(group.GroupFile).absolutePath())
                                                    : withSlash(std::move(groupsFolder)))
    , isNew_(false) {}

QString TGroupEditForm::Caption() const {
    return isNew_ ? QStringLiteral("New Group of Boards") : QStringLiteral("Edit Group of Boards");
}

bool TGroupEditForm::OkEnabled(const QString& name) {
    return IsIdentifier(name) && !SameName(name, QStringLiteral("temp"));
}

QString TGroupEditForm::CheckName(QString& name) {
    if (name.isEmpty()) return QStringLiteral("The name field is empty.");
    if (name.size() > TGroup::MaxNameLength) {
        // Example: a 15-character name is cut to its first 12 characters through the reference, so
        // the dialog shows the shortened name while the message keeps it open.
        name.truncate(TGroup::MaxNameLength);
        return QStringLiteral("The name is too long. (max.char is 12)");
    }
    // "temp" cannot pass OK; the check keeps it out when called without the dialog too.
    if (!OkEnabled(name)) return QStringLiteral("The name is not a valid identifier.");
    return {};
}

TGroupEdit TGroupEditForm::Result() const {
    return {Name, MiniHelp, Keywords, Hyperlink, directory_ + Name + QStringLiteral(".grp")};
}

} // namespace kx
