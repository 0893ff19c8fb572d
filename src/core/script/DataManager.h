#pragma once

#include "core/script/ItemManager.h"

#include <QStringList>

namespace kx {

// The open data boards; scripts reach each by its name.
class TDataManager : public TItemManager {
public:
    // The fourteen script methods of data boards.
    static const QStringList& MethodNames();

    // False when the board has no name or group, or is already in its group.
    bool AddDataBoard(IBoard& board);
    // False when the board is not registered.
    bool RemoveDataBoard(IBoard& board);
    // Tells every board that the global script is (or no longer is) being loaded.
    void SetLoading(bool on);
    bool Loading() const { return loading_; }

    void UpdateWordLists(TSynVBScriptSyn& highlighter) const override;

private:
    bool loading_ = false;
};

} // namespace kx
