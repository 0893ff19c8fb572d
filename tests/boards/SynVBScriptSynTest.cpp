// The script highlighter: how lines are cut into tokens and which kind each
// token gets, the word lists, the attributes, and that no line's tokens depend
// on the line scanned before it.
#include "boards/highlighter/SynVBScriptSyn.h"

#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

using namespace kx;

namespace {

// Keeps only a token's text and kind, with a defaulted ==, so a whole scanned line can be compared
// to its expected list in one EXPECT_EQ; start positions and attributes are checked in separate
// tests.
struct Tok {
    QString text;
    TTokenKind kind;
    bool operator==(const Tok&) const = default;
};

// gtest finds this PrintTo overload by argument-dependent lookup and uses it to print a failing
// Tok as "text":KindName instead of a byte dump.
void PrintTo(const Tok& t, std::ostream* os) {
    *os << '"' << t.text.toStdString() << "\":" << TokenKindName(t.kind);
}

// Runs the one-call ScanLine interface and drops everything but text and kind, so the expected
// tables below stay short.
std::vector<Tok> kinds(TSynVBScriptSyn& hl, const QString& line) {
    std::vector<Tok> out;
    for (const TSynToken& t : hl.ScanLine(line))
        out.push_back({t.Text, t.Kind});
    return out;
}

// The names a workspace would have: two function boards, a data board, a
// tool board, some variables and unit symbols.
void fillWorkspaceLists(TSynVBScriptSyn& hl) {
    // "Sin" is a function here and also a built-in, "Abs" is a variable here and also a built-in,
    // and both "mm" and "Mm" are units, so the table can show which list wins and that unit
    // matching keeps case.
    hl.SetFunctionBoards({"Bd", "Phys"});
    hl.SetFunctionNames({"Sin", "Gain", "Half"});
    hl.SetDataBoards({"Tab"});
    hl.SetDataMethods({"nCol", "nRow", "Col", "Row", "SubM", "SubI", "Data", "Elem", "SetData", "SetElem",
                       "SetCol", "SetRow", "IsEqualTo", "ExportStr"});
    hl.SetToolBoards({"Plot1"});
    hl.SetToolMethods({"Draw"});
    hl.SetVariableNames({"x", "v_1", "Abs"});
    hl.SetUnitNames({"m", "s", "mm", "Mm", "kg"});
}

// The note names the row in SCOPED_TRACE output; tokens lists the complete cut of the line, blanks
// included, so a row also pins where every token starts and ends.
struct LineCase {
    const char* note;
    QString line;
    std::vector<Tok> tokens;
};

// One- and two-letter aliases for the token kinds keep each expected token short enough for a
// table row.
const TTokenKind C = tkComment, I = tkIdentifier, K = tkKey, N = tkNumber, W = tkSpace, S = tkString,
                 Y = tkSymbol, F = tkFunction, B = tkBlock, L = tkClass, V = tkVars, IF = tkInternalFunction,
                 U = tkUnit;

// Builds a fresh table on each call; the kinds test, the coverage test and the cross-line test all
// read the same rows.
std::vector<LineCase> lineCases() {
    // Thirty digits show that a number token is cut after 26 characters: the first token is
    // digits30.left(26) and the remaining 4 digits start a second number token.
    const QString digits30 = QString("123456789012345678901234567890");
    // The prefix-cut rows follow the same 26-character cap: 25 digits plus "." already make 26
    // characters, so "…345.5" keeps only the digits, and "…012.5" (24 characters) cannot take the
    // 4-character "e-12", which is then read as "e", "-" and "12".
    return {
        // numbers
        {"exponent with sign", "1.5e-3*x", {{"1.5e-3", N}, {"*", Y}, {"x", V}}},
        {"digit then word", "2x", {{"2", N}, {"x", V}}},
        {"second decimal point", "12.5.3", {{"12.5", N}, {".", Y}, {"3", N}}},
        {"30 digits split at 26", digits30, {{digits30.left(26), N}, {digits30.mid(26), N}}},
        {"upper exponent with plus", "1E+5", {{"1E+5", N}}},
        {"exponent without digits", "1e", {{"1", N}, {"e", I}}},
        {"exponent sign without digits", "2e-y", {{"2", N}, {"e", I}, {"-", Y}, {"y", I}}},
        {"point without digits", "1.", {{"1", N}, {".", Y}}},
        {"point then exponent", "1.e5", {{"1", N}, {".", Y}, {"e5", I}}},
        {"leading point", ".5", {{".", Y}, {"5", N}}},
        {"prefix cut inside fraction",
         "1234567890123456789012345.5",
         {{"1234567890123456789012345", N}, {".", Y}, {"5", N}}},
        {"prefix cut inside exponent",
         "1234567890123456789012.5e-12",
         {{"1234567890123456789012.5", N}, {"e", I}, {"-", Y}, {"12", N}}},
        {"hex literal", "&H1F", {{"&", Y}, {"H1F", I}}},
        // operators and punctuation
        {"not equal", "a <> b", {{"a", I}, {" ", W}, {"<>", Y}, {" ", W}, {"b", I}}},
        {"comparisons", "<=>=<", {{"<=", Y}, {">=", Y}, {"<", Y}}},
        {"arrow is two symbols", "=>", {{"=", Y}, {">", Y}}},
        {"greater then less", "><", {{">", Y}, {"<", Y}}},
        {"colon equals", "a:=b", {{"a", I}, {":", Y}, {"=", Y}, {"b", I}}},
        {"arithmetic",
         "(x+1)*2^3/4-5&6",
         {{"(", Y},
          {"x", V},
          {"+", Y},
          {"1", N},
          {")", Y},
          {"*", Y},
          {"2", N},
          {"^", Y},
          {"3", N},
          {"/", Y},
          {"4", N},
          {"-", Y},
          {"5", N},
          {"&", Y},
          {"6", N}}},
        {"brackets and separators", "{[,;]}", {{"{", Y}, {"[", Y}, {",", Y}, {";", Y}, {"]", Y}, {"}", Y}}},
        {"integer division is an identifier character", "7\\2", {{"7", N}, {"\\", I}, {"2", N}}},
        {"identifier characters one at a time",
         "!$%?@`|~",
         {{"!", I}, {"$", I}, {"%", I}, {"?", I}, {"@", I}, {"`", I}, {"|", I}, {"~", I}}},
        // blanks
        {"run of blanks and tabs", "a \t\x01 b", {{"a", I}, {" \t\x01 ", W}, {"b", I}}},
        {"line feed alone", "a\nb", {{"a", I}, {"\n", W}, {"b", I}}},
        {"carriage return and line feed together", "a\r\n\rb", {{"a", I}, {"\r\n", W}, {"\r", W}, {"b", I}}},
        // strings and dates
        {"doubled quote after opening", "\"\"\"x\"", {{"\"\"\"x\"", S}}},
        {"doubled quote inside splits", "\"a\"\"b\"", {{"\"a\"", S}, {"\"b\"", S}}},
        {"empty string", "\"\"+x", {{"\"\"", S}, {"+", Y}, {"x", V}}},
        {"unclosed string", "\"abc + x", {{"\"abc + x", S}}},
        {"string ends at the line break", "\"ab\nx", {{"\"ab", S}, {"\n", W}, {"x", V}}},
        {"date literal", "#1/1/2000#+1", {{"#1/1/2000#", S}, {"+", Y}, {"1", N}}},
        {"unclosed date", "#1/1", {{"#1/1", S}}},
        // comments
        {"apostrophe comment", "x ' note 'more", {{"x", V}, {" ", W}, {"' note 'more", C}}},
        {"comment ends at the line break", "' a\r\nx", {{"' a", C}, {"\r\n", W}, {"x", V}}},
        {"Rem is a keyword", "Rem note", {{"Rem", K}, {" ", W}, {"note", I}}},
        // keywords and built-ins
        {"keywords ignore case",
         "if X Then eLSE",
         {{"if", K}, {" ", W}, {"X", V}, {" ", W}, {"Then", K}, {" ", W}, {"eLSE", K}}},
        {"built-in ignoring case", "SIN(x)", {{"SIN", IF}, {"(", Y}, {"x", V}, {")", Y}}},
        {"built-in keywords stay keywords",
         "Mod Randomize Erase",
         {{"Mod", K}, {" ", W}, {"Randomize", K}, {" ", W}, {"Erase", K}}},
        {"unknown word", "y1_b", {{"y1_b", I}}},
        {"accented letter is not part of a word", "caf\u00e9", {{"caf", I}, {"\u00e9", I}}},
        {"surrogate pair is one character",
         QString::fromUtf8("a\xF0\x9D\x91\xA5"),
         {{"a", I}, {QString::fromUtf8("\xF0\x9D\x91\xA5"), I}}},
        {"NUL is a blank, the text after it stays",
         QStringView(u"a\0b", 3).toString(),
         {{"a", I}, {QString(1, QChar(0)), W}, {"b", I}}},
        // workspace words
        {"function board names its function",
         "Bd.Sin(1)",
         {{"Bd", F}, {".", Y}, {"Sin", F}, {"(", Y}, {"1", N}, {")", Y}}},
        {"board function named like a built-in", "Sin(1)", {{"Sin", IF}, {"(", Y}, {"1", N}, {")", Y}}},
        {"board function", "Gain(x)", {{"Gain", F}, {"(", Y}, {"x", V}, {")", Y}}},
        {"board lists ignore case", "phys.HALF", {{"phys", F}, {".", Y}, {"HALF", F}}},
        {"data board and method",
         "Tab.SubM(1,2)",
         {{"Tab", B}, {".", Y}, {"SubM", B}, {"(", Y}, {"1", N}, {",", Y}, {"2", N}, {")", Y}}},
        {"tool board and method", "Plot1.draw", {{"Plot1", L}, {".", Y}, {"draw", L}}},
        {"variables", "v_1+V_1", {{"v_1", V}, {"+", Y}, {"V_1", V}}},
        {"variable named like a built-in", "Abs", {{"Abs", V}}},
        // units
        {"units after a blank and a bracket",
         "5 [m/s]",
         {{"5", N}, {" ", W}, {"[", Y}, {"m", U}, {"/", Y}, {"s", U}, {"]", Y}}},
        {"no blank before the bracket", "5[m]", {{"5", N}, {"[", Y}, {"m", I}, {"]", Y}}},
        {"two blanks before the bracket", "5  [m]", {{"5", N}, {"  ", W}, {"[", Y}, {"m", I}, {"]", Y}}},
        {"unit symbols keep their case", "5 [M]", {{"5", N}, {" ", W}, {"[", Y}, {"M", I}, {"]", Y}}},
        {"both spellings are units",
         "5 [mm*Mm*MM]",
         {{"5", N}, {" ", W}, {"[", Y}, {"mm", U}, {"*", Y}, {"Mm", U}, {"*", Y}, {"MM", I}, {"]", Y}}},
        {"degree sign", "5 [\u00b0C]", {{"5", N}, {" ", W}, {"[", Y}, {"\u00b0", K}, {"C", I}, {"]", Y}}},
        {"squared and cubed",
         "5 [m\u00b2/s\u00b3]",
         {{"5", N},
          {" ", W},
          {"[", Y},
          {"m", U},
          {"\u00b2", K},
          {"/", Y},
          {"s", U},
          {"\u00b3", K},
          {"]", Y}}},
        {"plus-minus is no unit mark",
         "5 [\u00b1m]",
         {{"5", N}, {" ", W}, {"[", Y}, {"\u00b1", I}, {"m", U}, {"]", Y}}},
        {"degree sign outside units", "\u00b0", {{"\u00b0", I}}},
        {"keywords in unit mode", "5 [Mod]", {{"5", N}, {" ", W}, {"[", Y}, {"Mod", K}, {"]", Y}}},
        {"unit mode lasts to the end of the line",
         "5 [m] + Sin(x)",
         {{"5", N},
          {" ", W},
          {"[", Y},
          {"m", U},
          {"]", Y},
          {" ", W},
          {"+", Y},
          {" ", W},
          {"Sin", I},
          {"(", Y},
          {"x", I},
          {")", Y}}},
    };
}

} // namespace

