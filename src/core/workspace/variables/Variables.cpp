/*
 * Manages the variable rows of the workspace. A TPmt parses its value text into a number with
 * optional trailing "[units]", a start..end;step range, or rule text translated by the script
 * host. CalcVar evaluates rules, assigns the variable in the engine, reads its value back and
 * fills the result text. TVars owns the rows and keeps filled ones before empty ones. It numbers
 * them and tells removal listeners, and it defers freeing rows that are busy. ParseVars gives the
 * host the names, reparses rows and flags duplicates. CalcVars nulls stale engine names and then
 * calculates rows, and ArrangeVars pads the grid to whole piles.
 */
#include "core/workspace/variables/Variables.h"

#include "core/messages/Messages.h"
#include "core/options/UsageCounters.h"
#include "core/text/TextHelpers.h"
#include "core/values/NumberFormats.h"
#include "core/workspace/RangeSteps.h"
#include "platform/NumberText.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Letters plus two further characters, given by code, count as part of a unit word.
bool isUnitChar(QChar c) {
    return c.isLetter() || c.unicode() == 176 || c.unicode() == 197;
}

// The units text with the first whole unit word `from` replaced by `to`;
// nothing when the word does not occur («m» is not found inside «mm»).
std::optional<QString> replaceUnitWord(const QString& units, const QString& from, const QString& to) {
    // Matches inside longer words are skipped and the search goes on. With units "mm m", from "m"
    // and to "km", the matches at 0 and 1 touch other letters, so only the one at 3 is replaced,
    // giving "mm km".
    if (from.isEmpty()) return std::nullopt;
    for (qsizetype at = units.indexOf(from); at >= 0; at = units.indexOf(from, at + 1)) {
        const qsizetype end = at + from.size();
        const bool startsWord = at == 0 || !isUnitChar(units[at - 1]);
        const bool endsWord = end == units.size() || !isUnitChar(units[end]);
        if (startsWord && endsWord) return QString(units).replace(at, from.size(), to);
    }
    return std::nullopt;
}

} // namespace

// Only the last bracket pair counts, with the cursor after "[" and not past "]". Each side walks
// at most five unit characters. For "5 [kg]" with cursor 4 the span starts at 3 with length 2;
// outside the brackets the span is empty.
TTextSpan UnitWordAt(const QString& text, int cursor) {
    const int open = text.lastIndexOf(QLatin1Char('['));
    const int close = text.lastIndexOf(QLatin1Char(']'));
    if (open < 0 || close < open || cursor <= open || cursor > close) return {};
    const auto unitChar = isUnitChar;
    int start = cursor;
    while (start > open + 1 && cursor - start < 5 && unitChar(text[start - 1]))
        --start;
    int end = cursor;
    while (end < close && end - cursor < 5 && unitChar(text[end]))
        ++end;
    return {start, end - start};
}

// Indexed by status; a status past vsText gives an empty string.
QString StatusText(TVarStatus status) {
    static const char* const texts[] = {"Empty", "Value", "Range", "Rule", "Block", "String", "Text"};
    return status <= vsText ? QString::fromLatin1(texts[status]) : QString();
}

QString NameTypeText(TNameType type) {
    static const char* const texts[] = {"Empty", "Valid name", "Block to assign to", "Wrong name"};
    return type <= ntWrong ? QString::fromLatin1(texts[type]) : QString();
}

QString FilterNameTyping(const QString& text) {
    // A variable's name is a plain identifier: what cannot be part of one is dropped.
    QString out;
    for (QChar c : text) {
        // Leading characters that are not letters are dropped. For "1a_b-2" the 1 and the dash go,
        // leaving "a_b2".
        if (out.isEmpty() ? c.isLetter() : (c.isLetterOrNumber() || c == QLatin1Char('_'))) out += c;
    }
    return out;
}

TPmt::TPmt(TWorkspaceEnv& env, TVarId id)
    : env_(env)
    , id_(id)
    , frameName_(QStringLiteral("Pmt") + QString::number(id)) {
    // The frame name is "Pmt" plus the row's id.
    cbValue.hint = QStringLiteral("| Variable value/expression");
}

// The name is validated before the notification, so listeners see the new name type.
void TPmt::SetName(const QString& name) {
    eName.SetText(name);
    ValidateName();
    changed();
}

// Parsing runs before the notification, so listeners see the new status and script text.
void TPmt::SetValue(const QString& text) {
    cbValue.SetText(text);
    ParseValue(cbValue.Text());
    changed();
}

