/*
 * Joins the three board registries into one list, function boards first, then data, then tool
 * boards, so one index walks all of them. Groups are named item managers kept in the order they
 * were added. Their members are not stored; GroupItems rebuilds them from each board's group name
 * on every call. RenameGroup updates the boards and all three registries together.
 */
#include "BoardRegistries.h"

#include "core/messages/Messages.h"
#include "core/text/TextHelpers.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace kx {

TItemManager* TBoardRegistries::RegistryOf(BoardKind kind) {
    switch (kind) {
    case BoardKind::Function:
        return &funcs_;
    case BoardKind::Data:
        return &data_;
    case BoardKind::Tool:
        return &tools_;
    default:
        return nullptr;
    }
}

int TBoardRegistries::BoardCount() const {
    return funcs_.Count() + data_.Count() + tools_.Count();
}

// With 2 function and 3 data boards, index 4 gives data board 2 and index 6 gives tool board 1.
IBoard* TBoardRegistries::BoardAt(int index) const {
    if (index < 0) return nullptr;
    if (index < funcs_.Count()) return funcs_.Board(index);
    index -= funcs_.Count();
    if (index < data_.Count()) return data_.Board(index);
    index -= data_.Count();
    return tools_.Board(index);
}

bool TBoardRegistries::HasBoard(const QString& name) const {
    return funcs_.IndexOfBoard(name) >= 0 || data_.IndexOfBoard(name) >= 0 || tools_.IndexOfBoard(name) >= 0;
}

QString TBoardRegistries::NewUserBoardName(const QString& userDir) const {
    QString dir = userDir;
    // A "/" is added so that the file name joins the folder as a path.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    // Takes the first of dt1 to dt1000 that no open board and no .dat file in the folder uses, and
    // returns empty when all of them are taken.
    for (int n = 1; n <= 1000; ++n) {
        const QString name = QStringLiteral("dt") + QString::number(n);
        if (HasBoard(name)) continue;
        if (QFileInfo::exists(dir + name + QStringLiteral(".dat"))) continue;
        return name;
    }
    return {};
}

void TBoardRegistries::UpdateWordLists(TSynVBScriptSyn& highlighter) const {
    funcs_.UpdateWordLists(highlighter);
    data_.UpdateWordLists(highlighter);
    tools_.UpdateWordLists(highlighter);
}

void TBoardRegistries::AddGroup(const QString& name) {
    // Names are compared with SameName, and a taken name is reported before an invalid one.
    if (IndexOfGroup(name) >= 0) throw EM(QStringLiteral("Group \"") + name + QStringLiteral("\" already exists."));
    if (!IsIdentifier(name)) throw EM(QStringLiteral("Group name \"") + name + QStringLiteral("\" is not valid."));
    groups_.emplace_back(name, std::make_unique<TItemManager>());
}

void TBoardRegistries::RemoveGroup(const QString& name) {
    const int i = IndexOfGroup(name);
    if (i < 0) throw EM(QStringLiteral("No such group \"") + name + QStringLiteral("\""));
    groups_.erase(groups_.begin() + i);
}

void TBoardRegistries::RenameGroup(const QString& oldName, const QString& newName) {
    const int i = IndexOfGroup(oldName);
    if (i < 0) throw EM(QStringLiteral("No such group \"") + oldName + QStringLiteral("\""));
    const int other = IndexOfGroup(newName);
    // Renaming a group to its own name is allowed, for example to change its case, because that
    // match is the group itself.
    if (other >= 0 && other != i)
        throw EM(QStringLiteral("Group \"") + newName + QStringLiteral("\" already exists."));
    if (!IsIdentifier(newName))
        throw EM(QStringLiteral("Group name \"") + newName + QStringLiteral("\" is not valid."));
    // Every check comes before this loop, so an EM leaves the boards, registries and groups
    // unchanged.
    for (int b = 0; b < BoardCount(); ++b) {
        IBoard* board = BoardAt(b);
        if (SameName(board->GroupName(), oldName)) board->SetGroupName(newName);
    }
    for (TItemManager* registry : {static_cast<TItemManager*>(&funcs_), static_cast<TItemManager*>(&data_),
                                   static_cast<TItemManager*>(&tools_)})
        registry->RenameGroup(oldName, newName);
    // Only the name changes, so the group keeps its index.
    groups_[size_t(i)].first = newName;
}

QString TBoardRegistries::GroupNameAt(int index) const {
    return index >= 0 && index < GroupCount() ? groups_[size_t(index)].first : QString();
}

int TBoardRegistries::IndexOfGroup(const QString& name) const {
    for (int i = 0; i < GroupCount(); ++i)
        if (SameName(groups_[size_t(i)].first, name)) return i;
    return -1;
}

TItemManager* TBoardRegistries::GroupItems(int groupIndex) {
    if (groupIndex < 0 || groupIndex >= GroupCount()) return nullptr;
    auto& [name, items] = groups_[size_t(groupIndex)];
    // The manager is cleared and refilled on each call; the returned pointer belongs to the group.
    items->Clear();
    for (int i = 0; i < BoardCount(); ++i) {
        IBoard* b = BoardAt(i);
        if (SameName(b->GroupName(), name)) items->Add(b->BoardName(), b);
    }
    return items.get();
}

} // namespace kx
