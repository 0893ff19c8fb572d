#include "units/UnitsConverter.h"

#include "platform/NumberText.h"
#include "platform/Paths.h"
#include "platform/UiHooks.h"

#include <QFileInfo>
#include <cmath>

namespace kx {

namespace {

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

QString unknownUnits(const QString& name) {
    return QStringLiteral("Unknown units [") + name + QLatin1Char(']');
}

// Why a formula unit of a value cannot be converted on its own row (a
// reference unit is never converted and needs no word).
QString noRowReason(const tDimFl& dim, const tUnit& term, size_t termCount) {
    if (dim.DimKind != dkFormula) return QString();
    if (term.Power != 1) return QStringLiteral("Complex units can be only be on first degree");
    if (termCount != 1) return QStringLiteral("Complex units can not be combined with other units");
    return QString();
}

QString unitEntry(const tUnitDef& u) {
    return u.UnitName + QStringLiteral(" [") + u.Symbol + QLatin1Char(']');
}

} // namespace

TUnitsConverter::TUnitsConverter() = default;

QString TUnitsConverter::DefaultUnitsFilePath() {
    const QString beside = programDir() + QLatin1String(tUnitFile::FileName);
    if (QFileInfo(beside).isFile()) return beside;
    return rootPath(folder::Bin) + QLatin1String(tUnitFile::FileName);
}

TUnitsConverter& TUnitsConverter::Instance() {
    static TUnitsConverter* instance = [] {
        auto* conv = new TUnitsConverter;
        conv->Load(DefaultUnitsFilePath());
        return conv;
    }();
    return *instance;
}

bool TUnitsConverter::Load(const QString& path, QString* error) {
    const bool ok = UnitFile.LoadFromFile(path, &LoadError);
    if (ok) LoadError.clear();
    setError(error, LoadError);
    return ok;
}

bool TUnitsConverter::LoadFromText(const QString& text, QString* error) {
    const bool ok = UnitFile.LoadFromText(text, &LoadError);
    if (ok) LoadError.clear();
    setError(error, LoadError);
    return ok;
}

QString TUnitsConverter::NumberText(double x) const {
    return generalFormat(x, Precision);
}

const tDimFl* TUnitsConverter::dimOf(const tUnit& term) const {
    if (term.DimIndex < 0 || term.DimIndex >= int(UnitFile.Dims.size())) return nullptr;
    return &UnitFile.Dims[size_t(term.DimIndex)];
}

bool TUnitsConverter::ParseDimOne(const QString& text, tDimOne& value, QString* error) const {
    value.Terms.clear();
    value.UnknownNames.clear();
    value.Parsed = 0;
    if (const auto whole = parseDouble(text)) {
        value.Amount = *whole;
        value.Parsed = 1;
        return true;
    }
    const int open = int(text.indexOf(QLatin1Char('[')));
    const int close = int(text.indexOf(QLatin1Char(']'), open + 1));
    if (open < 0 || close < 0) {
        setError(error, QStringLiteral("Wrong dimention syntax"));
        return false;
    }
    const QString number = text.left(open).trimmed();
    const auto amount = parseDouble(number);
    if (!amount) {
        setError(error, QStringLiteral("Wrong value: ") + number);
        return false;
    }
    value.Amount = *amount;
    const QString units = text.mid(open + 1, close - open - 1).trimmed();
    if (units.isEmpty()) return true;
    QStringList powers;
    if (!ParseUnitText(units, powers, error)) return false;
    for (const QString& line : powers) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        const QString name = line.left(eq);
        int d = -1, u = -1;
        if (!UnitFile.FindUnit(name, d, u)) {
            value.UnknownNames << name;
            continue;
        }
        value.Terms.push_back({d, u, int(parseInteger(QStringView(line).mid(eq + 1)).value_or(1))});
    }
    value.Parsed = 1;
    return true;
}

