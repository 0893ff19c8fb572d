#pragma once

#include "core/script/ScriptLog.h"
#include "core/script/ScriptObject.h"
#include "core/script/ScriptSettings.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kx {

class ComponentHost;
class ScriptSite;
class IBoard;
class TBoardRegistries;
class TInnerFB;

// The global script that makes the open boards and the workspace's objects
// visible to scripts: composed from the registries and run in a fresh
// engine on every reload.
class TGlobalScript {
public:
    TGlobalScript(ScriptSite& site, ComponentHost& components, TBoardRegistries& boards,
                  const TScriptSettings& settings, TScriptLog& log);

    // Composes the script and runs it in a fresh engine. While a script runs
    // the reload waits until it returns (and reports success now).
    bool Reload();
    // The reload a running script asked for, once none runs.
    void ReloadIfPending();
    // Reload when automatic reloading is on; true otherwise.
    bool ReloadIfAuto();
    // Off defers every reload to the moment it is switched on again.
    bool SetAutoReload(bool on);
    bool AutoReload() const { return autoReload_; }
    int ReloadCount() const { return reloadCount_; }
    bool ReloadPending() const { return reloadPending_; }
    const QString& Text() const { return text_; }

    // Degree mode: the boards that declare Deg_ get it set.
    void SetDegrees(bool on) { degrees_ = on; }
    bool Degrees() const { return degrees_; }

    // A workspace object under its global name (replacing one of that name).
    void RegisterScriptObject(IScriptObject& object);
    const std::vector<std::unique_ptr<TInnerObj>>& ScriptObjects() const { return objects_; }

private:
    QStringList compose();
    void declareFunctionBoard(const IBoard& board, const TInnerFB& inner, QStringList& lines) const;

    ScriptSite& site_;
    ComponentHost& components_;
    TBoardRegistries& boards_;
    const TScriptSettings& settings_;
    TScriptLog& log_;
    std::vector<std::unique_ptr<TInnerObj>> objects_;
    QString text_;
    bool autoReload_ = true;
    bool degrees_ = false;
    bool reloadPending_ = false;
    int reloadCount_ = 0;
};

} // namespace kx
