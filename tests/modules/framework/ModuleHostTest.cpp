/*
 * Exercises the module host as scripts see it and the report text it produces. Each ModuleHostTest
 * instance builds a workspace in VBScript or JScript, registers the host and a PointsBoard with
 * the session's script manager, and reloads the manager. Scripts then call Module_.Execute, and
 * the test reads back the result array, the option string, the reports caught by onReport, the
 * usage counters and the events a StoppingView records. After every run, whether it completes,
 * fails or is stopped, the workspace must be unlocked. The ModuleReportTest cases check the report
 * helpers directly: setting Proc, placing the chart and table inside the root element, escaping
 * texts, and encoding chart pictures.
 */
#include "modules/framework/ModuleHost.h"

#include "ModuleWorkspace.h"
#include "core/options/UsageCounters.h"
#include "modules/framework/ModuleReport.h"
#include "modules/framework/ModuleRun.h"
#include "modules/framework/ModuleView.h"

#include <QXmlStreamReader>
#include <cmath>

namespace kx::test {
namespace {

// A dispatch object named Pts whose ExportStr returns the captured text. The two zeros are passed
// to function as they stand.
class ExportObject : public DispatchObject {
public:
    explicit ExportObject(const QString& text)
        : DispatchObject(QStringLiteral("Pts")) {
        function(
            QStringLiteral("ExportStr"), [text](Args&) { return Variant(text); }, 0, 0);
    }
};

// A user data board as the fit reads it: ExportStr gives its lines.
class PointsBoard : public IScriptObject {
public:
    // Each ObjDispatch call builds a new ExportObject that holds a copy of the board text.
    explicit PointsBoard(QString text)
        : text_(std::move(text)) {}
    QString ObjName() const override { return QStringLiteral("Pts"); }
    Ref<IDispatchObject> ObjDispatch() override { return Ref<IDispatchObject>(new ExportObject(text_)); }
    QString ObjMethods() const override { return QStringLiteral("ExportStr"); }
    QString ObjDescription() const override { return {}; }

private:
    QString text_;
};

// A window that stops the run at its first progress report and records what it was told.
class StoppingView : public IModuleView {
public:
    // Records show, hide, start, end and clear events with the module index. Progress is not
    // recorded; when stop is set, the first progress report stops that run through the host.
    explicit StoppingView(ModuleHost& host)
        : host_(host) {}
    void ShowModule(int index) override { events << QStringLiteral("show %1").arg(index); }
    void HideModule(int index) override { events << QStringLiteral("hide %1").arg(index); }
    void RunStarted(int index, ModuleRun&) override { events << QStringLiteral("start %1").arg(index); }
    void RunProgress(int index, double) override {
        if (stop) host_.Stop(index);
    }
    void RunEnded(int index) override { events << QStringLiteral("end %1").arg(index); }
    void ResultsCleared(int index) override { events << QStringLiteral("clear %1").arg(index); }
    QString ChartElement(int) override { return {}; }

    bool stop = false;
    QStringList events;

private:
    ModuleHost& host_;
};

// w must be built before host, because the host takes the workspace's spot, ui and options. The
// hooks are set before the host and board are registered, and Reload comes last so scripts can
// reach both objects.
class ModuleHostTest : public ::testing::TestWithParam<Language> {
protected:
    ModuleHostTest()
        : w(GetParam())
        , host(w.spot(), ModuleRegistry::Standard(), w.ui, &w.options()) {
        host.onReport = [this](const QString& report) { reports << report; };
        host.SetCounters(&counters);
        // Expressions the host needs evaluated go to the session manager's quiet evaluation, and
        // its success flag is returned.
        host.evaluate = [this](const QString& expr, Variant& value) {
            return w.session().manager().EvalQuiet(expr, value);
        };
        w.session().manager().RegisterScriptObject(host);
        w.session().manager().RegisterScriptObject(board);
        w.session().manager().Reload();
    }
    bool vb() const { return GetParam() == VBScript; }
    TBrdManager& manager() { return w.session().manager(); }
    // Runs a statement; the script's error text when it fails.
    QString exec(const Both& statement) {
        manager().ClearLastError();
        return manager().ExecScript(statement.in(GetParam())) ? QString() : manager().LastError();
    }
    Variant eval(const Both& expression) {
        Variant v;
        // Evaluation errors are ignored here, so a failed expression yields a default Variant.
        manager().EvalQuiet(expression.in(GetParam()), v);
        return v;
    }
    double number(const Both& expression) { return eval(expression).toDouble(); }