// One highlighter scans every row in turn, so a row whose expected kinds hold only on a fresh
// highlighter would also fail here.
TEST(SynVBScriptSyn, LinesGiveTheirTokensAndKinds) {
    TSynVBScriptSyn hl;
    fillWorkspaceLists(hl);
    for (const LineCase& c : lineCases()) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(kinds(hl, c.line), c.tokens);
    }
}

// Checks what callers rely on for every row: no empty token, each token starting where the
// previous one ended (for "a <> b" the starts are 0, 1, 2, 4, 5), each carrying its kind's
// attribute, and the texts rejoining to exactly the line.
TEST(SynVBScriptSyn, TokensCoverTheLineInOrder) {
    TSynVBScriptSyn hl;
    fillWorkspaceLists(hl);
    for (const LineCase& c : lineCases()) {
        SCOPED_TRACE(c.note);
        QString joined;
        for (const TSynToken& t : hl.ScanLine(c.line)) {
            EXPECT_EQ(t.Start, joined.size());
            EXPECT_FALSE(t.Text.isEmpty());
            EXPECT_EQ(t.Attribute, hl.AttributeOf(t.Kind));
            joined += t.Text;
        }
        EXPECT_EQ(joined, c.line);
    }
}

// Drives the pull interface: StartLine, then TokenStart, TokenText and TokenLength for the current
// token, and ScanNext to move on until AtLineEnd.
TEST(SynVBScriptSyn, CallingOrderReportsStartTextKindAndEnd) {
    TSynVBScriptSyn hl;
    // Expected cut of this 8-character line: "ab" at 0, two blanks at 2, "<=" at 4, one blank at
    // 6, "1" at 7.
    hl.StartLine("ab  <= 1", 7);
    EXPECT_EQ(hl.LineNumber(), 7);
    const std::vector<std::pair<int, QString>> expected = {
        {0, "ab"}, {2, "  "}, {4, "<="}, {6, " "}, {7, "1"}};
    for (const auto& [start, text] : expected) {
        ASSERT_FALSE(hl.AtLineEnd());
        EXPECT_EQ(hl.TokenStart(), start);
        EXPECT_EQ(hl.TokenText(), text);
        EXPECT_EQ(hl.TokenLength(), text.size());
        hl.ScanNext();
    }
    // Past the last token the scanner reports kind tkNull, no attribute and a start equal to the
    // line length (8 here); ScanNext there does not move it.
    EXPECT_TRUE(hl.AtLineEnd());
    EXPECT_EQ(hl.TokenKind(), tkNull);
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
    EXPECT_EQ(hl.TokenStart(), 8);
    hl.ScanNext(); // stays at the end
    EXPECT_TRUE(hl.AtLineEnd());

    // An empty line is at its end at once and yields no token.
    hl.StartLine(QString());
    EXPECT_TRUE(hl.AtLineEnd());
}

