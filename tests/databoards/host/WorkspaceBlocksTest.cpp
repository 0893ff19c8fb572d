// The workspace reading the shipped data boards by the element syntax and
// keeping its block results in user data boards, in both languages.
#include "HostFixture.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/app/BrdManagerPort.h"
#include "core/workspace/CalcSpot.h"
#include "databoards/host/BlockResults.h"

#include <QDir>

namespace kx::test {
namespace {

class WorkspaceBlocks : public DataHostTest {
protected:
    WorkspaceBlocks()
        : port(manager)
        , options(QString())
        , store(manager, QStringLiteral("Tests"), dir.path(), &options) {
        manager.SetHighlighter(&syn);
        env.host = &port;
        env.options = &options;
        env.blocks = &store;
        spot = std::make_unique<TCalcSpot>(env);
        spot->Init();
        store.OnBoardMade = [this](TDataBoard& b) { FollowBoardChanges(b, *spot); };
        steel = open(Shipped("BrdData/Steel.dbd"));
        manager.Reload();
        spot->Parse();
    }
    ~WorkspaceBlocks() override {
        spot.reset();
        steel.reset();
    }
    TExpr& line(int i) { return *spot->Exprs.Expr(i); }
    TPmt& var(int i) { return *spot->Vars.Var(i); }
    // A user board the workspace follows.
    std::unique_ptr<TDataBoard> user(const char* file, const QByteArray& text) {
        auto board = open(write(file, text));
        FollowBoardChanges(*board, *spot);
        return board;
    }
    TDataBoard* made(const QString& name) {
        for (const auto& b : store.Boards())
            if (b->BoardName() == name) return b.get();
        return nullptr;
    }

    TSynVBScriptSyn syn;
    TBrdManagerPort port;
    TOptions options;
    TBlockResultStore store;
    TWorkspaceEnv env;
    std::unique_ptr<TCalcSpot> spot;
    std::unique_ptr<TDataBoard> steel;
};

TEST_P(WorkspaceBlocks, VariablesAndExpressionsReadElementsAndBlocks) {
    auto tab = user("Tab.dat", "1\t10\t100\n2\t20\t200\n3\t30\t300\n4\t40\t400\n");
    spot->SetCalcField(1, QStringLiteral("e = Steel[2,1]"));
    spot->SetCalcField(2, QStringLiteral("col = Tab[1..3, 2]"));
    spot->SetCalcField(-1, QStringLiteral("e * 2 + Tab[3,0]"));
    EXPECT_EQ(var(0).ScriptText(), QStringLiteral("Steel.SubM(\"2,1\")"));
    EXPECT_EQ(var(0).Status(), vsRule);
    EXPECT_EQ(var(0).Value().toDouble(), 210.0);
    EXPECT_EQ(var(1).Status(), vsBlock);
    ASSERT_TRUE(var(1).Value().isArray());
    const auto column = var(1).Value().rawArray().elements();
    ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(column[0].toDouble(), 200.0);
    EXPECT_EQ(column[2].toDouble(), 400.0);
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("424"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_P(WorkspaceBlocks, AWorkspaceNameIndexesABoard) {
    spot->SetCalcField(1, QStringLiteral("i = 3"));
    spot->SetCalcField(-1, QStringLiteral("Steel[i, 0]"));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("7870")); // AISI 1020
    // An index that names nothing gives no value, never an element.
    spot->SetCalcField(-1, QStringLiteral("Steel[nothing, 0]"));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("?"));
}

TEST_P(WorkspaceBlocks, AVariableNamedLikeAUserBoardFillsIt) {
    auto meas = user("Meas.dat", "0\n");
    spot->SetCalcField(1, QStringLiteral("Meas = Steel[0..2, 0]"));
    EXPECT_EQ(var(0).NameType(), ntBlock);
    EXPECT_EQ(meas->Table().nRow(), 3);
    EXPECT_EQ(meas->Table().nCol(), 1);
    EXPECT_EQ(meas->Table().Elem(2, 0).toDouble(), 7850.0);
    EXPECT_TRUE(meas->Table().IsModified());
    // A read-only board's name is no variable.
    spot->SetCalcField(2, QStringLiteral("Steel = 1"));
    EXPECT_EQ(var(1).NameType(), ntWrong);
    EXPECT_EQ(steel->Table().Elem(0, 0).toDouble(), 7850.0);
}

TEST_P(WorkspaceBlocks, ABlockResultGoesToTheBoardItsResultFieldNames) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(-1, QStringLiteral("Steel[*, 0..1]"));
    line(0).cbResult.SetText(QStringLiteral("Res"));
    ASSERT_TRUE(spot->Evaluate());
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("Res"));
    TDataBoard* res = made(QStringLiteral("Res"));
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->FileName(), QDir(dir.path()).absoluteFilePath(QStringLiteral("Res.dat")));
    EXPECT_EQ(res->Table().nRow(), steel->Table().nRow());
    EXPECT_EQ(res->Table().nCol(), 2);
    EXPECT_EQ(res->Table().Elem(2, 1).toDouble(), 210.0);
    // Scripts read the new board at once, and a second calculation refills it.
    EXPECT_EQ(eval(QStringLiteral("Res.Elem(2, 1)")).toDouble(), 210.0);
    spot->SetCalcField(-1, QStringLiteral("Steel[0..1, 0]"));
    line(0).cbResult.SetText(QStringLiteral("Res"));
    ASSERT_TRUE(spot->Evaluate());
    EXPECT_EQ(store.Boards().size(), 1u);
    EXPECT_EQ(res->Table().nRow(), 2);
    EXPECT_EQ(res->Table().nCol(), 1);
    // Kept on disk when saved, to the digit.
    res->Table().SaveAs(QString());
    auto again = std::make_unique<TData>();
    again->Load(res->FileName());
    EXPECT_TRUE(again->IsEqualTo(res->Table().Data(), 0));
}