    ModuleWorkspace w;
    PointsBoard board{QStringLiteral("; x, y\n1, 3\n2, 5.2\n3, 6.8\n4, 9.1\n")};
    ModuleHost host;
    QStringList reports;
    UsageCounters counters;
};

// r is the result of the last Execute, o its options (by reference in VBScript).
const Both item00{"r(0, 0)", "new VBArray(r).getItem(0, 0)"};
// VBScript indexes the array directly, while JScript wraps it in VBArray. The row count is the
// first dimension's upper bound plus one.
const Both rows{"UBound(r, 1) + 1", "new VBArray(r).ubound(1) + 1"};

TEST_P(ModuleHostTest, ExecuteRunsEveryModuleFromAScript) {
    struct Case {
        const char* module;
        Both expression;
        const char* range;
        double first; // r(0, 0), or the value itself for the integral
        int rows;     // rows of the result array; 0 for a single value
    };
    // The Graph range 0..1;0.5 steps by 0.5, giving x = 0, 0.5 and 1 under a header row. So r(3,
    // 1) is 1·1 = 1.
    const Case cases[] = {
        {"Roots", {"x*x - 2", "x*x - 2"}, "0..3", std::sqrt(2.0), 1},
        {"Minima", {"(x-1)^2", "(x-1)*(x-1)"}, "-2..3", 1, 1},
        {"Maxima", {"Sin(x)", "Math.sin(x)"}, "0..3", M_PI / 2, 1},
        {"Integral", {"x*x", "x*x"}, "0..1", 1.0 / 3, 0},
        {"Graph", {"x*x", "x*x"}, "0..1;0.5", 0, 4}, // the header row, then x = 0, 0.5, 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        w.Open({c.expression.in(GetParam())}, {{"x", c.range}});
        reports.clear();
        const QString module = QString::fromLatin1(c.module);
        // In VBScript o is a variable, so the option text can come back through it; JScript passes
        // a literal.
        ASSERT_EQ(
            exec({qPrintable(QStringLiteral(
                                 "Dim r, o : o = \"\" : r = Module_.Execute(\"%1\", False, True, o, \"\")")
                                 .arg(module)),
                  qPrintable(
                      QStringLiteral("var r = Module_.Execute('%1', false, true, '', '');").arg(module))}),
            QString());
        if (c.rows == 0) {
            EXPECT_NEAR(number({"r", "r"}), c.first, 1e-9);
        } else {
            EXPECT_EQ(int(number(rows)), c.rows);
            if (module == QLatin1String("Graph"))
                EXPECT_EQ(number({"r(3, 1)", "new VBArray(r).getItem(3, 1)"}), 1.0);
            else
                EXPECT_NEAR(number(item00), c.first, 1e-6);
        }
        // One report per run: the project named after the module, its results inside the root.
        ASSERT_EQ(reports.size(), 1);
        const QString report = reports.front();
        EXPECT_TRUE(report.contains(QStringLiteral("Proc=\"%1\"").arg(module)));
        EXPECT_TRUE(report.contains(QStringLiteral("<Result_table")));
        EXPECT_TRUE(report.trimmed().endsWith(QStringLiteral("</Korvax_report>")));
        EXPECT_TRUE(IsProjectText(report)) << report.toStdString();
        EXPECT_FALSE(w.spot().Locked());
    }
    // Each module's run adds 1 to its own counter.
    for (const char* counter : {"ProcRoots", "ProcMin", "ProcMax", "ProcIntegr", "ProcGraph"})
        EXPECT_EQ(counters.value(QString::fromLatin1(counter)), 1) << counter;
}

// The board points are (1,3), (2,5.2), (3,6.8) and (4,9.1), with mean x 2.5 and mean y 6.025. Then
// Sxy = 9.95 and Sxx = 5, so a = 1.99 and b = 6.025 − 2.5·1.99 = 1.05.
TEST_P(ModuleHostTest, TheFitReadsAUserBoardForAClient) {
    w.Open({QStringLiteral("a*x + b")}, {{"x", "0..5"}, {"a", "1"}, {"b", "0"}});
    ASSERT_EQ(
        exec({"Dim r : r = Module_.Execute(\"Single_Fit\", False, True, \"Sender=client\" & vbCrLf & "
              "\"InData=Pts\", \"\")",
              "var r = Module_.Execute('Single_Fit', false, true, 'Sender=client\\r\\nInData=Pts', '');"}),
        QString());
    // Rows: name, start, fitted value, standard error.
    EXPECT_EQ(eval(item00).toString(), QStringLiteral("a"));
    // The least-squares line through the board's points.
    EXPECT_NEAR(eval({"r(0, 2)", "new VBArray(r).getItem(0, 2)"}).toString().toDouble(), 1.99, 1e-6);
    EXPECT_NEAR(eval({"r(1, 2)", "new VBArray(r).getItem(1, 2)"}).toString().toDouble(), 1.05, 1e-6);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.front().contains(QStringLiteral("Description=\"a = ")));