// busy_ blocks nested notifications and stays set while the callback runs. TVars also reads it to
// avoid freeing a row whose code is still running.
void TPmt::changed() {
    if (busy_ || !onChange) return;
    busy_ = true;
    TChangeSender sender;
    sender.source = TChangeSource::Variable;
    sender.variable = this;
    onChange(sender);
    busy_ = false;
}

// Name, value, parameter info and protection are reset, then revalidated and reparsed, leaving
// status vsEmpty. Notifying is left to the caller.
void TPmt::ClearVar() {
    eName.SetText(QString());
    cbValue.SetText(QString()); // a marked field keeps its mark
    DropParamInfo();
    SetProtect(false);
    ValidateName();
    ParseValue(cbValue.Text());
}

QString TPmt::formatNumber(double x) const {
    return FormatVarValue(x, env_.opt().numberFormat());
}

TNameColour TPmt::NameColour() const {
    // A duplicate name colours as wrong even when its type is valid.
    if (nameType_ == ntWrong || duplicateName) return TNameColour::Wrong;
    return nameType_ == ntBlock ? TNameColour::Block : TNameColour::Normal;
}

// A data-board name is a block target only for user boards, and wrong otherwise. Identifiers
// ending in "_", such as the expression lines' X_ or F1_, are wrong.
void TPmt::ValidateName() {
    const QString name = Name();
    if (name.isEmpty()) {
        nameType_ = ntEmpty;
    } else if (env_.host && env_.host->IsDataBoard(name)) {
        nameType_ = env_.host->IsUserDataBoard(name) ? ntBlock : ntWrong;
    } else if (IsIdentifier(name) && !name.endsWith(QLatin1Char('_'))) {
        nameType_ = ntValid;
    } else {
        nameType_ = ntWrong;
    }
}

void TPmt::ParseValue(const QString& text) {
    // The value the result panel shows survives a re-parse of a range.
    std::optional<double> shown;
    // Kept only while the result panel shows a number, so a re-parse of a range keeps its current
    // position.
    if (resultVisible_ && value_.isNumeric()) shown = value_.toDouble();

    value_ = Variant::null();
    range_ = {};
    units_.clear();
    scriptText_.clear();
    translateError_.clear();
    status_ = vsEmpty;
    rawText_ = RemoveMarks(text);
    const QString trimmed = rawText_.trimmed();
    // Empty text leaves status vsEmpty and clears the script part of the hint.
    if (trimmed.isEmpty()) {
        cbValue.hint = SetHintPart(0, cbValue.hint, QString());
        return;
    }
    IScriptHostPort* host = env_.host;
    if (host) host->ExecScript(QStringLiteral("! parse ") + Name());

    // Units: « [units]» at the end, unless the bracket indexes a data board.
    QString valueText = trimmed;
    // Units need "]" as the last token. They start at the first "[" after a space token whose
    // preceding token is neither a block nor a data board. Position minus one is the index into
    // trimmed. For "5 [m]" the value text is "5" and the units "m".
    if (host) {
        const std::vector<TScriptToken> tokens = host->TokenizeScript(trimmed);
        if (!tokens.empty() && tokens.back().Text == QStringLiteral("]")) {
            for (size_t i = 2; i < tokens.size(); ++i) {
                if (tokens[i].Text != QStringLiteral("[")) continue;
                if (tokens[i - 1].Kind != tkSpace) continue;
                const TScriptToken& before = tokens[i - 2];
                if (before.Kind == tkBlock || host->IsDataBoard(before.Text)) continue;
                const int open = tokens[i].Position - 1;
                const int close = tokens.back().Position - 1;
                valueText = trimmed.left(open).trimmed();
                units_ = trimmed.mid(open + 1, close - open - 1).trimmed();
                break;
            }
        }
    }

    // Integer text becomes int32, or 0 when it cannot be read; other numbers become double, or
    // NaN. The script text is the number without units.
    if (IsFloatText(valueText)) {
        if (IsIntText(valueText)) {
            value_ = Variant(int32_t(parseInteger(valueText).value_or(0)));
        } else {
            value_ = Variant(parseDouble(valueText).value_or(std::nan("")));
        }
        status_ = vsValue;
        scriptText_ = valueText;
        checkType(ValueKindOf(value_));
    } else if (TRangeSpec r; ParseRange(valueText, r)) {
        range_ = r;
        // The value is kept within the bounds: for 1..10, a shown 12 becomes 10, and with nothing
        // shown it is 1.
        double v = shown.value_or(r.start);
        if (v < r.start) v = r.start;
        if (v > r.end) v = r.end;
        value_ = Variant(v);
        status_ = vsRange;
        scriptText_ = shortestFloat(v);
        auto whole = [](double x) { return std::isfinite(x) && std::floor(x) == x; };
        // The type is integer only with a non-zero step and whole bounds and step: 1..10;1 is
        // integer, 1..10 is double.
        bool integral = r.step != 0 && whole(r.start) && whole(r.end) && whole(r.step);
        checkType(integral ? vkInteger : vkDouble);
    } else {
        // Anything else is rule text. A translation error is kept for CalcVar to report rather
        // than thrown.
        status_ = vsText;
        QString script = valueText;
        if (host) {
            try {
                script = host->TranslateBlocks(script);
                script = host->TranslateFunctions(script);
            } catch (const EM& e) {
                // The text stays as typed; the calculation reports the reason.
                translateError_ = e.message();
            }
        }
        scriptText_ = script;
    }
    cbValue.hint = SetHintPart(0, cbValue.hint, scriptText_);
}

