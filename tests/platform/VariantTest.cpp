#include "platform/Dispatch.h"
#include "platform/Variant.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ScriptError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(Variant, IsTwoWordsAndStartsEmpty) {
    Variant v;
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(v.toDouble(), 0);
    EXPECT_EQ(v.toString(), QString());
    EXPECT_FALSE(v.toBool());
}

TEST(Variant, StringsConvertWithDotWhateverTheLocale) {
    test::CommaLocale comma;
    EXPECT_DOUBLE_EQ(Variant(QStringLiteral(" 1.5e3 ")).toDouble(), 1500);
    EXPECT_DOUBLE_EQ(Variant(QStringLiteral("&HFF")).toDouble(), 255);
    EXPECT_DOUBLE_EQ(Variant(QStringLiteral("&HFFFF")).toDouble(), -1);
    EXPECT_EQ(Variant(2.5).toString(), QStringLiteral("2.5"));
}

TEST(Variant, ConversionErrorsCarryTheLanguagesNumbers) {
    EXPECT_EQ(errorNumberOf([] { Variant(QStringLiteral("abc")).toDouble(); }), err::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { Variant(QString()).toDouble(); }), err::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { Variant::null().toDouble(); }), err::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([] { Variant(40000.0).toInteger(); }), err::Overflow);
    EXPECT_EQ(errorNumberOf([] { Variant(3e9).toLong(); }), err::Overflow);
    EXPECT_EQ(errorNumberOf([] { Variant::nothing().toDouble(); }), err::ObjectVariableNotSet);
}

TEST(Variant, IntegerConversionRoundsHalvesToEven) {
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.6, 3}, {-0.4, 0}};
    for (auto [x, expected] : cases) EXPECT_EQ(Variant(x).toLong(), expected) << x;
}

TEST(Variant, BooleansFollowTheLanguage) {
    EXPECT_EQ(Variant(true).toDouble(), -1);
    EXPECT_EQ(Variant(true).toString(), QStringLiteral("True"));
    EXPECT_TRUE(Variant(QStringLiteral("true")).toBool());
    EXPECT_FALSE(Variant(QStringLiteral("0")).toBool());
    EXPECT_TRUE(Variant(0.1).toBool());
}

TEST(Variant, TextFormsOfOtherSubtypes) {
    EXPECT_EQ(Variant::currency(12345678).toString(), QStringLiteral("1234.5678"));
    EXPECT_EQ(Variant::currency(-25000).toString(), QStringLiteral("-2.5"));
    EXPECT_EQ(Variant::date(45000.5).toString(), QStringLiteral("3/15/2023 12:00:00 PM"));
    EXPECT_EQ(Variant::date(2).toString(), QStringLiteral("1/1/1900"));
    EXPECT_EQ(Variant::single(0.1f).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(typeName(Variant(VariantArray::vector({}))), QStringLiteral("Variant()"));
    EXPECT_EQ(typeName(Variant::nothing()), QStringLiteral("Nothing"));
}

TEST(Variant, CopiesShareStringsAndArraysUntilChanged) {
    Variant a(VariantArray::vector({Variant(1), Variant(2)}));
    Variant b = a;
    EXPECT_TRUE(a.identical(b));
    b.mutableArray().at(0) = Variant(QStringLiteral("x"));
    EXPECT_EQ(a.rawArray().at(0).toLong(), 1);
    EXPECT_EQ(b.rawArray().at(0).toString(), QStringLiteral("x"));
    EXPECT_FALSE(a.identical(b));
}

TEST(VariantArray, BoundsAndIndexing) {
    VariantArray m({ArrayBound{1, 2}, ArrayBound{1, 3}});
    m.at(2, 3) = Variant(7.0);
    EXPECT_EQ(m.size(), 6);
    EXPECT_EQ(m.bound(1).upper(), 3);
    EXPECT_EQ(m.at(2, 3).toDouble(), 7.0);
    EXPECT_EQ(m.find(std::vector<int32_t>{0, 1}), nullptr);
    EXPECT_EQ(m.find(std::vector<int32_t>{1}), nullptr);
    EXPECT_EQ(errorNumberOf([&] { m.at(3, 1); }), err::SubscriptOutOfRange);
}

TEST(VariantArray, RedimPreserveKeepsElementsAndOnlyChangesTheLastDimension) {
    VariantArray m({ArrayBound{0, 2}, ArrayBound{0, 2}});
    m.at(1, 1) = Variant(5);
    m.redim({ArrayBound{0, 2}, ArrayBound{0, 4}}, true);
    EXPECT_EQ(m.at(1, 1).toLong(), 5);
    EXPECT_TRUE(m.at(1, 3).isEmpty());
    EXPECT_EQ(errorNumberOf([&] { m.redim({ArrayBound{0, 3}, ArrayBound{0, 4}}, true); }), err::SubscriptOutOfRange);
    m.redim({ArrayBound{0, 3}}, false);
    EXPECT_EQ(m.dimensions(), 1);
    m.setFixed(true);
    EXPECT_EQ(errorNumberOf([&] { m.redim({ArrayBound{0, 1}}, false); }), err::ArrayFixed);
}

TEST(VariantArray, HugeOrMalformedShapesAreRefused) {
    EXPECT_EQ(errorNumberOf([] { VariantArray({ArrayBound{0, 1 << 20}, ArrayBound{0, 1 << 20}}); }), err::OutOfMemory);
    EXPECT_EQ(errorNumberOf([] { VariantArray({ArrayBound{0, -1}}); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorNumberOf([] { VariantArray(std::vector<ArrayBound>(61, ArrayBound{0, 1})); }),
              err::SubscriptOutOfRange);
    EXPECT_EQ(VariantArray(std::vector<ArrayBound>(60, ArrayBound{0, 1})).size(), 1);
}