    // A board name is the only thing that goes into the script text.
    const QString error =
        exec({"r = Module_.Execute(\"Single_Fit\", False, True, \"Sender=client\" & vbCrLf & "
              "\"InData=Pts.Boom()\", \"\")",
              "r = Module_.Execute('Single_Fit', false, true, 'Sender=client\\nInData=Pts.Boom()', '');"});
    EXPECT_TRUE(error.contains(QStringLiteral("User data Pts.Boom() does not exist"))) << error.toStdString();
    EXPECT_FALSE(w.spot().Locked());
}

TEST_P(ModuleHostTest, OptionsComeBackCompleteAndStayInTheOptionsFile) {
    w.Open({QStringLiteral("x - 1")}, {{"x", "0..3"}});
    // Execute is given Prec=-9 and Other=1. In VBScript, o comes back with the module's full
    // option list: Prec replaced by the given value, the other defaults kept, and Other gone.
    ASSERT_EQ(exec({"Dim r, o : o = \"Prec=-9\" & vbCrLf & \"Other=1\" : r = Module_.Execute(\"Roots\", "
                    "True, True, o, \"\")",
                    "var r = Module_.Execute('Roots', true, true, 'Prec=-9\\r\\nOther=1', '');"}),
              QString());
    if (vb()) {
        EXPECT_EQ(eval({"o", "o"}).toString(),
                  QStringLiteral("Prec=-9\r\nNParts=200\r\nMaxIter=100\r\nExtSearch=0"));
    }
    // The given options stay with the module after the run.
    EXPECT_EQ(host.Options(host.IndexOf(QStringLiteral("Roots"))).first(), QStringLiteral("Prec=-9"));

    // Written at the end of the program and read by the next one.
    ASSERT_TRUE(w.options().SaveOptions(true));
    // A new TOptions read from the same file, and a host built on it, see the saved Roots options.
    // IndexOf finds the module from the lower-case name "roots".
    TOptions next(w.options().fileName());
    next.LoadOptions();
    ModuleHost again(w.spot(), ModuleRegistry::Standard(), w.ui, &next);
    EXPECT_EQ(again.Options(again.IndexOf(QStringLiteral("roots"))),
              QStringList({"Prec=-9", "NParts=200", "MaxIter=100", "ExtSearch=0"}));
    // The other modules keep their defaults.
    EXPECT_EQ(again.Options(again.IndexOf(QStringLiteral("Integral"))).first(), QStringLiteral("Prec=-6"));
}

// An unknown name is not a script error: Execute returns an error text, and the view sees nothing.
TEST_P(ModuleHostTest, WhatExecuteDoesWithoutRunning) {
    StoppingView view(host);
    host.SetView(&view);
    w.Open({QStringLiteral("x")}, {{"x", "0..1"}});
    ASSERT_EQ(exec({"Dim r, o : o = \"Prec=-3\" : r = Module_.Execute(\"Nothing\", True, True, o, \"\")",
                    "var r = Module_.Execute('Nothing', true, true, 'Prec=-3', '');"}),
              QString());
    EXPECT_EQ(eval({"r", "r"}).toString(), QStringLiteral("Error: No such module Nothing"));
    EXPECT_TRUE(view.events.isEmpty());

    // With False as the third argument, Integral (index 4) does not run. The result is Null and no
    // report is made. The view is only shown and cleared, and the module's options keep their
    // default.
    ASSERT_EQ(exec({"r = Module_.Execute(\"Integral\", True, False, o, \"\")",
                    "r = Module_.Execute('Integral', true, false, 'Prec=-3', '');"}),
              QString());
    EXPECT_TRUE(eval({"IsNull(r)", "r === null"}).toBool());
    if (vb()) {
        EXPECT_EQ(eval({"o", "o"}).toString(), QStringLiteral("Prec=-3"));
    }
    EXPECT_EQ(view.events, QStringList({"show 4", "clear 4"}));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(host.Options(4).first(), QStringLiteral("Prec=-6")) << "options apply only to a run";
}

// A workspace whose only variable is a constant gives the run nothing to scan. That error becomes
// the script's error, with no report and the workspace unlocked.
TEST_P(ModuleHostTest, ARunsErrorIsTheScriptsErrorAndUnlocks) {
    w.Open({QStringLiteral("x")}, {{"y", "3"}});
    const QString error = exec({"Dim r : r = Module_.Execute(\"Roots\", False, True, \"\", \"\")",
                                "var r = Module_.Execute('Roots', false, true, '', '');"});
    EXPECT_TRUE(error.contains(QStringLiteral("No range variable to consider"))) << error.toStdString();
    EXPECT_FALSE(w.spot().Locked());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_P(ModuleHostTest, AnExpressionCannotRunAModuleOnItsOwnWorkspace) {
    // The module would calculate the workspace that is calculating it.
    w.Open({vb() ? QStringLiteral("Module_.Execute(\"Roots\", False, True, \"\", \"\")")
                 : QStringLiteral("Module_.Execute('Roots', false, true, '', '')")},
           {{"x", "0..1"}});
    // Evaluating the workspace runs the expression, which tries to run a module on that same
    // workspace. The evaluation fails with a message about calculating, and the lock is released.
    EXPECT_FALSE(w.spot().Evaluate());
    EXPECT_TRUE(w.spot().Exprs.Expr(0)->LastError().contains(QStringLiteral("calculating")))
        << w.spot().Exprs.Expr(0)->LastError().toStdString();
    EXPECT_FALSE(w.spot().Locked());
}

// Roots is index 1. Stopping at the first progress report must give a null result and no report,
// and leave the calculated value as it was before. The events must be exactly show, start and end,
// and no run may be left marked as running.
TEST_P(ModuleHostTest, AStoppedRunGivesNothingAndRestoresTheWorkspace) {
    StoppingView view(host);
    host.SetView(&view);
    w.Open({vb() ? QStringLiteral("Sin(x)") : QStringLiteral("Math.sin(x)")}, {{"x", "0..100"}});
    w.spot().Evaluate();
    const Variant before = w.spot().GetCalcResult(-1);
    view.stop = true;
    QString opts;
    const Variant result = host.Execute(QStringLiteral("Roots"), true, true, opts, {});
    EXPECT_TRUE(result.isNull());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(w.spot().Locked());
    EXPECT_EQ(w.spot().GetCalcResult(-1).toDouble(), before.toDouble());
    EXPECT_EQ(view.events, QStringList({"show 1", "start 1", "end 1"}));
    EXPECT_EQ(host.RunningIndex(), -1);
}

// Names each instantiation after its language, so test names read VBScript or JScript.
INSTANTIATE_TEST_SUITE_P(Languages, ModuleHostTest, ::testing::Values(VBScript, JScript),
                         [](const auto& info) { return info.param == VBScript ? "VBScript" : "JScript"; });

// The cases cover an existing Proc being replaced and a root without Proc, whose expected text
// shows both the attributes and the line ending that result. Empty text stays empty, and an empty
// proc leaves the text as it was.
TEST(ModuleReportTest, ProcIsSetOrInserted) {
    const struct {
        const char* text;
        const char* proc;
        const char* expected;
    } cases[] = {
        {"<Korvax_report Proc=\"Roots\" Version=\"4.1\">", "Graph",
         "<Korvax_report Proc=\"Graph\" Version=\"4.1\">"},
        {"<Korvax_report Id=\"a\" Version=\"4.1\">\r\n</Korvax_report>", "Graph",
         "<Korvax_report Proc=\"Graph\" Version=\"4.1\">\r\n</Korvax_report>\r\n"},
        {"", "Graph", ""},
        {"<Korvax_report Proc=\"base\" Version=\"4.1\">", "",
         "<Korvax_report Proc=\"base\" Version=\"4.1\">"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetReportProc(QString::fromLatin1(c.text), QString::fromLatin1(c.proc)),
                  QString::fromLatin1(c.expected))
            << c.text;
}

TEST(ModuleReportTest, ResultsGoInsideTheRootAndTextsAreEscaped) {
    const QString project = QStringLiteral("<?xml version=\"1.0\"?>\r\n<Korvax_report Proc=\"base\" "
                                           "Version=\"4.1\">\r\n<Calc_state/>\r\n</Korvax_report>\r\n");
    const QString table =
        ArrayTableElement({"#", " x<y"}, {{"1", "0.5"}, {"2", "a&b"}}, QStringLiteral("say \"hi\""));
    // Columns hold their cells, so the table is written column by column. Quotes, < and & are
    // escaped, and the leading space of " x<y" is not in the column name.
    EXPECT_EQ(table, QStringLiteral("<Result_table Type=\"Array\" Description=\"say &quot;hi&quot;\">\r\n"
                                    "<Column Name=\"#\">\r\n<Cell>1</Cell>  <Cell>2</Cell>  \r\n</Column>\r\n"
                                    "<Column Name=\"x&lt;y\">\r\n<Cell>0.5</Cell>  <Cell>a&amp;b</Cell>  \r\n"
                                    "</Column>\r\n</Result_table>"));
    // The chart element goes after the project's existing content, and the table goes before the
    // closing root tag.
    const QString report = MakeModuleReport(project, QStringLiteral("Roots"), EmptyChartElement(), table);
    EXPECT_TRUE(IsProjectText(report)) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Proc=\"Roots\"")));
    EXPECT_LT(report.indexOf(QStringLiteral("<Calc_state/>")),
              report.indexOf(QStringLiteral("<Result_chart")));
    EXPECT_LT(report.indexOf(QStringLiteral("</Result_table>")),
              report.indexOf(QStringLiteral("</Korvax_report>")));
    EXPECT_EQ(ValueTableElement(QStringLiteral("Integral"), QStringLiteral("2")),
              QStringLiteral(
                  "<Result_table Type=\"Value\" Description=\"Integral\" Value=\"2\">\r\n</Result_table>"));
    EXPECT_FALSE(IsProjectText(QStringLiteral("<Other/>")));
    EXPECT_FALSE(IsProjectText(QStringLiteral("<Korvax_report><a></Korvax_report>")));
}

