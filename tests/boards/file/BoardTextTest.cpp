// The board file's writer and reader: round trips, damaged texts, the mends.
#include "boards/file/BoardText.h"

#include "boards/file/BoardDate.h"
#include "boards/file/BoardFile.h"
#include "core/messages/Messages.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// Builds a slot function marked Defined, which is what makes the writer emit it and the slot
// comparison look past the Defined flag; help stays empty unless given.
tFn MakeFn(const QString& name, const QString& code, const QString& help = {}) {
    tFn f;
    f.Defined = true;
    f.FnName = name;
    f.Code = code;
    f.FnHelp = help;
    return f;
}

// Shared board info. The two-line MiniHelp shows up twice in the layout test: its first line is
// appended to the registration description and the whole text forms the body of the comment
// element.
TBrdInfo MakeInfo(const QString& name) {
    TBrdInfo info;
    info.Name = name;
    info.MiniHelp = QStringLiteral("Test board\nSecond line");
    info.Version = QStringLiteral("1.20");
    // A fixed classid keeps composed texts identical between runs, so whole texts can be compared.
    info.Classid = QUuid(QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"));
    return info;
}

// A VBScript board with every optional part: degree support, private
// methods, an attachment, typed results and parameters, help with markup.
TInnerFB RichVbBoard() {
    TInnerFB b;
    b.BoardName = QStringLiteral("Rich");
    b.Language = ScriptLanguage::VBScript;
    b.DegreeSupport = true;
    b.Debugging = false;
    b.PrivateMethods = QStringLiteral("function Sq_(x)\nSq_ = x*x\nend function");
    // The first attachment has only a class id and the second only a program id, so both forms of
    // the object element get written and read.
    b.Attached.push_back(
        {QStringLiteral("Trig"), {}, QStringLiteral("{11111111-2222-3333-4444-555555555555}")});
    b.Attached.push_back({QStringLiteral("Other"), QStringLiteral("Korvax.Other"), {}});
    // Fn returns a reference, so binding f after the assignment lets the following lines add type,
    // units, link and a parameter to slot 1. Its help holds <, &, quotes and a newline to test
    // escaping.
    tFn& f = b.Fn(1) = MakeFn(QStringLiteral("Area"),
                              QStringLiteral("function Area(r)\nArea = 3.14159 * Sq_(r)\nend function"),
                              QStringLiteral("Area of a circle: r < 1 & r > 0 give \"small\" ones\nSee <b>"));
    f.ResultType = vkDouble;
    f.Units = QStringLiteral("m2");
    // The & in the link must survive escaping inside an attribute value.
    f.FnHyperlink = QStringLiteral("https://example.org/area?a=1&b=2");
    TFnParam p;
    p.ParName = QStringLiteral("r");
    p.ParDefault = QStringLiteral("1");
    p.ParUnits = QStringLiteral("m");
    p.ParType = vkDouble;
    // The remark mixes quotes with < and &, which must be escaped in an attribute and read back
    // unchanged.
    p.ParRemark = QStringLiteral("radius \"r\" < 10 & > 0");
    f.Params.push_back(p);
    // The code in slot 7 holds the CDATA terminator ]]> inside a script comment.
    // CodeWithCdataEndStaysValidXml relies on this slot.
    b.Fn(7) = MakeFn(
        QStringLiteral("Tan2"),
        QStringLiteral("function Tan2(a) ' uses ]]> in a comment\nTan2 = Tan(ToRad_(a))\nend function"));
    return b;
}

// JScript counterpart of the rich board, with degree support, a private helper and methods in
// slots 2 and 3.
TInnerFB JsBoard() {
    TInnerFB b;
    b.BoardName = QStringLiteral("Elec");
    b.Language = ScriptLanguage::JScript;
    b.DegreeSupport = true;
    b.PrivateMethods = QStringLiteral("function sq_(x)\n{\nreturn x*x;\n}");
    b.Fn(2) =
        MakeFn(QStringLiteral("Power"), QStringLiteral("function Power(u, r)\n{\nreturn sq_(u) / r;\n}"),
               QStringLiteral("P = U^2/R"));
    // Named like the board: must not be taken for the constructor.
    b.Fn(3) = MakeFn(QStringLiteral("Elec"), QStringLiteral("function Elec(x)\n{\nreturn 2 * x;\n}"));
    return b;
}

// Keeps the reader's result together with the info and board it filled in.
struct Parsed {
    TBoardReadResult result;
    TBrdInfo info;
    TInnerFB board;
};

// The board name is set on the target and also passed to the reader. info.Name is assigned after
// parsing, so the returned info carries the name whatever the reader left in it.
Parsed Parse(const QString& name, const QString& text) {
    Parsed p;
    p.board.BoardName = name;
    p.result = ParseBoardText(name, text, p.info, p.board);
    p.info.Name = name;
    return p;
}

// Walks every slot from 1 to SlotCount. Fields are compared only for slots the first board
// defines; both boards must agree on Defined.
void ExpectSameSlots(const TInnerFB& a, const TInnerFB& b) {
    for (int n = 1; n <= TInnerFB::SlotCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(a.Fn(n).Defined, b.Fn(n).Defined);
        if (!a.Fn(n).Defined) continue;
        EXPECT_EQ(a.Fn(n).FnName, b.Fn(n).FnName);
        EXPECT_EQ(a.Fn(n).Code, b.Fn(n).Code);
        EXPECT_EQ(a.Fn(n).FnHelp, b.Fn(n).FnHelp);
        EXPECT_EQ(a.Fn(n).FnHyperlink, b.Fn(n).FnHyperlink);
        // The expected side maps a Variant result to vkUnknown. An untyped method reads back as
        // vkUnknown, as ComponentFlagsAndTypesAsRead shows.
        EXPECT_EQ(a.Fn(n).ResultType == vkVariant ? uint8_t(vkUnknown) : a.Fn(n).ResultType,
                  b.Fn(n).ResultType);
        // ASSERT ends this check on a count mismatch, so the loop below never indexes past the
        // shorter list.
        ASSERT_EQ(a.Fn(n).Params.size(), b.Fn(n).Params.size());
        for (size_t i = 0; i < a.Fn(n).Params.size(); ++i) {
            EXPECT_EQ(a.Fn(n).Params[i].ParName, b.Fn(n).Params[i].ParName);
            EXPECT_EQ(a.Fn(n).Params[i].ParRemark, b.Fn(n).Params[i].ParRemark);
            EXPECT_EQ(a.Fn(n).Params[i].ParType, b.Fn(n).Params[i].ParType);
        }
    }
}

class BoardText : public ::testing::Test {
protected:
    // Resets the default locale before each test, because the date test changes it in a loop and
    // does not restore it.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
};

} // namespace

