/*
 * Registers tool boards against their plug-in packages. AddToolBoard loads the board's package
 * once, caching it in packages_ by file, then checks for and creates its «Ts» class through the
 * IToolPackages loader. It picks a free board name and adds the board to the item manager,
 * throwing at whichever step fails. UnloadUnusedPackages later releases packages that no
 * registered board names, and UpdateWordLists feeds board names and plug-in method names to the
 * VBScript highlighter.
 */
#include "ToolManager.h"

#include "BoardError.h"
#include "boards/highlighter/SynVBScriptSyn.h"

namespace kx {

void* TToolManager::LoadToolPackage(const QString& file) {
    // The file is compared exactly, so asking for the same package again returns the first handle
    // without loading it twice.
    for (const auto& [name, handle] : packages_)
        if (name == file) return handle;
    // Without a loader nothing can be loaded, and this is reported as a failure to load the
    // package.
    if (!loader_) throw BoardFailure(BoardError::PackageNotLoaded, QStringLiteral("no package loader"));
    QString reason;
    void* handle = loader_->Load(file, &reason);
    if (!handle) throw BoardFailure(BoardError::PackageNotLoaded, file + QStringLiteral(": ") + reason);
    packages_.emplace_back(file, handle);
    return handle;
}

bool TToolManager::FindPluginClass(void* handle, const QString& name) {
    return loader_ && loader_->HasClass(handle, name);
}

QString TToolManager::freeName(const QString& className) const {
    // Tries «Class1» to «Class9» in turn: with Foo1 and Foo2 found by IndexOfBoard the result is
    // Foo3, and it is empty once all nine are taken.
    for (int i = 1; i <= 9; ++i) {
        const QString candidate = className + QString::number(i);
        if (IndexOfBoard(candidate) < 0) return candidate;
    }
    return {};
}

void TToolManager::AddToolBoard(IBoard& board) {
    if (board.PackageFile().isEmpty() || board.PluginClassName().isEmpty())
        throw EM(QStringLiteral("Error it tool -> ") + board.FileName(),
                 QStringLiteral("the tool board names no package or class"));
    void* handle = LoadToolPackage(board.PackageFile());
    // The package registers its class under the board's class name with the «Ts» prefix.
    const QString className = QStringLiteral("Ts") + board.PluginClassName();
    if (!FindPluginClass(handle, className))
        throw BoardFailure(BoardError::PluginClassMissing, board.PackageFile() + QStringLiteral(" has no ") + className);
    std::shared_ptr<IToolPlugin> plugin = loader_->Create(handle, className, board);
    if (!plugin)
        throw BoardFailure(BoardError::NotAToolPlugin, className + QStringLiteral(" is no tool plug-in"));
    // The board name is built from the bare class name, without the «Ts» prefix.
    const QString name = freeName(board.PluginClassName());
    if (name.isEmpty())
        throw BoardFailure(BoardError::NoFreeToolName,
                           QStringLiteral("nine tools of class %1 are open").arg(board.PluginClassName()));
    // The board is renamed before its key is checked and added, so both use the new name.
    board.SetBoardName(name);
    if (IndexOf(KeyOf(board)) >= 0) throw BoardFailure(BoardError::ToolBoardOpen, KeyOf(board));
    Add(KeyOf(board), &board);
    // The plug-in is attached only once the board is registered.
    board.SetPlugin(plugin);
}

bool TToolManager::RemoveToolBoard(IBoard& board) {
    return Remove(KeyOf(board));
}

void TToolManager::UnloadUnusedPackages() {
    // A package stays while any registered board names its file; every other package is unloaded
    // through the loader when one is set, and erase yields the next iterator.
    for (auto it = packages_.begin(); it != packages_.end();) {
        bool used = false;
        for (int i = 0; i < Count(); ++i)
            if (Board(i)->PackageFile() == it->first) used = true;
        if (used) {
            ++it;
            continue;
        }
        if (loader_) loader_->Unload(it->second);
        it = packages_.erase(it);
    }
}

void TToolManager::UpdateWordLists(TSynVBScriptSyn& highlighter) const {
    QStringList methods;
    // Method names from all plug-ins are merged, skipping names that differ only in case, so the
    // first spelling and first-seen order are kept.
    for (int i = 0; i < Count(); ++i)
        if (auto p = Board(i)->Plugin())
            for (const QString& m : p->MethodNames())
                if (!methods.contains(m, Qt::CaseInsensitive)) methods.append(m);
    highlighter.SetToolBoards(DistinctBoardNames());
    highlighter.SetToolMethods(methods);
}

} // namespace kx
