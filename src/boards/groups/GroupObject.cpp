/*
 * Exposes TGroups to scripts under the name Group_. GroupDispatch keeps a reference to the groups
 * and registers two kinds of member: OpenFile, which takes exactly one argument, and five members
 * that take no arguments and return a comma-joined list from TGroups. TGroupObject owns the
 * dispatch through a Ref and answers ObjMethods with the member names, separated by CRLF.
 */
#include "GroupObject.h"

#include "boards/groups/Groups.h"
#include "core/messages/Messages.h"
#include "platform/ScriptError.h"

namespace kx {

namespace {
// The error number a failing member reports (the engines' generic failure).
constexpr int FailureNumber = int(0x80004005u);

class GroupDispatch : public DispatchObject {
public:
    explicit GroupDispatch(TGroups& groups)
        : DispatchObject(QStringLiteral("Group_"))
        , groups_(groups) {
        function(
            QStringLiteral("OpenFile"),
            [this](Args& args) {
                try {
                    return Variant(groups_.OpenFile(args[0].toString()));
                } catch (const EM& e) {
                    // An EM thrown while opening becomes a ScriptError that carries the same
                    // message, so the script receives the failure as its own error.
                    throw ScriptError(FailureNumber, e.message(), QStringLiteral("Group_"));
                }
            },
            1, 1);
        list(QStringLiteral("GroupList"), &TGroups::GroupList);
        list(QStringLiteral("FuncList"), &TGroups::FuncList);
        list(QStringLiteral("DataList"), &TGroups::DataList);
        list(QStringLiteral("UserList"), &TGroups::UserList);
        list(QStringLiteral("ToolList"), &TGroups::ToolList);
    }

private:
    // Each call runs the member pointer on the live groups, so a list includes groups and boards
    // opened after construction.
    void list(const QString& name, QString (TGroups::*fn)() const) {
        function(
            name, [this, fn](Args&) { return Variant((groups_.*fn)()); }, 0, 0);
    }

    TGroups& groups_;
};
} // namespace

TGroupObject::TGroupObject(TGroups& groups)
    : dispatch_(makeRef<GroupDispatch>(groups)) {}

QString TGroupObject::ObjMethods() const {
    return QStringLiteral("OpenFile(Filename)\r\nGroupList\r\nFuncList\r\nDataList\r\nUserList\r\nToolList");
}

} // namespace kx