// Whether or how often a caller fetches the token text must not change the
// kinds: the scanner remembers the tokens before a word itself.
TEST(SynVBScriptSyn, KindsDoNotDependOnFetchingTokenText) {
    // Both lines contain a word whose kind depends on the tokens before it: "m" after " [" and
    // "Sin" after "Bd.".
    TSynVBScriptSyn hl;
    fillWorkspaceLists(hl);
    for (const QString& line : QStringList{"5 [m/s]", "Bd.Sin(x)"}) {
        SCOPED_TRACE(line.toStdString());
        const std::vector<Tok> expected = kinds(hl, line);
        for (int fetches : {0, 2}) {
            std::vector<Tok> got;
            for (hl.StartLine(line); !hl.AtLineEnd(); hl.ScanNext()) {
                for (int i = 0; i < fetches; ++i)
                    hl.TokenText();
                // The text is cut from the line with mid rather than read with TokenText, so the
                // zero-fetch pass really fetches nothing.
                got.push_back({line.mid(hl.TokenStart(), hl.TokenLength()), hl.TokenKind()});
            }
            EXPECT_EQ(got, expected);
        }
    }
}

// A line's tokens never depend on the line before it: a line ending in " ["
// or "." must not change how the next line's first words are read.
TEST(SynVBScriptSyn, NothingLeaksIntoTheNextLine) {
    // Each "before" line ends in a state that changes how words are read, an open unit bracket or
    // a board name with its dot, and the next line must still read as if scanned first.
    TSynVBScriptSyn hl;
    fillWorkspaceLists(hl);
    hl.SetVariableNames({"x", "m"}); // "m" is a variable out of units and a unit inside them

    struct Case {
        QString before, line;
        std::vector<Tok> expected;
    };
    // After "x = 5 [" the next line's "m" stays a variable and "Sin" a built-in, whereas inside
    // unit mode the table reads "Sin" as a plain identifier; " " alone does not let a "[" at the
    // start of the next line open units.
    const std::vector<Case> cases = {
        {"x = 5 [",
         "m + Sin(1)",
         {{"m", V}, {" ", W}, {"+", Y}, {" ", W}, {"Sin", IF}, {"(", Y}, {"1", N}, {")", Y}}},
        {"y = 5 [m", "m", {{"m", V}}},
        {"5 [", "m [m", {{"m", V}, {" ", W}, {"[", Y}, {"m", U}}},
        {" ", "[m", {{"[", Y}, {"m", V}}},
        {"Bd.", "Sin(1)", {{"Sin", IF}, {"(", Y}, {"1", N}, {")", Y}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString() + " | " + c.line.toStdString());
        // With the calling order every caller uses, token text fetched each time.
        hl.StartLine(c.before);
        while (!hl.AtLineEnd()) {
            hl.TokenText();
            hl.ScanNext();
        }
        EXPECT_EQ(kinds(hl, c.line), c.expected);
    }

    // Every line of the table reads the same whichever line came before it.
    TSynVBScriptSyn fresh;
    fillWorkspaceLists(fresh);
    // Refilling restores the variable list that SetVariableNames({"x", "m"}) replaced; without it
    // "v_1" and "Abs" would read differently in hl than in fresh.
    fillWorkspaceLists(hl);
    const std::vector<LineCase> table = lineCases();
    // Every ordered pair of rows, a row with itself included, so any state a line can leave behind
    // is tried against every line.
    for (const LineCase& a : table)
        for (const LineCase& b : table) {
            // Only the scan's side effects matter here; the returned tokens are discarded.
            hl.ScanLine(a.line);
            ASSERT_EQ(kinds(hl, b.line), kinds(fresh, b.line)) << a.note << " then " << b.note;
        }
}

// A text with line breaks in it is read as separate lines.
TEST(SynVBScriptSyn, LineBreaksInsideATextEndUnitModeAndTheRememberedTokens) {
    // A line break inside one text ends unit mode and the remembered board name, as a new line
    // would.
    TSynVBScriptSyn hl;
    fillWorkspaceLists(hl);
    hl.SetVariableNames({"m"});
    // "m" after "[\n" is a variable, not a unit: the break ended the bracket's effect.
    EXPECT_EQ(kinds(hl, "5 [\nm"), (std::vector<Tok>{{"5", N}, {" ", W}, {"[", Y}, {"\n", W}, {"m", V}}));
    EXPECT_EQ(kinds(hl, "5 [m]\r\nm"),
              (std::vector<Tok>{{"5", N}, {" ", W}, {"[", Y}, {"m", U}, {"]", Y}, {"\r\n", W}, {"m", V}}));
    EXPECT_EQ(kinds(hl, "Bd.\rSin"), (std::vector<Tok>{{"Bd", F}, {".", Y}, {"\r", W}, {"Sin", IF}}));
    // A unit bracket on the new line still opens units there.
    EXPECT_EQ(kinds(hl, "1\n2 [m]"),
              (std::vector<Tok>{{"1", N}, {"\n", W}, {"2", N}, {" ", W}, {"[", Y}, {"m", U}, {"]", Y}}));
}

// "a.b" can never match because "." splits it into "a", "." and "b", so only entries that are a
// single word token are found.
TEST(SynVBScriptSyn, WordListsAreReplacedAndOnlyWholeWordEntriesMatch) {
    TSynVBScriptSyn hl;
    hl.SetVariableNames({"x", "a.b", "caf\u00e9", ""});
    EXPECT_EQ(kinds(hl, "x a.b"), (std::vector<Tok>{{"x", V}, {" ", W}, {"a", I}, {".", Y}, {"b", I}}));
    EXPECT_EQ(hl.WordList(TWordList::VariableNames).size(), 4); // kept as given, in order
    // Setting a list replaces it rather than adding to it: "x" stops being a variable.
    hl.SetVariableNames({"y"});
    EXPECT_EQ(kinds(hl, "x y"), (std::vector<Tok>{{"x", I}, {" ", W}, {"y", V}}));
    hl.SetVariableNames({});
    EXPECT_EQ(kinds(hl, "y"), (std::vector<Tok>{{"y", I}}));

    // The board lists come first: a function board wins over a variable of the same name.
    hl.SetFunctionBoards({"Q"});
    hl.SetDataBoards({"Q", "R"});
    hl.SetVariableNames({"Q", "R", "S"});
    hl.SetToolMethods({"S"});
    EXPECT_EQ(kinds(hl, "Q R S"), (std::vector<Tok>{{"Q", F}, {" ", W}, {"R", B}, {" ", W}, {"S", L}}));
}

TEST(SynVBScriptSyn, KeywordAndBuiltInTables) {
    // Pins the keyword count; removeDuplicates on a copy returns the number removed, so 0 means no
    // keyword is listed twice.
    EXPECT_EQ(TSynVBScriptSyn::Keywords().size(), 84);
    QStringList keywords = TSynVBScriptSyn::Keywords();
    EXPECT_EQ(keywords.removeDuplicates(), 0);
    const QStringList& builtIns = TSynVBScriptSyn::BuiltInFunctions();
    EXPECT_EQ(builtIns.size(), 110);
    // First and last entries fix the order of the built-in list, not just its size.
    EXPECT_EQ(builtIns.front(), "CCur");
    EXPECT_EQ(builtIns.back(), "Raise");
    TSynVBScriptSyn hl;
    // The instance list and the static list are the same.
    EXPECT_EQ(hl.InternalFunctions(), builtIns);

    // Keywords are found in upper case by IsKeyword and in lower case by the scanner, so both
    // ignore case.
    for (const QString& k : TSynVBScriptSyn::Keywords()) {
        SCOPED_TRACE(k.toStdString());
        EXPECT_TRUE(TSynVBScriptSyn::IsKeyword(k.toUpper()));
        EXPECT_EQ(kinds(hl, k.toLower()), (std::vector<Tok>{{k.toLower(), K}}));
    }
    // Words with the letter sum of a keyword that are not keywords.
    for (const char* w : {"Fi", "Od", "Ends", "Dimx", "ElseIf1", "Xro", "", "If "})
        EXPECT_FALSE(TSynVBScriptSyn::IsKeyword(QString(w))) << w;

    for (const QString& f : builtIns) {
        SCOPED_TRACE(f.toStdString());
        // These three names are in both tables and the keyword kind wins, as in the table row
        // "built-in keywords stay keywords".
        const bool alsoKeyword = f == "Randomize" || f == "Mod" || f == "Erase";
        EXPECT_EQ(kinds(hl, f), (std::vector<Tok>{{f, alsoKeyword ? K : IF}}));
        EXPECT_TRUE(TSynVBScriptSyn::IsInternalFunction(f.toLower()));
    }
    // The static check sees only the built-in table, so a name that differs by one character or a
    // board function name is not a built-in.
    EXPECT_FALSE(TSynVBScriptSyn::IsInternalFunction(QString("Sqr2")));
    EXPECT_FALSE(TSynVBScriptSyn::IsInternalFunction(QString("Gain")));
}

// Pins each attribute's name, colour and style and the order in which the attributes are made.
TEST(SynVBScriptSyn, AttributesAndTheirDefaults) {
    TSynVBScriptSyn hl;
    struct Row {
        TTokenKind kind;
        const char* name;
        int colour;
        bool bold, italic;
    };
    // clNone stands for "no colour set" and appears on the reserved word and space attributes.
    const int none = TSynHighlighterAttributes::clNone;
    const std::vector<Row> rows = {
        {tkComment, "Comment", 8421504, false, true},
        {tkIdentifier, "Identifier", 255, false, false},
        {tkKey, "Reserved word", none, true, false},
        {tkNumber, "Number", 128, false, false},
        {tkSpace, "Space", none, false, false},
        {tkString, "String", 8388736, false, false},
        {tkSymbol, "Symbol", 0, false, false},
        {tkInternalFunction, "Internal function", 16711680, false, false},
        {tkFunction, "Function", 8388608, false, false},
        {tkBlock, "Block", 128, false, false},
        {tkClass, "Class", 6974005, false, false},
        {tkVars, "Variable", 6974005, false, false},
        {tkUnit, "Qualifier", 0, false, false},
    };
    // ASSERT_EQ on the size stops the test before all[i] could index past the end.
    const auto all = hl.Attributes();
    ASSERT_EQ(all.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const TSynHighlighterAttributes* a = hl.AttributeOf(rows[i].kind);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a, all[i]); // the order of creation
        EXPECT_EQ(a->Name, rows[i].name);
        EXPECT_EQ(a->Foreground, rows[i].colour);
        EXPECT_EQ(a->Bold, rows[i].bold);
        EXPECT_EQ(a->Italic, rows[i].italic);
    }
    // tkNull has no attribute; tkUnknown shares the identifier attribute object.
    EXPECT_EQ(hl.AttributeOf(tkNull), nullptr);
    EXPECT_EQ(hl.AttributeOf(tkUnknown), &hl.IdentifierAttri());

    // DefaultAttribute maps roles 0 to 5 to these attributes in this order and returns nullptr
    // outside that range.
    const std::vector<const TSynHighlighterAttributes*> roles = {&hl.CommentAttri(), &hl.IdentifierAttri(),
                                                                 &hl.KeyAttri(),     &hl.StringAttri(),
                                                                 &hl.SpaceAttri(),   &hl.SymbolAttri()};
    for (int role = 0; role < int(roles.size()); ++role)
        EXPECT_EQ(hl.DefaultAttribute(role), roles[role]);
    EXPECT_EQ(hl.DefaultAttribute(6), nullptr);
    EXPECT_EQ(hl.DefaultAttribute(-1), nullptr);

    // Colour values are red + 256 * green + 65536 * blue; Qt wants 0xRRGGBB.
    EXPECT_EQ(hl.ClassAttri().ForegroundRgb(), 0x356A6Au);
    EXPECT_EQ(hl.InternalFunctionAttri().ForegroundRgb(), 0x0000FFu);
    EXPECT_EQ(hl.NumberAttri().ForegroundRgb(), 0x800000u);
    EXPECT_FALSE(hl.KeyAttri().HasForeground());

    EXPECT_EQ(TSynVBScriptSyn::LanguageName(), "MS VBScript");
    EXPECT_EQ(TSynVBScriptSyn::DefaultFilter(), "VBScript Files (*.vbs)|*.vbs");
    EXPECT_TRUE(hl.Enabled());
}