// Normalised text: a number formatted with its units, a range with ";step" only when the step is
// non-zero, and other statuses as typed.
QString TPmt::ValueText() const {
    switch (status_) {
    case vsEmpty:
        return QString();
    case vsValue: {
        QString t = formatNumber(value_.isNumeric() ? value_.toDouble() : std::nan(""));
        if (!units_.isEmpty()) t += QStringLiteral(" [") + units_ + QLatin1Char(']');
        return t;
    }
    case vsRange: {
        QString t = formatNumber(range_.start) + QStringLiteral("..") + formatNumber(range_.end);
        if (range_.step != 0) t += QLatin1Char(';') + formatNumber(range_.step);
        return t;
    }
    default:
        return rawText_;
    }
}

void TPmt::Reparse() {
    // Without parameter info no type is required, so checkType accepts only void.
    requiredType_ = param_.present() ? param_.reqType : vkVoid;
    QString longHint = QStringLiteral("Variable value/expression");
    if (param_.present() && !param_.description.isEmpty())
        longHint += QStringLiteral(" - ") + param_.description;
    cbValue.hint = SetHintPart(1, cbValue.hint, longHint);
    ValidateName();
    ParseValue(cbValue.Text());
    // Hint part 2 gets the report only when the beginners option is off.
    if (!env_.opt().beginners) cbValue.hint = SetHintPart(2, cbValue.hint, VarReport());
}

bool TPmt::EvaluatedInMode() const {
    // Semiauto evaluates variables only when the option allows it.
    return calcMode_ == TCalcMode::Automatic || (calcMode_ == TCalcMode::Semiauto && env_.opt().calcVarInSemi);
}

void TPmt::redirected(const QString& description) {
    lastError_ = description;
    cbValue.hint = HintPart(0, cbValue.hint) + QStringLiteral("| Error: ") + description;
}

// Without a host nothing happens and false is returned. The redirect decides whether errors go to
// the row's hint or to the host.
bool TPmt::CalcVar(bool show) {
    IScriptHostPort* host = env_.host;
    if (!host) return false;
    const bool evaluated = EvaluatedInMode() || env_.errorsToItems;
    lastError_.clear();
    auto redirect = [this](const QString& d) { redirected(d); };
    // A stored translation error is reported, the value is nulled and false returned without any
    // assignment to the engine.
    if (!translateError_.isEmpty()) {
        // A rule whose functions cannot be named (a name two boards share)
        // fails with that reason, as an expression does.
        {
            ErrorRedirectScope scope(*host, evaluated, redirect);
            host->ScriptError(0, translateError_, rawText_, 0);
        }
        value_ = Variant::null();
        if (show) UpdateResult();
        return false;
    }
    // Numbers and ranges need no evaluation. Other text is evaluated, and the kind of the value
    // sets the status.
    if (status_ != vsValue && status_ != vsRange) {
        Variant v;
        {
            ErrorRedirectScope scope(*host, evaluated, redirect);
            host->EvalQuiet(scriptText_, v);
        }
        value_ = v;
        const TValueKind kind = ValueKindOf(v);
        // Void stays empty only without script. Unknown or variant values are text, matrices and
        // vectors are blocks, and anything else, such as "2*3" giving 6, is a rule.
        if (kind == vkVoid)
            status_ = scriptText_.isEmpty() ? vsEmpty : vsText;
        else if (kind == vkUnknown || kind == vkVariant)
            status_ = vsText;
        else if (kind == vkMatrix || kind == vkVector)
            status_ = vsBlock;
        else
            status_ = vsRule;
    }
    // A range keeps the type check ParseValue made from its bounds.
    if (status_ != vsRange) checkType(ValueKindOf(value_));
    bool ok = true;
    // Only valid or block names are assigned, and an empty script assigns Empty. The returned flag
    // comes only from the non-empty assignment.
    if (nameType_ == ntValid || nameType_ == ntBlock) {
        ErrorRedirectScope scope(*host, evaluated, redirect);
        if (scriptText_.isEmpty())
            host->AssignVar(Name(), QStringLiteral("Empty"));
        else
            ok = host->AssignVar(Name(), scriptText_);
        ReadBack(show);
    } else if (show) {
        UpdateResult();
    }
    if (!env_.opt().beginners) nameHint = SetHintPart(2, nameHint, VarReport());
    return ok;
}