QString TUnitsConverter::DimOneText(const tDimOne& value) const {
    std::vector<std::pair<QString, int>> terms;
    for (const tUnit& t : value.Terms) {
        const tUnitDef* u = UnitFile.Unit(t.DimIndex, t.UnitIndex);
        terms.emplace_back(u ? u->Symbol : QString(), t.Power);
    }
    const QString units = UnitsText(terms);
    QString out = NumberText(value.Amount);
    if (!units.isEmpty()) out += QStringLiteral(" [") + units + QLatin1Char(']');
    return out;
}

bool TUnitsConverter::ConvertUnit(double& value, const QString& fromSymbol, int power,
                                  const QString& toSymbol) {
    if (fromSymbol == toSymbol) return true;
    int fd = -1, fu = -1, td = -1, tu = -1;
    if (!UnitFile.FindUnit(fromSymbol, fd, fu) || !UnitFile.FindUnit(toSymbol, td, tu)) return false;
    if (fd != td || fu == tu) return false;
    const tDimFl& dim = UnitFile.Dims[size_t(fd)];
    const tUnitDef& from = dim.DimUnits[size_t(fu)];
    const tUnitDef& to = dim.DimUnits[size_t(tu)];
    const QString& si = dim.DimUnits[0].Symbol;

    if (dim.DimKind == dkFactor && power != 0) {
        double v = value;
        if (fu != 0 && tu != 0) {
            if (!ConvertUnit(v, fromSymbol, power, si)) return false;
            if (!ConvertUnit(v, si, power, toSymbol)) return false;
            value = v;
            return true;
        }
        const int n = std::abs(power);
        // A unit without a factor cannot be reached by factors.
        const double f = fu == 0 ? to.Factor : from.Factor;
        if (f == 0) return false;
        const bool multiply = (fu == 0) == (power < 0);
        for (int i = 0; i < n; ++i)
            v = multiply ? v * f : v / f;
        if (!std::isfinite(v) && std::isfinite(value)) return false;
        value = v;
        return true;
    }

    if (dim.DimKind == dkFormula && power == 0) {
        auto evaluate = [this](const QString& formula, double x) {
            // The value goes in whole: bracketed, so a negative value stays one
            // operand, and with every digit, so a chain through the SI unit
            // loses nothing.
            QString text = formula;
            text.replace(QLatin1Char('#'), QLatin1Char('(') + generalFormat(x, 17) + QLatin1Char(')'));
            text.remove(QLatin1Char(' '));
            FormulaParser.SetExpression(text.toStdString());
            return FormulaParser.Value();
        };
        double v = value;
        // To the SI unit: a formula unit by its formula, a plain unit by its factor.
        if (fu != 0) {
            if (from.Factor != 0)
                v = v * from.Factor;
            else if (from.ToSI.contains(QLatin1Char('#')))
                v = evaluate(from.ToSI, v);
            else
                return false;
        }
        if (tu != 0) {
            if (to.Factor != 0)
                v = v / to.Factor;
            else if (to.FromSI.contains(QLatin1Char('#')))
                v = evaluate(to.FromSI, v);
            else
                return false;
        }
        if (!std::isfinite(v)) return false;
        value = v;
        return true;
    }
    return true;
}

bool TUnitsConverter::ChangeUnit(tDimOne& value, int termIndex, int newUnitIndex) {
    if (termIndex < 0 || termIndex >= int(value.Terms.size())) return false;
    tUnit& term = value.Terms[size_t(termIndex)];
    const tDimFl* dim = dimOf(term);
    if (!dim || newUnitIndex < 0 || newUnitIndex >= int(dim->DimUnits.size())) return false;
    int power = 0;
    if (dim->DimKind == dkFactor)
        power = term.Power;
    else if (dim->DimKind == dkFormula && value.Terms.size() == 1 && term.Power == 1)
        power = 0; // a scale with an offset converts a plain value only, never a power of it
    else
        return false;
    double amount = value.Amount;
    const QString& from = dim->DimUnits[size_t(term.UnitIndex)].Symbol;
    const QString& to = dim->DimUnits[size_t(newUnitIndex)].Symbol;
    if (!ConvertUnit(amount, from, power, to)) return false;
    value.Amount = amount;
    term.UnitIndex = newUnitIndex;
    return true;
}

