#pragma once
// What the board managers need of a board, and the in-memory form of a
// function board that its component file is read into. The boards themselves
// (frames with buttons, grids, tools) implement IBoard.

#include "core/values/ScriptLanguage.h"
#include "core/values/ValueKind.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kx {

class TBrdManager;

// One parameter of a board function. Texts are cut to their widths when set
// through SetTexts().
struct TFnParam {
    static constexpr int NameWidth = 8, DefaultWidth = 12, UnitsWidth = 12, RemarkWidth = 80;
    QString ParName;
    QString ParDefault;
    QString ParUnits;
    uint8_t ParType = vkVariant;
    QString ParRemark;

    void SetTexts(const QString& name, const QString& dft, const QString& units, const QString& remark);
};

// One function slot of a function board.
struct tFn {
    QString FnName;
    QString Units;
    uint8_t ResultType = vkUnknown;
    std::vector<TFnParam> Params;
    bool Defined = false;
    // Another open board has a function of this name (or the name is a
    // built-in function): it must be called as Board.Function.
    bool FullSyntax = false;
    QString Code;
    QString FnHyperlink;
    QString FnHelp;
};

// A function board attached to another as an object.
struct TAttachedBoard {
    QString Id;
    QString ProgId;
    QString ClassId; // "{...}"; empty for none
};

// A function board's content: twenty slots and what the component declares.
class TInnerFB {
public:
    static constexpr int SlotCount = 20;

    // Slot n, 1-based.
    tFn& Fn(int n) { return slots_.at(size_t(n - 1)); }
    const tFn& Fn(int n) const { return slots_.at(size_t(n - 1)); }
    bool AnyDefined() const;

    QString BoardName;
    ScriptLanguage Language = ScriptLanguage::Unknown; // not known yet
    QString PrivateMethods;
    bool DegreeSupport = false;
    bool ErrorReport = true;
    bool Debugging = true;
    std::vector<TAttachedBoard> Attached;

private:
    std::array<tFn, SlotCount> slots_;
};

// A tool board's plug-in object (the board's class from its package).
class IToolPlugin {
public:
    using EvalFn = std::function<bool(const QString& expr, Variant& value)>;
    using ExecFn = std::function<bool(const QString& text)>;
    virtual ~IToolPlugin() = default;
    virtual Ref<IDispatchObject> Dispatch() = 0;
    virtual QStringList MethodNames() const = 0;
    // Called once the board is registered: the manager, the two script entry
    // points, and the board's file.
    virtual void Init(TBrdManager& manager, EvalFn eval, ExecFn exec, const QString& fileName) = 0;
};

// A board as the managers see it. Function boards have a shared TInnerFB,
// data boards a dispatch object, tool boards a package, a class name and,
// once registered, a plug-in.
class IBoard {
public:
    virtual ~IBoard() = default;

    virtual QString BoardName() const = 0;
    virtual void SetBoardName(const QString& name) = 0;
    virtual QString GroupName() const = 0;
    // The board's group took another name (the managers re-key it).
    virtual void SetGroupName(const QString& name) = 0;
    virtual BoardKind Kind() const = 0;
    virtual QString FileName() const = 0;
    virtual void SetFileName(const QString& name) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool on) = 0;
    // Redraws what depends on the content (the buttons' duplicated marks).
    virtual void Refresh() {}

    // Function boards.
    virtual std::shared_ptr<TInnerFB> Inner() const { return nullptr; }
    virtual void SetInner(std::shared_ptr<TInnerFB> inner) { (void)inner; }
    // The board's class id, "{...}", from its component file's registration.
    virtual QString ClassId() const { return {}; }
    // Reads the component file into a new inner content (and the board's
    // description); false when there is nothing to read; raises EM with the
    // reason when the file cannot be read.
    virtual bool ReadContent() { return true; }

    // Data boards.
    virtual Ref<IDispatchObject> Dispatch() { return {}; }
    virtual void SetLoading(bool on) { (void)on; }

    // Tool boards.
    virtual QString PackageFile() const { return {}; }
    virtual QString PluginClassName() const { return {}; }
    virtual std::shared_ptr<IToolPlugin> Plugin() const { return nullptr; }
    virtual void SetPlugin(std::shared_ptr<IToolPlugin> plugin) { (void)plugin; }

    // Set by the board manager when the board is opened.
    std::function<void(IBoard&)> OnBoardChanged; // the main window's handler for a changed board
    std::function<void()> OnUpdateContent;       // the workspace's UpdateContent
    std::function<void(IBoard&)> OnClose;
    std::function<void(IBoard&)> OnEdited; // a function board edited and saved
};

} // namespace kx