// For a valid name the value is read back from the engine, so value_ matches what the engine
// holds. Block targets count as stored without a read.
bool TPmt::ReadBack(bool show) {
    bool stored = nameType_ == ntBlock;
    if (nameType_ == ntValid && env_.host) {
        Variant v;
        env_.host->EvalQuiet(Name(), v);
        switch (ValueKindOf(v)) {
        case vkDouble:
        case vkInteger:
        case vkString:
        case vkMatrix:
        case vkVector:
            value_ = v;
            stored = true;
            break;
        default:
            break;
        }
    }
    if (show) UpdateResult();
    return stored;
}

void TPmt::UpdateResult() {
    // Unevaluable text shows "?", visible only when the mode evaluates variables.
    if (status_ == vsText) {
        resultVisible_ = EvaluatedInMode();
        resultText_ = QStringLiteral("?");
        return;
    }
    bool visible = status_ == vsRange || status_ == vsRule;
    // A quoted string whose result equals its text, such as "abc" typed with quotes, shows no
    // result; blocks show none either.
    if (value_.isString() && rawText_.trimmed() == QLatin1Char('"') + value_.rawString() + QLatin1Char('"'))
        visible = false;
    const TValueKind kind = ValueKindOf(value_);
    if (kind == vkMatrix || kind == vkVector) visible = false;
    if (value_.isString())
        resultText_ = value_.rawString();
    else if (value_.isNumeric())
        resultText_ = formatNumber(value_.toDouble());
    else
        resultText_.clear();
    resultVisible_ = visible;
}

void TPmt::checkType(TValueKind kind) {
    // Exact kinds match, and a required double also accepts an integer or a range.
    typeOk_ =
        kind == requiredType_ || (requiredType_ == vkDouble && (kind == vkInteger || status_ == vsRange));
}

bool TPmt::TypeIndicatorVisible() const {
    // Shown only for required kinds from vkDouble on in enum order, and hidden for empty rows
    // unless protected.
    if (requiredType_ < vkDouble) return false;
    return !(IsEmptyVar() && !protected_);
}

QString TPmt::TypeIndicatorText() const {
    return QStringLiteral(" ") + KindLetter(requiredType_);
}

bool TPmt::IsEmptyVar() const {
    return RemoveMarks(eName.Text()).trimmed().isEmpty() && RemoveMarks(cbValue.Text()).trimmed().isEmpty();
}

bool TPmt::IsEvaluated() const {
    // Evaluated means an assignable name and a status from vsValue to vsString in enum order.
    return (nameType_ == ntValid || nameType_ == ntBlock) && status_ >= vsValue && status_ <= vsString;
}

void TPmt::SetVarValue(const Variant& x) {
    // An empty row becomes a plain value. Statuses from vsRule on ignore the call.
    if (status_ == vsEmpty) status_ = vsValue;
    if (status_ >= vsRule) return;
    value_ = x;
    const double d = x.isNumeric() ? x.toDouble() : std::nan("");
    // For a range only the value moves: the engine gets the number and the field keeps the range
    // text, with no notification.
    if (status_ == vsRange) {
        scriptText_ = shortestFloat(d);
        if (env_.host && nameType_ == ntValid) env_.host->AssignNumber(Name(), d);
        if (env_.host && nameType_ == ntBlock) env_.host->AssignVar(Name(), scriptText_);
        return;
    }
    scriptText_ = shortestFloat(d);
    // busy_ is held while the field is rewritten and then restored. If the caller was already
    // busy, the final notification is suppressed.
    const bool wasBusy = busy_;
    busy_ = true;
    cbValue.SetText(ValueText());
    rawText_ = cbValue.PlainText();
    busy_ = wasBusy;
    changed();
}

