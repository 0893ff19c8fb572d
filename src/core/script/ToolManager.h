#pragma once

#include "core/script/ItemManager.h"

#include <memory>
#include <utility>
#include <vector>

namespace kx {

// Loads tool packages and makes their plug-in classes.
class IToolPackages {
public:
    virtual ~IToolPackages() = default;
    // A handle for the package file; null (with the reason) when it cannot be loaded.
    virtual void* Load(const QString& file, QString* error) = 0;
    virtual void Unload(void* handle) = 0;
    // Whether the package (or the class registry) has a class of this name («Ts» + class name).
    virtual bool HasClass(void* handle, const QString& className) = 0;
    // An instance of the class owned by the board; null when it is no tool plug-in.
    virtual std::shared_ptr<IToolPlugin> Create(void* handle, const QString& className, IBoard& owner) = 0;
};

// The open tool boards and the packages their plug-ins come from.
class TToolManager : public TItemManager {
public:
    // Loads the board's package, makes its plug-in, names the board «Class»n
    // (n = 1..9) and adds it. Raises EM (BoardError) when any step fails.
    void AddToolBoard(IBoard& board);
    // False when the board is not registered.
    bool RemoveToolBoard(IBoard& board);
    // The package's handle, loaded once; raises EM with the loader's reason.
    void* LoadToolPackage(const QString& file);
    bool FindPluginClass(void* handle, const QString& name);
    void UnloadUnusedPackages();
    // «package file» → handle, in loading order.
    const std::vector<std::pair<QString, void*>>& Packages() const { return packages_; }
    void SetPackages(IToolPackages* packages) { loader_ = packages; }

    void UpdateWordLists(TSynVBScriptSyn& highlighter) const override;

private:
    QString freeName(const QString& className) const;

    IToolPackages* loader_ = nullptr;
    std::vector<std::pair<QString, void*>> packages_;
};

} // namespace kx
