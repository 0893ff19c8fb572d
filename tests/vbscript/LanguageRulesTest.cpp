// Rules of the language that scripts written elsewhere rely on, grouped by
// kind: lexing, statement layout, calls and parentheses, conversions in
// comparisons and conditions, loops, errors and the flow under On Error.
// Each script leaves its result in r.
#include "VbsTestSupport.h"

using namespace kx;
using namespace kx::vbs::test;

namespace {

// A host object whose members are named like the language's keywords; each
// returns its own name in lower case.
class KeywordMembers : public DispatchObject {
public:
    KeywordMembers()
        : DispatchObject(QStringLiteral("KeywordMembers")) {
        for (const char* name :
             {"Rem", "Property", "End",  "If",   "Then", "Else", "True", "Next", "Class", "Sub",
              "Dim", "Select",   "Case", "Loop", "Mod",  "And",  "Not",  "Is",   "Set",   "Me"}) {
            const QString text = QString::fromLatin1(name);
            property(text, [text] { return Variant(text.toLower()); });
        }
    }
};

struct Case {
    const char* script;
    const char* expected;
};

class LanguageRules : public testing::TestWithParam<Case> {};

TEST_P(LanguageRules, LeaveTheExpectedResult) {
    Vbs vbs;
    vbs.engine.addNamedObject(QStringLiteral("Obj"), makeRef<KeywordMembers>());
    const Case& c = GetParam();
    ASSERT_TRUE(vbs.run(QStringLiteral("Dim r"))); // global, so that procedures set it too
    const bool ok = vbs.run(QString::fromUtf8(c.script));
    EXPECT_TRUE(ok) << c.script << "\n-> "
                    << (vbs.errors.empty() ? "" : vbs.errors[0].description.toStdString()) << " at "
                    << (vbs.errors.empty() ? 0 : vbs.errors[0].line) << ":"
                    << (vbs.errors.empty() ? 0 : vbs.errors[0].position);
    EXPECT_EQ(vbs.eval(QStringLiteral("r")), QString::fromUtf8(c.expected)) << c.script;
}

const Case lexing[] = {
    // "&h" right after a concatenation is the operator and a name, unless hex digits follow.
    {"hi = \"y\": r = \"x\" &hi", "String:xy"},
    {"ho = 2: r = 1 &ho", "String:12"},
    {"r = (&h01or&h02)", "Integer:3"},
    {"r = &hAB", "Integer:171"},
    // "><" is "<>".
    {"r = (2 >< 1) & (2 >< 2)", "String:TrueFalse"},
    {"If 1 >< 1 Then r = 1 Else r = 2", "Integer:2"},
    // Hex and octal literals take the smallest integer type that holds their value.
    {"r = &hff&", "Integer:255"},
    {"r = &h10&", "Integer:16"},
    {"r = &hffff&", "Long:65535"},
    {"r = &h10000&", "Long:65536"},
    {"r = &hffffffff&", "Integer:-1"},
    {"r = &hfffffffe&", "Integer:-2"},
    {"r = &hffffffff", "Integer:-1"},
    {"r = &hfffe", "Integer:-2"},
    {"r = &h7fffffff", "Long:2147483647"},
    {"r = &O17&", "Integer:15"},
    {"r = &O200000", "Long:65536"},
    // Keywords are names after a dot; "Rem" there starts no comment.
    {"r = Obj.Rem & Obj.Property & Obj.End", "String:rempropertyend"},
    {"r = Obj.If & Obj.Then & Obj.Else & Obj.True & Obj.Next", "String:ifthenelsetruenext"},
    {"r = Obj.Class & Obj.Sub & Obj.Dim & Obj.Select & Obj.Case & Obj.Loop",
     "String:classsubdimselectcaseloop"},
    {"r = Obj.Mod & Obj.And & Obj.Not & Obj.Is & Obj.Set & Obj.Me", "String:modandnotissetme"},
    {"With Obj: r = .Rem & .End: End With", "String:remend"},
    {"r = 1 Rem a comment", "Integer:1"},
    {"r = 2 REM a comment\nr = r + 1 rEm another", "Integer:3"},
    // Names and keywords in any case, non-ASCII letters and bracketed names included.
    {"MyVar = 3: r = myvar + MYVAR", "Integer:6"},
    {"\u00c4rger = 2: r = \u00e4RGER + 1", "Integer:3"},
    {"[My Var] = 4: r = [my var] * [MY VAR]", "Integer:16"},
    {"iF tRUE tHEN r = 7 eLSE r = 8", "Integer:7"},
    {"FUNCTION Twice(X): twice = x * 2: END FUNCTION: r = TWICE(5)", "Integer:10"},
    // "=<" and "=>" are "<=" and ">=".
    {"r = (1 =< 2) & (3 => 4)", "String:TrueFalse"},
};
INSTANTIATE_TEST_SUITE_P(Lexing, LanguageRules, testing::ValuesIn(lexing));

const Case statementLayout[] = {
    // Closing keywords on the statement's own line.
    {"If False Then r = 1 Else r = 2 End If", "Integer:2"},
    {"If True Then r = 1 End If", "Integer:1"},
    {"x = 1\nIf x = 2 Then\nr = 2\nElse r = 3 End If", "Integer:3"},
    {"If False Then\nr = 2\nElseIf True Then r = 4 End If", "Integer:4"},
    {"If False Then\nr = 2\nElse\nr = 5 End If", "Integer:5"},
    {"If False Then r = 1 Else\nr = 6", "Integer:6"},
    {"Sub S() r = 5 End Sub\nS", "Integer:5"},
    {"Function F() F = 6 End Function\nr = F()", "Integer:6"},
    {"Sub S\n  r = 7 End Sub\nS", "Integer:7"},
    {"Sub T(v): r = v: End Sub\nSub S\n  Call T(8)End Sub\nS", "Integer:8"},
    {"Sub T(v): r = v: End Sub\nSub S\n  T 9 End Sub\nS", "Integer:9"},
    {"Sub S\nEnd Sub : r = \"after\"", "String:after"},
    {"Class C\n  Public v End Class\nSet o = New C: o.v = 10: r = o.v", "Integer:10"},
    {"Class C\n  Dim v End Class\nSet o = New C: o.v = 11: r = o.v", "Integer:11"},
    {"Class C\n  Function G(x)\n    G = x * 2 End Function End Class\nSet o = New C: r = o.G(6)",
     "Integer:12"},
    {"Class C\n  Public Default Property Get P\n    P = 13 End Property End Class\nSet o = New C: r = o + 0",
     "Integer:13"},
    // A Case's first statement without a separator.
    {"Function F(x)\nSelect Case x\nCase 1 F = \"one\"\nCase 2\nCase Else F = \"other\"\nEnd Select\nEnd "
     "Function\nr = F(1) & F(2) & F(3)",
     "String:oneother"},
    // Procedures declared inside blocks are global procedures.
    {"If False Then\nSub Hidden: r = \"hoisted\": End Sub\nEnd If\nHidden", "String:hoisted"},
    {"If False Then\nFunction G(): G = 3: End Function\nEnd If\nr = G()", "Integer:3"},
    {"For i = 1 To 0\nPrivate Sub P: r = \"in a loop\": End Sub\nNext\nP", "String:in a loop"},
    {"If False Then\nSub OneLine() r = \"one line\" End Sub\nEnd If\nOneLine", "String:one line"},
    // A name defined twice: the later definition wins, also for calls before it.
    {"r = Twice(2)\nFunction Twice(x): Twice = 0: End Function\nSub Twice(x): End Sub\n"
     "Function Twice(x): Twice = x * 2: End Function",
     "Integer:4"},
    {"Sub S: r = 1: End Sub\nSub S: r = 2: End Sub\nS", "Integer:2"},
    // "Property" is a plain name outside classes.
    {"Property = 3: r = Property * 2", "Integer:6"},
    {"Dim Property: Property = \"p\": r = Property", "String:p"},
    {"Sub S\nDim Property\nFor Property = 1 To 2: Next\nr = Property\nEnd Sub\nS", "Integer:3"},
    {"Class Property\nPublic Sub Property(): r = \"called\": End Sub\nEnd Class\nSet o = New Property: "
     "o.Property",
     "String:called"},
    {"Class C\nPublic Property Get Property(): Property = 14: End Property\nEnd Class\nr = (New C).Property",
     "Integer:14"},
};
INSTANTIATE_TEST_SUITE_P(StatementLayout, LanguageRules, testing::ValuesIn(statementLayout));

const Case callsAndParentheses[] = {
    // A parenthesised callee is the callee: arguments still go by reference.
    {"Function F(x): x = x + 1: F = x * 10: End Function\na = 1: r = (F)(a) & \"/\" & a", "String:20/2"},
    {"a = Array(7, 8): r = ((a))(1)", "Integer:8"},
    {"Sub S(x): x = 5: End Sub\na = 1: Call (((S))) (a): r = a", "Integer:5"},
    {"Sub S(x): x = 5: End Sub\na = 1: Call (S)(a): r = a", "Integer:5"},
    {"Class C\nPublic Default Function Item(i): Item = i * 3: End Function\nEnd Class\nSet o = New C: r = "
     "(o)(4)",
     "Integer:12"},
    // Parentheses around an argument make it go by value.
    {"Sub S(x): x = 5: End Sub\na = 1: Call (((S))) ((a)): r = a", "Integer:1"},
    {"Sub S(x): x = 5: End Sub\na = 1: Call S((a)): r = a", "Integer:1"},
    {"Sub S(x): x = 5: End Sub\na = 1: S ((a)): r = a", "Integer:1"},
    {"Sub S(x, y): x = 5: y = 6: End Sub\na = 1: b = 1: S (a), b: r = a & b", "String:16"},
    {"Sub S(x): x(0) = 2: End Sub\na = Array(1): S (a): r = a(0)", "Integer:1"},
    {"Sub S(x): x(0) = 2: End Sub\na = Array(1): S a: r = a(0)", "Integer:2"},
};
INSTANTIATE_TEST_SUITE_P(CallsAndParentheses, LanguageRules, testing::ValuesIn(callsAndParentheses));

const Case conversions[] = {
    // A Boolean never equals a string: no text is converted to compare with it.
    {"r = (\"true\" <> True)", "Boolean:True"},
    {"r = (\"\" = True)", "Boolean:False"},
    {"r = (\"\" = True = False)", "Boolean:True"},
    {"r = (False = True = \"\")", "Boolean:False"},
    {"r = (\"\" <> False = False)", "Boolean:False"},
    {"r = (\"abc\" > True)", "Boolean:True"},
    {"b = True: s = \"True\": r = (b = s)", "Boolean:False"},
    // A string literal next to a number compares as a number only when it reads as one.
    {"x = 5: r = (x = \"\")", "Boolean:False"},
    {"x = 5: r = (x < \"abc\")", "Boolean:True"},
    {"x = 5: r = (x = \"5\")", "Boolean:True"},
    {"x = 5: r = (\"&H5\" = x)", "Boolean:True"},
    // Select Case against string cases: no match and no error when the text is no number.
    {"Select Case 3\nCase \"test\": r = 1\nCase 3: r = 2\nEnd Select", "Integer:2"},
    {"Select Case 0\nCase 1: r = 1\nCase \"2\": r = 2\nCase Else: r = 3\nEnd Select", "Integer:3"},
    {"y = \"3\"\nSelect Case y\nCase 3: r = 1\nCase \"3\": r = 2\nEnd Select", "Integer:2"},
    {"Select Case True\nCase \"True\": r = 1\nCase Else: r = 2\nEnd Select", "Integer:2"},
    // "#TRUE#" and "#FALSE#" read as Booleans like "True" and "False".
    {"If \"#TRUE#\" Then r = 1 Else r = 2", "Integer:1"},
    {"If \"#false#\" Then r = 1 Else r = 2", "Integer:2"},
    {"r = Not \"#FALSE#\"", "Boolean:True"},
    {"r = CBool(\"#true#\") & CBool(\" #FALSE# \")", "String:TrueFalse"},
    {"If \"-1\" Then r = 1 Else r = 2", "Integer:1"},
    {"If \"0\" Then r = 1 Else r = 2", "Integer:2"},
    // Unary plus changes nothing, not even an object reference.
    {"Class E: End Class\nSet o = New E: r = (+o Is o)", "Boolean:True"},
    {"r = +\"true\"", "String:true"},
    {"r = +True", "Boolean:True"},
    {"r = +--+-+1", "Integer:-1"},
};
INSTANTIATE_TEST_SUITE_P(Conversions, LanguageRules, testing::ValuesIn(conversions));

const Case loops[] = {
    // Start, end and step written as texts are numbers, converted once.
    {"r = 0: For x = \"1\" To \"2\" Step \"0.5\": r = r + 1: Next", "Integer:3"},
    {"r = 0: For x = \"1\" To \"2.5\" Step \"0.5\": r = r + 1: Next", "Integer:4"},
    {"r = 0: For x = 1 To \"2\": r = r + 1: Next", "Integer:2"},
    {"r = 0: For x = 1 To 2 Step \"1\": r = r + 1: Next", "Integer:2"},
    {"For x = \"1\" To 2: Next: r = x", "Double:3"},
    {"r = \"\": For x = 1 To \"3\": r = r & x: Next", "String:123"},
    {"r = \"\": For x = 5 To 3 Step True: r = r & x: Next", "String:543"},
    {"z = 4: r = \"\": For x = 5 To z Step 3 - 4: r = r & x: z = 0: Next", "String:54"},
};
INSTANTIATE_TEST_SUITE_P(Loops, LanguageRules, testing::ValuesIn(loops));

const Case errors[] = {
    // ReDim of a fixed array is error 10, before its bounds are read.
    {"Dim a(4)\nOn Error Resume Next\nReDim a(3)\nr = Err.Number", "Long:10"},
    {"Dim a(4)\nOn Error Resume Next\nReDim a(\"abc\")\nr = Err.Number", "Long:10"},
    {"Sub S\nDim a(4)\nOn Error Resume Next\nReDim Preserve a(5)\nr = Err.Number\nEnd Sub\nS", "Long:10"},
    {"x = Array(1)\nOn Error Resume Next\nReDim x(\"abc\")\nr = Err.Number", "Long:13"},
    // With takes any value; only a member access needs an object.
    {"With Nothing\nEnd With\nr = \"ok\"", "String:ok"},
    {"On Error Resume Next\nWith Empty\n.p = 1\nr = Err.Number\nEnd With", "Long:424"},
    {"Class E: End Class\nOn Error Resume Next\nWith New E\n.p = 1\nr = Err.Number\nEnd With", "Long:438"},
    // A script's class named like a built-in one does not replace it for New.
    {"Class RegExp\nPublic Pattern\nEnd Class\nSet x = New RegExp\nr = x.Global", "Boolean:False"},
};
INSTANTIATE_TEST_SUITE_P(Errors, LanguageRules, testing::ValuesIn(errors));

const Case resumeNext[] = {
    // An error in a condition goes on with what follows the condition.
    {"On Error Resume Next\nIf 1 / 0 Then r = \"then\" Else r = \"else\"", "String:then"},
    {"On Error Resume Next\nIf False And 1 / 0 Then\nr = \"then\"\nElse\nr = \"else\"\nEnd If",
     "String:then"},
    {"On Error Resume Next\nIf False Then\nr = 1\nElseIf 1 / 0 Then\nr = 2\nElse\nr = 3\nEnd If",
     "Integer:2"},
    {"On Error Resume Next\nIf 1 / 0 Then r = Err.Number", "Long:11"},
    {"On Error Resume Next\nr = 0\nDo While 1 / 0\nr = r + 1\nExit Do\nLoop", "Integer:1"},
    {"On Error Resume Next\nr = 0\nDo\nr = r + 1\nLoop While 1 / 0", "Integer:1"},
    {"On Error Resume Next\nr = 0\nDo\nr = r + 1\nLoop Until 1 / 0", "Integer:1"},
    {"On Error Resume Next\nSelect Case 1 / 0\nCase Else\nr = \"else\"\nEnd Select\nr = r & \"after\"",
     "String:after"},
    {"On Error Resume Next\nSelect Case 2\nCase 1 / 0\nr = \"taken\"\nCase 2\nr = \"two\"\nEnd Select",
     "String:taken"},
    {"On Error Resume Next\nWith 1 / 0\nr = Err.Number\nEnd With", "Long:11"},
    // Exit Sub clears Err; the end of a procedure keeps it for the caller.
    {"Sub S\nOn Error Resume Next\nx = 1 / 0\nExit Sub\nEnd Sub\nOn Error Resume Next\nS\nr = Err.Number",
     "Long:0"},
    {"Function F\nOn Error Resume Next\nx = 1 / 0\nExit Function\nEnd Function\nOn Error Resume Next\nF\n"
     "r = Err.Number",
     "Long:0"},
    {"Sub S\nOn Error Resume Next\nx = 1 / 0\nEnd Sub\nOn Error Resume Next\nS\nr = Err.Number", "Long:11"},
};
INSTANTIATE_TEST_SUITE_P(ResumeNext, LanguageRules, testing::ValuesIn(resumeNext));

// Texts the language refuses stay refused.
struct ErrorCase {
    const char* script;
    int number;
};

class LanguageRuleErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(LanguageRuleErrors, FailWithTheLanguagesNumber) {
    Vbs vbs;
    const ErrorCase& c = GetParam();
    EXPECT_FALSE(vbs.run(QString::fromUtf8(c.script))) << c.script;
    EXPECT_EQ(vbs.lastError(), c.number) << c.script;
}

const ErrorCase refused[] = {
    {"x = &H", 1023},
    {"x = &HFFFFFFFFF", 1031},
    {"Property Get P: End Property", 1048},
    {"Sub Outer\nSub Inner: End Sub\nEnd Sub", 1024},
    {"Class C\nSub S: End Sub\nFunction S: End Function\nEnd Class", 1041},
    {"Dim a: Sub a: End Sub", 1041},
    {"With 1\n.p = 2\nEnd With", 424},
    {"If 1 / 0 Then r = 1", 11},
    {"For x = \"a\" To 2: Next", 13},
};
INSTANTIATE_TEST_SUITE_P(Refused, LanguageRuleErrors, testing::ValuesIn(refused));

} // namespace
