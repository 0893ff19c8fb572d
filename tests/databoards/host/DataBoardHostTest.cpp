// Data boards opened through the board manager and read by real engines.
#include "HostFixture.h"
#include "databoards/DataboardError.h"

#include <QFileInfo>

namespace kx::test {
namespace {

using DataBoardHost = DataHostTest;

TEST_P(DataBoardHost, AnOpenedBoardIsAGlobalObjectOfEitherLanguage) {
    auto steel = open(Shipped("BrdData/Steel.dbd"));
    EXPECT_EQ(steel->BoardName(), QStringLiteral("Steel"));
    EXPECT_TRUE(manager.HasBoard(QStringLiteral("Steel")));
    // Row 2 is S355JR; the grades stand in the header column, so data
    // column 0 is the density and column 1 Young's modulus in GPa.
    EXPECT_EQ(eval(QStringLiteral("Steel.Elem(2,1)*2")).toDouble(), 420.0);
    EXPECT_EQ(eval(QStringLiteral("Steel.Elem(2,0)")).toDouble(), 7850.0);
    EXPECT_EQ(eval(vbs() ? QStringLiteral("Steel.nRow") : QStringLiteral("Steel.nRow()")).toLong(),
              steel->Table().nRow());
    // The element syntax of formulas reads through SubM.
    EXPECT_EQ(eval(manager.TranslateBlocks(QStringLiteral("Steel[2,1] + 1"))).toDouble(), 211.0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_P(DataBoardHost, ABareBoardNameIsFoundInTheRootsBoardFolder) {
    qputenv("KORVAX_ROOT", QByteArray(KORVAX_SHIPPED_ROOT));
    auto constants = open(QStringLiteral("Constants.dbd"));
    auto elements = open(QStringLiteral("Elements.dbd"));
    qunsetenv("KORVAX_ROOT");
    EXPECT_EQ(QFileInfo(constants->FileName()).canonicalFilePath(),
              QFileInfo(Shipped("BrdData/Constants.dbd")).canonicalFilePath());
    // Iron (Z = 26) by its standard atomic weight; c exactly.
    EXPECT_EQ(eval(QStringLiteral("Elements.Elem(25, 2)")).toDouble(), 55.845);
    ASSERT_TRUE(run("For r = 0 To Constants.nRow - 1\n"
                    "  If Constants.Elem(r, 0) = \"c\" Then c = Constants.Elem(r, 1)\n"
                    "Next\n",
                    "var c;\nfor (var r = 0; r < Constants.nRow(); r++)\n"
                    "  if (Constants.Elem(r, 0) == 'c') c = Constants.Elem(r, 1);\n"));
    EXPECT_EQ(eval(QStringLiteral("c")).toDouble(), 299792458.0);
}

TEST_P(DataBoardHost, AUserBoardWrittenByAScriptSurvivesItsSave) {
    auto meas = open(write("Meas.dat", "'measured\n1\t2\n"));
    ASSERT_TRUE(run("Meas.SetElem 0, 0, 1 / 3\nMeas.SetRow 1, Array(7, 8, 9)\nMeas.SaveAs \"\"\n",
                    "Meas.SetElem(0, 0, 1 / 3);\nMeas.SetRow(1, [7, 8, 9]);\nMeas.SaveAs('');\n"))
        << manager.LastError().toStdString();
    EXPECT_FALSE(meas->Table().IsModified());
    meas.reset();
    EXPECT_FALSE(manager.HasBoard(QStringLiteral("Meas")));
    auto again = open(path("Meas.dat"));
    EXPECT_EQ(eval(QStringLiteral("Meas.Elem(0, 0)")).toDouble(), 1.0 / 3.0);
    EXPECT_EQ(eval(vbs() ? QStringLiteral("Meas.nCol") : QStringLiteral("Meas.nCol()")).toLong(), 3);
    EXPECT_EQ(again->Table().Info().MiniHelp, QStringLiteral("measured\n"));
}

TEST_P(DataBoardHost, SaveAsUnderANewNameRegistersTheBoardAnew) {
    auto meas = open(write("Old.dat", "5\n"));
    const QString target = path("Renamed.dat");
    ASSERT_TRUE(manager.ExecScript(vbs() ? QStringLiteral("Old.SaveAs \"%1\"").arg(target)
                                         : QStringLiteral("Old.SaveAs('%1');").arg(target)));
    EXPECT_EQ(meas->BoardName(), QStringLiteral("Renamed"));
    EXPECT_TRUE(manager.HasBoard(QStringLiteral("Renamed")));
    EXPECT_FALSE(manager.HasBoard(QStringLiteral("Old")));
    EXPECT_EQ(eval(QStringLiteral("Renamed.Elem(0, 0)")).toDouble(), 5.0);
}

TEST_P(DataBoardHost, AFileThatCannotBeOpenedNamesItselfAndTheReason) {
    auto steel = open(Shipped("BrdData/Steel.dbd"));
    write("Broken.dbd", "<?xml version=\"1.0\"?>\n<Databoard><Table");
    write("Dim.dat", "1\n");
    write("Table.csv", "1,2\n");
    const struct {
        QString file;
        const char* reason;
    } cases[] = {
        {path("Missing.dat"), "Missing.dat"},
        {path("Broken.dbd"), "Broken.dbd"},
        {path("Dim.dat"), "it is a word of the script language"},
        {path("Table.csv"), "a data board file ends in .dbd, .dat, .prn or .txt"},
        {Shipped("BrdData/Steel.dbd"), "Another open board is named \"Steel\""},
    };
    for (const auto& c : cases) {
        try {
            open(c.file);
            ADD_FAILURE() << "opened " << c.file.toStdString();
        } catch (const EM& e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("Cannot open the data board \"") + c.file + "\": "))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.reason))) << e.message().toStdString();
        }
    }
    // Nothing half-open stays behind: only Steel is a data board.
    EXPECT_EQ(manager.Data().Count(), 1);
    EXPECT_EQ(eval(QStringLiteral("Steel.Elem(0,0)")).toDouble(), 7850.0);
}

TEST_P(DataBoardHost, ClosingLeavesTheManagerAndTheScript) {
    auto steel = open(Shipped("BrdData/Steel.dbd"));
    EXPECT_TRUE(steel->Close());
    EXPECT_FALSE(steel->Registered());
    EXPECT_FALSE(manager.HasBoard(QStringLiteral("Steel")));
    EXPECT_TRUE(eval(QStringLiteral("Steel.Elem(0,0)")).isNull());
    // A board dropped without Close leaves the manager too.
    auto again = open(Shipped("BrdData/Steel.dbd"));
    again.reset();
    EXPECT_EQ(manager.Data().Count(), 0);
}

TEST_P(DataBoardHost, AModifiedUserBoardClosedByAScriptAsksToSave) {
    auto meas = open(write("Asked.dat", "1\n"));
    ui.answers = {MsgButton::Yes};
    ASSERT_TRUE(run("Asked.SetElem 0, 0, 2\nok = Asked.Close\n",
                    "Asked.SetElem(0, 0, 2);\nvar ok = Asked.Close();\n"));
    EXPECT_EQ(ui.texts(QStringLiteral("question")),
              QStringList{QStringLiteral("Save \"Asked\" user-data board ?")});
    EXPECT_FALSE(manager.HasBoard(QStringLiteral("Asked")));
    QFile f(path("Asked.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), QByteArray("2"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DataBoardHost, ::testing::Values(1, 2), LanguageName);

} // namespace
} // namespace kx::test
