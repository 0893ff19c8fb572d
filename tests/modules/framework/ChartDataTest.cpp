// What the charts and their files are made of, apart from any drawing.
#include "core/messages/Messages.h"
#include "modules/framework/ChartFileFormat.h"
#include "modules/framework/DataSeries.h"
#include "modules/framework/GraphGeometry.h"
#include "modules/framework/TableText.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kx {
namespace {

// NaN marks erroneous values in the tables and curves below.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Legacy options map to the two written formats: GIF, BMP and the empty option give PNG, while WMF
// and VML give SVG. Case and surrounding spaces are ignored.
TEST(ChartFileFormatTest, OldExportOptionsMapToFormatsWeWrite) {
    const struct {
        const char* option;
        ChartImageFormat format;
    } cases[] = {
        {"GIF", ChartImageFormat::Png}, {"gif", ChartImageFormat::Png},   {"WMF", ChartImageFormat::Svg},
        {"VML", ChartImageFormat::Svg}, {" vml ", ChartImageFormat::Svg}, {"PNG", ChartImageFormat::Png},
        {"SVG", ChartImageFormat::Svg}, {"BMP", ChartImageFormat::Png},   {"", ChartImageFormat::Png},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChartImageFormatFromOption(QString::fromLatin1(c.option)), c.format) << c.option;
    // ChartImageFormatOption and ChartImageFormatFromOption round-trip each format.
    for (ChartImageFormat f : {ChartImageFormat::Png, ChartImageFormat::Svg})
        EXPECT_EQ(ChartImageFormatFromOption(ChartImageFormatOption(f)), f);
}

TEST(ChartFileFormatTest, OutputKindByExtension) {
    // The output kind comes from the file extension, whatever its case. An unknown extension, or a
    // bare name with no extension, gives nullopt.
    EXPECT_EQ(GraphOutputKindFor(QStringLiteral("/a/b/c.PNG")), GraphOutputKind::ChartPng);
    EXPECT_EQ(GraphOutputKindFor(QStringLiteral("c.svg")), GraphOutputKind::ChartSvg);
    EXPECT_EQ(GraphOutputKindFor(QStringLiteral("c.tsv")), GraphOutputKind::TableTsv);
    EXPECT_EQ(GraphOutputKindFor(QStringLiteral("c.gif")), std::nullopt);
    EXPECT_EQ(GraphOutputKindFor(QStringLiteral("png")), std::nullopt);
}

TEST(DataSeriesTest, EachLineSplitsAtItsFirstSeparator) {
    // Lines may end in CRLF or LF, and ";", "," and tab all act as separators. Lines that don't
    // give two numbers, and empty lines, are passed over.
    const DataSeries s = ParseDataSeries(QStringLiteral("1;2\r\n3,4\n5\t6\nheader,line\n\n7\t8,5\n"), "d");
    EXPECT_EQ(s.name, QStringLiteral("d"));
    // "7\t8,5" splits at the tab, and "8,5" is no number.
    EXPECT_EQ(s.points, (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}, {5, 6}}));
}

TEST(DataSeriesTest, TextWithoutAPointIsRefused) {
    // No parsable point, an empty text, and pairs split only by spaces each throw EM with the
    // manual message.
    for (const char* text : {"a,b", "", "1 2\n3 4"}) {
        try {
            ParseDataSeries(QString::fromLatin1(text), QStringLiteral("d"));
            // Reached only when no exception was thrown.
            ADD_FAILURE() << text;
        } catch (const EM& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Not suitable format for data series - see the manual"));
        }
    }
}