TEST_F(BoardText, WriterLaysOutTheFileLineForLine) {
    TInnerFB b;
    b.BoardName = QStringLiteral("Tiny");
    b.Language = ScriptLanguage::VBScript;
    b.Fn(3) = MakeFn(QStringLiteral("Twice"), QStringLiteral("function Twice(x)\nTwice = 2*x\nend function"),
                     QStringLiteral("Doubles"));
    // A Variant parameter is written as a bare PARAMETER element with no type attribute.
    b.Fn(3).Params.push_back(TFnParam{QStringLiteral("x"), {}, {}, vkVariant, {}});
    TBrdInfo info = MakeInfo(QStringLiteral("Tiny"));
    // An empty version is written as "1.00" in the expected text.
    info.Version.clear();
    // Only Created is set and its time is midnight, so the comment element shows a day/month/year
    // date and no Modified attribute.
    info.Created = QDateTime(QDate(2024, 3, 5), QTime());
    // Both component flags appear as true although the board sets neither. The description is the
    // fixed prefix plus the first MiniHelp line, and the script opens with the public-methods
    // marker comment.
    const QString expected = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                            "<?component error=\"true\" debug=\"true\"?>\n"
                                            "<component>\n"
                                            "<registration\n"
                                            "description=\"Korvax 4.0 function board - Test board\"\n"
                                            "progid=\"Korvax.Tiny\"\n"
                                            "version=\"1.00\"\n"
                                            "classid=\"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}\"\n"
                                            ">\n"
                                            "</registration>\n"
                                            "\n"
                                            "<comment\n"
                                            "Created=\"05/03/2024\"  >\n"
                                            "Test board\nSecond line\n"
                                            "</comment>\n"
                                            "\n"
                                            "<public>\n"
                                            "<method name=\"Twice\" pos=\"3\" >\n"
                                            "<FHelp>\n"
                                            "Doubles\n"
                                            "</FHelp>\n"
                                            "<PARAMETER name=\"x\"/>\n"
                                            "</method>\n"
                                            "\n"
                                            "</public>\n"
                                            "<script language=\"VBScript\">\n"
                                            "<![CDATA[\n"
                                            "' public methods\n"
                                            "function Twice(x)\nTwice = 2*x\nend function\n"
                                            "]]>\n"
                                            "</script>\n"
                                            "</component>");
    // Comparing std::string values makes gtest print a readable difference when the layout drifts.
    EXPECT_EQ(ComposeBoardText(b, info).toStdString(), expected.toStdString());
}

