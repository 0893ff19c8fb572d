#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace kx {

// The seven SI base units in the order of every exponent vector.
inline constexpr int BaseUnitCount = 7;
using BaseExponents = std::array<int, BaseUnitCount>;
extern const std::array<const char*, BaseUnitCount> BaseUnitSymbols; // m, kg, s, A, K, mol, cd

// Largest power a unit may carry in a units text.
inline constexpr int MaxUnitPower = 99;

// Tokens of a units text.
enum UnitTokenKind { utOther = 0, utNumber = 1, utName = 2, utOperator = 3 };

struct UnitToken {
    int pos = 0;
    UnitTokenKind kind = utOther;
    QString text;
    double value = 0;
};

// "°", "Å", "µ" and other non-ASCII letters count as letters of unit names.
bool IsUnitNameStart(QChar c);
bool IsUnitNameChar(QChar c);

// Splits a units text into tokens. More than 100 tokens fail with
// "Input string has too many tokens." and give no tokens.
bool TokenizeUnitText(const QString& text, std::vector<UnitToken>& tokens, QString* error = nullptr);

// Reads a units text («kg.m/s^2», «1/s», «m/s.A») into a power list of
// «name=power» lines in the order the names appear; repeated names give
// repeated lines. On failure returns false with the message in *error.
bool ParseUnitText(const QString& text, QStringList& powerList, QString* error = nullptr);

// Adds «name=power» into a power list: powers of one name are summed, a sum
// of 0 removes the name. A line without "=" fails with "Internal error #1501".
bool MergePower(const QString& line, QStringList& powerList, QString* error = nullptr);

// The text form of a power list or of base exponents: «m^2.kg/s^2», «1/s», «m/s.A».
QString PowerListText(const QStringList& powerList);
QString BaseText(const BaseExponents& exponents);

// A units text from (symbol, power) pairs in their order.
QString UnitsText(const std::vector<std::pair<QString, int>>& terms);

// «degC» and «degF» as the converter spells them.
QString NormalizeUnitName(const QString& name);

} // namespace kx
