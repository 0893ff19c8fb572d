/*
 * Tests the pieces behind the Graph module's input and settings. SampleGrid turns a parsed range
 * into evenly spaced points, and RoundTripText writes a double in the shortest form that reads
 * back. GraphOptions parses, clamps and writes option lines, and ModuleOptionsFile keeps those
 * lines in a module's INI section. Lines travel from an INI file through ReadModuleOptions into
 * GraphOptions::Apply, and back out through Lines and WriteModuleOptions.
 */
#include "modules/framework/GraphOptions.h"
#include "modules/framework/ModuleOptionsFile.h"
#include "modules/framework/RoundTripText.h"
#include "modules/framework/SampleGrid.h"
#include "platform/IniFile.h"
#include "support/QtPrinters.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kx {
namespace {

// defaultIntervals is passed to SampleGrid::For next to the range; points and second are the
// expected count and second point.
struct GridCase {
    const char* range;
    long long defaultIntervals;
    long long points;
    double second; // the second point
};

TEST(SampleGrid, PointsOfARange) {
    // A range without a step uses the default interval count: 0..1 with 100 gives 101 points 0.01
    // apart, and -1..1 with 4 gives 5 points 0.5 apart.
    const GridCase cases[] = {
        {"0..1", 100, 101, 0.01},   {"0..1;0.25", 100, 5, 0.25},
        {"-1..1", 4, 5, -0.5},      {"0..1;5", 100, 2, 1}, // a step beyond the range gives its two ends
        {"0..1", 0, 2, 1},                                 // no interval asked for still gives one
        {"0,0.1..1", 100, 11, 0.1},
    };
    for (const GridCase& c : cases) {
        TRangeSpec range;
        ASSERT_TRUE(ParseRange(QString::fromLatin1(c.range), range)) << c.range;
        const SampleGrid grid = SampleGrid::For(range, c.defaultIntervals);
        EXPECT_EQ(grid.Count(), c.points) << c.range;
        EXPECT_EQ(grid.At(0), range.start) << c.range;
        EXPECT_DOUBLE_EQ(grid.At(1), c.second) << c.range;
        // The last point must be exactly the range end.
        EXPECT_EQ(grid.At(grid.Count() - 1), range.end) << c.range;
    }
}

TEST(SampleGrid, PointsAreComputedNotSummed) {
    // This range has a zero step, and the grid's points match the default 100 intervals of 0.02.
    const SampleGrid grid = SampleGrid::For({-1, 1, 0}, 100);
    double summed = -1;
    for (long long i = 1; i < grid.Count(); ++i)
        summed += 0.02;
    ASSERT_NE(summed, 1.0) << "the sum drifts, which is why points are computed";
    EXPECT_EQ(grid.At(100), 1.0);
    // Each point is start + i*(span/intervals), so it matches that formula bit for bit.
    for (long long i = 0; i < 100; ++i)
        EXPECT_EQ(grid.At(i), -1 + double(i) * (2.0 / 100)) << i;
}

TEST(SampleGrid, DegenerateRanges) {
    // An end below the start, or an infinite end, gives no points.
    EXPECT_EQ(SampleGrid::For({1, 0, 0}, 100).Count(), 0) << "end below start";
    EXPECT_EQ(SampleGrid::For({0, std::numeric_limits<double>::infinity(), 0}, 100).Count(), 0);
    // A step far finer than sensible is coarsened instead of running for hours.
    EXPECT_EQ(SampleGrid::For({0, 1, 1e-15}, 100).Intervals(), SampleGrid::MaxIntervals);
    // Even the smallest denormal step is capped at MaxIntervals.
    EXPECT_EQ(SampleGrid::For({0, 1, std::numeric_limits<double>::denorm_min()}, 100).Intervals(),
              SampleGrid::MaxIntervals);
}

TEST(RoundTripText, ShortestTextThatReadsBack) {
    // 0.1+0.2 needs 17 significant digits to read back, while NaN and infinity are written as
    // words.
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {1e300, "1e+300"},
        {std::nan(""), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& [x, text] : cases)
        EXPECT_EQ(RoundTripText(x), QLatin1String(text)) << text;
}

TEST(GraphOptions, ValuesAreClampedIntoTheirRanges) {
    struct Case {
        const char* line;
        // A pointer to member lets one table check different fields.
        int GraphOptions::*field;
        int expected;
    };
    const Case cases[] = {
        {"HorizNP=0", &GraphOptions::horizPoints, 5},
        {"HorizNP=-7", &GraphOptions::horizPoints, 5},
        {"HorizNP=99999999999", &GraphOptions::horizPoints, 10000},
        {"horiznp = 250", &GraphOptions::horizPoints, 250},
        {"HorizNP=abc", &GraphOptions::horizPoints, 100},
        {"DepthNP=1", &GraphOptions::depthPoints, 2},
        {"DepthNP=1000", &GraphOptions::depthPoints, 100},
        {"SeriesLook=7", &GraphOptions::seriesLook, 2},
        {"OutData=x.dat", &GraphOptions::horizPoints, 100},
    };
    for (const Case& c : cases) {
        GraphOptions options;
        options.Apply({QString::fromLatin1(c.line)});
        EXPECT_EQ(options.*c.field, c.expected) << c.line;
    }
}

TEST(GraphOptions, LinesReadBack) {
    GraphOptions options;
    options.Apply({QStringLiteral("OnErrorValue=1"), QStringLiteral("DepthNP=20")});
    EXPECT_TRUE(options.stopOnError);
    // Lines lists every option in a fixed order, defaults included, so applying them to fresh
    // options gives the same lines.
    EXPECT_EQ(options.Lines(),
              QStringList({QStringLiteral("HorizNP=100"), QStringLiteral("DepthNP=20"),
                           QStringLiteral("SeriesLook=0"), QStringLiteral("OnErrorValue=1")}));
    GraphOptions again;
    again.Apply(options.Lines());
    EXPECT_EQ(again.Lines(), options.Lines());
}

} // namespace
} // namespace kx

namespace kx {
namespace {

TEST(ModuleOptionsFile, TheModulesSectionReadsBackAndMovesToTheEnd) {
    // The section is found whatever the case of its name, so "graph" reads [Graph], and comments
    // and blank lines are skipped.
    TIniFile ini = TIniFile::fromText(
        QStringLiteral("[Graph]\r\nHorizNP=50\r\n; note\r\n\r\n[Options]\r\nDigits=5\r\n"));
    GraphOptions options;
    options.Apply(ReadModuleOptions(ini, QStringLiteral("graph")));
    EXPECT_EQ(options.horizPoints, 50);
    options.depthPoints = 20;
    WriteModuleOptions(ini, QStringLiteral("Graph"), options.Lines());
    // Writing puts the module's section after the others and leaves other sections' values in
    // place. A section that doesn't exist reads as empty.
    EXPECT_EQ(ini.sectionNames(), QStringList({QStringLiteral("Options"), QStringLiteral("Graph")}));
    EXPECT_EQ(ReadModuleOptions(ini, QStringLiteral("Graph")), options.Lines());
    EXPECT_EQ(ini.readInteger(QStringLiteral("Options"), QStringLiteral("Digits"), 0), 5);
    EXPECT_TRUE(ReadModuleOptions(ini, QStringLiteral("Roots")).isEmpty());
}

} // namespace
} // namespace kx