TEST_F(BoardText, RoundTripsBothLanguagesWithEveryPart) {
    for (const TInnerFB& original : {RichVbBoard(), JsBoard()}) {
        SCOPED_TRACE(original.BoardName.toStdString());
        TBrdInfo info = MakeInfo(original.BoardName);
        // The author holds both quote kinds of escaping, plus & and angle brackets, all inside an
        // attribute.
        info.Author = QStringLiteral("A. \"Quote\" & Co <x>");
        info.Keywords = QStringLiteral("a, b");
        info.Hyperlink = QStringLiteral("https://example.org/?q=1&r=2");
        const QString text = ComposeBoardText(original, info);
        const Parsed p = Parse(original.BoardName, text);
        ASSERT_TRUE(p.result.Ok) << p.result.Error.toStdString();
        // A text the writer produced must read back without a single notice.
        EXPECT_TRUE(p.result.Notices.isEmpty());
        EXPECT_EQ(p.board.Language, original.Language);
        EXPECT_EQ(p.board.DegreeSupport, original.DegreeSupport);
        EXPECT_EQ(p.board.Debugging, original.Debugging);
        EXPECT_EQ(p.board.ErrorReport, original.ErrorReport);
        EXPECT_EQ(p.board.PrivateMethods, original.PrivateMethods);
        EXPECT_EQ(p.info.Author, info.Author);
        EXPECT_EQ(p.info.Hyperlink, info.Hyperlink);
        EXPECT_EQ(p.info.Classid, info.Classid);
        EXPECT_EQ(p.info.Version, info.Version);
        ASSERT_EQ(p.board.Attached.size(), original.Attached.size());
        for (size_t i = 0; i < original.Attached.size(); ++i) {
            EXPECT_EQ(p.board.Attached[i].Id, original.Attached[i].Id);
            EXPECT_EQ(p.board.Attached[i].ProgId, original.Attached[i].ProgId);
            EXPECT_EQ(p.board.Attached[i].ClassId, original.Attached[i].ClassId);
        }
        ExpectSameSlots(original, p.board);
        // Writing the read board again must reproduce the text exactly, so read-then-write changes
        // nothing in a composed text.
        EXPECT_EQ(ComposeBoardText(p.board, p.info).toStdString(), text.toStdString());
    }
}

// Every .wsc fixture in the test data directory must read without error and compose back to its
// own content.
TEST_F(BoardText, HandWrittenFixturesReadAndWriteBackToTheSameText) {
    const QDir dir(QStringLiteral(KORVAX_TEST_DATA_DIR "/boards"));
    const QStringList files = dir.entryList({QStringLiteral("*.wsc")});
    // At least two fixtures are required, so an empty or wrong directory cannot pass silently.
    ASSERT_GE(files.size(), 2);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        TBrdInfo info;
        TInnerFB board;
        const TBoardReadResult r = ReadBoardFile(dir.filePath(name), info, board);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(ComposeBoardText(board, info).toStdString(),
                  QString::fromUtf8(f.readAll()).trimmed().toStdString());
    }
}

