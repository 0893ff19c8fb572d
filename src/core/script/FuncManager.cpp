/*
 * Keeps the open function boards and builds two indexes of their functions. Adding a board either
 * reuses the content already loaded for a board of the same name in another group, or reads the
 * content, checks that every attached board's .wsc file exists and registers the components. Every
 * add, removal or edit ends in RebuildIndex. RebuildIndex takes one board per name and marks
 * functions whose short name matches a built-in or another board's function. It then rebuilds the
 * sorted short index, which FindShort searches, and the full «Board.Fn» list.
 */
#include "FuncManager.h"

#include "ComponentRegistrar.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/messages/Messages.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <algorithm>

namespace kx {

namespace {

// The path is the function-board folder's root path followed by the attached board's Id and
// ".wsc"; for example, Id Geo ends in "Geo.wsc".
QString attachedFile(const TAttachedBoard& a) {
    return rootPath(folder::BrdFunc) + a.Id + QStringLiteral(".wsc");
}

} // namespace

bool TFuncManager::AddFuncBoard(IBoard& board) {
    if (board.GroupName().isEmpty() || board.FileName().isEmpty() || board.BoardName().isEmpty())
        return false;
    const QString key = KeyOf(board);
    if (IndexOf(key) >= 0) return false;
    const int other = IndexOfBoard(board.BoardName());
    // A board whose name is already open reads no file and registers no component again; it points
    // at the same content object as the other board.
    if (other >= 0) {
        // Open in another group: share what is loaded, load nothing again.
        board.SetInner(Board(other)->Inner());
    } else {
        if (!board.ReadContent()) return false;
        if (const auto inner = board.Inner()) {
            // Every attachment is checked before any is registered, so a missing file raises EM
            // before any registration has happened.
            for (const TAttachedBoard& a : inner->Attached)
                if (!QFileInfo::exists(attachedFile(a)))
                    throw EM(attachedFile(a) + QStringLiteral("\n") +
                             QStringLiteral("attached func. board file is not found."));
            for (const TAttachedBoard& a : inner->Attached)
                if (!a.ClassId.isEmpty()) registrar_.RegisterComponent(a.ClassId, attachedFile(a), true);
        }
        if (!board.ClassId().isEmpty()) registrar_.RegisterComponent(board.ClassId(), board.FileName(), true);
    }
    // The board is listed only after its content is in place, so a board whose read fails never
    // enters the list or the indexes.
    Add(key, &board);
    RebuildIndex();
    return true;
}

bool TFuncManager::RemoveFuncBoard(IBoard& board) {
    if (!Remove(KeyOf(board))) return false;
    // The content is dropped only when no board of this name remains in any group, because the
    // copies share it.
    if (IndexOfBoard(board.BoardName()) < 0) board.SetInner(nullptr);
    RebuildIndex();
    return true;
}

bool TFuncManager::ContentEdited(IBoard& board) {
    if (!board.ReadContent()) return false;
    for (int i = 0; i < Count(); ++i) {
        IBoard* other = Board(i);
        // Copies match by name, ignoring case. Each one takes the edited board's file name and
        // content, and is then refreshed.
        if (other == &board || !SameName(other->BoardName(), board.BoardName())) continue;
        other->SetFileName(board.FileName());
        other->SetInner(board.Inner());
        other->Refresh();
    }
    RebuildIndex();
    board.Refresh();
    return true;
}

const TFnRef* TFuncManager::FindShort(const QString& name) const {
    // The binary search works only because RebuildIndex leaves shortIndex_ sorted with this same
    // case-insensitive comparison.
    auto it =
        std::lower_bound(shortIndex_.begin(), shortIndex_.end(), name, [](const TFnRef& r, const QString& n) {
            return r.Name.compare(n, Qt::CaseInsensitive) < 0;
        });
    if (it != shortIndex_.end() && SameName(it->Name, name)) return &*it;
    return nullptr;
}

std::vector<IBoard*> TFuncManager::distinctBoards() const {
    std::vector<IBoard*> boards;
    for (int i = 0; i < Count(); ++i) {
        IBoard* b = Board(i);
        // Boards without content are skipped, so markFullSyntax and RebuildIndex can dereference
        // Inner for every board returned.
        if (!b->Inner()) continue;
        const bool seen = std::any_of(boards.begin(), boards.end(),
                                      [&](const IBoard* d) { return SameName(d->BoardName(), b->BoardName()); });
        if (!seen) boards.push_back(b);
    }
    return boards;
}

// A built-in name, or a name two boards define, must be called as Board.Function.
void TFuncManager::markFullSyntax(const std::vector<IBoard*>& boards) {
    // All flags are cleared first, so a clash that has ended since the last rebuild leaves no
    // stale mark.
    for (IBoard* b : boards)
        for (int j = 1; j <= TInnerFB::SlotCount; ++j)
            b->Inner()->Fn(j).FullSyntax = false;
    for (IBoard* bi : boards) {
        TInnerFB& fi = *bi->Inner();
        for (int j = 1; j <= TInnerFB::SlotCount; ++j) {
            tFn& f = fi.Fn(j);
            if (!f.Defined || f.FnName.isEmpty()) continue;
            if (TSynVBScriptSyn::IsInternalFunction(f.FnName)) {
                f.FullSyntax = true;
                continue;
            }
            // Each clash is marked on both sides. For example, if Area is defined in boards Geo
            // and Plan, both slots get FullSyntax, and scripts must call Geo.Area or Plan.Area.
            for (IBoard* bk : boards) {
                if (SameName(bk->BoardName(), bi->BoardName())) continue;
                TInnerFB& fk = *bk->Inner();
                for (int l = 1; l <= TInnerFB::SlotCount; ++l) {
                    tFn& g = fk.Fn(l);
                    if (g.Defined && SameName(g.FnName, f.FnName)) {
                        f.FullSyntax = true;
                        g.FullSyntax = true;
                    }
                }
            }
        }
    }
}

void TFuncManager::RebuildIndex() {
    const std::vector<IBoard*> boards = distinctBoards();
    markFullSyntax(boards);
    // Refreshing happens after the marking, so every listed board sees its FullSyntax flags,
    // including copies of a board open in other groups.
    for (int i = 0; i < Count(); ++i)
        Board(i)->Refresh();
    shortIndex_.clear();
    fullIndex_.clear();
    for (IBoard* b : boards)
        for (int j = 1; j <= TInnerFB::SlotCount; ++j) {
            const tFn& f = b->Inner()->Fn(j);
            if (!f.Defined || f.FnName.isEmpty()) continue;
            fullIndex_.append(b->BoardName() + QLatin1Char('.') + f.FnName);
            const bool known = std::any_of(shortIndex_.begin(), shortIndex_.end(),
                                           [&](const TFnRef& r) { return SameName(r.Name, f.FnName); });
            // When several boards define a short name, only the first board in registration order
            // keeps it; the full index still lists every board's version.
            if (!known) shortIndex_.push_back({b, j, f.FnName, b->BoardName()});
        }
    std::stable_sort(shortIndex_.begin(), shortIndex_.end(), [](const TFnRef& a, const TFnRef& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
}

void TFuncManager::UpdateWordLists(TSynVBScriptSyn& highlighter) const {
    QStringList names;
    for (const TFnRef& r : shortIndex_)
        names.append(r.Name);
    highlighter.SetFunctionBoards(DistinctBoardNames());
    highlighter.SetFunctionNames(names);
}

} // namespace kx