TEST_P(WorkspaceBlocks, ABlockForNoNameOrAnotherKindsNameGetsANewBoard) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(-1, QStringLiteral("Steel[0..1, 0]"));
    const char* targets[] = {"", "Steel", "Dim"};
    for (const char* target : targets) {
        line(0).cbResult.SetText(QString::fromLatin1(target));
        ASSERT_TRUE(spot->Evaluate()) << target;
        const QString name = line(0).cbResult.Text();
        EXPECT_TRUE(name.startsWith(QStringLiteral("dt"))) << target << " -> " << name.toStdString();
        ASSERT_NE(made(name), nullptr) << target;
        EXPECT_EQ(made(name)->Table().Elem(1, 0).toDouble(), 7850.0);
    }
    EXPECT_EQ(store.Boards().size(), 3u);
    // The shipped board is untouched.
    EXPECT_EQ(steel->Table().Elem(0, 0).toDouble(), 7850.0);
}

TEST_P(WorkspaceBlocks, AnEditedUserBoardRecalculatesTheWorkspace) {
    auto tab = user("Tab.dat", "2\n");
    spot->SetCalcField(-1, QStringLiteral("Tab[0,0] * 10"));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("20"));
    ASSERT_TRUE(run("Tab.SetElem 0, 0, 5\n", "Tab.SetElem(0, 0, 5);\n"));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("50"));
    tab->Table().EditCell(0, 0, QStringLiteral("7"));
    tab->Table().EndEdit();
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("70"));
}

TEST_P(WorkspaceBlocks, ABoardReceivingABlockDoesNotRecalculateInALoop) {
    spot->SetCalcField(1, QStringLiteral("n = 1"));
    spot->SetCalcField(-1, QStringLiteral("Steel[0..1, 0]"));
    line(0).cbResult.SetText(QStringLiteral("Recv"));
    spot->Evaluate();
    TDataBoard* recv = made(QStringLiteral("Recv"));
    ASSERT_NE(recv, nullptr);
    // A script writing into the receiving board changes it without a new calculation.
    const QString before = line(0).cbResult.Text();
    ASSERT_TRUE(run("Recv.SetElem 5, 0, 1\n", "Recv.SetElem(5, 0, 1);\n"));
    EXPECT_EQ(recv->Table().nRow(), 6);
    EXPECT_EQ(line(0).cbResult.Text(), before);
}

// What a module does with its results: the workspace's buffer into a user board.
TEST_P(WorkspaceBlocks, SetDataFromBufferReadsTheWorkspacesBuffer) {
    auto out = user("Out.dat", "");
    spot->SetBuffer(QStringLiteral("0\t0.1\n1\t0.30000000000000004\n"));
    ASSERT_TRUE(run("Out.SetDataFromBuffer\n", "Out.SetDataFromBuffer();\n"))
        << manager.LastError().toStdString();
    EXPECT_EQ(out->Table().nRow(), 2);
    EXPECT_EQ(out->Table().nCol(), 2);
    EXPECT_EQ(out->Table().Elem(1, 1).toDouble(), 0.1 + 0.2);
    EXPECT_TRUE(out->Table().IsModified());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WorkspaceBlocks, ::testing::Values(1, 2), LanguageName);

} // namespace
} // namespace kx::test