TEST_F(BoardText, CodeWithCdataEndStaysValidXml) {
    const TInnerFB b = RichVbBoard();
    const QString text = ComposeBoardText(b, MakeInfo(QStringLiteral("Rich")));
    // ]]> in the code is written as ]]]]><![CDATA[>. This closes the section after "]]" and opens
    // a new one for ">", and the reader joins the parts back into the original code.
    EXPECT_TRUE(text.contains(QLatin1String("]]]]><![CDATA[>")));
    const Parsed p = Parse(QStringLiteral("Rich"), text);
    ASSERT_TRUE(p.result.Ok) << p.result.Error.toStdString();
    EXPECT_EQ(p.board.Fn(7).Code, b.Fn(7).Code);
}

TEST_F(BoardText, BareBoardWritesNoOptionalParts) {
    TInnerFB b;
    b.BoardName = QStringLiteral("Bare");
    b.Language = ScriptLanguage::VBScript;
    b.Fn(1) = MakeFn(QStringLiteral("One"), QStringLiteral("function One()\nOne = 1\nend function"));
    const QString text = ComposeBoardText(b, MakeInfo(QStringLiteral("Bare")));
    // Each marker belongs to a part this board leaves empty: no properties, private methods,
    // attachments, types or hyperlink.
    for (const char* absent : {"<property", "private methods", "<object", "type=", "Hyperlink="})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(text.contains(QLatin1String("' public methods")));
    // The FHelp element is written even when help is empty.
    EXPECT_TRUE(text.contains(QLatin1String("<FHelp>\n</FHelp>")));
}

TEST_F(BoardText, NameChecks) {
    // FnNameError returns an empty string for a valid name and a message otherwise. An empty name
    // gives the message with nothing before it, and an eleven-character name is already too long.
    EXPECT_EQ(FnNameError(QStringLiteral("Gamma")), QString());
    EXPECT_EQ(FnNameError(QStringLiteral("1abc")), QStringLiteral("1abc is not valid function name"));
    EXPECT_EQ(FnNameError(QString()), QStringLiteral(" is not valid function name"));
    EXPECT_EQ(FnNameError(QStringLiteral("ElevenChars")), QStringLiteral("ElevenChars is too long"));
    // CheckFnName throws EM where FnNameError would return a message.
    EXPECT_THROW(CheckFnName(QStringLiteral("a b")), EM);
    TInnerFB b;
    b.Language = ScriptLanguage::VBScript;
    // An attachment id containing a space makes ComposeBoardText throw EM instead of writing the
    // text.
    b.Attached.push_back({QStringLiteral("not id"), {}, {}});
    try {
        ComposeBoardText(b, {});
        FAIL() << "an attachment that is no identifier was written";
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), QStringLiteral("not id is not valid object identifier."));
    }
}

TEST_F(BoardText, LngSpecsOfBothLanguages) {
    EXPECT_EQ(LngSpecs(ScriptLanguage::VBScript).CommentMark, QStringLiteral("'"));
    EXPECT_EQ(LngSpecs(ScriptLanguage::VBScript).FnEnd, QStringLiteral("end function"));
    EXPECT_TRUE(LngSpecs(ScriptLanguage::VBScript).BlockOpen.isEmpty());
    // Any language other than VBScript, Unknown included, gets the JScript conventions.
    for (ScriptLanguage other : {ScriptLanguage::Unknown, ScriptLanguage::JScript}) {
        EXPECT_EQ(LngSpecs(other).CommentMark, QStringLiteral("//"));
        EXPECT_EQ(LngSpecs(other).BlockOpen, QStringLiteral("{"));
        EXPECT_EQ(LngSpecs(other).StmtEnd, QStringLiteral(";"));
    }
}

namespace {
// A minimal board text with the given public part and script.
QString BoardWith(const QString& pub, const QString& script,
                  const QString& language = QStringLiteral("VBScript")) {
    // The placeholders are filled by number: %1 is the public part, %2 the script and %3 the
    // language. There is no component processing instruction, so the flags keep their defaults.
    return QStringLiteral(
               "<?xml version=\"1.0\"?><component><registration description=\"Korvax 4.0 function "
               "board - x\" classid=\"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}\"/><public>%1</public>"
               "<script language=\"%3\"><![CDATA[%2]]></script></component>")
        .arg(pub, script, language);
}
// The one-function script starts with the public-methods marker line, which the reader does not
// keep as part of F's code.
const QString kOneFn = QStringLiteral("' public methods\nfunction F(x)\nF = x\nend function");
} // namespace

