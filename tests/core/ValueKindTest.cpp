/*
 * Checks value kind names, letters and lookup, the kind inferred from Variant values, the
 * conversion of values to text and display form, and matrix extraction from a text grid. The last
 * test covers script language codes.
 */
#include "core/values/ValueKind.h"

#include "core/values/ScriptLanguage.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(ValueKind, NamesLettersAndLookup) {
    EXPECT_EQ(KindName(vkMatrix), QStringLiteral("matrix double"));
    EXPECT_EQ(KindName(vkVoid), QString());
    // Lookup ignores case and accepts short forms such as DBL, INT and str. Empty and unknown
    // names give vkUnknown.
    const std::pair<const char*, TValueKind> names[] = {
        {"Matrix DBL", vkMatrix}, {"void", vkVoid},  {"xyz", vkUnknown},     {"", vkUnknown},
        {"INT", vkInteger},       {"str", vkString}, {"Variant", vkVariant}, {"vector dbl", vkVector},
        {"unknown", vkUnknown},   {"dbl", vkDouble},
    };
    for (auto [name, kind] : names)
        EXPECT_EQ(KindOfName(QString::fromLatin1(name)), kind) << name;
    EXPECT_EQ(KindLetter(vkDouble), QLatin1Char('D'));
    // The 0x80 bit is ignored, and 9 has no letter, so the fallback '?' comes back.
    EXPECT_EQ(KindLetter(0x80 | vkVector), QLatin1Char('V'));
    EXPECT_EQ(KindLetter(9, QLatin1Char('?')), QLatin1Char('?'));
}

TEST(ValueKind, KindOfValues) {
    // Strings are classified by their content: "99999999999" is outside int range and counts as
    // double. A bool counts as integer. Arrays of one, two and three dimensions give vector,
    // matrix and unknown.
    const std::pair<Variant, TValueKind> cases[] = {
        {Variant(QStringLiteral("12")), vkInteger},
        {Variant(QStringLiteral("1.5e3")), vkDouble},
        {Variant(QStringLiteral("abc")), vkString},
        {Variant(QStringLiteral("99999999999")), vkDouble},
        {Variant::null(), vkVoid},
        {Variant(), vkVoid},
        {Variant(3), vkInteger},
        {Variant(true), vkInteger},
        {Variant(2.5), vkDouble},
        {Variant(VariantArray::vector({Variant(1)})), vkVector},
        {Variant(VariantArray::matrix(2, 2)), vkMatrix},
        {Variant(VariantArray({ArrayBound{0, 1}, ArrayBound{0, 1}, ArrayBound{0, 1}})), vkUnknown},
        {Variant::nothing(), vkUnknown},
    };
    for (const auto& [v, kind] : cases)
        EXPECT_EQ(ValueKindOf(v), kind) << typeName(v).toStdString();
}

TEST(ValueKind, TextAndDisplay) {
    // 0.1 + 0.2 prints as 0.3, and the string "1.50" is read as a number and printed as 1.5.
    EXPECT_EQ(ValueToText(Variant(0.1 + 0.2)), QStringLiteral("0.3"));
    EXPECT_EQ(ValueToText(Variant(QStringLiteral("1.50"))), QStringLiteral("1.5"));
    EXPECT_EQ(ValueToText(Variant(42)), QStringLiteral("42"));
    EXPECT_EQ(ValueToText(Variant(QStringLiteral("x y"))), QStringLiteral("x y"));
    EXPECT_EQ(ValueToText(Variant(VariantArray::vector({}))), QString());

    // Vector items are tab-separated, with 1/3 shown to 7 digits. Each matrix row ends in a
    // newline, and the unset cell (2,2) is shown as empty.
    EXPECT_EQ(ValueToDisplay(Variant(
                  VariantArray::vector({Variant(1.0 / 3), Variant(2), Variant(QStringLiteral("a"))}))),
              QStringLiteral("0.3333333\t2\ta"));
    VariantArray m({ArrayBound{1, 2}, ArrayBound{1, 2}});
    m.at(1, 1) = Variant(1.5);
    m.at(1, 2) = Variant(2);
    m.at(2, 1) = Variant(1e-9);
    EXPECT_EQ(ValueToDisplay(Variant(m)), QStringLiteral("1.5\t2\n1E-9\t\n"));
}

TEST(ValueKind, GridToMatrixClampsTheRectangle) {
    // The grid has 3 columns and 2 rows, each cell holding its column letter and row number.
    // Out-of-range bounds give the whole grid as a 2-by-3 matrix, and at(1,2) is row 1, column 2.
    TextGrid grid{3, 2, [](int c, int r) { return QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r); }};
    const Variant all = GridToMatrix(grid, {-5, -1, -1, 99});
    ASSERT_EQ(all.rawArray().bound(0).count, 2);
    ASSERT_EQ(all.rawArray().bound(1).count, 3);
    EXPECT_EQ(all.rawArray().at(1, 2).toString(), QStringLiteral("c1"));
    const Variant part = GridToMatrix(grid, {1, 1, 2, 1});
    EXPECT_EQ(ValueToDisplay(part), QStringLiteral("b1\tc1\n"));
    // When the first value is greater than the third, the result is an empty matrix.
    const Variant empty = GridToMatrix(grid, {2, 0, 1, 1});
    EXPECT_EQ(empty.rawArray().size(), 0);
}

TEST(ScriptLanguage, CodesAndNames) {
    // Code 1 is VBScript and code 2 is JScript, while any other code has an empty name. Name
    // lookup ignores case, and an unknown name gives code 0.
    EXPECT_EQ(ScriptLangName(ScriptLanguageOfCode(1)), QStringLiteral("VBScript"));
    EXPECT_EQ(ScriptLangName(ScriptLanguageOfCode(2)), QStringLiteral("JScript"));
    EXPECT_EQ(ScriptLangName(ScriptLanguageOfCode(3)), QString());
    EXPECT_EQ(ScriptLanguageCode(ScriptLangOfName(QStringLiteral("jscript"))), 2);
    EXPECT_EQ(ScriptLanguageCode(ScriptLangOfName(QStringLiteral("Perl"))), 0);
}
