#pragma once
// The workspace's expressions: one expression line (TExpr) with its field,
// result field and result, and the set of lines with the program editor
// (TExprs), its modes, the program and the summary of a calculation.

#include "core/values/CalcMode.h"
#include "core/values/ValueKind.h"
#include "core/workspace/CalcItem.h"
#include "core/workspace/WorkspaceEnv.h"

#include <memory>
#include <vector>

namespace kx {

// What a calculation of all lines gave: nothing to calculate, a failure, all
// numeric, numbers and strings, numbers and blocks.
enum TCalcSummary : uint8_t { csEmpty = 0, csFailed = 1, csNumeric = 3, csStrings = 5, csBlocks = 6 };

enum TExprMode : uint8_t { emExplicit = 0, emParametric = 1, emEquations = 2 };

class TExpr : public ICalcItem {
public:
    TExpr(TWorkspaceEnv& env, QString frameName);

    const QString& FrameName() const { return frameName_; }
    TSComboBox cbExpr;
    TSComboBox cbResult;

    // The name label («X_», «F1_») and whether it shows.
    void SetLineName(const QString& name) { name_ = name; }
    bool nameShown = false;
    bool programView = false;
    bool resultFocused = false;
    int tag = 0;

    // Typing into the expression field.
    void SetExprText(const QString& text);
    // Enter in the expression field; true when the main window is to calculate.
    bool EnterPressed();
    void CalcExpr(bool show);
    // The calculation failed before this line was reached: "?" and no result.
    void Fail();
    void SetCalcMode(TCalcMode mode);
    TCalcMode CalcMode() const { return calcMode_; }
    bool Valid() const { return valid_; }
    TValueKind Kind() const { return kind_; }
    const Variant& Result() const { return result_; }
    // Why the last calculation of this line failed, when its error went to the line.
    const QString& LastError() const { return lastError_; }
    // Wide layout: result beside the expression when the width holds two nominal widths.
    static bool WideLayout(int width) { return (width + 137) / 274 >= 2; }

    ChangeCallback onChange;

    // ICalcItem
    QString GetName() const override { return name_; }
    QString GetText() const override { return cbExpr.PlainText(); }
    QString GetInScript() override;
    Variant GetResult() const override { return valid_ ? result_ : Variant::null(); }
    void SetText(const QString& text) override;
    void UpdateValue() override {}
    int GetSelPos() const override;
    void SetSelPos(int pos) override;
    int GetSelLen() const override;
    void SetSelLen(int len) override;
    QString GetSelText() const override;
    void SetSelText(const QString& text) override;
    bool GetMarked() const override { return cbExpr.Marked(); }
    void SetMarked(bool on, int pos = 0) override;

private:
    void changed();

    TWorkspaceEnv& env_;
    QString frameName_;
    QString name_;
    // The last translation, reused while the workspace is locked: a module's
    // steps evaluate the same text thousands of times and no board can open
    // or close meanwhile.
    QString translatedText_, translatedScript_;
    Variant result_ = Variant::null();
    QString lastError_;
    TValueKind kind_ = vkVoid;
    bool valid_ = false;
    TCalcMode calcMode_ = TCalcMode::Automatic;
};

class TExprs : public ICalcItem {
public:
    static constexpr int MinEquations = 2;
    static constexpr int MaxEquations = 6;

    explicit TExprs(TWorkspaceEnv& env);

    int Count() const { return int(exprs_.size()); }
    TExpr* Expr(int index) const;
    int IndexOf(const TExpr* expr) const;
    TExpr* AddExpr(const QString& text);
    bool DeleteExpr(int index);
    // The line that has the keyboard focus (−1: none), for moving focus and mark on deletion.
    int focused = -1;

    void SetExprMode(int mode);
    int ExprMode() const { return mode_; }
    void SetEquations(int count);
    int Equations() const { return equations_; }
    void SetProgramView(bool on);
    bool ProgramView() const { return programView_; }
    void SetCalcMode(TCalcMode mode);
    TCalcMode CalcMode() const { return calcMode_; }
    bool BuildProgram();
    // The program text BuildProgram runs.
    QString ProgramScript();
    TCalcSummary CalcExprs(bool show);
    // Every line shows that the calculation failed before it.
    void FailAll();
    // Every line's fields onto their histories.
    void PushHistories();

    // The program editor, and its hint: the last run's error while errors go there.
    TTextField program;
    QString programHint = QStringLiteral("| Program");
    // Set while a change the user typed is being calculated.
    bool programErrorsToHint = false;
    void SetProgramText(const QString& text);

    ChangeCallback onChange;

    // ICalcItem: the program editor.
    QString GetName() const override;
    QString GetText() const override { return program.PlainText().trimmed(); }
    QString GetInScript() override { return GetText(); }
    Variant GetResult() const override { return Variant::null(); }
    void SetText(const QString& text) override { SetProgramText(text); }
    void UpdateValue() override {}
    int GetSelPos() const override { return program.SelPos(); }
    void SetSelPos(int pos) override { program.SetSelPos(pos); }
    int GetSelLen() const override { return program.SelLen(); }
    void SetSelLen(int len) override { program.SetSelLen(len); }
    QString GetSelText() const override { return program.SelText(); }
    void SetSelText(const QString& text) override;
    bool GetMarked() const override { return program.Marked(); }
    void SetMarked(bool on, int pos = 0) override;

private:
    // Runs the program's script; its errors go to the hint while programErrorsToHint is set.
    bool runProgram(const QString& script);
    void renumber();
    void lineCount(int count);

    TWorkspaceEnv& env_;
    std::vector<std::unique_ptr<TExpr>> exprs_;
    int mode_ = emExplicit;
    int equations_ = 2;
    bool programView_ = false;
    TCalcMode calcMode_ = TCalcMode::Automatic;
};

} // namespace kx