TEST_F(BoardText, DamagedTextsGiveTheReadersErrorAndChangeNothing) {
    // 200 nested elements go past the reader's nesting limit, whose error mentions "deeper".
    const QString deep = QStringLiteral("<component>") + QString(QStringLiteral("<a>")).repeated(200) +
                         QStringLiteral("</component>");
    // The cases cover XML errors, foreign or unregistered components, excess depth, positions
    // outside 1 to 20 (including empty and non-numeric ones), a position used twice, a name
    // repeated regardless of case, invalid or overlong names, a JScript function without its brace
    // and 65 parameters against a limit of 64.
    const struct {
        const char* what;
        QString text;
        const char* error;
    } cases[] = {
        {"empty", QString(), "XML error at line"},
        {"unclosed", QStringLiteral("<component><registration"), "XML error at line"},
        {"bare ampersand", BoardWith(QStringLiteral("<method name=\"F\" pos=\"1\">R&D</method>"), kOneFn),
         "XML error at line 1"},
        {"not ours", QStringLiteral("<component><registration description=\"Other board\"/></component>"),
         "That is not Korvax function board"},
        {"no registration", QStringLiteral("<component/>"), "That is not Korvax function board"},
        {"too deep", deep, "deeper"},
        {"pos zero", BoardWith(QStringLiteral("<method name=\"F\" pos=\"0\"/>"), kOneFn),
         "Method \"F\": position \"0\" is not a number from 1 to 20."},
        {"pos 21", BoardWith(QStringLiteral("<method name=\"F\" pos=\"21\"/>"), kOneFn),
         "Method \"F\": position \"21\" is not a number from 1 to 20."},
        {"pos text", BoardWith(QStringLiteral("<method name=\"F\" pos=\"x\"/>"), kOneFn),
         "Method \"F\": position \"x\" is not a number from 1 to 20."},
        {"pos missing", BoardWith(QStringLiteral("<method name=\"F\"/>"), kOneFn),
         "Method \"F\": position \"\" is not a number from 1 to 20."},
        {"pos twice",
         BoardWith(QStringLiteral("<method name=\"F\" pos=\"4\"/><method name=\"G\" pos=\"4\"/>"),
                   kOneFn + QStringLiteral("\nfunction G(x)\nG = x\nend function")),
         "Method \"G\": position 4 is already taken by \"F\"."},
        {"name twice",
         BoardWith(QStringLiteral("<method name=\"F\" pos=\"4\"/><method name=\"f\" pos=\"5\"/>"), kOneFn),
         "Method \"f\": position 4 already has a method of that name."},
        {"bad name", BoardWith(QStringLiteral("<method name=\"2F\" pos=\"1\"/>"), kOneFn),
         "2F is not valid function name"},
        {"long name", BoardWith(QStringLiteral("<method name=\"FunctionTooLong\" pos=\"1\"/>"), kOneFn),
         "FunctionTooLong is too long"},
        {"jscript no brace",
         BoardWith(QStringLiteral("<method name=\"F\" pos=\"1\"/>"),
                   QStringLiteral("// public methods\nfunction F(x)\nreturn x;\n"),
                   QStringLiteral("JScript")),
         "\"{\" is missing. (function F)"},
        {"too many parameters",
         BoardWith(QStringLiteral("<method name=\"F\" pos=\"1\">") +
                       QString(QStringLiteral("<PARAMETER name=\"a\"/>")).repeated(65) +
                       QStringLiteral("</method>"),
                   kOneFn),
         "Method \"F\" has more than 64 parameters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh rich board and info, so one case cannot affect another.
        TInnerFB board = RichVbBoard();
        TBrdInfo info = MakeInfo(QStringLiteral("Rich"));
        const QString before = ComposeBoardText(board, info);
        const TBoardReadResult r = ParseBoardText(QStringLiteral("Rich"), c.text, info, board);
        EXPECT_FALSE(r.Ok);
        // Only a fragment of the error is checked, since XML errors go on to give line and column.
        EXPECT_TRUE(r.Error.contains(QLatin1String(c.error))) << r.Error.toStdString();
        // Identical text before and after shows that a failed read leaves the board and info
        // untouched.
        EXPECT_EQ(ComposeBoardText(board, info), before);
    }
    TBrdInfo info;
    TInnerFB board;
    // One character over MaxBoardTextSize is rejected as too large, even though the text is only
    // spaces.
    const TBoardReadResult big =
        ParseBoardText(QStringLiteral("B"), QString(MaxBoardTextSize + 1, QLatin1Char(' ')), info, board);
    EXPECT_FALSE(big.Ok);
    EXPECT_TRUE(big.Error.contains(QLatin1String("too large")));
}

TEST_F(BoardText, MethodWithoutFunctionIsReportedAndKeepsItsName) {
    // Lost has a method entry but no function in the script. The read still succeeds, gives one
    // notice and keeps the name in slot 2.
    const Parsed p = Parse(
        QStringLiteral("B"),
        BoardWith(QStringLiteral("<method name=\"F\" pos=\"1\"/><method name=\"Lost\" pos=\"2\"/>"), kOneFn));
    ASSERT_TRUE(p.result.Ok) << p.result.Error.toStdString();
    ASSERT_EQ(p.result.Notices.size(), 1);
    EXPECT_EQ(p.result.Notices[0], QStringLiteral("Method \"Lost\" has no function Lost in the script."));
    EXPECT_EQ(p.board.Fn(2).FnName, QStringLiteral("Lost"));
    const QString saved = ComposeBoardText(p.board, p.info);
    EXPECT_TRUE(saved.contains(QLatin1String("<method name=\"Lost\" pos=\"2\" >")));
    // Saving again writes Lost under its own name and never under an empty name.
    EXPECT_FALSE(saved.contains(QLatin1String("name=\"\"")));
}

TEST_F(BoardText, LanguageInAnyCaseAndAttachmentsByProgramId) {
    const QString pub = QStringLiteral("<method name=\"F\" pos=\"1\"/>");
    // The language attribute is matched without regard to case.
    for (const char* language : {"vbscript", "VBSCRIPT", "VbScript"}) {
        SCOPED_TRACE(language);
        const Parsed p = Parse(QStringLiteral("B"), BoardWith(pub, kOneFn, QLatin1String(language)));
        ASSERT_TRUE(p.result.Ok) << p.result.Error.toStdString();
        EXPECT_EQ(p.board.Language, ScriptLanguage::VBScript);
        // F's code begins at its function line; the marker comment before it is left out.
        EXPECT_EQ(p.board.Fn(1).Code, QStringLiteral("function F(x)\nF = x\nend function"));
    }
    const QString objects =
        QStringLiteral("<object id=\"ByProg\" progid=\"Korvax.ByProg\"/><object id=\"ByClass\" "
                       "classid=\"CLSID:11111111-2222-3333-4444-555555555555\"/>");
    QString text = BoardWith(pub, kOneFn);
    text.replace(QLatin1String("<public>"), objects + QLatin1String("<public>"));
    const Parsed p = Parse(QStringLiteral("B"), text);
    ASSERT_TRUE(p.result.Ok) << p.result.Error.toStdString();
    ASSERT_EQ(p.board.Attached.size(), 2u);
    EXPECT_EQ(p.board.Attached[1].ClassId, QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    const QString saved = ComposeBoardText(p.board, p.info);
    EXPECT_TRUE(saved.contains(QLatin1String("<object id=\"ByProg\" progid=\"Korvax.ByProg\" />")));
    EXPECT_TRUE(saved.contains(
        QLatin1String("<object id=\"ByClass\" classid=\"clsid:11111111-2222-3333-4444-555555555555\" />")));
}

TEST_F(BoardText, JScriptFunctionNamedLikeTheBoardIsNotTheConstructor) {
    const TInnerFB b = JsBoard();
    const Parsed p = Parse(QStringLiteral("Elec"), ComposeBoardText(b, MakeInfo(QStringLiteral("Elec"))));
    ASSERT_TRUE(p.result.Ok) << p.result.Error.toStdString();
    // A JScript function named like the board is read as an ordinary method, and its whole code
    // stays in slot 3.
    EXPECT_EQ(p.board.Fn(3).Code, QStringLiteral("function Elec(x)\n{\nreturn 2 * x;\n}"));
}

TEST_F(BoardText, ComponentFlagsAndTypesAsRead) {
    // The method result type "DBL" and the parameter type "matrix dbl" are mapped to variant
    // kinds. The parameter name is eleven characters long.
    QString text =
        BoardWith(QStringLiteral("<method name=\"F\" pos=\"1\" type=\"DBL\"><PARAMETER name=\"abcdefghijk\" "
                                 "type=\"matrix dbl\" rem=\"r\"/><PARAMETER name=\"b\"/></method>"),
                  kOneFn);
    // Adds the component processing instruction, which the minimal text lacks, with error off and
    // debug on.
    text.replace(QLatin1String("<?xml version=\"1.0\"?>"),
                 QLatin1String("<?xml version=\"1.0\"?><?component error=\"false\" debug=\"true\"?>"));
    const Parsed p = Parse(QStringLiteral("B"), text);
    ASSERT_TRUE(p.result.Ok) << p.result.Error.toStdString();
    EXPECT_FALSE(p.board.ErrorReport);
    EXPECT_TRUE(p.board.Debugging);
    EXPECT_EQ(p.board.Fn(1).ResultType, vkDouble);
    ASSERT_EQ(p.board.Fn(1).Params.size(), 2u);
    // Parameter names are cut to their first eight characters when read.
    EXPECT_EQ(p.board.Fn(1).Params[0].ParName, QStringLiteral("abcdefgh"));
    EXPECT_EQ(p.board.Fn(1).Params[0].ParType, vkMatrix);
    // An untyped parameter reads as vkVariant, while an untyped result reads as vkUnknown.
    EXPECT_EQ(p.board.Fn(1).Params[1].ParType, vkVariant);
    const Parsed untyped =
        Parse(QStringLiteral("B"), BoardWith(QStringLiteral("<method name=\"F\" pos=\"1\"/>"), kOneFn));
    EXPECT_EQ(untyped.board.Fn(1).ResultType, vkUnknown);
    // Without the processing instruction, error reporting defaults to on.
    EXPECT_TRUE(untyped.board.ErrorReport);
}

TEST_F(BoardText, SaveKeepsOneBackupAndReplacesTheFileWhole) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString first = QStringLiteral("first");
    // Only the file name of the given path is used, with the extension changed to .wsc, under
    // BrdFunc in the root. The full target path is returned.
    const QString target = SaveBoardFile(root.path(), QStringLiteral("/elsewhere/Trig.txt"), first);
    EXPECT_EQ(target, root.path() + QStringLiteral("/BrdFunc/Trig.wsc"));
    SaveBoardFile(root.path(), QStringLiteral("Trig.wsc"), QStringLiteral("second"));
    SaveBoardFile(root.path(), QStringLiteral("Trig.wsc"), QStringLiteral("third"));
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    };
    // Each save appends a final newline to the text.
    EXPECT_EQ(read(target), QStringLiteral("third\n"));
    // The backup still holds the first text after the third save, so an existing backup is not
    // replaced by later saves.
    EXPECT_EQ(read(root.path() + QStringLiteral("/BrdFunc/Trig.~wsc")), QStringLiteral("first\n"));
}

