#pragma once
// The workspace's variables: one variable (TPmt) with its name, value text,
// parsed state and current value, and the grid of variables (TVars) that
// keeps one free row and assigns all of them in the script engine.

#include "core/values/CalcMode.h"
#include "core/values/Range.h"
#include "core/values/ValueKind.h"
#include "core/workspace/CalcItem.h"
#include "core/workspace/WorkspaceEnv.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kx {

enum TVarStatus : uint8_t { vsEmpty, vsValue, vsRange, vsRule, vsBlock, vsString, vsText };
enum TNameType : uint8_t { ntEmpty, ntValid, ntBlock, ntWrong };
// How a variable's name is coloured: black, maroon for a user data board, red when wrong or repeated.
enum class TNameColour : uint8_t { Normal, Block, Wrong };

QString StatusText(TVarStatus status);
QString NameTypeText(TNameType type);

// Drops what cannot be typed into a name: the first character must be a
// letter; later ones letters, digits, "_" and one ".".
QString FilterNameTyping(const QString& text);

// The unit word at a 0-based cursor position inside the final units brackets
// of a value text («2.5 [kg*m]»): letters and the characters ° and Å, at
// most 5 each way. Empty (length 0) when the cursor is not inside them.
struct TTextSpan {
    int start = 0;
    int length = 0;
};
TTextSpan UnitWordAt(const QString& text, int cursor);

// A variable's identity for as long as the program runs: never given to
// another variable, so a freed variable's id cannot be mistaken for a new one's.
using TVarId = std::uint64_t;

// TPmt: one variable of the workspace.
class TPmt : public ICalcItem {
public:
    TPmt(TWorkspaceEnv& env, TVarId id);

    TVarId Id() const { return id_; }
    // The name of its frame, "Pmt" and its id.
    const QString& FrameName() const { return frameName_; }

    // The fields. Edits through these setters behave as typing: the name is
    // re-validated or the value re-parsed by the workspace through the change callback.
    TTextField eName;
    TSComboBox cbValue;
    QString Name() const { return eName.PlainText().trimmed(); }
    void SetName(const QString& name);
    void SetValue(const QString& text);

    void ClearVar();
    void ParseValue(const QString& text);
    QString ValueText() const;
    void Reparse();
    bool CalcVar(bool show);
    bool ReadBack(bool show);
    bool IsEmptyVar() const;
    bool IsEvaluated() const;
    // The mode evaluates variables: automatic, or semiautomatic with "CalcVarInSemi".
    bool EvaluatedInMode() const;
    void SetVarValue(const Variant& x);
    // A module's trial value for a plain number: the script sees x at once,
    // while the field, its value and the project stay as typed (assigning the
    // typed value again ends the trial).
    void AssignTrialValue(double x);
    void SetUnits(const QString& units);
    void SetProtect(bool on);
    void SetRequiredType(TValueKind kind);
    QString VarReport() const;
    // The mouse wheel over a range's result panel: +1 up, −1 down. True when
    // the value moved (it never leaves the range).
    bool WheelStep(int direction);
    // The result panel's state from the status and value.
    void UpdateResult();
    void ValidateName();
    void SetCalcMode(TCalcMode mode);
    void SetParamInfo(const TParamInfo& info) { param_ = info; }
    // A project restores the description's name from the variable's name.
    void SetParamName(const QString& name) { param_.name = name.left(MaxParamName); }
    static constexpr int MaxParamName = 8;
    void DropParamInfo() {
        param_ = {};
        requiredType_ = vkVoid;
    }
    // The default value menu item: sets the description's default.
    bool ApplyDefaultValue();
    bool ApplyDefaultUnits();
    // The units menu: "Default Value" needs a numeric default, "Default
    // Units" default units.
    bool DefaultValueEnabled() const;
    QString DefaultValueHint() const;
    bool DefaultUnitsEnabled() const;
    // The units a selected unit converts to (at most 21, without itself).
    QStringList UnitConversions(const QString& selectedUnit) const;
    // A number with units only: the selected unit in the units text becomes
    // `target` and the value is converted with it. False when refused.
    bool ConvertToUnit(const QString& selectedUnit, const QString& target);
    // Why the units converter cannot open on this variable; empty when it can.
    QString UnitsConverterRefusal() const;
    // The text the units converter opens with.
    QString UnitsConverterText() const;
    // Opening the units converter: the refusal, or else empty after counting
    // the use; `text` receives what the converter opens with.
    QString OpenUnitsConverter(QString& text) const;
    // The converter's confirmed answer replaces the value text.
    void ApplyConverterAnswer(const QString& answer) { SetValue(answer); }