void TUnitsConverter::ValueToSI(tDimOne& value) {
    for (int i = 0; i < int(value.Terms.size()); ++i) {
        const tDimFl* dim = dimOf(value.Terms[size_t(i)]);
        if (!dim) continue;
        if (dim->DimKind == dkFactor || (dim->DimKind == dkFormula && value.Terms.size() == 1))
            ChangeUnit(value, i, 0);
    }
}

bool TUnitsConverter::ConvertValue(double& value, const QString& sourceUnits, bool& errorFlag,
                                   const QString& targetUnits, QString* message) {
    const bool show = errorFlag;
    errorFlag = true;
    QString error;
    auto fail = [&](const QString& text) {
        setError(message, text);
        if (show && Hooks) Hooks->showMessage(text);
        return false;
    };
    if (!Enabled()) return fail(QStringLiteral("Units converter is disabled."));

    const QString number = NumberText(value);
    tDimOne source, target;
    if (!ParseDimOne(number + QStringLiteral(" [") + sourceUnits + QLatin1Char(']'), source, &error))
        return fail(error);
    if (!ParseDimOne(number + QStringLiteral(" [") + targetUnits + QLatin1Char(']'), target, &error))
        return fail(error);
    // A name the converter does not know is never dropped silently.
    if (!source.UnknownNames.isEmpty()) return fail(unknownUnits(source.UnknownNames.first()));
    if (!target.UnknownNames.isEmpty()) return fail(unknownUnits(target.UnknownNames.first()));
    if (source.Terms.size() != target.Terms.size())
        return fail(QStringLiteral("Inequal number of units/operations"));
    if (source.Terms.empty()) return fail(QStringLiteral("Unknown units"));
    for (size_t i = 0; i < source.Terms.size(); ++i) {
        const tUnit& s = source.Terms[i];
        const tUnit& t = target.Terms[i];
        if (s.DimIndex != t.DimIndex)
            return fail(QStringLiteral("Non-correspondent units /") + QString::number(i));
        if (s.Power != t.Power)
            return fail(QStringLiteral("Different unit degree in source and target dims"));
    }
    for (size_t i = 0; i < source.Terms.size(); ++i) {
        const tUnit& s = source.Terms[i];
        const tUnit& t = target.Terms[i];
        const tDimFl& dim = UnitFile.Dims[size_t(s.DimIndex)];
        if (s.UnitIndex == t.UnitIndex) continue;
        if (dim.DimKind == dkFormula) {
            // A formula (such as °C) converts a value, not a unit product or a power.
            if (s.Power != 1) return fail(QStringLiteral("Complex units can be only be on first degree"));
            if (source.Terms.size() != 1)
                return fail(QStringLiteral("Complex units can not be combined with other units"));
        }
        if (dim.DimKind == dkReference)
            return fail(QStringLiteral("Units of ") + dim.DimName + QStringLiteral(" are not convertible"));
    }
    try {
        for (size_t i = 0; i < source.Terms.size(); ++i) {
            const int from = source.Terms[i].UnitIndex;
            const int to = target.Terms[i].UnitIndex;
            if (from == to) continue;
            if (!ChangeUnit(source, int(i), to)) {
                const tDimFl& dim = UnitFile.Dims[size_t(source.Terms[i].DimIndex)];
                return fail(QStringLiteral("Cannot convert [") + dim.DimUnits[size_t(from)].Symbol +
                            QStringLiteral("] to [") + dim.DimUnits[size_t(to)].Symbol + QLatin1Char(']'));
            }
        }
    } catch (const EMathParserError& e) {
        return fail(QString::fromStdString(e.what()));
    }
    value = source.Amount;
    errorFlag = false;
    setError(message, QString());
    return true;
}