// The Type and the text of a report's Result_chart, as a reader of the report sees them.
std::pair<QString, QString> readChart(const QString& report) {
    QXmlStreamReader reader(report);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("Result_chart")) {
            const QString type = reader.attributes().value(QLatin1String("Type")).toString();
            return {type, reader.readElementText()};
        }
    return {};
}

// 1000 bytes become 2000 hex digits: 12 lines of 160 and a last line of 80. Two lines come before
// them and two after, making 17 parts when split on CRLF.
TEST(ModuleReportTest, ChartPicturesReadBackWhole) {
    const QString project = QStringLiteral("<Korvax_report Version=\"4.1\">\r\n</Korvax_report>\r\n");
    QByteArray png(1000, '\0');
    for (int i = 0; i < png.size(); ++i)
        png[i] = char(i * 37 % 256);
    const QString element = ChartPictureElement(ChartImageFormat::Png, png);
    // Upper-case hexadecimal in lines of 160 digits, the last one shorter.
    const QStringList lines = element.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2 + 13 + 2);
    EXPECT_EQ(lines[2].size(), 160);
    EXPECT_EQ(lines[14].size(), 2000 - 12 * 160);
    EXPECT_EQ(lines[2], lines[2].toUpper());
    const QString report = MakeModuleReport(project, QStringLiteral("Graph"), element, QString());
    ASSERT_TRUE(IsProjectText(report)) << report.toStdString();
    const auto [type, text] = readChart(report);
    EXPECT_EQ(type, QStringLiteral("PNG"));
    EXPECT_EQ(QByteArray::fromHex(text.toLatin1()), png);

    // An SVG's text as it is, even with the sequence that would end the section.
    const QByteArray svg = "<svg><text>a]]>b &amp; c</text></svg>";
    const QString svgReport = MakeModuleReport(project, QStringLiteral("Graph"),
                                               ChartPictureElement(ChartImageFormat::Svg, svg), {});
    ASSERT_TRUE(IsProjectText(svgReport)) << svgReport.toStdString();
    const auto [svgType, svgText] = readChart(svgReport);
    EXPECT_EQ(svgType, QStringLiteral("SVG"));
    EXPECT_EQ(svgText.trimmed(), QString::fromUtf8(svg));

    // An empty picture gives the same element as no chart.
    EXPECT_EQ(ChartPictureElement(ChartImageFormat::Png, {}), EmptyChartElement());
}

} // namespace
} // namespace kx::test