TEST(DataSeriesTest, FileIsNamedAfterItselfAndReadInItsEncoding) {
    QTemporaryDir dir;
    // The series takes its name from the file's base name, without the extension.
    const QString file = dir.filePath(QStringLiteral("Messung.prn"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x\xb5;y\n1;2\n3;4\n"); // a Windows-1252 header line is passed over
    out.close();
    const DataSeries s = ReadDataSeriesFile(file);
    EXPECT_EQ(s.name, QStringLiteral("Messung"));
    EXPECT_EQ(s.points.size(), 2u);
    // A missing file and a directory both throw EM.
    EXPECT_THROW(ReadDataSeriesFile(dir.filePath(QStringLiteral("missing.prn"))), EM);
    EXPECT_THROW(ReadDataSeriesFile(dir.path()), EM) << "a folder";
}

TEST(TableTextTest, RoundTripKeepsEveryBit) {
    GraphTable table{GraphKind::ExplicitCurve, {QStringLiteral("x"), QStringLiteral("F1")}, {}};
    // The rows include a NaN at i = 7, and a last row holds a tiny value and infinity. Exact
    // equality after Text and ReadTableText shows that no digit is lost.
    for (int i = 0; i <= 20; ++i) {
        const double x = -1 + i * 0.1;
        table.rows.push_back({x, i == 7 ? NaN : std::sin(x) / 3});
    }
    table.rows.push_back({1e-300, std::numeric_limits<double>::infinity()});
    const auto back = ReadTableText(table.Text());
    ASSERT_EQ(back.size(), table.rows.size());
    for (size_t r = 0; r < back.size(); ++r)
        for (size_t c = 0; c < 2; ++c) {
            // NaN never equals itself, so it is checked with isnan.
            if (std::isnan(table.rows[r][c]))
                EXPECT_TRUE(std::isnan(back[r][c]));
            else
                EXPECT_EQ(back[r][c], table.rows[r][c]) << r << "," << c;
        }
}

TEST(TableTextTest, BadCellNamesItsPlace) {
    try {
        // Lines and columns count from 1, and the message quotes the offending cell.
        ReadTableText(QStringLiteral("1\t2\n3\tx4\n"));
        ADD_FAILURE();
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Line 2, column 2: \"x4\" is not a number"));
    }
}

TEST(GraphGeometryTest, CurvesTakeTheirKindsColumns) {
    // Explicit tables take column 0 as x and make each later column one curve, named after its
    // header. A NaN y marks an erroneous point, so F1 HasErrors.
    const GraphTable explicitTwo{GraphKind::ExplicitCurve, {"x", "F1", "F2"}, {{0, 1, 2}, {1, NaN, 3}}};
    const auto curves = ChartCurves(explicitTwo);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[1].name, QStringLiteral("F2"));
    EXPECT_EQ(curves[1].points[1].y, 3);
    EXPECT_TRUE(curves[0].HasErrors());
    EXPECT_FALSE(curves[1].HasErrors());

    // For a surface, the z column becomes the depth and F1 the vertical y.
    const GraphTable surface{GraphKind::ExplicitSurface, {"x", "z", "F1"}, {{0, 5, 1}, {1, 5, 2}}};
    const ChartPoint s = ChartCurves(surface).at(0).points.at(1);
    EXPECT_EQ((std::vector<double>{s.x, s.y, s.z}), (std::vector<double>{1, 2, 5}))
        << "the value is vertical";

    // Point clouds and space curves take X_, Y_ and Z_ as coordinates, and the parameter columns
    // are not used.
    const GraphTable cloud{GraphKind::PointCloud, {"t", "s", "X_", "Y_", "Z_"}, {{0, 1, 7, 8, 9}}};
    const ChartPoint c = ChartCurves(cloud).at(0).points.at(0);
    EXPECT_EQ((std::vector<double>{c.x, c.y, c.z}), (std::vector<double>{7, 8, 9}));

    const GraphTable space{GraphKind::SpaceCurve, {"t", "X_", "Y_", "Z_"}, {{0, 1, 2, 3}}};
    EXPECT_EQ(ChartCurves(space).at(0).points.at(0).z, 3);
    // An empty table gives no curves.
    EXPECT_TRUE(ChartCurves(GraphTable{}).empty());
}

TEST(GraphGeometryTest, BoundsLeaveErroneousPointsOut) {
    const GraphTable t{
        GraphKind::ParametricCurve, {"t", "X_", "Y_"}, {{0, 2, -1}, {1, NaN, NaN}, {2, -3, 4}}};
    // The NaN point is left out, so the bounds come from (2, -1) and (-3, 4). Bounds of no curves
    // are empty.
    const ChartBounds b = BoundsOf(ChartCurves(t));
    EXPECT_FALSE(b.empty);
    EXPECT_EQ((std::vector<double>{b.minX, b.maxX, b.minY, b.maxY}), (std::vector<double>{-3, 2, -1, 4}));
    EXPECT_TRUE(BoundsOf({}).empty);
}

} // namespace
} // namespace kx