SourceParts TUnitsConverter::SplitSource(const QString& text) {
    SourceParts p;
    const int open = int(text.indexOf(QLatin1Char('[')));
    const int close = open < 0 ? -1 : int(text.indexOf(QLatin1Char(']'), open + 1));
    if (open >= 0 && close >= 0) {
        p.Number = text.left(open).trimmed();
        p.Units = text.mid(open + 1, close - open - 1).trimmed();
        p.HasUnits = true;
    } else {
        p.Number = text.trimmed();
    }
    p.Numeric = parseDouble(p.Number).has_value();
    return p;
}

bool TUnitsConverter::BuildSimpleRows(const QString& sourceText, std::vector<SimpleRow>& rows, QString* error,
                                      QString* notice) {
    rows.clear();
    setError(notice, QString());
    const SourceParts parts = SplitSource(sourceText);
    if (!parts.HasUnits || parts.Units.isEmpty()) {
        setError(error, QStringLiteral("Wrong dimention syntax"));
        return false;
    }
    tDimOne value;
    if (!ParseDimOne(sourceText, value, error)) return false;
    if (!value.UnknownNames.isEmpty()) {
        setError(error, unknownUnits(value.UnknownNames.first()));
        return false;
    }
    for (size_t i = 0; i < value.Terms.size(); ++i)
        for (size_t j = i + 1; j < value.Terms.size(); ++j)
            if (value.Terms[i].DimIndex == value.Terms[j].DimIndex) {
                setError(error, QStringLiteral("Duplicated type of units (e.g. \"m\" and \"cm\")"));
                return false;
            }
    CurrentValue = value;
    for (int i = 0; i < int(value.Terms.size()); ++i) {
        const tUnit& t = value.Terms[size_t(i)];
        const tDimFl& dim = UnitFile.Dims[size_t(t.DimIndex)];
        const bool row =
            dim.DimKind == dkFactor || (dim.DimKind == dkFormula && value.Terms.size() == 1 && t.Power == 1);
        if (!row) {
            if (notice && notice->isEmpty()) *notice = noRowReason(dim, t, value.Terms.size());
            continue;
        }
        SimpleRow r;
        r.TermIndex = i;
        r.DimIndex = t.DimIndex;
        r.Caption = QLatin1Char(' ') + dim.DimName;
        r.UnitText = unitEntry(dim.DimUnits[size_t(t.UnitIndex)]);
        r.Remark = dim.DimUnits[size_t(t.UnitIndex)].Remark;
        for (const tUnitDef& u : dim.DimUnits)
            r.Choices << unitEntry(u);
        r.Selected = t.UnitIndex;
        rows.push_back(r);
    }
    return true;
}

QString TUnitsConverter::ChangeRowUnit(int termIndex, int newUnitIndex) {
    ChangeUnit(CurrentValue, termIndex, newUnitIndex);
    return DimOneText(CurrentValue);
}

bool TUnitsConverter::AllUnitsConvert(const QString& sourceText, int dimIndex, int fromIndex, int toIndex,
                                      QString& result, QString* error) {
    if (dimIndex < 0 || dimIndex >= int(UnitFile.Dims.size())) {
        setError(error, QStringLiteral("Unknown units"));
        return false;
    }
    const tDimFl& dim = UnitFile.Dims[size_t(dimIndex)];
    const tUnitDef* from = UnitFile.Unit(dimIndex, fromIndex);
    if (!from || !UnitFile.Unit(dimIndex, toIndex)) {
        setError(error, QStringLiteral("Unknown units"));
        return false;
    }
    const SourceParts parts = SplitSource(sourceText);
    const QString source = parts.Number + QStringLiteral(" [") + from->Symbol + QLatin1Char(']');
    result = source;
    if (dim.DimKind == dkReference) return true;
    tDimOne value;
    if (!ParseDimOne(source, value, error)) return false;
    value.Terms.assign(1, tUnit{dimIndex, fromIndex, 1});
    value.UnknownNames.clear();
    try {
        if (fromIndex != toIndex && !ChangeUnit(value, 0, toIndex)) {
            setError(error, QStringLiteral("Cannot convert [") + from->Symbol + QStringLiteral("] to [") +
                                dim.DimUnits[size_t(toIndex)].Symbol + QLatin1Char(']'));
            return false;
        }
    } catch (const EMathParserError& e) {
        setError(error, QString::fromStdString(e.what()));
        return false;
    }
    CurrentValue = value;
    result = DimOneText(value);
    return true;
}

