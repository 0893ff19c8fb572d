#pragma once

#include "core/script/DataManager.h"
#include "core/script/FuncManager.h"
#include "core/script/ToolManager.h"

#include "platform/Paths.h"

#include <memory>
#include <utility>
#include <vector>

namespace kx {

// The registries of open boards, one per kind, and the named groups the
// boards belong to. Function boards come first, then data, then tool boards.
class TBoardRegistries {
public:
    explicit TBoardRegistries(TComponentRegistrar& registrar)
        : funcs_(registrar) {}

    TFuncManager& Functions() { return funcs_; }
    TDataManager& Data() { return data_; }
    TToolManager& Tools() { return tools_; }
    const TFuncManager& Functions() const { return funcs_; }
    const TDataManager& Data() const { return data_; }
    const TToolManager& Tools() const { return tools_; }
    // The registry of a board kind; null for a kind no registry holds.
    TItemManager* RegistryOf(BoardKind kind);

    int BoardCount() const;
    IBoard* BoardAt(int index) const;
    // Whether a board of this name is open in any registry.
    bool HasBoard(const QString& name) const;
    // «dt»n not used by an open board nor by a file in `userDir`.
    QString NewUserBoardName(const QString& userDir) const;
    void UpdateWordLists(TSynVBScriptSyn& highlighter) const;

    // Raises EM for a name that is taken or no identifier.
    void AddGroup(const QString& name);
    // Raises EM for an unknown name.
    void RemoveGroup(const QString& name);
    // The group keeps its place and its open boards under a new name: they
    // are re-keyed, not reopened (the script names boards, never groups).
    // Raises EM, changing nothing, for an unknown old name or a new name that
    // another group has or that is no identifier.
    void RenameGroup(const QString& oldName, const QString& newName);
    int GroupCount() const { return int(groups_.size()); }
    QString GroupNameAt(int index) const;
    int IndexOfGroup(const QString& name) const;
    // The group's boards (keyed by board name), refilled; null outside the range.
    TItemManager* GroupItems(int groupIndex);

private:
    TFuncManager funcs_;
    TDataManager data_;
    TToolManager tools_;
    std::vector<std::pair<QString, std::unique_ptr<TItemManager>>> groups_;
};

} // namespace kx