void TPmt::AssignTrialValue(double x) {
    // Tries a number in the engine without changing the row; only plain values with valid names
    // take part.
    if (status_ == vsValue && env_.host && nameType_ == ntValid)
        env_.host->AssignNumber(Name(), x);
}

// Rewrites the field without reparsing or notifying.
void TPmt::SetUnits(const QString& units) {
    units_ = units;
    cbValue.SetText(ValueText());
    rawText_ = cbValue.PlainText();
}

void TPmt::SetProtect(bool on) {
    protected_ = on;
    eName.SetReadOnly(on);
    cbValue.SetReadOnly(on);
}

void TPmt::SetRequiredType(TValueKind kind) {
    // Gives parameter info the name Dummy when none is present.
    if (!param_.present()) param_.name = QStringLiteral("Dummy");
    param_.reqType = kind;
    requiredType_ = kind;
    checkType(ValueKindOf(value_));
    ValidateName();
}

bool TPmt::ApplyDefaultValue() {
    if (!param_.present() || param_.defValue.isEmpty()) return false;
    // A numeric default is set as a value; other default text is parsed like typed text.
    if (IsFloatText(param_.defValue)) {
        SetVarValue(Variant(parseDouble(param_.defValue).value_or(0)));
    } else {
        SetValue(param_.defValue);
    }
    return true;
}

bool TPmt::ApplyDefaultUnits() {
    if (param_.defUnits.isEmpty()) return false;
    SetUnits(param_.defUnits);
    return true;
}

bool TPmt::DefaultValueEnabled() const {
    return IsFloatText(param_.defValue);
}

QString TPmt::DefaultValueHint() const {
    // Units brackets appear even when empty: "Default = 3 []".
    if (param_.defValue.isEmpty()) return QStringLiteral("No Default value");
    return QStringLiteral("Default = ") + param_.defValue + QStringLiteral(" [") + param_.defUnits +
           QLatin1Char(']');
}

bool TPmt::DefaultUnitsEnabled() const {
    return !param_.defUnits.isEmpty();
}

QStringList TPmt::UnitConversions(const QString& selectedUnit) const {
    // At most 21 compatible units, never the selected one itself.
    constexpr int MaxConversions = 21;
    const QString unit = selectedUnit.trimmed();
    if (unit.isEmpty() || !env_.units || !env_.units->Enabled()) return {};
    QStringList out;
    for (const QString& u : env_.units->CompatibleUnits(unit)) {
        if (u == unit) continue;
        out << u;
        if (out.size() == MaxConversions) break;
    }
    return out;
}

bool TPmt::ConvertToUnit(const QString& selectedUnit, const QString& target) {
    // Only plain numeric values convert. With units "km/h", selected "km" and target "m", the
    // units become "m/h" and the value is converted. Nothing changes when the word is missing or
    // conversion fails.
    if (status_ != vsValue || !value_.isNumeric() || !env_.units || !env_.units->Enabled()) return false;
    const std::optional<QString> units = replaceUnitWord(units_, selectedUnit.trimmed(), target.trimmed());
    if (!units) return false;
    const std::optional<double> converted = env_.units->Convert(value_.toDouble(), units_, *units);
    if (!converted) return false;
    units_ = *units;
    SetVarValue(Variant(*converted));
    return true;
}

QString TPmt::UnitsConverterRefusal() const {
    // The first refusal that applies wins; an empty string means the converter may open.
    if (!env_.units || !env_.units->Enabled()) return QStringLiteral("Units converter is disabled.");
    if (status_ == vsRange) return QStringLiteral("Range type cannot be converted.");
    if (status_ == vsBlock) return QStringLiteral("Block type cannot be converted.");
    if (status_ == vsString || value_.isString()) return QStringLiteral("String type cannot be converted.");
    return QString();
}

QString TPmt::UnitsConverterText() const {
    // A rule with a visible result offers its result and units; otherwise the field's normalised
    // text.
    if (status_ != vsRule || !resultVisible_) return ValueText();
    if (units_.isEmpty()) return resultText_;
    return resultText_ + QStringLiteral(" [") + units_ + QLatin1Char(']');
}

