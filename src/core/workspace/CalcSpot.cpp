/*
 * Joins the workspace's variables (Vars) and expression lines (Exprs) into one calculation. It
 * parses and calculates them, turns their change notices into a recalculation that suits the calc
 * mode, keeps the lock and the active item, and creates variables for the names the expressions
 * use. Items are addressed by one signed index: negative for expression lines, 0 for the program
 * editor in program view, positive for variables. Scripts reach it through the Calc_ dispatch
 * object, which is created on demand and detached when the workspace is destroyed. A busy scope
 * wraps each calculation, and TCalcLock holds a pin lock for a scope.
 */
#include "core/workspace/CalcSpot.h"

#include "core/messages/Messages.h"
#include "core/workspace/ScopedValue.h"
#include "core/text/TextHelpers.h"
#include "databoards/BoardClassId.h"
#include "platform/TextFile.h"

#include <QFileInfo>

#ifndef KORVAX_VERSION_MAJOR
#define KORVAX_VERSION_MAJOR 0
#endif
#ifndef KORVAX_VERSION_MINOR
#define KORVAX_VERSION_MINOR 1
#endif

namespace kx {

namespace {

// An item of the workspace as scripts see it (Calc_.ActiveItem).
class TCalcItemObject : public DispatchObject {
public:
    // Each script method calls the same member of the item. Setters answer an empty Variant and
    // positions are narrowed to 32 bits. The two trailing numbers give the fewest and the most
    // arguments, so only SetMarked takes an optional second one, the position.
    explicit TCalcItemObject(ICalcItem* item)
        : DispatchObject(QStringLiteral("ICalcItem")) {
        function(
            QStringLiteral("GetName"), [item](Args&) { return Variant(item->GetName()); }, 0, 0);
        function(
            QStringLiteral("GetText"), [item](Args&) { return Variant(item->GetText()); }, 0, 0);
        function(
            QStringLiteral("GetInScript"), [item](Args&) { return Variant(item->GetInScript()); }, 0, 0);
        function(
            QStringLiteral("GetResult"), [item](Args&) { return item->GetResult(); }, 0, 0);
        function(
            QStringLiteral("SetText"), [item](Args& a) { return item->SetText(a[0].toString()), Variant(); },
            1, 1);
        function(
            QStringLiteral("UpdateValue"), [item](Args&) { return item->UpdateValue(), Variant(); }, 0, 0);
        function(
            QStringLiteral("GetSelPos"), [item](Args&) { return Variant(int32_t(item->GetSelPos())); }, 0, 0);
        function(
            QStringLiteral("SetSelPos"),
            [item](Args& a) { return item->SetSelPos(a[0].toLong()), Variant(); }, 1, 1);
        function(
            QStringLiteral("GetSelLen"), [item](Args&) { return Variant(int32_t(item->GetSelLen())); }, 0, 0);
        function(
            QStringLiteral("SetSelLen"),
            [item](Args& a) { return item->SetSelLen(a[0].toLong()), Variant(); }, 1, 1);
        function(
            QStringLiteral("GetSelText"), [item](Args&) { return Variant(item->GetSelText()); }, 0, 0);
        function(
            QStringLiteral("SetSelText"),
            [item](Args& a) { return item->SetSelText(a[0].toString()), Variant(); }, 1, 1);
        function(
            QStringLiteral("GetMarked"), [item](Args&) { return Variant(item->GetMarked()); }, 0, 0);
        function(
            QStringLiteral("SetMarked"),
            [item](Args& a) {
                item->SetMarked(a[0].toBool(), a.size() > 1 ? a[1].toLong() : 0);
                return Variant();
            },
            1, 2);
    }
};

// Calc_: the workspace's methods for scripts. It holds the workspace weakly:
// a script may keep the object after the workspace is gone, and then every
// call fails with "Object required".
class TCalcObject : public DispatchObject {
public:
    // m registers a method with an exact argument count, p a property read through a getter, and g
    // a method guarded by RefuseWhileBusy. All three throw ObjectRequired once the object is
    // detached. none adapts a member that returns nothing.
    explicit TCalcObject(TCalcSpot* spot)
        : DispatchObject(QStringLiteral("Calc_"))
        , spot_(spot) {
        auto m = [this](const char* name, int args, std::function<Variant(TCalcSpot&, Args&)> fn) {
            function(
                QString::fromLatin1(name),
                [this, fn](Args& a) {
                    if (!spot_) throw ScriptError(err::ObjectRequired);
                    return fn(*spot_, a);
                },
                args, args);
        };
        auto p = [this](const char* name, std::function<Variant(TCalcSpot&)> fn) {
            property(QString::fromLatin1(name), [this, fn]() {
                if (!spot_) throw ScriptError(err::ObjectRequired);
                return fn(*spot_);
            });
        };
        // Members that calculate, load, clear or retype the workspace: a script
        // that the workspace runs must not pull the lists from under it.
        auto g = [m](const char* name, int args, std::function<Variant(TCalcSpot&, Args&)> fn) {
            m(name, args, [name, fn](TCalcSpot& s, Args& a) {
                s.RefuseWhileBusy(name);
                return fn(s, a);
            });
        };
        auto none = [](auto f) { return [f](TCalcSpot& s, Args&) { return f(s), Variant(); }; };
        auto i32 = [](int v) { return Variant(int32_t(v)); };

        g("Init", 0, none([](TCalcSpot& s) { s.Init(); }));
        g("Evaluate", 0, [](TCalcSpot& s, Args&) { return Variant(s.Evaluate()); });
        g("EvalNext", 0, [](TCalcSpot& s, Args&) { return Variant(s.EvalNext()); });
        g("Parse", 0, none([](TCalcSpot& s) { s.Parse(); }));
        g("Analyze", 2,
          [](TCalcSpot& s, Args& a) { return Variant(s.Analyze(a[0].toBool(), a[1].toBool())); });
        // CalcViewMode and the CalcPlaceMode property both report the view mode.
        m("CalcViewMode", 0, [i32](TCalcSpot& s, Args&) { return i32(s.CalcViewMode()); });
        p("CalcPlaceMode", [i32](TCalcSpot& s) { return i32(s.CalcViewMode()); });
        p("CalcAutoMode", [i32](TCalcSpot& s) { return i32(CalcModeNumber(s.CalcAutoMode())); });
        m("SetLock", 1, [](TCalcSpot& s, Args& a) { return Variant(s.SetLock(a[0].toString())); });
        m("BlankError", 1, [](TCalcSpot& s, Args& a) { return Variant(s.BlankError(a[0].toLong())); });
        m("GetBuffer", 0, [](TCalcSpot& s, Args&) { return Variant(s.GetBuffer()); });
        m("SetBuffer", 1, [](TCalcSpot& s, Args& a) { return Variant(s.SetBuffer(a[0].toString())); });
        m("GetActive", 0, [i32](TCalcSpot& s, Args&) { return i32(s.GetActive()); });
        // The index is normalized. A negative index out of range activates the first expression
        // line, a positive one the first variable.
        m("SetActive", 1, [](TCalcSpot& s, Args& a) { return s.ActivateItem(a[0].toLong()), Variant(); });
        // The selection members act on the active item. With no active item they read 0, an empty
        // text or false, and change nothing.
        m("GetSelPos", 0, [i32](TCalcSpot& s, Args&) {
            ICalcItem* it = s.ActiveItem();
            return i32(it ? it->GetSelPos() : 0);
        });
        m("SetSelPos", 1, [](TCalcSpot& s, Args& a) {
            if (ICalcItem* it = s.ActiveItem()) it->SetSelPos(a[0].toLong());
            return Variant();
        });
        m("GetSelLen", 0, [i32](TCalcSpot& s, Args&) {
            ICalcItem* it = s.ActiveItem();
            return i32(it ? it->GetSelLen() : 0);
        });
        m("SetSelLen", 1, [](TCalcSpot& s, Args& a) {
            if (ICalcItem* it = s.ActiveItem()) it->SetSelLen(a[0].toLong());
            return Variant();
        });
        m("GetSelText", 0, [](TCalcSpot& s, Args&) {
            ICalcItem* it = s.ActiveItem();
            return Variant(it ? it->GetSelText() : QString());
        });
        m("SetSelText", 1, [](TCalcSpot& s, Args& a) {
            if (ICalcItem* it = s.ActiveItem()) it->SetSelText(a[0].toString());
            return Variant();
        });
        m("GetMarked", 0, [](TCalcSpot& s, Args&) {
            ICalcItem* it = s.ActiveItem();
            return Variant(it ? it->GetMarked() : false);
        });
        // Only the mark's on/off state passes here; the item's position argument keeps its default
        // of 0.
        m("SetMarked", 1, [](TCalcSpot& s, Args& a) {
            if (ICalcItem* it = s.ActiveItem()) it->SetMarked(a[0].toBool());
            return Variant();
        });
        m("SendString", 1, [](TCalcSpot& s, Args& a) { return s.SendString(a[0].toString()), Variant(); });
        p("LowCalcItems", [i32](TCalcSpot& s) { return i32(s.LowCalcItems()); });
        p("HighCalcItems", [i32](TCalcSpot& s) { return i32(s.HighCalcItems()); });
        m("GetCalcName", 1, [](TCalcSpot& s, Args& a) { return Variant(s.GetCalcName(a[0].toLong())); });
        m("GetCalcExpr", 1, [](TCalcSpot& s, Args& a) { return Variant(s.GetCalcExpr(a[0].toLong())); });
        m("GetCalcInScript", 1,
          [](TCalcSpot& s, Args& a) { return Variant(s.GetCalcInScript(a[0].toLong())); });
        m("GetCalcResult", 1, [](TCalcSpot& s, Args& a) { return s.GetCalcResult(a[0].toLong()); });
        m("GetCalcResultType", 1,
          [](TCalcSpot& s, Args& a) { return Variant(s.GetCalcResultType(a[0].toLong())); });
        g("SetCalcField", 2,
          [](TCalcSpot& s, Args& a) { return s.SetCalcField(a[0].toLong(), a[1].toString()), Variant(); });
        m("SetRangeValue", 2,
          [](TCalcSpot& s, Args& a) { return s.SetRangeValue(a[0].toLong(), a[1].toDouble()), Variant(); });
        g("UpdateVarValue", 1,
          [](TCalcSpot& s, Args& a) { return s.UpdateVarValue(a[0].toLong()), Variant(); });
        // Without a project store, GetXML gives an empty text and the other project members give
        // false.
        m("GetXML", 0, [](TCalcSpot& s, Args&) { return Variant(s.store ? s.store->GetXML() : QString()); });
        g("SetXML", 1,
          [](TCalcSpot& s, Args& a) { return Variant(s.store ? s.store->SetXML(a[0].toString()) : false); });
        g("OpenXML", 1,
          [](TCalcSpot& s, Args& a) { return Variant(s.store ? s.store->OpenXML(a[0].toString()) : false); });
        m("SaveXML", 1,
          [](TCalcSpot& s, Args& a) { return Variant(s.store ? s.store->SaveXML(a[0].toString()) : false); });
        g("ClearAll", 0, [](TCalcSpot& s, Args&) { return Variant(s.ClearAll()); });
        g("CloseProject", 1, [](TCalcSpot& s, Args& a) {
            return Variant(s.store ? s.store->CloseProject(a[0].toLong()) : false);
        });
        m("IsEmpty", 0, [](TCalcSpot& s, Args&) { return Variant(s.IsEmpty()); });
        m("IsChanged", 0, [](TCalcSpot& s, Args&) { return Variant(s.IsChanged()); });
        m("ProjectName", 1, [](TCalcSpot& s, Args& a) { return Variant(s.ProjectName(a[0].toBool())); });
        m("SetFilename", 1, [](TCalcSpot& s, Args& a) { return s.SetFilename(a[0].toString()), Variant(); });
        m("StackIt", 0, none([](TCalcSpot& s) { s.StackIt(); }));
        // UpdateContent, OnChangeAnything and the Frame members each require one argument, which
        // they do not use.
        g("UpdateContent", 1, none([](TCalcSpot& s) { s.UpdateContent(); }));
        g("UpdateVis", 0, none([](TCalcSpot& s) { s.UpdateVis(); }));
        m("MinHeight", 0, [i32](TCalcSpot& s, Args&) { return i32(s.MinHeight()); });
        p("Version", [i32](TCalcSpot&) { return i32(TCalcSpot::Version()); });
        // Each call wraps the item in a new dispatch object. With no active item the script gets
        // nothing.
        m("ActiveItem", 0, [](TCalcSpot& s, Args&) {
            ICalcItem* it = s.ActiveItem();
            return it ? Variant(Ref<IDispatchObject>(new TCalcItemObject(it))) : Variant::nothing();
        });
        // Event handlers: a script's call stands for a change of the workspace itself.
        g("OnChangeAnything", 1, none([](TCalcSpot& s) {
              TChangeSender sender;
              sender.source = TChangeSource::Expression;
              s.OnChangeAnything(sender);
          }));
        m("FrameEnter", 1, none([](TCalcSpot& s) { s.FrameEnter(); }));
        m("FrameExit", 1, none([](TCalcSpot& s) { s.FrameExit(); }));
        m("FrameResize", 1, none([](TCalcSpot& s) {
              if (s.onResized) s.onResized();
          }));
    }
    // Called by the workspace's destructor, because the script object may outlive the workspace.
    void detach() { spot_ = nullptr; }

private:
    TCalcSpot* spot_;
};

} // namespace

// Each new workspace gets a fresh board class id, and both timestamps are set to now. Changes in
// either list go through OnChangeAnything. A variable that asks for manual array calculation
// switches the whole workspace to Manual.
TCalcSpot::TCalcSpot(TWorkspaceEnv& env)
    : Vars(env)
    , Exprs(env)
    , env_(env) {
    project.id = NewBoardClassId();
    project.created = project.modified = QDateTime::currentDateTime();
    auto forward = [this](const TChangeSender& s) { OnChangeAnything(s); };
    Vars.onChange = forward;
    Exprs.onChange = forward;
    Vars.onManualArray = [this] { SetCalcModeAll(TCalcMode::Manual); };
}

// After detach, later script calls throw ObjectRequired instead of reaching a destroyed workspace.
TCalcSpot::~TCalcSpot() {
    if (dispatch_) static_cast<TCalcObject*>(dispatch_.get())->detach();
}

// The object is created on first use, and later calls return the same object, so one detach
// reaches every script that holds it.
Ref<IDispatchObject> TCalcSpot::ObjDispatch() {
    if (!dispatch_) dispatch_ = Ref<IDispatchObject>(new TCalcObject(this));
    return dispatch_;
}

// One member per CRLF-ended line. A trailing = marks a property, and parameters stand in
// parentheses separated by semicolons.
QString TCalcSpot::ObjMethods() const {
    return QStringLiteral(
        "CalcPlaceMode=\r\nCalcAutoMode=\r\nSetLock(PinCode)\r\nEvaluate\r\nEvalNext\r\nGetXML\r\n"
        "SetXML(txt)\r\nClearAll\r\nLowCalcItems=\r\nHighCalcItems=\r\nGetCalcName(Idx)\r\n"
        "GetCalcExpr(Idx)\r\nGetCalcInScript(Idx)\r\nGetCalcResult(Idx)\r\nGetCalcResultType(Idx)\r\n"
        "SetCalcField(Idx;Txt)\r\nSetRangeValue(Idx;value)\r\nUpdateVarValue(Idx)\r\nVersion=\r\n");
}

// Resets to the defaults: expression view, automatic mode, unlocked with no pin, and no successful
// calculation.
void TCalcSpot::Init() {
    viewMode_ = cvExpression;
    Exprs.SetProgramView(false);
    calcMode_ = TCalcMode::Automatic;
    SetLocked(false);
    pin_.clear();
    success_ = false;
    // Once: a script calling Calc_.Init must not register a second Calc_.
    if (env_.host && !registered_) {
        env_.host->RegisterScriptObject(*this);
        registered_ = true;
    }
}

// The two version numbers are joined as digits, not added. Major 0 and minor 1 give «01», that is
// 1; major 2 and minor 15 would give 215.
int TCalcSpot::Version() {
    return (QString::number(KORVAX_VERSION_MAJOR) + QString::number(KORVAX_VERSION_MINOR)).toInt();
}

void TCalcSpot::Parse() {
    Vars.ParseVars();
    Vars.ArrangeVars();
}

// Throws InvalidCall naming the Calc_ member while the workspace is busy; otherwise it returns
// without effect.
void TCalcSpot::RefuseWhileBusy(const char* method) const {
    if (!Busy()) return;
    throw ScriptError(err::InvalidCall,
                      QStringLiteral("The workspace is busy: Calc_.%1 cannot run while the workspace "
                                     "calculates or loads a project")
                          .arg(QLatin1String(method)));
}

// Scripts and commands enter here. OnChangeAnything is already inside its own busy scope, so it
// calls evaluate directly, because this check would refuse it.
bool TCalcSpot::Evaluate() {
    // A calculation never starts inside another one: it would rebuild the
    // lists the running one walks.
    if (Busy()) return false;
    BusyScope busy(*this);
    return evaluate();
}

// Sets success_ and returns it. Variables are calculated before the lines that use them. Their
// failure is counted only after the lines have run, so every line still gets a result.
bool TCalcSpot::evaluate() {
    success_ = false;
    Parse();
    if (viewMode_ == cvProgram) {
        // Results of an earlier program must not stand beside one that fails.
        if (!Vars.CalcVars(true) || !Exprs.BuildProgram()) {
            Exprs.FailAll();
            return false;
        }
        success_ = Exprs.CalcExprs(true) > csFailed;
        return success_;
    }
    // A variable that failed fails the calculation too, though the lines
    // that use it may still show a number (JScript computes with undefined).
    const bool variablesOk = Vars.CalcVars(true);
    success_ = Exprs.CalcExprs(true) > csFailed && variablesOk;
    return success_;
}

// The question mark in the first result field is the visible sign of a failed step; PushHistory
// never stores it.
void TCalcSpot::firstResultFails() {
    if (TExpr* e = Exprs.Expr(0)) e->cbResult.SetText(QStringLiteral("?"));
}

bool TCalcSpot::EvalNext() {
    if (Busy()) return false;
    BusyScope busy(*this);
    return evalNext();
}

// Steps again without reparsing: only variables in rule status are recalculated, then the
// expressions. Unlike evaluate, success here needs a numeric result (csNumeric), and any standard
// exception counts as failure.
bool TCalcSpot::evalNext() {
    const bool show = env_.opt().showChange;
    try {
        for (int i = 0; i < Vars.Count(); ++i) {
            TPmt* v = Vars.Var(i);
            if (v->Status() == vsRule && !v->CalcVar(show)) {
                firstResultFails();
                return false;
            }
        }
        if (Exprs.CalcExprs(show) == csNumeric) return true;
    } catch (const std::exception&) {
    }
    firstResultFails();
    return false;
}

// Toggles the lock with one pin. Locking takes any non-empty pin, and only the same pin unlocks.
// An empty pin changes nothing and returns whether the workspace is locked; a wrong pin returns
// false and leaves it locked. SetLock(«12») twice locks and then unlocks.
bool TCalcSpot::SetLock(const QString& pinCode) {
    if (pinCode.isEmpty()) return locked_;
    if (!locked_) {
        pin_ = pinCode;
        SetLocked(true);
        return true;
    }
    if (pinCode == pin_) {
        pin_.clear();
        SetLocked(false);
        return true;
    }
    return false;
}

// Unlike SetLock, this never locks: on an unlocked workspace it returns false instead of toggling.
bool TCalcSpot::Unlock(const QString& pinCode) {
    if (!locked_ || pinCode.isEmpty() || pinCode != pin_) return false;
    return SetLock(pinCode);
}

void TCalcSpot::SetLocked(bool on) {
    locked_ = on;
    env_.locked = on;
}

// 0 turns silent mode off and 1 turns it on; any other number only asks. Returns the host's silent
// state, or false without a host.
bool TCalcSpot::BlankError(int nr) {
    if (!env_.host) return false;
    if (nr == 0)
        env_.host->SetSilent(false);
    else if (nr == 1)
        env_.host->SetSilent(true);
    return env_.host->Silent();
}

// An index outside LowCalcItems to HighCalcItems becomes -1, 0 or 1 by its sign, and 0 outside
// program view becomes -1. If LowCalcItems is -3, then -7 becomes -1.
int TCalcSpot::normalized(int idx) const {
    if (idx < LowCalcItems() || idx > HighCalcItems()) idx = idx < 0 ? -1 : idx > 0 ? 1 : 0;
    if (idx == 0 && viewMode_ != cvProgram) idx = -1;
    return idx;
}

ICalcItem* TCalcSpot::ItemAt(int idx) const {
    if (idx < 0) return Exprs.Expr(-idx - 1);
    if (idx == 0) return viewMode_ == cvProgram ? const_cast<TExprs*>(&Exprs) : nullptr;
    return Vars.Var(idx - 1);
}

// Writes the normalized index back, so an index left out of range falls back to the first
// expression line or the first variable.
ICalcItem* TCalcSpot::ActiveItem() {
    active_ = normalized(active_);
    return ItemAt(active_);
}

// The previous item is looked up before the index changes, so its mark can be taken over. An
// active expression line also becomes the expression list's focused line.
void TCalcSpot::ActivateItem(int idx) {
    ICalcItem* previous = ItemAt(active_);
    active_ = normalized(idx);
    ICalcItem* item = ItemAt(active_);
    if (!item) return;
    if (active_ < 0) Exprs.focused = -active_ - 1;
    // While the focus is outside, the mark goes with the active item: a
    // second pilcrow left behind would take the next inserted text.
    const bool moveMark = previous && previous != item && previous->GetMarked();
    if (moveMark) previous->SetMarked(false);
    // The caret goes to the end of a field, to the start of the program.
    if (!item->GetMarked()) item->SetSelPos(active_ == 0 ? 1 : int(item->GetText().size()) + 1);
    if (moveMark) item->SetMarked(true);
}

void TCalcSpot::FrameExit() {
    if (ICalcItem* it = ActiveItem()) it->SetMarked(true);
}

void TCalcSpot::FrameEnter() {
    if (ICalcItem* it = ActiveItem()) it->SetMarked(false);
}

// The text replaces the selection. A marked item then moves its mark past the new text, so the
// next string lands after it: with the mark at 3, «ab» moves it to 5.
void TCalcSpot::SendString(const QString& text) {
    ICalcItem* it = ActiveItem();
    if (!it) return;
    it->SetSelText(text);
    it->SetSelLen(0);
    // A backspace leaves the mark where the deleted text began.
    if (it->GetMarked() && text != QStringLiteral("\b")) it->SetSelPos(it->GetSelPos() + int(text.size()));
}

// The Get members use the index as given, without normalizing, and answer an empty text or null
// when there is no item at that index.
QString TCalcSpot::GetCalcName(int idx) {
    ICalcItem* it = ItemAt(idx);
    return it ? it->GetName() : QString();
}

QString TCalcSpot::GetCalcExpr(int idx) {
    ICalcItem* it = ItemAt(idx);
    return it ? it->GetText() : QString();
}

// A line whose translation throws an EM reports its plain text instead.
QString TCalcSpot::GetCalcInScript(int idx) {
    ICalcItem* it = ItemAt(idx);
    if (!it) return QString();
    try {
        return it->GetInScript();
    } catch (const EM&) {
        return it->GetText();
    }
}

Variant TCalcSpot::GetCalcResult(int idx) {
    ICalcItem* it = ItemAt(idx);
    return it ? it->GetResult() : Variant::null();
}

// A range variable reports double whatever its current value holds; every other item reports the
// kind of its result.
QString TCalcSpot::GetCalcResultType(int idx) {
    if (idx > 0) {
        if (TPmt* v = Vars.Var(idx - 1); v && v->Status() == vsRange) return KindName(vkDouble);
    }
    return KindName(ValueKindOf(GetCalcResult(idx)));
}

void TCalcSpot::SetCalcField(int idx, const QString& text) {
    if (ICalcItem* it = ItemAt(idx)) it->SetText(text);
}

// Only range variables take a value this way; indexes of other items are ignored.
void TCalcSpot::SetRangeValue(int idx, double value) {
    TPmt* v = idx > 0 ? Vars.Var(idx - 1) : nullptr;
    if (v && v->Status() == vsRange) v->SetVarValue(Variant(value));
}

// Only variables (positive indexes) update their value.
void TCalcSpot::UpdateVarValue(int idx) {
    if (idx > 0)
        if (ICalcItem* it = ItemAt(idx)) it->UpdateValue();
}

// Returns whether the workspace was empty before. The project loses its metadata and gets a null
// id, every variable loses its protection, every field in the index range loses its text, and the
// first expression line becomes active. The final change names the first variable as its source.
bool TCalcSpot::ClearAll() {
    const bool wasEmpty = IsEmpty();
    {
        // Emptying the fields calculates nothing; one change follows at the end.
        ScopedValue loadingScope(loading, true);
        project.memo.clear();
        project.keywords.clear();
        project.author.clear();
        project.hyperlink.clear();
        project.id = QUuid();
        project.created = project.modified = QDateTime::currentDateTime();
        for (int i = 0; i < Vars.Count(); ++i)
            Vars.Var(i)->SetProtect(false);
        for (int idx = LowCalcItems(); idx <= HighCalcItems(); ++idx)
            if (ICalcItem* it = ItemAt(idx)) it->SetText(QString());
        ActivateItem(-1);
    }
    TChangeSender s;
    s.source = TChangeSource::Variable;
    s.variable = Vars.Var(0);
    OnChangeAnything(s);
    return wasEmpty;
}

// The program editor's text counts only in program view. Expression lines that hold only spaces
// count as empty.
bool TCalcSpot::IsEmpty() const {
    if (viewMode_ == cvProgram && !Exprs.GetText().isEmpty()) return false;
    for (int i = 0; i < Exprs.Count(); ++i)
        if (!Exprs.Expr(i)->GetText().trimmed().isEmpty()) return false;
    for (int i = 0; i < Vars.Count(); ++i)
        if (!Vars.Var(i)->IsEmptyVar()) return false;
    return true;
}

// Returns true when there is no saved file to compare: no file name, a missing or unreadable file,
// or no store. Otherwise the store compares the file's decoded XML with the current project's XML.
bool TCalcSpot::IsChanged() {
    const QString file = ProjectName(true);
    if (file.isEmpty() || !QFileInfo::exists(file)) return true;
    if (!store) return true;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return true;
    return !store->SameProject(textfile::decodeXml(f.readAll()), store->GetXML());
}

// completeBaseName drops the folder and only the last suffix: «sales.v2.kx» gives «sales.v2».
QString TCalcSpot::ProjectName(bool asFilename) const {
    if (asFilename) return project.fileName;
    return QFileInfo(project.fileName).completeBaseName();
}

void TCalcSpot::SetFilename(const QString& fileName) {
    project.fileName = fileName;
    if (onFileNameChanged) onFileNameChanged();
}

// Puts the current texts of the expression lines and of the variable values on their history
// lists.
void TCalcSpot::StackIt() {
    Exprs.PushHistories();
    for (int i = 0; i < Vars.Count(); ++i)
        Vars.Var(i)->cbValue.PushHistory();
}

// Reparses the variables without arranging them, unlike Parse.
void TCalcSpot::UpdateContent() {
    Vars.ParseVars();
}

void TCalcSpot::UpdateVis() {
    Parse();
}

// Three expression lines and two variable rows give 3 × 26 + 2 × 37 + 4 = 156; program view adds
// 100, giving 256.
int TCalcSpot::MinHeight() const {
    // Scripts ask for it in the nominal pixels of the original layout.
    constexpr int LineHeight = 26;
    constexpr int RowHeight = 37;
    constexpr int ProgramMinHeight = 100;
    int h = Exprs.Count() * LineHeight + Vars.Rows() * RowHeight + 4;
    if (viewMode_ == cvProgram) h += ProgramMinHeight;
    return h;
}

// The mode is clamped to 0–2. viewMode_ is set before ActivateItem, because normalized keeps index
// 0 only in program view. A changed mode activates the program editor in program view and the
// first expression line otherwise. The reduced view forces explicit expressions and clears the
// variables. An automatic, unlocked workspace then recalculates.
void TCalcSpot::SetViewMode(int mode) {
    mode = std::clamp(mode, 0, 2);
    const bool changed = mode != viewMode_;
    viewMode_ = mode;
    Exprs.SetProgramView(mode == cvProgram);
    if (mode == cvReduced) Exprs.SetExprMode(emExplicit);
    if (changed) ActivateItem(mode == cvProgram ? 0 : -1);
    if (mode == cvReduced) Vars.ClearVars();
    if (env_.host) env_.host->SetProgramMode(mode == cvProgram);
    UpdateVis();
    if (calcMode_ == TCalcMode::Automatic && !locked_) Evaluate();
}

// While deferring_ is set, each OnChangeAnything from the two lists only sets a flag. Afterwards,
// if either list asked, one change with no variable named runs.
void TCalcSpot::SetCalcModeAll(TCalcMode mode) {
    calcMode_ = mode;
    // The expressions and the variables both ask for a recalculation; one is enough.
    deferred_ = false;
    deferring_ = true;
    Exprs.SetCalcMode(calcMode_);
    Vars.SetCalcMode(calcMode_);
    deferring_ = false;
    if (deferred_) {
        TChangeSender s;
        s.source = TChangeSource::Variable;
        OnChangeAnything(s);
    }
}

// Change notices from the lists, the program editor and the boards arrive here. Nothing runs while
// busy, locked, without options, or inside another change. evaluate is called rather than
// Evaluate, because this busy scope would make Evaluate refuse. In Manual mode a variable change
// only reparses.
void TCalcSpot::OnChangeAnything(const TChangeSender& sender) {
    if (deferring_) {
        deferred_ = true;
        return;
    }
    if (Busy() || locked_ || !env_.options || inChange_) return;
    BusyScope busy(*this);
    ScopedValue inChange(inChange_, true);
    // A calculation that follows typing reports the program's errors in its
    // hint: a dialog would take the next keys the user types.
    ScopedValue errorsToHint(Exprs.programErrorsToHint, true);
    switch (sender.source) {
    case TChangeSource::VarGrid:
        break; // only the layout follows
    case TChangeSource::Variable:
        Parse();
        // In semi-automatic mode only the variables are calculated: when the changed variable says
        // it is evaluated in that mode, or, with no variable named, when the option says so.
        // Automatic mode calculates everything.
        if (calcMode_ == TCalcMode::Semiauto &&
            (sender.variable ? sender.variable->EvaluatedInMode() : env_.opt().calcVarInSemi))
            Vars.CalcVars(true);
        else if (calcMode_ == TCalcMode::Automatic)
            evaluate();
        break;
    case TChangeSource::ProgramEditor:
    case TChangeSource::Expression:
        if (calcMode_ == TCalcMode::Automatic) evaluate();
        break;
    // In semi-automatic mode a board change calculates only the variables, and only when the
    // option allows. Automatic mode skips the calculation when any result field, trimmed and
    // ignoring case, names that board.
    case TChangeSource::DataBoard: {
        if (calcMode_ == TCalcMode::Semiauto && env_.opt().calcVarInSemi) {
            Vars.CalcVars(true);
        } else if (calcMode_ == TCalcMode::Automatic) {
            // A board that receives a block result would otherwise recalculate in a loop.
            bool receiving = false;
            for (int i = 0; i < Exprs.Count(); ++i)
                receiving = receiving || Exprs.Expr(i)->cbResult.PlainText().trimmed().compare(
                                             sender.boardName, Qt::CaseInsensitive) == 0;
            if (!receiving) evaluate();
        }
        break;
    }
    }
}

// Returns true when every name the lines use was already a variable. Returns false when it created
// variables, when the workspace is busy, in program view, without a host, or on error. Errors
// arrive as EM and are shown only when showErrors is set.
bool TCalcSpot::Analyze(bool fillIn, bool showErrors) {
    if (Busy()) return false;
    IScriptHostPort* host = env_.host;
    bool result = true;
    std::vector<TPmt*> created;
    try {
        if (viewMode_ == cvProgram) throw EM(QStringLiteral("Cannot use Analize in program mode"));
        if (!host) return false;
        // Parameter hints are rebuilt from scratch on each run.
        for (int i = 0; i < Vars.Count(); ++i)
            Vars.Var(i)->DropParamInfo();
        Vars.ParseVars();
        for (int line = 0; line < Exprs.Count(); ++line) {
            TExpr* e = Exprs.Expr(line);
            if (!e) {
                DevMsg(QStringLiteral("Error in Analyze"));
                continue;
            }
            const QString text = host->TranslateFunctions(e->GetText());
            if (fillIn) {
                const std::vector<TScriptToken> tokens = host->TokenizeScript(text);
                TPmt* firstNew = nullptr;
                // Each unknown name that is not a call, an object or a member gets a variable: the
                // first empty, unprotected one, or else a new one. The lists are renumbered and
                // reparsed after each name, before the next token is checked.
                for (size_t j = 0; j < tokens.size(); ++j) {
                    const TScriptToken& t = tokens[j];
                    if (t.Kind != tkIdentifier || !IsIdentifier(t.Text) || Vars.IndexOfVar(t.Text) >= 0)
                        continue;
                    if (j + 1 < tokens.size() && tokens[j + 1].Text == QStringLiteral("(")) continue;
                    // A name before "." is an object (JScript's Math, a script's own
                    // object) and one after it a member: neither is a number the user
                    // still has to give.
                    if (j + 1 < tokens.size() && tokens[j + 1].Text == QStringLiteral(".")) continue;
                    if (j > 0 && tokens[j - 1].Text == QStringLiteral(".")) continue;
                    TPmt* slot = nullptr;
                    for (int k = 0; k < Vars.Count() && !slot; ++k)
                        if (Vars.Var(k)->IsEmptyVar() && !Vars.Var(k)->Protected()) slot = Vars.Var(k);
                    if (!slot) slot = Vars.AddVar(QString(), QString());
                    slot->eName.SetText(t.Text);
                    slot->ValidateName();
                    created.push_back(slot);
                    if (!firstNew) firstNew = slot;
                    result = false;
                    Vars.Renumber();
                    UpdateContent();
                }
                // Variable k is item k + 1, so this activates the first new variable.
                if (firstNew) ActivateItem(Vars.IndexOf(firstNew) + 1);
            }
            // Second pass over the same line. Each call of a function or a tool board method gives
            // its parameter hints to the variables passed as whole arguments.
            const std::vector<TScriptToken> tokens = host->TokenizeScript(text);
            const int n = int(tokens.size());
            for (int j = 0; j + 1 < n; ++j) {
                const TScriptToken& t = tokens[size_t(j)];
                if (tokens[size_t(j + 1)].Text != QStringLiteral("(")) continue;
                std::vector<TParamInfo> params;
                bool isCall = false;
                // The call ends at the first ) after its opening one; a call with no ) at all
                // throws.
                auto closing = [&]() {
                    for (int k = j + 2; k < n; ++k)
                        if (tokens[size_t(k)].Text == QStringLiteral(")")) return k;
                    throw EM(QStringLiteral("No closing bracket"));
                };
                int close = -1;
                if (t.Kind == tkFunction) {
                    close = closing();
                    if (!host->FunctionParams(t.Text, params))
                        throw EM(QStringLiteral("No function found: ") + t.Text);
                    isCall = true;
                } else if (t.Kind == tkClass && j >= 2 &&
                           (tokens[size_t(j - 1)].Text == QStringLiteral(".") ||
                            tokens[size_t(j - 2)].Kind == tkClass)) {
                    const QString tool = tokens[size_t(j - 2)].Text;
                    if (!host->IsToolBoard(tool)) return result;
                    close = closing();
                    if (!host->ToolMethodParams(tool, t.Text, params))
                        throw EM(QStringLiteral("No method found: ") + t.Text);
                    isCall = true;
                }
                if (!isCall) continue;
                // "(" and ")" count as ","; a lone variable name between two of them is an argument.
                auto isComma = [&](int k) {
                    const QString& s = tokens[size_t(k)].Text;
                    return k == j + 1 || k == close || s == QStringLiteral(",");
                };
                // depth counts nested parentheses. Only top-level commas advance arg, and the walk
                // stops once arg passes the last parameter. In f(a+b, c) only c qualifies, as the
                // second argument, because a is followed by +.
                int depth = 0;
                int arg = 0;
                for (int k = j + 2; k < close; ++k) {
                    const QString& s = tokens[size_t(k)].Text;
                    if (s == QStringLiteral("("))
                        ++depth;
                    else if (s == QStringLiteral(")"))
                        --depth;
                    else if (s == QStringLiteral(",") && depth == 0) {
                        ++arg;
                        if (arg >= int(params.size())) break;
                        continue;
                    }
                    if (depth != 0 || tokens[size_t(k)].Kind != tkVars) continue;
                    if (!isComma(k - 1) || !isComma(k + 1)) continue;
                    if (arg >= int(params.size())) break;
                    const int vi = Vars.IndexOfVar(tokens[size_t(k)].Text);
                    TPmt* v = Vars.Var(vi);
                    if (!v) continue;
                    const TParamInfo& info = params[size_t(arg)];
                    if (!info.present()) continue;
                    v->SetParamInfo(info);
                    // Defaults fill in only variables this run created, with units in brackets:
                    // 9.81 with m/s2 gives «9.81 [m/s2]».
                    const bool isNew = std::find(created.begin(), created.end(), v) != created.end();
                    if (isNew && env_.opt().fillDefaults && !info.defValue.isEmpty()) {
                        QString value = info.defValue;
                        if (!info.defUnits.isEmpty())
                            value += QStringLiteral(" [") + info.defUnits + QLatin1Char(']');
                        v->cbValue.SetText(value);
                    }
                    v->Reparse();
                }
            }
        }
        if (fillIn) {
            // SetViewMode clears the variables in the reduced view. So once any variable holds
            // something, the workspace returns to expression view, through the callback when one
            // is set.
            if (viewMode_ == cvReduced) {
                bool any = false;
                for (int i = 0; i < Vars.Count(); ++i)
                    any = any || !Vars.Var(i)->IsEmptyVar();
                if (any) {
                    if (onExpressionView)
                        onExpressionView();
                    else
                        SetViewMode(cvExpression);
                }
            }
            Vars.ArrangeVars();
        }
    } catch (const EM& e) {
        if (showErrors) ShowMsg(e.message());
        return false;
    }
    return result;
}

// Holds a pin lock for its scope. The destructor unlocks only if the constructor's SetLock
// succeeded, so a workspace locked under another pin stays as it was.
TCalcLock::TCalcLock(TCalcSpot& spot, QString pin)
    : spot_(spot)
    , pin_(std::move(pin))
    , held_(spot.SetLock(pin_)) {}

TCalcLock::~TCalcLock() {
    if (held_) spot_.Unlock(pin_);
}

} // namespace kx
