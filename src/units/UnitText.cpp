#include "units/UnitText.h"

#include "platform/NumberText.h"

#include <cmath>

namespace kx {

const std::array<const char*, BaseUnitCount> BaseUnitSymbols = {"m", "kg", "s", "A", "K", "mol", "cd"};

namespace {

constexpr int MaxTokens = 100;
constexpr int MaxNameLength = 20;
const QString kOperators = QStringLiteral("()*+,-./:;=^\u00B2\u00B3");

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

} // namespace

bool IsUnitNameStart(QChar c) {
    if (c == QLatin1Char('_') || c == QChar(0x00B0)) return true;
    if (c.unicode() < 128)
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    return c.isLetter();
}

bool IsUnitNameChar(QChar c) {
    return IsUnitNameStart(c) || isAsciiDigit(c);
}

QString NormalizeUnitName(const QString& name) {
    if (name == QLatin1String("degC")) return QStringLiteral("\u00B0C");
    if (name == QLatin1String("degF")) return QStringLiteral("\u00B0F");
    return name;
}

bool TokenizeUnitText(const QString& input, std::vector<UnitToken>& tokens, QString* error) {
    tokens.clear();
    QString text = input + QLatin1Char(' ');
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    const int n = int(text.size());
    int i = 0;
    std::vector<UnitToken> out;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        UnitToken t;
        t.pos = i;
        if (isAsciiDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isAsciiDigit(text[i + 1]))) {
            int j = i;
            while (j < n && isAsciiDigit(text[j]))
                ++j;
            if (j + 1 < n && text[j] == QLatin1Char('.') && isAsciiDigit(text[j + 1])) {
                ++j;
                while (j < n && isAsciiDigit(text[j]))
                    ++j;
            }
            if (j < n && (text[j] == QLatin1Char('E') || text[j] == QLatin1Char('e'))) {
                int k = j + 1;
                if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-'))) ++k;
                if (k < n && isAsciiDigit(text[k])) {
                    while (k < n && isAsciiDigit(text[k]))
                        ++k;
                    j = k;
                }
            }
            t.text = text.mid(i, j - i);
            const auto v = parseDouble(t.text);
            if (v) {
                t.kind = utNumber;
                t.value = *v;
            } else {
                t.kind = utOther;
            }
            i = j;
        } else if (IsUnitNameStart(c)) {
            int j = i + 1;
            while (j < n && IsUnitNameChar(text[j]))
                ++j;
            t.kind = utName;
            t.text = text.mid(i, std::min(j - i, MaxNameLength));
            i = j;
        } else if (kOperators.contains(c)) {
            t.kind = utOperator;
            t.text = QString(c);
            ++i;
        } else {
            t.kind = utOther;
            t.text = QString(c);
            ++i;
        }
        out.push_back(t);
        if (int(out.size()) > MaxTokens) {
            setError(error, QStringLiteral("Input string has too many tokens."));
            return false;
        }
    }
    tokens = std::move(out);
    return true;
}

