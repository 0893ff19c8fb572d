/*
 * Checks the text helpers: number and name recognition, apostrophe comment cutting, tokenizing,
 * hint parts split by "|" and a newline, a few small string utilities, and XML escaping with its
 * inverse.
 */
#include "core/text/TextHelpers.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(TextHelpers, NumberTexts) {
    // A sign is accepted, and 2147483647 passes while 2147483648 is rejected. Non-ASCII digits are
    // rejected.
    for (const char* t : {"12", "-3", "+7", "2147483647"})
        EXPECT_TRUE(IsIntText(QString::fromLatin1(t))) << t;
    for (const char* t : {"", "1.0", "2147483648", "1 2", "x", "--1", "١٢"})
        EXPECT_FALSE(IsIntText(QString::fromUtf8(t))) << t;
    for (const char* t : {"1.5", "1e3", "-.5", "2E-7", "12"})
        EXPECT_TRUE(IsFloatText(QString::fromLatin1(t))) << t;
    // A decimal comma, leading space, inf, NaN, hex and a dangling exponent are all rejected.
    for (const char* t : {"", "1,5", " 1", "1e", "inf", "NaN", "1.2.3", "0x1"})
        EXPECT_FALSE(IsFloatText(QString::fromLatin1(t))) << t;
}

TEST(TextHelpers, Names) {
    // A name starts with a letter and may hold one dot that joins two non-empty parts. 255 letters
    // pass, but a 256-letter part after a dot fails.
    for (const char* t : {"x", "Speed_2", "Board.Fn", "a.b_c"})
        EXPECT_TRUE(IsValidName(QString::fromLatin1(t))) << t;
    for (const char* t : {"", "2x", "a b", "a.", ".a", "a.b.c", "_x", "a-b"})
        EXPECT_FALSE(IsValidName(QString::fromLatin1(t))) << t;
    EXPECT_TRUE(IsValidName(QString(255, QLatin1Char('a'))));
    EXPECT_FALSE(IsValidName(QStringLiteral("a.") + QString(256, QLatin1Char('b'))));
}

TEST(TextHelpers, CutComment) {
    QString odd = QStringLiteral("x = 'a");
    // Returns false when a comment was cut and true when none was. The text is cut before the
    // unmatched apostrophe, and the space before it is kept.
    EXPECT_FALSE(CutComment(odd));
    EXPECT_EQ(odd, QStringLiteral("x = "));
    QString even = QStringLiteral("'a'");
    EXPECT_TRUE(CutComment(even));
    EXPECT_EQ(even, QStringLiteral("'a'"));
    QString three = QStringLiteral("a 'b' c 'note");
    EXPECT_FALSE(CutComment(three));
    EXPECT_EQ(three, QStringLiteral("a 'b' c "));
    // An apostrophe inside a double-quoted literal is not counted.
    QString quoted = QStringLiteral("x = \"it's\" 'note");
    EXPECT_FALSE(CutComment(quoted));
    EXPECT_EQ(quoted, QStringLiteral("x = \"it's\" "));
    QString inside = QStringLiteral("x = \"it's\"");
    EXPECT_TRUE(CutComment(inside));
    EXPECT_EQ(inside, QStringLiteral("x = \"it's\""));
}

TEST(TextHelpers, TokenizeText) {
    // Numbers with exponents and double-quoted literals each stay one token, and the trailing
    // comment is dropped.
    EXPECT_EQ(TokenizeText(QStringLiteral("  ")), QStringList());
    EXPECT_EQ(
        TokenizeText(QStringLiteral("y = Sin(x1)*2.5e-3 + \"a b\" ' note")),
        (QStringList{QStringLiteral("y"), QStringLiteral("="), QStringLiteral("Sin"), QStringLiteral("("),
                     QStringLiteral("x1"), QStringLiteral(")"), QStringLiteral("*"), QStringLiteral("2.5e-3"),
                     QStringLiteral("+"), QStringLiteral("\"a b\"")}));
    // An unterminated string ends with the text instead of running past it.
    EXPECT_EQ(TokenizeText(QStringLiteral("\"abc")), QStringList{QStringLiteral("\"abc")});
    // A doubled apostrophe stays inside an apostrophe literal, and the apostrophe after the
    // closing parenthesis starts a comment.
    EXPECT_EQ(TokenizeText(QStringLiteral("f('it''s', \"a'b\") 'note")),
              (QStringList{QStringLiteral("f"), QStringLiteral("("), QStringLiteral("'it''s'"), QStringLiteral(","),
                           QStringLiteral("\"a'b\""), QStringLiteral(")")}));
}

TEST(TextHelpers, Hints) {
    const QString hint = QStringLiteral("Short|Long text\nmore\nlines  ");
    // Part 0 ends at "|", part 1 runs to the first newline, and part 2 is the rest with trailing
    // spaces trimmed. A hint with no "|" returns itself for part 1.
    EXPECT_EQ(HintPart(0, hint), QStringLiteral("Short"));
    EXPECT_EQ(HintPart(1, hint), QStringLiteral("Long text"));
    EXPECT_EQ(HintPart(2, hint), QStringLiteral("more\nlines"));
    EXPECT_EQ(HintPart(1, QStringLiteral("Only")), QStringLiteral("Only"));
    EXPECT_EQ(HintPart(0, QString()), QString());
    // The new part is trimmed, and missing parts are built as empty, so an empty hint with "x" as
    // part 2 gives "|\nx".
    EXPECT_EQ(SetHintPart(1, hint, QStringLiteral(" New ")), QStringLiteral("Short|New\nmore\nlines"));
    EXPECT_EQ(SetHintPart(2, QString(), QStringLiteral("x")), QStringLiteral("|\nx"));
}

TEST(TextHelpers, SmallHelpers) {
    // RemoveMarks strips the ¶ marks. FirstLine skips a leading blank line and spaces and stops at
    // "\r\n". SplitList lowercases and drops empty items but keeps "b " as it is. IndexOfText
    // ignores case and gives -1 for an empty list.
    EXPECT_EQ(RemoveMarks(QStringLiteral("a¶b¶")), QStringLiteral("ab"));
    EXPECT_EQ(FirstLine(QStringLiteral("\n  one\r\ntwo")), QStringLiteral("one"));
    EXPECT_EQ(FirstLine(QString()), QString());
    EXPECT_EQ(SplitList(QStringLiteral("A,,b ,C")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b "), QStringLiteral("c")}));
    EXPECT_EQ(IndexOfText(QStringLiteral("PROMPT"), {QStringLiteral("Yes"), QStringLiteral("Prompt")}), 1);
    EXPECT_EQ(IndexOfText(QStringLiteral("x"), {}), -1);
}

TEST(XmlEscape, EscapesAsProjectsExpect) {
    // Surrounding spaces are trimmed and ", < and > are escaped while the apostrophe is kept.
    // "a&b" is left as it is, while "a & b" gets &amp;. The listed texts survive a round trip.
    EXPECT_EQ(XmlEscape(QStringLiteral(" a & b <c> ")), QStringLiteral("a &amp; b &lt;c&gt;"));
    EXPECT_EQ(XmlEscape(QStringLiteral("a&b")), QStringLiteral("a&b"));
    EXPECT_EQ(XmlEscape(QStringLiteral("say \"hi\" 'x'")), QStringLiteral("say &quot;hi&quot; 'x'"));
    for (const char* t : {"a & b <c> \"d\"", "x<=y & y>=z", "plain", "'quoted'"}) {
        const QString text = QString::fromLatin1(t);
        EXPECT_EQ(XmlUnescape(XmlEscape(text)), text) << t;
    }
}