TEST_F(BoardText, ReadingAMissingFileNamesIt) {
    TBrdInfo info;
    TInnerFB board;
    const TBoardReadResult r = ReadBoardFile(QStringLiteral("/nonexistent/None.wsc"), info, board);
    EXPECT_FALSE(r.Ok);
    // The error text names the file that could not be read.
    EXPECT_TRUE(r.Error.contains(QLatin1String("None.wsc"))) << r.Error.toStdString();
}

TEST_F(BoardText, SaveThatCannotWriteThrowsNamingTheFile) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // "BrdFunc" is a file here, so no board can be written under it.
    QFile blocker(root.path() + QStringLiteral("/BrdFunc"));
    // An empty plain file named BrdFunc occupies the path where the board folder would go.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        SaveBoardFile(root.path(), QStringLiteral("Trig.wsc"), QStringLiteral("text"));
        FAIL() << "the save reported no failure";
    } catch (const EM& e) {
        // The exception message must name the board file.
        EXPECT_TRUE(e.message().contains(QLatin1String("Trig.wsc"))) << e.message().toStdString();
    }
}

// Days come first and may have one or two digits. The separators are /, . or -, but they cannot be
// mixed, and surrounding spaces are ignored. Four-digit years are taken as written. Two-digit
// years of 70 or more fall in the 1900s and lower ones in the 2000s. ISO dates, with any time
// dropped, and slashed year-first dates are also read. Everything else is invalid.
TEST(BoardDate, ReadsDayMonthYearAndIsoDatesAndNothingElse) {
    const struct {
        const char* text;
        QDate date; // invalid: unreadable
    } cases[] = {
        {"05/03/2024", QDate(2024, 3, 5)},
        {"5/3/2024", QDate(2024, 3, 5)},
        {" 31.12.2023 ", QDate(2023, 12, 31)},
        {"01-02-1220", QDate(1220, 2, 1)}, // four digits as written, however old
        {"05/03/24", QDate(2024, 3, 5)},
        {"05/03/70", QDate(1970, 3, 5)}, // two digits count from 1970
        {"05/03/69", QDate(2069, 3, 5)},
        {"2024-03-05", QDate(2024, 3, 5)},
        {"2024-03-05T10:20:30", QDate(2024, 3, 5)},
        {"", QDate()},
        {"yesterday", QDate()},
        {"3/5", QDate()},
        {"31/02/2024", QDate()},
        {"05/13/2024", QDate()}, // month first is not read
        {"05/03-2024", QDate()},
        {"05/03/202", QDate()},
        {"2024/03/05", QDate(2024, 3, 5)}, // year first is never ambiguous
        {"Mar 5, 2024", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime read = ReadBoardDate(QString::fromLatin1(c.text));
        EXPECT_EQ(read.isValid(), c.date.isValid());
        if (c.date.isValid()) {
            EXPECT_EQ(read.date(), c.date);
            // A date that is read always comes back at midnight.
            EXPECT_EQ(read.time(), QTime(0, 0));
        }
    }
    // BoardDateText writes day/month/year with two-digit day and month and drops the time. An
    // invalid value gives an empty string.
    EXPECT_EQ(BoardDateText(QDateTime(QDate(2024, 3, 5), QTime(13, 0))), "05/03/2024");
    EXPECT_EQ(BoardDateText(QDateTime()), "");
}

TEST_F(BoardText, DatesAreWrittenAndReadAlikeWhateverTheLocaleAndUnreadableOnesAreZero) {
    TInnerFB b = RichVbBoard();
    TBrdInfo info = MakeInfo(QStringLiteral("Rich"));
    info.Created = QDateTime(QDate(2023, 12, 31), QTime());
    info.Modified = QDateTime(QDate(2024, 1, 2), QTime());
    const QString text = ComposeBoardText(b, info);
    // Both dates share the comment element, separated by a single space, in day/month/year form.
    EXPECT_TRUE(text.contains(QLatin1String("Created=\"31/12/2023\" Modified=\"02/01/2024\"")));
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
          QLocale(QLocale::Japanese), QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        // Under each default locale, the composed text and the dates read from it stay the same.
        EXPECT_EQ(ComposeBoardText(b, info), text);
        const Parsed read = Parse(QStringLiteral("Rich"), text);
        ASSERT_TRUE(read.result.Ok);
        EXPECT_EQ(read.info.Created.date(), QDate(2023, 12, 31));
        EXPECT_EQ(read.info.Modified.date(), QDate(2024, 1, 2));
    }
    QString damaged = text;
    damaged.replace(QLatin1String("31/12/2023"), QLatin1String("someday"));
    const Parsed read = Parse(QStringLiteral("Rich"), damaged);
    ASSERT_TRUE(read.result.Ok);
    // An unreadable date reads as an invalid value rather than the current time, and the other
    // date is not affected.
    EXPECT_FALSE(read.info.Created.isValid()) << "an unreadable date is zero, not today";
    EXPECT_EQ(read.info.Modified.date(), QDate(2024, 1, 2));
}
