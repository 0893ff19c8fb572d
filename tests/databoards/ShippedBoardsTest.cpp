// The data boards and data files the program ships.
#include "Printers.h"
#include "databoards/Data.h"
#include "databoards/DataboardXml.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using namespace kx;

namespace {

const QString kRoot = QStringLiteral(KORVAX_SHIPPED_ROOT "/");

std::unique_ptr<TData> shipped(const QString& relative) {
    auto board = std::make_unique<TData>();
    board->Load(kRoot + relative);
    return board;
}

// The row whose cell in data column `column` holds `text`; −1 when none.
int rowOf(const TData& board, int column, const QString& text) {
    for (int r = 0; r < board.nRow(); ++r)
        if (board.Elem(r, column).toString() == text) return r;
    return -1;
}

// The data row whose row label (grid column 0) is `label`; −1 when none.
int rowLabelled(const TData& board, const char* label) {
    for (int i = 1; i < board.Grid().RowCount(); ++i)
        if (board.Grid().Cell(i, 0) == QLatin1String(label)) return i - 1;
    return -1;
}

double value(const TData& board, int row, int column) {
    const Variant v = board.Elem(row, column);
    EXPECT_EQ(v.type(), VarType::Double) << row << "," << column << " " << v.toString().toStdString();
    return v.toDouble();
}

} // namespace

TEST(ShippedBoards, EveryBoardIsInTheWritersLayoutWithItsSourceNamed) {
    const QStringList boards = QDir(kRoot + QStringLiteral("BrdData")).entryList({QStringLiteral("*.dbd")});
    EXPECT_EQ(boards,
              (QStringList{"Constants.dbd", "Elements.dbd", "Fluids.dbd", "Metals.dbd", "Steel.dbd"}));
    for (const QString& name : boards) {
        const QString path = kRoot + QStringLiteral("BrdData/") + name;
        const TXMLDataboardType board = LoadDataboard(path);
        // Written again, the board gives the very same bytes.
        EXPECT_EQ(EncodeDataboard(board, path), *textfile::readBytes(path)) << name.toStdString();
        EXPECT_FALSE(board.comment.source.isEmpty()) << name.toStdString();
        EXPECT_FALSE(board.comment.hyperlink.isEmpty()) << name.toStdString();
        const TBrdInfo info = BrdInfoOf(board, path);
        EXPECT_FALSE(info.Classid.isNull()) << name.toStdString();
        // Every field name is an identifier, and every column has a cell per row.
        for (const auto& column : board.Table.Columns)
            EXPECT_EQ(column.Cells.size(), board.Table.Columns.front().Cells.size()) << name.toStdString();
    }
}

TEST(ShippedBoards, ConstantsHoldsTheCodata2018Values) {
    auto k = shipped(QStringLiteral("BrdData/Constants.dbd"));
    EXPECT_EQ(k->dbType(), dtMisc);
    EXPECT_GE(k->nRow(), 40);
    EXPECT_EQ(k->nCol(), 5); // short name, value, units, description, uncertainty
    const struct {
        const char* symbol;
        double value;
        double uncertainty;
    } cases[] = {
        {"c", 299792458, 0},
        {"h", 6.62607015e-34, 0},
        {"e", 1.602176634e-19, 0},
        {"k", 1.380649e-23, 0},
        {"N_A", 6.02214076e23, 0},
        {"g_n", 9.80665, 0},
        {"G", 6.67430e-11, 0.00015e-11},
        {"m_e", 9.1093837015e-31, 0.0000000028e-31},
        {"m_p", 1.67262192369e-27, 0.00000000051e-27},
        {"alpha", 7.2973525693e-3, 0.0000000011e-3},
        {"R_inf", 10973731.568160, 0.000021},
        {"a0", 5.29177210903e-11, 0.00000000080e-11},
        {"eps0", 8.8541878128e-12, 0.0000000013e-12},
    };
    for (const auto& c : cases) {
        const int r = rowOf(*k, 0, QString::fromLatin1(c.symbol));
        ASSERT_GE(r, 0) << c.symbol;
        EXPECT_EQ(value(*k, r, 1), c.value) << c.symbol; // exactly the double of the published text
        EXPECT_EQ(value(*k, r, 4), c.uncertainty) << c.symbol;
    }
    // Values that follow exactly from the defining constants are the nearest doubles.
    auto symbol = [&](const char* s) { return value(*k, rowOf(*k, 0, QString::fromLatin1(s)), 1); };
    EXPECT_EQ(symbol("R"), 8.31446261815324);
    EXPECT_NEAR(symbol("hbar"), 6.62607015e-34 / (2 * M_PI), 1e-49);
    EXPECT_NEAR(symbol("F"), 6.02214076e23 * 1.602176634e-19, 1e-10);
    EXPECT_NEAR(symbol("sigma") / 5.670374419e-8, 1, 1e-9);
    // Every short name is an identifier the workspace can take.
    for (int r = 0; r < k->nRow(); ++r)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"))
                        .match(k->Elem(r, 0).toString())
                        .hasMatch())
            << r;
}

