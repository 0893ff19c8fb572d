/*
 * Tests readFitData, which turns lines of x, y and an optional sigma into points, each keeping its
 * source line number. Lines it cannot read as numbers go into problemLines, and data the fit
 * cannot take throws FitDataError with a line and a reason. Comment lines starting with ';' are
 * skipped but still counted in line numbers.
 */
#include "modules/fit/FitData.h"

#include <QString>
#include <gtest/gtest.h>
#include <random>

using namespace kx::fit;

namespace {

// Wraps a UTF-8 literal in a QString so each case stays a one-line string.
FitDataTable read(const char* text) { return readFitData(QString::fromUtf8(text)); }

} // namespace

TEST(FitData, CommaTabAndSpacedLinesGiveRowsAndCommentsAreSkipped) {
    const FitDataTable t = read("1, 2\n;comment\n2\t4\t0.5\n3 , 6\n");
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points[0].line, 1);
    EXPECT_EQ(t.points[1].line, 3);
    EXPECT_EQ(t.points[2].line, 4);
    EXPECT_DOUBLE_EQ(t.points[1].x, 2);
    EXPECT_DOUBLE_EQ(t.points[1].y, 4);
    EXPECT_DOUBLE_EQ(t.points[1].sigma, 0.5);
    EXPECT_TRUE(t.points[1].hasSigma);
    EXPECT_DOUBLE_EQ(t.points[2].y, 6);
    EXPECT_DOUBLE_EQ(t.points[2].sigma, 1);
    EXPECT_FALSE(t.points[2].hasSigma);
    EXPECT_TRUE(t.anySigma());
    EXPECT_TRUE(t.problemLines.empty());
}

TEST(FitData, LinesWithoutSeparatorAndEmptyTextGiveNoRows) {
    EXPECT_TRUE(read("").points.empty());
    // Spaces are removed before splitting, so "x y" becomes "xy" and, like the blank lines, has no
    // separator. Such lines become neither points nor problems.
    const FitDataTable t = read("x y\n\n   \n1 2\n");
    EXPECT_TRUE(t.points.empty()) << "spaces are dropped, so «1 2» has no separator";
    EXPECT_TRUE(t.problemLines.empty());
}

TEST(FitData, TheFirstTabWinsOverCommasAndCarriageReturnsAreIgnored) {
    // The first line splits at its tab into "1,2" and "3". The second gives x = 2 from before the
    // tab, and y = 3 with sigma 0.25 from the text after it.
    const FitDataTable t = read("1,2\t3\r\n2\t3,0.25\r\n");
    EXPECT_EQ(t.problemLines, std::vector<int>{1}) << "«1,2» before the tab is not a number";
    ASSERT_EQ(t.points.size(), 1u);
    EXPECT_DOUBLE_EQ(t.points[0].y, 3);
    EXPECT_DOUBLE_EQ(t.points[0].sigma, 0.25);
}

TEST(FitData, LinesThatAreNotNumbersAreNotedAndLeftOut) {
    struct Case {
        const char* text;
        std::vector<int> problems;
        size_t points;
    };
    // The cases are: a header, a word as y, a word or empty third field, an empty x, an x that
    // overflows a double, nan and inf, a hexadecimal number, and four fields. Each bad line is
    // listed and dropped, while good lines around it are kept.
    const Case cases[] = {
        {"x,y\n1,2\n", {1}, 1},
        {"1,2\n2,abc\n3,4\n", {2}, 2},
        {"1,2,s\n", {1}, 0},
        {"1,2,\n", {1}, 0},
        {",2\n", {1}, 0},
        {"1e999,2\n", {1}, 0},
        {"1,nan\n2,inf\n", {1, 2}, 0},
        {"0x10,2\n", {1}, 0},
        {"1,2,3,4\n", {1}, 0},
    };
    for (const Case& c : cases) {
        const FitDataTable t = read(c.text);
        EXPECT_EQ(t.problemLines, c.problems) << c.text;
        EXPECT_EQ(t.points.size(), c.points) << c.text;
    }
    EXPECT_STREQ(DataProblemQuestion, "Problem with interpretation of the data\nContinue anyway ?");
}

TEST(FitData, BadTextStopsWithTheLineAndTheReason) {
    struct Case {
        const char* text;
        FitDataError::Kind kind;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"1,2\n3,4\n2,5\n", FitDataError::Kind::XNotIncreasing, 3, "X values must be in increasing order."},
        {"1,2,1\n;c\n2,3,0\n", FitDataError::Kind::ZeroSigma, 3, "line 3"},
        {"1,2,-0.0\n", FitDataError::Kind::ZeroSigma, 1, "must not be 0"},
    };
    for (const Case& c : cases) {
        try {
            read(c.text);
            ADD_FAILURE() << c.text << " was read";
        } catch (const FitDataError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.text;
            EXPECT_EQ(e.line(), c.line) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(FitData, EqualNeighbouringXAndNegativeErrorsAreAccepted) {
    // Equal x values pass the order check, and a sigma of −2 is stored as 2.
    const FitDataTable t = read("1,2\n1,3,-2\n");
    ASSERT_EQ(t.points.size(), 2u);
    EXPECT_DOUBLE_EQ(t.points[1].sigma, 2) << "the size of the error counts";
}

TEST(FitData, TheFitsLimitOf2000PointsIsReadAndOneMoreIsRefused) {
    QString text;
    for (int i = 1; i <= MaxFitPoints; ++i)
        text += QString::number(i) + "," + QString::number(2 * i) + "\n";
    EXPECT_EQ(readFitData(text).points.size(), size_t(MaxFitPoints));
    text += "1e9,1\n";
    try {
        readFitData(text);
        ADD_FAILURE() << "2001 points were read";
    } catch (const FitDataError& e) {
        EXPECT_EQ(e.kind(), FitDataError::Kind::TooManyPoints);
        EXPECT_EQ(e.line(), MaxFitPoints + 1);
    }
}

TEST(FitData, RandomTextNeverCrashesAndEveryPointIsUsable) {
    // A fixed seed gives the same random texts on every run.
    std::mt19937 random(20261213);
    // Separators, comment and line-end characters mixed with digits, signs and exponents, so many
    // lines come out as near-numbers.
    const std::string alphabet = "0123456789.,\t;eE+- x\n\r";
    for (int trial = 0; trial < 2000; ++trial) {
        std::string text;
        const int length = int(random() % 80);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        try {
            const FitDataTable t = readFitData(QString::fromStdString(text));
            // Every accepted point must be finite, with a positive sigma and an x no smaller than
            // the previous one. A thrown error must name a line from 1 up.
            for (size_t i = 0; i < t.points.size(); ++i) {
                EXPECT_TRUE(std::isfinite(t.points[i].x) && std::isfinite(t.points[i].y));
                EXPECT_GT(t.points[i].sigma, 0);
                if (i > 0) {
                    EXPECT_GE(t.points[i].x, t.points[i - 1].x);
                }
            }
        } catch (const FitDataError& e) {
            EXPECT_GE(e.line(), 1);
        }
    }
}
