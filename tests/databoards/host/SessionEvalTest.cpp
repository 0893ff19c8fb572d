// What `korvax --eval EXPR --open BOARD` does, in the calculator session the
// command line uses: boards opened first, then one expression calculated.
#include "core/app/CalculatorSession.h"
#include "core/messages/Messages.h"
#include "databoards/host/DataBoard.h"
#include "platform/UiHooks.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

class SessionEval : public ::testing::TestWithParam<int> {
protected:
    SessionEval()
        : root(dir.path() + QLatin1Char('/'))
        , center(ui, root)
        , options(QString())
        , session(root, options, nullptr, ui) {
        MessageCenter::install(&center);
        session.SetLanguage(ScriptLanguageOfCode(GetParam()));
    }
    ~SessionEval() override { MessageCenter::install(nullptr); }

    // The result text of `expression` as --eval prints it.
    QString eval(const QString& expression) {
        TCalcSpot& spot = session.workspace();
        spot.SetCalcField(-1, expression);
        spot.Vars.ArrangeVars();
        session.Calculate(true, TCalculatorSession::UndoRecord::Skip);
        return spot.Exprs.Expr(0)->cbResult.Text();
    }

    QTemporaryDir dir;
    QString root;
    RecordingUiHooks ui;
    MessageCenter center;
    TOptions options;
    TCalculatorSession session;
};

TEST_P(SessionEval, TheShippedBoardsAnswerAnEvaluation) {
    const QString boards = QStringLiteral(KORVAX_SHIPPED_ROOT "/BrdData/");
    std::vector<std::unique_ptr<TDataBoard>> open;
    for (const char* file : {"Steel.dbd", "Constants.dbd", "Elements.dbd"})
        open.push_back(OpenDataBoardFile(session.manager(), boards + QLatin1String(file),
                                         QStringLiteral("CommandLine"), &options));
    EXPECT_EQ(eval(QStringLiteral("Steel.Elem(2,1)*2")), QStringLiteral("420"));
    EXPECT_EQ(eval(QStringLiteral("Steel[2,1]*2")), QStringLiteral("420"));
    EXPECT_EQ(eval(QStringLiteral("Elements[25,2]")), QStringLiteral("55.845"));
    // No variable is made up for a board's name or its methods.
    EXPECT_TRUE(session.createdVariables().isEmpty());
    EXPECT_TRUE(ui.texts(QStringLiteral("message")).isEmpty())
        << ui.texts(QStringLiteral("message")).join(QLatin1Char('\n')).toStdString();
    open.clear();
    EXPECT_EQ(session.manager().Data().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SessionEval, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "VBScript" : "JScript"; });

} // namespace
} // namespace kx::test