QString TPmt::OpenUnitsConverter(QString& text) const {
    const QString refusal = UnitsConverterRefusal();
    if (!refusal.isEmpty()) return refusal;
    // Counted only when the converter actually opens.
    if (env_.counters) env_.counters->increment(QStringLiteral("UnitsConv"));
    text = UnitsConverterText();
    return QString();
}

QString TPmt::VarReport() const {
    QStringList lines;
    lines << QStringLiteral("Var.Name=") + Name();
    lines << QStringLiteral("Name Type=") + NameTypeText(nameType_);
    lines << QStringLiteral("Expr.=") + rawText_;
    lines << QStringLiteral("Units=") + units_;
    lines << QStringLiteral("For Script=") + scriptText_;
    if (status_ == vsBlock)
        lines << QStringLiteral("Value= <block>");
    else if (value_.isString())
        lines << QStringLiteral("Value=") + value_.rawString();
    else if (value_.isNumeric())
        lines << QStringLiteral("Value=") + formatNumber(value_.toDouble());
    else
        lines << QStringLiteral("Value=");
    // The range line always shows the step, even when it is 0.
    if (status_ == vsRange)
        lines << QStringLiteral("Range=") + formatNumber(range_.start) + QStringLiteral("..") +
                     formatNumber(range_.end) + QLatin1Char(';') + formatNumber(range_.step);
    lines << QStringLiteral("Req.Type=") + KindName(requiredType_);
    lines << QStringLiteral("Status=") + StatusText(status_);
    lines << QStringLiteral("Evaluated=") +
                 (IsEvaluated() ? QStringLiteral("True") : QStringLiteral("False"));
    return lines.join(QLatin1Char('\n'));
}

bool TPmt::WheelStep(int direction) {
    // Only ranges step. Listeners hear of it only when the mode evaluates variables.
    if (status_ != vsRange || direction == 0 || !value_.isNumeric()) return false;
    const std::optional<double> next = RangeWheelStep(range_, value_.toDouble(), direction);
    if (!next) return false;
    SetVarValue(Variant(*next));
    UpdateResult();
    if (EvaluatedInMode()) changed();
    return true;
}

void TPmt::SetCalcMode(TCalcMode mode) {
    calcMode_ = mode;
    // Manual mode hides the result panel.
    if (mode == TCalcMode::Manual) resultVisible_ = false;
}

QString TPmt::GetInScript() {
    // A valid name gives an assignment such as "a = 2"; other names give just the script.
    if (nameType_ == ntValid) return Name() + QStringLiteral(" = ") + scriptText_;
    return scriptText_;
}

// Accepts "name = value" or just a value, split at the first "=". "a = 2 [m]" sets name "a" and
// value "2 [m]", while text without "=" keeps the name. busy_ holds back inner notifications so
// exactly one is sent at the end.
void TPmt::SetText(const QString& text) {
    const QString plain = RemoveMarks(text).trimmed();
    busy_ = true;
    if (plain.isEmpty()) {
        ClearVar();
    } else {
        const int eq = plain.indexOf(QLatin1Char('='));
        QString value = plain;
        if (eq >= 0) {
            eName.SetText(plain.left(eq).trimmed());
            value = plain.mid(eq + 1).trimmed();
        }
        ValidateName();
        cbValue.SetText(value);
        ParseValue(cbValue.Text());
    }
    busy_ = false;
    changed();
}

int TPmt::GetSelPos() const {
    // Negative values mean the name field.
    return nameFocused ? -eName.SelPos() : cbValue.SelPos();
}
int TPmt::GetSelLen() const {
    return nameFocused ? -eName.SelLen() : cbValue.SelLen();
}
QString TPmt::GetSelText() const {
    return nameFocused ? eName.SelText() : cbValue.SelText();
}

void TPmt::SetSelPos(int pos) {
    if (pos < 0)
        eName.SetSelPos(-pos);
    else
        cbValue.SetSelPos(pos);
}

void TPmt::SetSelLen(int len) {
    // A negative length, or any length while the name has focus, goes to the name field as its
    // absolute value.
    if (len < 0 || nameFocused)
        eName.SetSelLen(std::abs(len));
    else
        cbValue.SetSelLen(len);
}

