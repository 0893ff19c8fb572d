#pragma once
// The calculator workspace: the variables above the expressions, the view
// and calculation modes, the lock, the active item, the analysis that creates
// the variables an expression needs, and the script object Calc_.

#include "core/workspace/expressions/Expressions.h"
#include "core/workspace/variables/Variables.h"

#include <QDateTime>
#include <QUuid>

namespace kx {

enum TCalcViewMode : uint8_t { cvExpression = 0, cvReduced = 1, cvProgram = 2 };

// Reading and writing projects (the project file's code answers this). A
// failure is thrown as an EM (its message, its reason), never shown here: the
// caller at the user's edge shows it; a script sees it as its own error.
class IProjectStore {
public:
    virtual ~IProjectStore() = default;
    virtual QString GetXML() = 0;
    // Loads a project text; true when loaded. A text that cannot be read
    // throws and leaves the workspace as it was.
    virtual bool SetXML(const QString& text) = 0;
    // Opens a project file (a missing file: a new project); true when open.
    virtual bool OpenXML(const QString& fileName) = 0;
    // False when there is nothing to save (an empty project without a name);
    // throws when the file cannot be written.
    virtual bool SaveXML(const QString& fileName) = 0;
    // Saves as the save rule says, then clears the workspace. A save that
    // fails throws before anything is cleared.
    virtual bool CloseProject(int changed) = 0;
    // Whether two project texts are the same project.
    virtual bool SameProject(const QString& a, const QString& b) = 0;
};

struct TProjectProperties {
    QString fileName, memo, keywords, author, hyperlink;
    QUuid id;
    QDateTime created, modified;
};

class TCalcSpot : public IScriptObject {
public:
    explicit TCalcSpot(TWorkspaceEnv& env);
    ~TCalcSpot() override;
    TCalcSpot(const TCalcSpot&) = delete;
    TCalcSpot& operator=(const TCalcSpot&) = delete;

    TVars Vars;
    TExprs Exprs;
    TProjectProperties project;
    IProjectStore* store = nullptr;

    // Calc_'s methods.
    void Init();
    bool Evaluate();
    bool EvalNext();
    void Parse();
    bool Analyze(bool fillIn, bool showErrors);
    int CalcViewMode() const { return viewMode_; }
    TCalcMode CalcAutoMode() const { return calcMode_; }
    bool SetLock(const QString& pinCode);
    // Releases the lock when `pinCode` holds it, and never takes it: a
    // release repeated by mistake cannot toggle the workspace locked again.
    bool Unlock(const QString& pinCode);
    bool BlankError(int nr);
    QString GetBuffer() const { return buffer_; }
    bool SetBuffer(const QString& text) {
        buffer_ = text;
        return true;
    }
    int GetActive() const { return active_; }
    void SendString(const QString& text);
    int LowCalcItems() const { return -Exprs.Count(); }
    int HighCalcItems() const { return Vars.Count(); }
    QString GetCalcName(int idx);
    QString GetCalcExpr(int idx);
    QString GetCalcInScript(int idx);
    Variant GetCalcResult(int idx);
    QString GetCalcResultType(int idx);
    void SetCalcField(int idx, const QString& text);
    void SetRangeValue(int idx, double value);
    void UpdateVarValue(int idx);
    bool ClearAll();
    bool IsEmpty() const;
    bool IsChanged();
    QString ProjectName(bool asFilename) const;
    void SetFilename(const QString& fileName);
    void StackIt();
    void UpdateContent();
    void UpdateVis();
    int MinHeight() const;
    static int Version();
    ICalcItem* ActiveItem();
    void OnChangeAnything(const TChangeSender& sender);
    // The keyboard focus comes back into the workspace (unmarks) or leaves it (marks).
    void FrameEnter();
    void FrameExit();

    // For the main window and others.
    void SetViewMode(int mode);
    void SetCalcModeAll(TCalcMode mode);
    void SetLocked(bool on);
    bool Locked() const { return locked_; }
    void ActivateItem(int idx);
    ICalcItem* ItemAt(int idx) const;
    bool Success() const { return success_; }
    bool loading = false;
    // True while the workspace calculates or loads a project. The scripts it
    // runs then may not start another calculation, nor load, clear or retype
    // the lists it is walking.
    bool Busy() const { return busy_ > 0 || loading; }
    // Raises the script error that refuses Calc_.`method` while busy.
    void RefuseWhileBusy(const char* method) const;

    // Main-window callbacks.
    std::function<void()> onFileNameChanged;
    std::function<void()> onResized;
    // Asked by Analyze to leave the Reduced view; without it the workspace switches itself.
    std::function<void()> onExpressionView;

    // IScriptObject
    QString ObjName() const override { return QStringLiteral("Calc_"); }
    Ref<IDispatchObject> ObjDispatch() override;
    QString ObjMethods() const override;
    QString ObjDescription() const override {
        return QStringLiteral("Internal pressentation of the expr. calculator");
    }

private:
    // Marks the workspace busy for as long as it lives.
    class BusyScope {
    public:
        explicit BusyScope(TCalcSpot& spot)
            : spot_(spot) {
            ++spot_.busy_;
        }
        ~BusyScope() { --spot_.busy_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        TCalcSpot& spot_;
    };

    int normalized(int idx) const;
    void firstResultFails();
    bool evaluate();
    bool evalNext();

    TWorkspaceEnv& env_;
    int viewMode_ = cvExpression;
    TCalcMode calcMode_ = TCalcMode::Automatic;
    bool locked_ = false;
    QString pin_;
    bool success_ = false;
    int active_ = -1;
    QString buffer_;
    bool inChange_ = false;
    int busy_ = 0;
    bool registered_ = false;
    bool deferring_ = false, deferred_ = false;
    Ref<IDispatchObject> dispatch_;
};

// Holds the workspace's lock for a module's run and gives it back however the
// run ends, so an error cannot leave the workspace locked.
class TCalcLock {
public:
    TCalcLock(TCalcSpot& spot, QString pin);
    ~TCalcLock();
    TCalcLock(const TCalcLock&) = delete;
    TCalcLock& operator=(const TCalcLock&) = delete;
    // False when the workspace was already locked by someone else.
    bool Held() const { return held_; }

private:
    TCalcSpot& spot_;
    QString pin_;
    bool held_;
};

} // namespace kx