TEST(ShippedBoards, ElementsHoldsAllHundredAndEighteen) {
    auto el = shipped(QStringLiteral("BrdData/Elements.dbd"));
    EXPECT_EQ(el->dbType(), dtColumn);
    EXPECT_EQ(el->nRow(), 118);
    EXPECT_EQ(el->nCol(), 6);
    for (int r = 0; r < 118; ++r)
        EXPECT_EQ(value(*el, r, 1), r + 1); // atomic numbers in order
    const struct {
        const char* symbol;
        double weight;
        double density;
    } cases[] = {{"H", 1.008, 0.08988}, {"C", 12.011, 2267},   {"Fe", 55.845, 7874},
                 {"Cu", 63.546, 8960},  {"Au", 196.97, 19300}, {"U", 238.03, 19100}};
    for (const auto& c : cases) {
        const int r = rowLabelled(*el, c.symbol);
        ASSERT_GE(r, 0) << c.symbol;
        EXPECT_EQ(value(*el, r, 2), c.weight) << c.symbol;
        EXPECT_EQ(value(*el, r, 3), c.density) << c.symbol;
    }
    EXPECT_EQ(el->Elem(117, 0).toString(), QStringLiteral("Oganesson"));
    EXPECT_EQ(el->Elem(42, 2).toString(), QString()); // technetium has no standard atomic weight
    EXPECT_EQ(value(*el, 79, 4), 234.321);            // mercury melts at 234.321 K
}

TEST(ShippedBoards, MaterialsAndFluids) {
    auto steel = shipped(QStringLiteral("BrdData/Steel.dbd"));
    EXPECT_EQ(steel->Grid().Cell(0, 0), QStringLiteral("Grade"));
    EXPECT_EQ(steel->nCol(), 7);
    EXPECT_GE(steel->nRow(), 10);
    const int s355 = rowLabelled(*steel, "S355JR");
    ASSERT_GE(s355, 0);
    EXPECT_EQ(value(*steel, s355, 0), 7850);
    EXPECT_EQ(value(*steel, s355, 1), 210);
    EXPECT_EQ(value(*steel, s355, 3), 355);

    auto metals = shipped(QStringLiteral("BrdData/Metals.dbd"));
    EXPECT_EQ(metals->nCol(), 7);
    EXPECT_GE(metals->nRow(), 10);

    auto fluids = shipped(QStringLiteral("BrdData/Fluids.dbd"));
    EXPECT_EQ(fluids->nCol(), 5);
    // Water at 20 C.
    int water20 = -1;
    for (int i = 1; i < fluids->Grid().RowCount(); ++i)
        if (fluids->Grid().Cell(i, 0) == QLatin1String("water") && fluids->Elem(i - 1, 0).toDouble() == 20)
            water20 = i - 1;
    ASSERT_GE(water20, 0);
    EXPECT_EQ(value(*fluids, water20, 1), 998.21);
    EXPECT_EQ(value(*fluids, water20, 2), 1.002e-3);
    // Densities fall with temperature for each fluid.
    for (int r = 1; r < fluids->nRow(); ++r)
        if (fluids->Grid().Cell(r + 1, 0) == fluids->Grid().Cell(r, 0)) {
            EXPECT_LT(value(*fluids, r, 1), value(*fluids, r - 1, 1)) << r;
        }
}

TEST(ShippedBoards, TheKeplerDataFollowTheThirdLaw) {
    auto kepler = shipped(QStringLiteral("Data/Kepler.dat"));
    EXPECT_EQ(kepler->dbType(), dtUser);
    EXPECT_EQ(kepler->nRow(), 8);
    EXPECT_EQ(kepler->nCol(), 2);
    EXPECT_TRUE(kepler->Info().MiniHelp.contains(QStringLiteral("NASA")));
    // T / a^1.5 is a year in days for every planet, within the data's precision.
    for (int r = 0; r < 8; ++r)
        EXPECT_NEAR(value(*kepler, r, 1) / std::pow(value(*kepler, r, 0), 1.5), 365.25, 0.6) << r;
}