// Only the field that was edited is revalidated or reparsed before notifying.
void TPmt::SetSelText(const QString& text) {
    if (nameFocused) {
        eName.SetSelText(text);
        ValidateName();
    } else {
        cbValue.SetSelText(text);
        ParseValue(cbValue.Text());
    }
    changed();
}

// A position of 0 leaves the value field's caret where it is.
void TPmt::SetMarked(bool on, int pos) {
    cbValue.SetMarked(on);
    if (on && pos > 0) cbValue.SetSelPos(pos);
}

// ---------------------------------------------------------------- TVars

TVars::TVars(TWorkspaceEnv& env)
    : env_(env) {}

TPmt* TVars::Var(int index) const {
    // Out-of-range indexes give nullptr.
    return index >= 0 && index < Count() ? vars_[size_t(index)].get() : nullptr;
}

TPmt* TVars::AddVar(const QString& name, const QString& value) {
    // Ids are never reused, so no search over the list is needed.
    auto var = std::make_unique<TPmt>(env_, nextId_++);
    TPmt* p = var.get();
    p->eName.SetText(name);
    p->cbValue.SetText(value);
    p->onChange = [this](const TChangeSender& s) {
        if (onChange) onChange(s);
    };
    // Name and value are set on the fields directly, so adding sends no notification.
    vars_.push_back(std::move(var));
    // Filled variables stand before empty ones: an empty one added at the end
    // is in its place already (a project of thousands loads in linear time).
    if (p->IsEmptyVar())
        numberAt(Count() - 1);
    else
        Renumber();
    // Mode and reparse come after numbering, once the row's text is in place.
    p->SetCalcMode(calcMode_);
    p->Reparse();
    return p;
}

// Protected rows are refused. Listeners hear of the removal before it happens. A busy row moves to
// pending_ so it stays alive until FreePending.
bool TVars::DeleteVar(int index) {
    TPmt* v = Var(index);
    if (!v || v->Protected()) return false;
    notifyRemoval(*v);
    auto it = vars_.begin() + index;
    if (v->Busy()) pending_.push_back(std::move(*it));
    vars_.erase(it);
    Renumber();
    return true;
}

// A listener lives as long as the caller keeps the returned handle; expired ones are pruned on
// each registration.
std::shared_ptr<TVars::RemovalListener> TVars::ListenForRemoval(RemovalListener listener) {
    auto handle = std::make_shared<RemovalListener>(std::move(listener));
    std::erase_if(removalListeners_, [](const auto& l) { return l.expired(); });
    removalListeners_.push_back(handle);
    return handle;
}

void TVars::notifyRemoval(const TPmt& var) {
    // A listener may drop its own handle while it is called.
    const auto listeners = removalListeners_;
    for (const auto& weak : listeners)
        if (const auto listener = weak.lock()) (*listener)(var);
}

void TVars::FreePending() {
    // Frees deferred rows once they are no longer busy.
    std::erase_if(pending_, [](const auto& v) { return !v->Busy(); });
}

bool TVars::ClearVars() {
    // Walks backwards so deletions do not shift the indexes still to visit.
    for (int i = Count() - 1; i >= 0; --i)
        if (!vars_[size_t(i)]->Protected()) DeleteVar(i);
    // The recalculation nulls the engine names of the removed rows. True means protected rows
    // remain.
    CalcVars(false);
    return Count() > 0;
}