bool ParseUnitText(const QString& input, QStringList& result, QString* error) {
    result.clear();
    QString text = input;
    text.replace(QChar(0x00B2), QLatin1String("^2"));
    text.replace(QChar(0x00B3), QLatin1String("^3"));
    text.replace(QLatin1Char('*'), QLatin1Char('.'));
    std::vector<UnitToken> all;
    if (!TokenizeUnitText(text, all, error)) return false;
    std::vector<UnitToken> tokens;
    for (const UnitToken& t : all)
        if (t.kind != utOther) tokens.push_back(t);

    bool afterSlash = false;
    QStringList lines;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const UnitToken& t = tokens[i];
        if (t.kind == utNumber) {
            const bool oneOver = i == 0 && t.value == 1 && i + 1 < tokens.size() &&
                                 tokens[i + 1].kind == utOperator && tokens[i + 1].text == QLatin1String("/");
            if (!oneOver) {
                setError(error, QStringLiteral("Wrong units format."));
                return false;
            }
        } else if (t.kind == utName) {
            int power = 1;
            if (i + 1 < tokens.size() && tokens[i + 1].kind == utOperator &&
                tokens[i + 1].text == QLatin1String("^")) {
                if (i + 2 >= tokens.size() || tokens[i + 2].kind != utNumber) {
                    setError(error, QStringLiteral("Wrong degree number."));
                    return false;
                }
                const UnitToken& num = tokens[i + 2];
                const double rounded = std::nearbyint(num.value);
                if (rounded < 1) {
                    setError(error,
                             QStringLiteral("Wrong degree number (only positive numbers). ") + num.text);
                    return false;
                }
                if (rounded > MaxUnitPower) {
                    setError(error, QStringLiteral("Wrong degree number."));
                    return false;
                }
                power = int(rounded);
                i += 2;
            }
            if (afterSlash) power = -power;
            lines << NormalizeUnitName(t.text) + QLatin1Char('=') + QString::number(power);
        } else {
            if (t.text != QLatin1String(".") && t.text != QLatin1String("/")) {
                setError(error, QStringLiteral("Only \".\" and \"/\" operators are allowed in dim part."));
                return false;
            }
            if (t.text == QLatin1String("/")) {
                if (afterSlash) {
                    setError(error, QStringLiteral("Only one \"/\" is allowed."));
                    return false;
                }
                afterSlash = true;
            }
        }
    }
    result = lines;
    return true;
}

bool MergePower(const QString& line, QStringList& list, QString* error) {
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq < 0) {
        setError(error, QStringLiteral("Internal error #1501"));
        return false;
    }
    const QString name = line.left(eq);
    const auto power = parseInteger(QStringView(line).mid(eq + 1));
    if (!power) {
        setError(error, QStringLiteral("Internal error #1501"));
        return false;
    }
    if (*power == 0) return true;
    for (int i = 0; i < list.size(); ++i) {
        const int e = int(list[i].indexOf(QLatin1Char('=')));
        if (list[i].left(e) != name) continue;
        const qint64 sum = parseInteger(QStringView(list[i]).mid(e + 1)).value_or(0) + *power;
        if (sum == 0)
            list.removeAt(i);
        else
            list[i] = name + QLatin1Char('=') + QString::number(sum);
        return true;
    }
    list << name + QLatin1Char('=') + QString::number(*power);
    return true;
}

QString UnitsText(const std::vector<std::pair<QString, int>>& terms) {
    QString out;
    for (const auto& [sym, p] : terms)
        if (p > 0) out += (p == 1 ? sym : sym + QLatin1Char('^') + QString::number(p)) + QLatin1Char('.');
    if (out.isEmpty()) out = QStringLiteral("1/");
    bool slash = false;
    for (const auto& [sym, p] : terms) {
        if (p >= 0) continue;
        if (!slash) {
            out[out.size() - 1] = QLatin1Char('/');
            slash = true;
        }
        out += (p == -1 ? sym : sym + QLatin1Char('^') + QString::number(-p)) + QLatin1Char('.');
    }
    if (!slash && out == QLatin1String("1/")) return QString(); // all powers 0
    out.chop(1);
    return out;
}

QString PowerListText(const QStringList& list) {
    std::vector<std::pair<QString, int>> terms;
    for (const QString& line : list) {
        const int e = int(line.indexOf(QLatin1Char('=')));
        if (e < 0) continue;
        terms.emplace_back(line.left(e), int(parseInteger(QStringView(line).mid(e + 1)).value_or(0)));
    }
    return UnitsText(terms);
}

QString BaseText(const BaseExponents& exponents) {
    std::vector<std::pair<QString, int>> terms;
    for (int i = 0; i < BaseUnitCount; ++i)
        terms.emplace_back(QString::fromLatin1(BaseUnitSymbols[size_t(i)]), exponents[size_t(i)]);
    return UnitsText(terms);
}

} // namespace kx
