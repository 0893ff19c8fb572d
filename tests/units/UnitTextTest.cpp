#include "units/UnitText.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(UnitText, ParsesUnitTexts) {
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"kg.m/s^2", {"kg=1", "m=1", "s=-2"}},
        {"kg*m/s\u00B2", {"kg=1", "m=1", "s=-2"}},
        {"1/s", {"s=-1"}},
        {"m/s.A", {"m=1", "s=-1", "A=-1"}},
        {"m3", {"m3=1"}},
        {"m m", {"m=1", "m=1"}},
        {"km/h", {"km=1", "h=-1"}},
        {"cm\u00B3", {"cm=3"}},
        {"m^2.6", {"m=3"}},
        {"degC", {"\u00B0C=1"}},
        {"\u00B0F.\u00C5/\u00B5m", {"\u00B0F=1", "\u00C5=1", "\u00B5m=-1"}},
        {"abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmnopqrst=1"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList lines;
        QString error;
        ASSERT_TRUE(ParseUnitText(QString::fromUtf8(c.text), lines, &error)) << error.toStdString();
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(UnitText, RejectsMalformedUnitTexts) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"2/s", "Wrong units format."},
        {"m.1/s", "Wrong units format."},
        {"1.s", "Wrong units format."},
        {"m/s/A", "Only one \"/\" is allowed."},
        {"m^0", "Wrong degree number (only positive numbers). 0"},
        {"m^-2", "Wrong degree number."},
        {"m^x", "Wrong degree number."},
        {"m^", "Wrong degree number."},
        {"m^1000", "Wrong degree number."},
        {"m+s", "Only \".\" and \"/\" operators are allowed in dim part."},
        {"(m)", "Only \".\" and \"/\" operators are allowed in dim part."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList lines;
        QString error;
        EXPECT_FALSE(ParseUnitText(QString::fromUtf8(c.text), lines, &error));
        EXPECT_EQ(error, QString::fromUtf8(c.message));
    }
}

TEST(UnitText, TooManyTokens) {
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("m.");
    QStringList lines;
    QString error;
    EXPECT_FALSE(ParseUnitText(text, lines, &error));
    EXPECT_EQ(error, QStringLiteral("Input string has too many tokens."));
}

TEST(UnitText, TokenizerKindsAndPositions) {
    std::vector<UnitToken> tokens;
    ASSERT_TRUE(TokenizeUnitText(QStringLiteral("2.5e3  kg_1 ^ # 1E"), tokens));
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].kind, utNumber);
    EXPECT_EQ(tokens[0].value, 2500);
    EXPECT_EQ(tokens[1].kind, utName);
    EXPECT_EQ(tokens[1].text, QStringLiteral("kg_1"));
    EXPECT_EQ(tokens[1].pos, 6); // double blanks collapsed
    EXPECT_EQ(tokens[2].kind, utOperator);
    EXPECT_EQ(tokens[3].kind, utOther);
    EXPECT_EQ(tokens[4].kind, utNumber);
    EXPECT_EQ(tokens[5].text, QStringLiteral("E"));
}

TEST(UnitText, MergePower) {
    QStringList list = {"m=-2", "s=1"};
    EXPECT_TRUE(MergePower(QStringLiteral("m=2"), list));
    EXPECT_EQ(list, QStringList({"s=1"}));
    EXPECT_TRUE(MergePower(QStringLiteral("s=2"), list));
    EXPECT_TRUE(MergePower(QStringLiteral("kg=1"), list));
    EXPECT_TRUE(MergePower(QStringLiteral("A=0"), list));
    EXPECT_EQ(list, QStringList({"s=3", "kg=1"}));
    QString error;
    EXPECT_FALSE(MergePower(QStringLiteral("m"), list, &error));
    EXPECT_EQ(error, QStringLiteral("Internal error #1501"));
    EXPECT_EQ(list, QStringList({"s=3", "kg=1"}));
}

TEST(UnitText, TextForms) {
    EXPECT_EQ(BaseText({2, 1, -2, 0, 0, 0, 0}), QStringLiteral("m^2.kg/s^2"));
    EXPECT_EQ(BaseText({0, 0, -1, 0, 0, 0, 0}), QStringLiteral("1/s"));
    EXPECT_EQ(BaseText({0, 0, -2, 0, 0, 0, 0}), QStringLiteral("1/s^2"));
    EXPECT_EQ(BaseText({1, 0, -1, -1, 0, 0, 0}), QStringLiteral("m/s.A"));
    EXPECT_EQ(BaseText({0, 0, 0, 0, 0, 0, 0}), QString());
    EXPECT_EQ(BaseText({0, 0, 0, 0, 1, 1, 1}), QStringLiteral("K.mol.cd"));
    EXPECT_EQ(PowerListText({"s=-1", "A=-1"}), QStringLiteral("1/s.A"));
    EXPECT_EQ(PowerListText({"N=1", "m=-3", "kg=2"}), QStringLiteral("N.kg^2/m^3"));
}