int TVars::IndexOfVar(const QString& name) const {
    // Names compare case-insensitively, and the first match wins.
    for (int i = 0; i < Count(); ++i)
        if (vars_[size_t(i)]->Name().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TVars::IndexOf(const TPmt* var) const {
    for (int i = 0; i < Count(); ++i)
        if (vars_[size_t(i)].get() == var) return i;
    return -1;
}

void TVars::ParseVars() {
    QStringList names;
    for (const auto& v : vars_)
        if (!v->Name().isEmpty()) names << v->Name();
    // The host gets the names before any row reparses.
    if (env_.host) env_.host->SetVariableNames(names);
    QSet<QString> seen;
    bool block = false;
    for (const auto& v : vars_) {
        // The status of the last calculation: parsing alone never finds a block.
        block = block || v->Status() == vsBlock;
        v->Reparse();
        const QString name = v->Name().toCaseFolded();
        // Compared case-folded: the first "Ab" is not flagged, and a later "aB" is.
        v->duplicateName = !name.isEmpty() && seen.contains(name);
        if (!name.isEmpty()) seen.insert(name);
    }
    // The manual-array callback needs Automatic mode, the option, and a row that was a block at
    // the last calculation.
    if (calcMode_ == TCalcMode::Automatic && env_.opt().manualArray && block && onManualArray) onManualArray();
}

bool TVars::CalcVars(bool show) {
    IScriptHostPort* host = env_.host;
    // Names assigned at the last calculation that no longer exist are set to Null in the engine.
    if (host && !assigned_.isEmpty()) {
        // A variable that was deleted or renamed since the last calculation
        // must not keep its value in the engine.
        QSet<QString> current;
        for (const auto& v : vars_)
            current.insert(v->Name().toCaseFolded());
        for (const QString& name : assigned_)
            if (!current.contains(name.toCaseFolded())) host->AssignVar(name, QStringLiteral("Null"));
    }
    bool result = true;
    // By index: a variable's script may not change the list, but if it did,
    // the walk must not run off it.
    for (int i = 0; i < Count(); ++i)
        if (TPmt* v = Var(i); !v->IsEmptyVar()) result = v->CalcVar(show) && result;
    assigned_.clear();
    // Only valid names are remembered, since only they get a plain assignment.
    for (const auto& v : vars_)
        if (v->NameType() == ntValid) assigned_ << v->Name();
    lastResult_ = result;
    return result;
}

void TVars::SetCalcMode(TCalcMode mode) {
    calcMode_ = mode;
    for (const auto& v : vars_)
        v->SetCalcMode(mode);
    // Notifies only when the new mode evaluates variables. The source is the first row, or nullptr
    // when there are none.
    if ((mode == TCalcMode::Automatic || (mode == TCalcMode::Semiauto && env_.opt().calcVarInSemi)) && onChange) {
        TChangeSender s;
        s.source = TChangeSource::Variable;
        s.variable = Var(0);
        onChange(s);
    }
}

int TVars::effectivePiles() const {
    // Automatic piles are clamped to 1..5. Otherwise the chosen count is capped by the room
    // available: chosen 4 with room for 3 gives 3.
    if (autoPiles_ && room_.automatic > 0) return std::clamp(room_.automatic, 1, 5);
    return room_.most > 0 ? std::min(chosenPiles_, room_.most) : chosenPiles_;
}

void TVars::ArrangeVars() {
    FreePending();
    piles_ = effectivePiles();
    const int k = int(std::count_if(vars_.begin(), vars_.end(),
                                    [](const auto& v) { return !v->IsEmptyVar() || v->Protected(); }));
    // Filled or protected rows plus one spare, rounded up to whole piles: 5 filled rows in 3 piles
    // give 6.
    const int wanted = (k + 1 + piles_ - 1) / piles_ * piles_;
    // Bounded to 100 steps. Only trailing empty, unprotected, idle rows are removed, and none are
    // while incrsVars is set and the pile count is unchanged.
    for (int step = 0; step < 100 && Count() != wanted; ++step) {
        if (Count() < wanted) {
            AddVar(QString(), QString());
        } else {
            if (env_.opt().incrsVars && piles_ == lastArrangedPiles_) break;
            const TPmt* last = vars_.back().get();
            if (!last->IsEmptyVar() || last->Protected() || last->Busy()) break;
            notifyRemoval(*last);
            vars_.pop_back();
        }
    }
    lastArrangedPiles_ = piles_;
    Renumber();
}

void TVars::SetPiles(int piles) {
    // Clamped to 1..5.
    chosenPiles_ = std::clamp(piles, 1, 5);
    ArrangeVars();
}

void TVars::SetAutoPiles(bool on) {
    autoPiles_ = on;
    ArrangeVars();
}

int TVars::Rows() const {
    // Rounds up: 7 rows in 3 piles give 3 rows.
    return (Count() + piles_ - 1) / piles_;
}

void TVars::Renumber() {
    // A stable partition keeps the order within filled and within empty rows. Tags then run from 1
    // in display order.
    std::stable_partition(vars_.begin(), vars_.end(), [](const auto& v) { return !v->IsEmptyVar(); });
    for (int i = 0; i < Count(); ++i)
        numberAt(i);
}

void TVars::numberAt(int index) {
    TPmt& v = *vars_[size_t(index)];
    v.SetTag(index + 1);
    // In diagnostics mode the name hint shows the row's 1-based index.
    if (DiagnosticsMode()) v.nameHint = QStringLiteral("ActIdx=") + QString::number(index + 1);
}

} // namespace kx