bool TUnitsConverter::BaseRewriteOf(const QString& targetText, BaseRewrite& out, QString* error) {
    out = BaseRewrite();
    tDimOne value;
    if (!ParseDimOne(targetText, value, error)) return false;
    if (!value.UnknownNames.isEmpty()) {
        setError(error, unknownUnits(value.UnknownNames.first()));
        return false;
    }
    try {
        ValueToSI(value);
    } catch (const EMathParserError& e) {
        setError(error, QString::fromStdString(e.what()));
        return false;
    }
    BaseExponents running{};
    QStringList kept;
    for (const tUnit& t : value.Terms) {
        const tDimFl& dim = UnitFile.Dims[size_t(t.DimIndex)];
        const QString& symbol = dim.DimUnits[size_t(t.UnitIndex)].Symbol;
        if (dim.DimKind == dkFactor && dim.BaseStatus == 2 && t.UnitIndex == 0) {
            out.Replaced.push_back({symbol, BaseText(dim.BaseExp)});
            for (int b = 0; b < BaseUnitCount; ++b)
                running[size_t(b)] += dim.BaseExp[size_t(b)] * t.Power;
        } else {
            MergePower(symbol + QLatin1Char('=') + QString::number(t.Power), kept);
        }
    }
    out.AnyReplaced = !out.Replaced.empty();
    CurrentValue = value;
    out.SourceText = DimOneText(value);
    for (int b = 0; b < BaseUnitCount; ++b)
        if (running[size_t(b)] != 0)
            MergePower(QLatin1String(BaseUnitSymbols[size_t(b)]) + QLatin1Char('=') +
                           QString::number(running[size_t(b)]),
                       kept);
    const QString units = PowerListText(kept);
    out.ResultText = NumberText(value.Amount);
    if (!units.isEmpty()) out.ResultText += QStringLiteral(" [") + units + QLatin1Char(']');
    return true;
}

bool TUnitsConverter::IncludeUnit(const QString& targetText, const QString& siSymbol, bool asDenominator,
                                  QString& result, QString* error) {
    const SourceParts parts = SplitSource(targetText);
    if (!parts.HasUnits || parts.Units.isEmpty()) {
        setError(error, QStringLiteral("Wrong dimention syntax"));
        return false;
    }
    QStringList powers;
    if (!ParseUnitText(parts.Units, powers, error)) return false;
    // Repeated names are summed before anything is brought in.
    QStringList list;
    for (const QString& line : powers)
        MergePower(line, list);
    int d = -1, u = -1;
    if (!UnitFile.FindUnit(siSymbol, d, u)) {
        setError(error, unknownUnits(siSymbol));
        return false;
    }
    const tDimFl& dim = UnitFile.Dims[size_t(d)];
    const int sign = asDenominator ? -1 : 1;
    MergePower(siSymbol + QLatin1Char('=') + QString::number(sign), list);
    for (int b = 0; b < BaseUnitCount; ++b)
        MergePower(QLatin1String(BaseUnitSymbols[size_t(b)]) + QLatin1Char('=') +
                       QString::number(-sign * dim.BaseExp[size_t(b)]),
                   list);
    result = parts.Number + QStringLiteral(" [") + PowerListText(list) + QLatin1Char(']');
    return true;
}

std::vector<BaseRewrite::Row> TUnitsConverter::IncludableUnits() const {
    std::vector<BaseRewrite::Row> rows;
    for (const tDimFl& d : UnitFile.Dims)
        if (d.DimKind == dkFactor && d.BaseStatus == 2)
            rows.push_back({d.DimUnits[0].Symbol, BaseText(d.BaseExp)});
    return rows;
}

} // namespace kx
