/*
 * Holds one expression line and the set of lines the workspace shows. A TExpr keeps an expression
 * field and a result field. Its text is translated by the script host, evaluated, and the value's
 * kind decides how the result field is filled. TExprs owns the lines and sizes and names them by
 * mode. In program view it wraps the program editor's text and each named line's "name = script"
 * into a routine called Korvax_. BuildProgram runs that script, so it must have run before
 * CalcExprs calls Korvax_ ahead of evaluating every line and folding their kinds into a
 * TCalcSummary.
 */
#include "core/workspace/expressions/Expressions.h"

#include "core/messages/Messages.h"
#include "core/text/TextHelpers.h"
#include "core/values/NumberFormats.h"

#include <algorithm>
#include <cmath>

namespace kx {

TExpr::TExpr(TWorkspaceEnv& env, QString frameName)
    : env_(env)
    , frameName_(std::move(frameName)) {
    cbExpr.hint = QStringLiteral("| Expression");
    cbResult.hint = QStringLiteral("| Result");
    cbResult.SetPlain(true);
}

// Sends a sender naming this line as an expression source; nothing is sent while no callback is
// set.
void TExpr::changed() {
    if (!onChange) return;
    TChangeSender s;
    s.source = TChangeSource::Expression;
    s.expression = this;
    onChange(s);
}

// When the text without marks is empty, the old result and any script or error part of the hint
// are dropped; a notification follows either way.
void TExpr::SetExprText(const QString& text) {
    cbExpr.SetText(text);
    if (RemoveMarks(cbExpr.Text()).isEmpty()) {
        cbResult.SetText(QString());
        cbExpr.hint = QStringLiteral("| Expression");
    }
    changed();
}

void TExpr::SetText(const QString& text) {
    SetExprText(text);
}

// History is pushed first. In program view the result is cleared and false returned, so Enter
// never starts a calculation there.
bool TExpr::EnterPressed() {
    cbExpr.PushHistory();
    if (programView) {
        cbResult.SetText(QString());
        return false;
    }
    return true;
}

// While the workspace is locked, unchanged text reuses the cached script without calling the host.
// Otherwise blocks are translated before functions, and the script becomes hint part 0. The result
// hint then takes part 1 of the expression hint. Translation can throw EM, which CalcExpr catches.
QString TExpr::GetInScript() {
    const QString text = GetText().trimmed();
    if (env_.locked && !translatedText_.isNull() && text == translatedText_) return translatedScript_;
    QString script = text;
    if (env_.host) script = env_.host->TranslateFunctions(env_.host->TranslateBlocks(script));
    translatedText_ = text;
    translatedScript_ = script;
    cbExpr.hint = SetHintPart(0, cbExpr.hint, script);
    cbResult.hint = SetHintPart(1, cbResult.hint, HintPart(1, cbExpr.hint));
    return script;
}

// In Automatic mode the result field cannot be edited.
void TExpr::SetCalcMode(TCalcMode mode) {
    calcMode_ = mode;
    cbResult.SetReadOnly(mode == TCalcMode::Automatic);
}

// An empty line shows nothing rather than "?".
void TExpr::Fail() {
    valid_ = false;
    kind_ = vkUnknown;
    result_ = Variant::null();
    cbResult.SetText(GetText().trimmed().isEmpty() ? QString() : QStringLiteral("?"));
}

// valid_ is cleared first so every early return leaves the line invalid. An empty line becomes
// vkVoid without touching the host. Without a host the previous kind and result stay.
void TExpr::CalcExpr(bool show) {
    valid_ = false;
    IScriptHostPort* host = env_.host;
    if (GetText().trimmed().isEmpty()) {
        kind_ = vkVoid;
        result_ = Variant::null();
        cbResult.SetText(QString());
        return;
    }
    if (!host) return;
    Variant v;
    {
        lastError_.clear();
        // Errors go to this line (lastError_ and both hints) in Automatic mode or when the
        // environment asks for it. The scope ends at the closing brace, so formatting below runs
        // outside it.
        ErrorRedirectScope scope(*host, calcMode_ == TCalcMode::Automatic || env_.errorsToItems, [this](const QString& d) {
            lastError_ = d;
            cbExpr.hint = HintPart(0, cbExpr.hint) + QStringLiteral("| Error: ") + d;
            cbResult.hint = HintPart(0, cbResult.hint) + QStringLiteral("| Error: ") + d;
        });
        QString text;
        try {
            // In program view the line evaluates its own name, the variable Korvax_ assigned, not
            // its expression text.
            text = programView ? name_ : GetInScript();
        } catch (const EM& e) {
            host->ScriptError(0, e.message(), GetText(), 0);
            text.clear();
        }
        // A module's steps stay out of the script log: its run is marked there once.
        if (!text.isEmpty()) env_.locked ? host->EvalQuiet(text, v) : host->EvalShow(text, v);
        result_ = v;
        kind_ = ValueKindOf(v);
        // A string beginning with "Error:" counts as an engine error: for "Error: bad index" the
        // host gets "bad index", and the line gets no result.
        if (v.isString() && v.rawString().startsWith(QStringLiteral("Error:"))) {
            host->ScriptError(0, v.rawString().mid(6).trimmed(), GetText(), 0);
            kind_ = vkUnknown;
            result_ = Variant::null();
        }
    }
    QString t;
    switch (kind_) {
    case vkDouble:
        t = FormatExprValue(result_.toDouble(), env_.opt().numberFormat());
        break;
    case vkInteger:
        // Integers are rounded through llround of the double, so 2.5 shows as 3 and -2.5 as -3.
        t = QString::number(qlonglong(std::llround(result_.toDouble())));
        break;
    case vkString:
        t = result_.toString();
        break;
    case vkVector:
    // The result field's text is passed as the target name only when it is an identifier; without
    // a block service the value is shown as plain display text.
    case vkMatrix: {
        const QString target = cbResult.PlainText().trimmed();
        if (env_.blocks)
            t = env_.blocks->BlockResult(IsIdentifier(target) ? target : QString(), result_);
        else
            t = ValueToDisplay(result_).trimmed();
        break;
    }
    // Void, unknown and other kinds show "?" even when show is false, except in Automatic mode
    // when the result field names a data board. Here the function returns with valid_ false and no
    // history push.
    default:
        if (!(calcMode_ == TCalcMode::Automatic && host->IsDataBoard(cbResult.PlainText().trimmed())))
            cbResult.SetText(QStringLiteral("?"));
        return;
    }
    // With show false the field keeps its text, but validity is still judged from the formatted
    // text.
    if (show) cbResult.SetText(t);
    // The line is valid unless the formatted text is "?", "NaN", "INF" or "-INF".
    valid_ = t != QStringLiteral("?") && t != QStringLiteral("NaN") && t != QStringLiteral("INF") &&
             t != QStringLiteral("-INF");
    if (valid_) {
        cbResult.hint = QStringLiteral("| Result");
        // While locked the result history is not pushed, so repeated module evaluations leave no
        // trail.
        if (!env_.locked) cbResult.PushHistory();
    }
}

// A negative value means a position in the result field. It is used only when that field has focus
// and the expression is not marked: a caret at 4 in the result gives -4, and SetSelPos(-4)
// restores it.
int TExpr::GetSelPos() const {
    if (resultFocused && !cbExpr.Marked()) return -cbResult.SelPos();
    return cbExpr.SelPos();
}

// Zero and positive positions go to the expression field.
void TExpr::SetSelPos(int pos) {
    if (pos < 0)
        cbResult.SetSelPos(-pos);
    else
        cbExpr.SetSelPos(pos);
}

int TExpr::GetSelLen() const {
    if (resultFocused && !cbExpr.Marked()) return -cbResult.SelLen();
    return cbExpr.SelLen();
}

void TExpr::SetSelLen(int len) {
    if (len < 0)
        cbResult.SetSelLen(-len);
    else
        cbExpr.SetSelLen(len);
}

QString TExpr::GetSelText() const {
    if (resultFocused && !cbExpr.Marked()) return cbResult.SelText();
    return cbExpr.SelText();
}

// Replacing text in the result field sends no notification; only an expression edit does.
void TExpr::SetSelText(const QString& text) {
    if (resultFocused && !cbExpr.Marked()) {
        cbResult.SetSelText(text);
        return;
    }
    cbExpr.SetSelText(text);
    changed();
}

// A position of 0 leaves the caret where it is.
void TExpr::SetMarked(bool on, int pos) {
    cbExpr.SetMarked(on);
    if (on && pos > 0) cbExpr.SetSelPos(pos);
}

// ---------------------------------------------------------------- TExprs

TExprs::TExprs(TWorkspaceEnv& env)
    : env_(env) {
    // Explicit mode gives the list its single starting line.
    SetExprMode(emExplicit);
}

// Out-of-range indexes give nullptr.
TExpr* TExprs::Expr(int index) const {
    return index >= 0 && index < Count() ? exprs_[size_t(index)].get() : nullptr;
}

int TExprs::IndexOf(const TExpr* expr) const {
    for (int i = 0; i < Count(); ++i)
        if (exprs_[size_t(i)].get() == expr) return i;
    return -1;
}

// The frame name takes the smallest unused number: with Formula0 and Formula2 present, the new
// line is Formula1.
TExpr* TExprs::AddExpr(const QString& text) {
    int i = 0;
    for (;; ++i) {
        const QString candidate = QStringLiteral("Formula") + QString::number(i);
        if (std::none_of(exprs_.begin(), exprs_.end(),
                         [&](const auto& e) { return e->FrameName() == candidate; }))
            break;
    }
    auto e = std::make_unique<TExpr>(env_, QStringLiteral("Formula") + QString::number(i));
    TExpr* p = e.get();
    // Set on the field directly, so adding a line sends no notification of its own.
    p->cbExpr.SetText(text);
    p->onChange = [this](const TChangeSender& s) {
        if (onChange) onChange(s);
    };
    // A new line copies the list's calculation mode and program view, and its changes are
    // forwarded to the list's callback.
    p->SetCalcMode(calcMode_);
    p->programView = programView_;
    exprs_.push_back(std::move(e));
    renumber();
    return p;
}

// The mark and the focus of a deleted line pass to the line before it. If the first line had
// focus, focus goes to the new first line, or -1 when none remain.
bool TExprs::DeleteExpr(int index) {
    if (index < 0 || index >= Count()) return false;
    const bool wasMarked = exprs_[size_t(index)]->GetMarked();
    const bool wasFocused = focused == index;
    exprs_.erase(exprs_.begin() + index);
    if (index > 0) {
        if (wasMarked) exprs_[size_t(index - 1)]->SetMarked(true);
        if (wasFocused) focused = index - 1;
    } else if (wasFocused) {
        focused = Count() > 0 ? 0 : -1;
    }
    if (focused >= Count()) focused = Count() - 1;
    renumber();
    return true;
}

// Line tags are negative, -1 for the first, while TVars gives its variables positive tags.
void TExprs::renumber() {
    for (int i = 0; i < Count(); ++i)
        exprs_[size_t(i)]->tag = -(i + 1);
}

// Lines are added empty at the end and removed from the end, so a shrink drops the trailing lines'
// text.
void TExprs::lineCount(int count) {
    while (Count() < count)
        AddExpr(QString());
    while (Count() > count)
        DeleteExpr(Count() - 1);
}

// Explicit mode has one line, named X_ only in program view. Parametric has X_, Y_ and Z_.
// Equations has equations_ lines named F1_ to Fn_.
void TExprs::SetExprMode(int mode) {
    switch (mode) {
    case emExplicit:
        lineCount(1);
        exprs_[0]->SetLineName(programView_ ? QStringLiteral("X_") : QString());
        exprs_[0]->nameShown = false;
        break;
    case emParametric: {
        lineCount(3);
        const char* names[] = {"X_", "Y_", "Z_"};
        for (int i = 0; i < 3; ++i) {
            exprs_[size_t(i)]->SetLineName(QString::fromLatin1(names[i]));
            exprs_[size_t(i)]->nameShown = true;
        }
        break;
    }
    case emEquations:
        lineCount(equations_);
        for (int i = 0; i < Count(); ++i) {
            exprs_[size_t(i)]->SetLineName(QStringLiteral("F") + QString::number(i + 1) + QLatin1Char('_'));
            exprs_[size_t(i)]->nameShown = true;
        }
        break;
    default:
        // An unknown mode throws before any line or mode_ changes.
        throw EM(QStringLiteral("Future implementation"));
    }
    mode_ = mode;
    for (const auto& e : exprs_) {
        // Runs after mode_ is stored, so a shown line without a name throws with the new mode
        // already set.
        if (e->nameShown && e->GetName().isEmpty()) throw EM(QStringLiteral("#456"));
        e->programView = programView_;
    }
}

void TExprs::SetEquations(int count) {
    // Clamped to 2..6, so 9 gives 6. The lines are rebuilt only while equations mode is active.
    equations_ = std::clamp(count, MinEquations, MaxEquations);
    if (mode_ == emEquations) SetExprMode(emEquations);
}

void TExprs::SetProgramView(bool on) {
    // Only an actual switch clears the program text. SetExprMode then renames the lines, since
    // explicit mode names its line X_ only in program view.
    if (on != programView_) program.SetText(QString());
    programView_ = on;
    if (env_.host) env_.host->SetProgramView(on);
    SetExprMode(mode_);
}

void TExprs::SetCalcMode(TCalcMode mode) {
    const bool changedMode = mode != calcMode_;
    calcMode_ = mode;
    for (const auto& e : exprs_)
        e->SetCalcMode(mode);
    // Notifies only on a real change and when a line exists, naming the first line as the source.
    if (changedMode && Count() > 0 && onChange) {
        TChangeSender s;
        s.source = TChangeSource::Expression;
        s.expression = exprs_[0].get();
        onChange(s);
    }
}

void TExprs::SetProgramText(const QString& text) {
    program.SetText(text);
    if (onChange) {
        TChangeSender s;
        s.source = TChangeSource::ProgramEditor;
        onChange(s);
    }
}

// For JScript with lines X_ and Y_ this gives "var X_, Y_;", "function Korvax_() {", the program
// text, "X_ = ...;", "Y_ = ...;", "}", joined by CRLF. Lines without a name or script add no
// assignment. GetInScript may throw EM, which BuildProgram catches.
QString TExprs::ProgramScript() {
    const bool js = env_.host && env_.host->IsJScript();
    QStringList names;
    for (const auto& e : exprs_)
        names << e->GetName();
    QStringList lines;
    lines << (js ? QStringLiteral("var ") + names.join(QStringLiteral(", ")) + QLatin1Char(';')
                 : QStringLiteral("dim ") + names.join(QStringLiteral(", ")));
    lines << (js ? QStringLiteral("function Korvax_() {") : QStringLiteral("Sub Korvax_"));
    Q_ASSERT(lines.size() == ProgramHeadLines); // error lines are counted from the program text
    lines << program.PlainText().trimmed();
    for (const auto& e : exprs_) {
        if (e->GetName().isEmpty()) continue;
        const QString script = e->GetInScript();
        if (script.isEmpty()) continue;
        lines << e->GetName() + QStringLiteral(" = ") + script + (js ? QStringLiteral(";") : QString());
    }
    lines << (js ? QStringLiteral("}") : QStringLiteral("End Sub"));
    return lines.join(QStringLiteral("\r\n"));
}

// Dereferences env_.host; both callers check it first.
bool TExprs::runProgram(const QString& script) {
    ErrorRedirectScope scope(*env_.host, programErrorsToHint,
                             [this](const QString& d) { programHint = QStringLiteral("| Error: ") + d; });
    return env_.host->ExecScript(script);
}

bool TExprs::BuildProgram() {
    if (!env_.host) return false;
    // Reset before every build so an earlier error leaves the hint. A failing translation goes to
    // the hint or to the host, by programErrorsToHint.
    programHint = QStringLiteral("| Program");
    QString script;
    try {
        script = ProgramScript();
    } catch (const EM& e) {
        if (programErrorsToHint) {
            programHint = QStringLiteral("| Error: ") + e.message();
            return false;
        }
        env_.host->ScriptError(0, e.message(), QString(), 0);
        return false;
    }
    return runProgram(script);
}

void TExprs::FailAll() {
    for (const auto& e : exprs_)
        e->Fail();
}

TCalcSummary TExprs::CalcExprs(bool show) {
    // In program view Korvax_ is called first. If it fails, every line shows "?" and no line is
    // evaluated.
    if (programView_ && env_.host) {
        const bool js = env_.host->IsJScript();
        if (!runProgram(js ? QStringLiteral("Korvax_();") : QStringLiteral("Korvax_"))) {
            FailAll();
            return csFailed;
        }
    }
    for (int i = 0; i < Count(); ++i)
        exprs_[size_t(i)]->CalcExpr(show);

    // Numeric lines count toward every mixed summary, so the order of the checks below decides.
    // Numbers with a string give csStrings; a vector with a string gives csFailed. An empty list
    // gives csEmpty.
    auto numeric = [](TValueKind k) { return k == vkDouble || k == vkInteger; };
    bool allVoid = true, allNumeric = true, allBlocks = true, allStrings = true;
    for (int i = 0; i < Count(); ++i) {
        const TExpr& e = *exprs_[size_t(i)];
        const TValueKind k = e.Kind();
        // A line is void for the summary only if its text is empty as well.
        if (!(k == vkVoid && e.GetText().trimmed().isEmpty())) allVoid = false;
        // In parametric mode an empty Z_ still allows csNumeric, so X_ and Y_ alone plot as
        // numbers.
        const bool emptyZ = mode_ == emParametric && i == 2 && k == vkVoid && e.GetText().trimmed().isEmpty();
        if (!numeric(k) && !emptyZ) allNumeric = false;
        if (!numeric(k) && k != vkVector && k != vkMatrix) allBlocks = false;
        if (!numeric(k) && k != vkString) allStrings = false;
    }
    if (allVoid) return csEmpty;
    if (allNumeric) return csNumeric;
    if (allBlocks) return csBlocks;
    if (allStrings) return csStrings;
    return csFailed;
}

void TExprs::PushHistories() {
    for (const auto& e : exprs_) {
        e->cbExpr.PushHistory();
        e->cbResult.PushHistory();
    }
}

QString TExprs::GetName() const {
    // The program editor is named Korvax_ only in program view.
    return programView_ ? QStringLiteral("Korvax_") : QString();
}

void TExprs::SetSelText(const QString& text) {
    // Editing the program notifies with the program editor as source.
    program.SetSelText(text);
    if (onChange) {
        TChangeSender s;
        s.source = TChangeSource::ProgramEditor;
        onChange(s);
    }
}

// A position of 0 leaves the program caret where it is.
void TExprs::SetMarked(bool on, int pos) {
    program.SetMarked(on);
    if (on && pos > 0) program.SetSelPos(pos);
}

} // namespace kx
