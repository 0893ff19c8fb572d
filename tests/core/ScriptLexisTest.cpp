// The one scanner of literals and comments: the awkward cases of each language.
#include "core/text/ScriptLexis.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// Chooses which of the three shared lexis objects a case runs against.
enum class Lang { VBScript, JScript, Tokens };

const ScriptLexis& lexisOf(Lang l) {
    switch (l) {
    case Lang::VBScript:
        return ScriptLexis::VBScript();
    case Lang::JScript:
        return ScriptLexis::JScript();
    default:
        return ScriptLexis::Tokens();
    }
}

// Each case checks UnclosedQuote and CodeEnd on one text, and "what" names the case in a failure
// message.
struct Case {
    Lang lang;
    const char* text;
    int unclosed; // the unclosed literal's quote, −1 for none
    int codeEnd;  // where the comment to the line end starts; −1: the text's length
    const char* what;
};

// Traced: in "x = \"a\r\ny = 'b" the quote at 4 stays open because a literal ends at the line end,
// and the apostrophe at 12 then starts a comment. In "`a\nb` + 'c" the backtick literal closes at
// 4, so the apostrophe at 8 is left open.
const Case cases[] = {
    {Lang::VBScript, "x = \"a\"\"b\"", -1, -1, "a doubled quote stays inside"},
    {Lang::VBScript, "x = \"a\"\"", 4, -1, "a doubled quote does not close"},
    {Lang::VBScript, "x = \"it's\" ' note", -1, 11, "an apostrophe inside a literal is no comment"},
    {Lang::VBScript, "x = 1 ' say \"hi", -1, 6, "a quote in a comment opens nothing"},
    {Lang::VBScript, "Rem don't \"stop", -1, 0, "an apostrophe and a quote after Rem are comment"},
    {Lang::VBScript, "x = 1 : rem it's", -1, 8, "Rem after a colon"},
    {Lang::VBScript, "Remark = \"a'b\"", -1, -1, "Rem as part of a name"},
    {Lang::VBScript, "x.Rem \"a", 6, -1, "Rem as a member is no statement"},
    {Lang::VBScript, "x = \"a\r\ny = 'b", 4, 12, "a literal ends at the line end"},
    {Lang::VBScript, "x = 1 '", -1, 6, "a comment at the line end"},
    {Lang::JScript, "s = \"//\" + 1 // note", -1, 13, "// inside a literal is no comment"},
    {Lang::JScript, "s = '/* x' + \"*/\"", -1, -1, "/* inside a literal opens no comment"},
    {Lang::JScript, "s = 'it\\'s' + \"a\\\"b\"", -1, -1, "escaped quotes stay inside"},
    {Lang::JScript, "s = \"a\\\\\" + 'b", 12, -1, "an escaped backslash does not escape the quote"},
    {Lang::JScript, "a /* \" */ + 'x'", -1, -1, "a quote in a block comment opens nothing"},
    {Lang::JScript, "a /* open", -1, 2, "an open block comment is the engine's to report"},
    {Lang::JScript, "`a\nb` + 'c", 8, -1, "a template literal crosses lines"},
    {Lang::JScript, "x = \"it's\"", -1, -1, "an apostrophe inside a literal"},
    {Lang::Tokens, "x = 'a", -1, 4, "an apostrophe that opens nothing closed is a comment"},
    {Lang::Tokens, "'a'", -1, -1, "a closed literal in apostrophes"},
    {Lang::Tokens, "a 'b' c 'note", -1, 8, "the comment comes after closed literals"},
    {Lang::Tokens, "x = \"it's\" 'note", -1, 11, "an apostrophe inside a double-quoted literal"},
    {Lang::Tokens, "\"abc", 0, -1, "an open double-quoted literal runs to the end"},
};

// A CodeEnd of -1 in a case means the expected value is the text's length.
TEST(ScriptLexis, LiteralsAndCommentsOfEachLanguage) {
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const ScriptLexis& lexis = lexisOf(c.lang);
        EXPECT_EQ(lexis.UnclosedQuote(text), c.unclosed) << c.what << ": " << c.text;
        EXPECT_EQ(lexis.CodeEnd(text), c.codeEnd < 0 ? int(text.size()) : c.codeEnd) << c.what << ": " << c.text;
    }
}

TEST(ScriptLexis, SpansCoverTheTextInOrder) {
    const QString text = QStringLiteral("a = \"x\" & b ' c");
    // Scan's spans must be contiguous, starting at 0 and ending at the text's length, with
    // literals and comments as spans of their own.
    const auto spans = ScriptLexis::VBScript().Scan(text);
    QStringList parts;
    int at = 0;
    for (const auto& s : spans) {
        EXPECT_EQ(s.start, at);
        at = s.end;
        parts << text.mid(s.start, s.end - s.start);
    }
    EXPECT_EQ(at, text.size());
    EXPECT_EQ(parts, (QStringList{QStringLiteral("a = "), QStringLiteral("\"x\""), QStringLiteral(" & b "),
                                  QStringLiteral("' c")}));
    // NotCode marks the characters of literals and comments. Index 4 is the opening quote, index 8
    // is the "&" in code, and the last character lies in the comment.
    const std::vector<bool> mask = ScriptLexis::VBScript().NotCode(text);
    EXPECT_FALSE(mask[0]);
    EXPECT_TRUE(mask[4]);
    EXPECT_FALSE(mask[8]);
    EXPECT_TRUE(mask[size_t(text.size() - 1)]);
}

} // namespace
