/*
 * Tests a thin singular value decomposition of column-major matrices whose entries are normally
 * distributed and scaled per column. One test checks how the right singular vectors map through A
 * and that the squared singular values add up to the squared Frobenius norm. The other checks that
 * a zero column gives an exact zero singular value and that a NaN entry clears finite().
 */
#include "modules/fit/ThinSvd.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using kx::fit::ThinSvd;

namespace {

// A v for column-major A.
std::vector<double> times(const std::vector<double>& a, int rows, int cols, const std::vector<double>& v) {
    // out has one entry per row, and column j adds a[j*rows+i]*v[j] to each entry, so element (i,
    // j) sits at offset j*rows+i.
    std::vector<double> out(size_t(rows), 0.0);
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i)
            out[size_t(i)] += a[size_t(j) * rows + i] * v[size_t(j)];
    return out;
}

// Column j is multiplied by columnScale[j], so columnScale needs cols entries. The fixed seed
// makes every matrix reproducible.
std::vector<double> randomMatrix(int rows, int cols, unsigned seed, const std::vector<double>& columnScale) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    std::vector<double> a(size_t(rows) * cols);
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i)
            a[size_t(j) * rows + i] = normal(random) * columnScale[size_t(j)];
    return a;
}

} // namespace

// A v_k = s_k u_k: projecting A v_k on U gives s_k in place k and 0 elsewhere,
// and |A v_k| = s_k. Checked on tall, square and graded matrices, where the
// small singular values must keep their relative accuracy.
TEST(ThinSvd, RightVectorsMapToSingularValuesTimesLeftVectors) {
    struct Case {
        int rows, cols;
        std::vector<double> columnScale;
    };
    const Case cases[] = {
        {50, 4, {1, 1, 1, 1}},
        {7, 7, {1, 2, 3, 4, 5, 6, 7}},
        {200, 3, {1, 1e-6, 1e-12}},
        {30, 5, {1e8, 1, 1e-4, 3, 1e-9}},
    };
    // Each case gets its own seed, so the cases use different matrices.
    unsigned seed = 1;
    for (const Case& c : cases) {
        const std::vector<double> a = randomMatrix(c.rows, c.cols, seed++, c.columnScale);
        const ThinSvd svd(a, c.rows, c.cols);
        ASSERT_TRUE(svd.finite());
        double frobenius = 0, sumOfSquares = 0;
        for (double x : a)
            frobenius += x * x;
        for (int k = 0; k < c.cols; ++k) {
            const double s = svd.singularValues()[size_t(k)];
            // After the loop these squares are compared with the squared Frobenius norm.
            sumOfSquares += s * s;
            std::vector<double> v(size_t(c.cols));
            for (int j = 0; j < c.cols; ++j)
                v[size_t(j)] = svd.v(j, k);
            const std::vector<double> av = times(a, c.rows, c.cols, v);
            double norm = 0;
            for (double x : av)
                norm += x * x;
            // Dividing by s makes this a relative check, so tiny singular values from the 1e-12 or
            // 1e-9 columns must meet the same tolerance as large ones.
            EXPECT_NEAR(std::sqrt(norm) / s, 1, 1e-10) << c.rows << "x" << c.cols << " k=" << k;
            const std::vector<double> projected = svd.projectOnU(av);
            for (int l = 0; l < c.cols; ++l)
                EXPECT_NEAR(projected[size_t(l)] / s, l == k ? 1.0 : 0.0, 1e-9)
                    << c.rows << "x" << c.cols << " k=" << k << " l=" << l;
        }
        // The sum of s_k^2 is the trace of A^T A, which is the sum of all squared entries, so the
        // ratio must be 1.
        EXPECT_NEAR(sumOfSquares / frobenius, 1, 1e-12);
    }
}

TEST(ThinSvd, ZeroColumnsGiveZeroSingularValuesAndNonFiniteInputIsFlagged) {
    // Scale {1, 0, 1} zeroes the middle column, so the rank is 2 and exactly one singular value
    // must be exactly 0.
    std::vector<double> a = randomMatrix(6, 3, 9, {1, 0, 1});
    const ThinSvd svd(a, 6, 3);
    int zeros = 0;
    for (double s : svd.singularValues())
        zeros += s == 0;
    EXPECT_EQ(zeros, 1);
    // In the 6x3 column-major layout, a[4] is row 4 of column 0.
    a[4] = NAN;
    EXPECT_FALSE(ThinSvd(a, 6, 3).finite());
}