// The switch changes only the identifier attribute's foreground between 255 and 0; tkUnknown
// follows because it maps to the same object, and the kinds stay as they were.
TEST(SynVBScriptSyn, RedIdentifiersSwitchTheColourNotTheKinds) {
    TSynVBScriptSyn hl;
    EXPECT_TRUE(hl.RedIdentifiers());
    EXPECT_EQ(hl.IdentifierAttri().Foreground, 255);
    const std::vector<Tok> before = kinds(hl, "y + \u00e9");
    hl.SetRedIdentifiers(false);
    EXPECT_FALSE(hl.RedIdentifiers());
    EXPECT_EQ(hl.IdentifierAttri().Foreground, 0);
    EXPECT_EQ(hl.AttributeOf(tkUnknown)->Foreground, 0);
    EXPECT_EQ(kinds(hl, "y + \u00e9"), before);
    hl.SetRedIdentifiers(true);
    EXPECT_EQ(hl.IdentifierAttri().Foreground, 255);
}

// Digits, ASCII letters, "_" and the ranges 192–214, 216–246 and 248–255 are word characters; 215
// and 247 inside the range and 191 and 256 at its edges are not.
TEST(SynVBScriptSyn, WordCharacters) {
    for (char16_t c : {u'0', u'9', u'A', u'Z', u'_', u'a', u'z', char16_t(192), char16_t(214), char16_t(216),
                       char16_t(246), char16_t(248), char16_t(255)})
        EXPECT_TRUE(TSynVBScriptSyn::IsWordChar(QChar(c))) << int(c);
    for (char16_t c : {u' ', u'.', u'$', u'[', char16_t(191), char16_t(215), char16_t(247), char16_t(256)})
        EXPECT_FALSE(TSynVBScriptSyn::IsWordChar(QChar(c))) << int(c);
}