    TVarStatus Status() const { return status_; }
    TNameType NameType() const { return nameType_; }
    const Variant& Value() const { return value_; }
    const TRangeSpec& Range() const { return range_; }
    const QString& RawText() const { return rawText_; }
    const QString& Units() const { return units_; }
    const QString& ScriptText() const { return scriptText_; }
    TValueKind RequiredType() const { return requiredType_; }
    const TParamInfo& ParamInfo() const { return param_; }
    bool Protected() const { return protected_; }
    bool Busy() const { return busy_; }
    TCalcMode CalcMode() const { return calcMode_; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // Type indicator: shown for required types from double on; green when the kind fits.
    bool TypeIndicatorVisible() const;
    bool TypeIndicatorOk() const { return typeOk_; }
    QString TypeIndicatorText() const;
    // Result panel.
    bool ResultVisible() const { return resultVisible_; }
    const QString& ResultText() const { return resultText_; }
    // A name equal to an earlier variable's (set by the grid).
    bool duplicateName = false;
    TNameColour NameColour() const;
    // The frame's splitter warns (orange) when the name is neither empty nor valid.
    bool NameWarns() const { return nameType_ == ntWrong; }
    // The result panel shows "?" in red: an expression that gave nothing usable.
    bool ResultIsError() const { return status_ == vsText; }
    // The last error redirected while this variable was evaluated.
    const QString& LastError() const { return lastError_; }
    QString nameHint;

    ChangeCallback onChange;

    // ICalcItem
    QString GetName() const override { return Name(); }
    QString GetText() const override { return cbValue.PlainText(); }
    QString GetInScript() override;
    Variant GetResult() const override { return value_; }
    void SetText(const QString& text) override;
    void UpdateValue() override { ReadBack(true); }
    int GetSelPos() const override;
    void SetSelPos(int pos) override;
    int GetSelLen() const override;
    void SetSelLen(int len) override;
    QString GetSelText() const override;
    void SetSelText(const QString& text) override;
    bool GetMarked() const override { return cbValue.Marked(); }
    void SetMarked(bool on, int pos = 0) override;
    // Selection operations go to the name field while it has the focus.
    bool nameFocused = false;

private:
    void checkType(TValueKind kind);
    void changed();
    void redirected(const QString& description);
    QString formatNumber(double x) const;

    TWorkspaceEnv& env_;
    TVarId id_;
    QString frameName_;
    QString rawText_, units_, scriptText_;
    Variant value_ = Variant::null();
    TRangeSpec range_;
    TVarStatus status_ = vsEmpty;
    TNameType nameType_ = ntEmpty;
    TValueKind requiredType_ = vkVoid;
    TParamInfo param_;
    bool protected_ = false;
    bool busy_ = false;
    TCalcMode calcMode_ = TCalcMode::Automatic;
    int tag_ = 0;
    bool typeOk_ = false;
    bool resultVisible_ = false;
    QString resultText_;
    QString lastError_;
    QString translateError_; // why the value's functions could not be named
};

// How many piles the grid on screen has room for: `automatic` in automatic
// piles, at most `most` for a chosen number. Zero: not known, no limit.
struct TPileRoom {
    int automatic = 0;
    int most = 0;
};

// TVars: the grid of variables, counted in piles and rows.
class TVars {
public:
    explicit TVars(TWorkspaceEnv& env);

    // Called with a variable that leaves the list, before it is freed.
    using RemovalListener = std::function<void(const TPmt&)>;
    // The listener is called while the returned handle lives; either may
    // outlive the other.
    [[nodiscard]] std::shared_ptr<RemovalListener> ListenForRemoval(RemovalListener listener);

    int Count() const { return int(vars_.size()); }
    TPmt* Var(int index) const;
    TPmt* AddVar(const QString& name, const QString& value);
    bool DeleteVar(int index);
    bool ClearVars();
    int IndexOfVar(const QString& name) const;
    int IndexOf(const TPmt* var) const;
    void ParseVars();
    bool CalcVars(bool show);
    void SetCalcMode(TCalcMode mode);
    TCalcMode CalcMode() const { return calcMode_; }

    // Keeps exactly one free row; counts rows and piles (the widget places them).
    void ArrangeVars();
    void SetPiles(int piles);
    void SetAutoPiles(bool on);
    // The room the grid on screen gives (its widget measures it).
    void SetRoom(TPileRoom room) { room_ = room; }
    int Piles() const { return piles_; }
    int ChosenPiles() const { return chosenPiles_; }
    bool AutoPiles() const { return autoPiles_; }
    int Rows() const;
    int PileOf(int index) const { return index % piles_; }
    int RowOf(int index) const { return index / piles_; }
    bool NonEqualPiles() const { return Count() % piles_ != 0; }
    void Renumber();
    // Frees the variables whose deletion waited until they were no longer busy.
    void FreePending();

    const QStringList& AssignedNames() const { return assigned_; }
    bool LastResult() const { return lastResult_; }

    ChangeCallback onChange;
    // Asks the main window to switch to manual mode (a block in automatic mode with "ManualArray").
    std::function<void()> onManualArray;

private:
    int effectivePiles() const;
    // Gives the variable at `index` its number (its tag, 1-based).
    void numberAt(int index);
    void notifyRemoval(const TPmt& var);

    TWorkspaceEnv& env_;
    std::vector<std::unique_ptr<TPmt>> vars_;
    std::vector<std::unique_ptr<TPmt>> pending_;
    std::vector<std::weak_ptr<RemovalListener>> removalListeners_;
    TVarId nextId_ = 0;
    int piles_ = 2;
    int chosenPiles_ = 2;
    int lastArrangedPiles_ = 2;
    bool autoPiles_ = true;
    TPileRoom room_;
    TCalcMode calcMode_ = TCalcMode::Automatic;
    QStringList assigned_;
    bool lastResult_ = true;
};

} // namespace kx
