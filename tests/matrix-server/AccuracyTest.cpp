#include "matrix-server/AccuracyCases.h"

#include <cfloat>
#include <gtest/gtest.h>

using namespace kx::tenzo;
using namespace kx::tenzo::accuracy;

TEST(MatrixAccuracy, RandomSystemsHaveResidualsAtTheLevelOfDoubleRounding) {
    Uniform u(20261213);
    long double worst = 0;
    for (int trial = 0; trial < 20; ++trial) {
        const TMatrix a = randomMatrix(50, u);
        const TVector b = randomVector(50, u);
        const TVector x = a.SolveLinearSystem(b);
        worst = std::max(worst, residualRatio(a, x, b));
    }
    EXPECT_LT(double(worst), 1e-15);
    EXPECT_GT(double(worst), 0) << "the residual is measured, not assumed";
}

TEST(MatrixAccuracy, RandomInverseTimesMatrixIsTheIdentity) {
    Uniform u(7);
    const TMatrix a = randomMatrix(50, u);
    TMatrix work = a;
    EXPECT_TRUE(a.Multiplied(work.Inverse()).IsIdentity());
}

TEST(MatrixAccuracy, HilbertInverseAgreesToTheDigitsItsConditionAllows) {
    const int n = 8;
    const TMatrix exact = hilbertInverse(n);
    EXPECT_EQ(exact.at(0, 0), 64);
    EXPECT_EQ(exact.at(7, 7), 176679360);
    EXPECT_EQ(exact.at(0, 7), -51480);
    EXPECT_TRUE(hilbert(n, false).Multiplied(exact).IsIdentity());

    const long double kappa = normInf(hilbert(n, false)) * normInf(exact);
    EXPECT_GT(double(kappa), 3e10);
    EXPECT_LT(double(kappa), 4e10);

    // From double elements (what a script passes) the elements' own rounding
    // limits the answer to about kappa * DBL_EPSILON.
    TMatrix fromDoubles = hilbert(n, true);
    const long double errDouble = relativeError(fromDoubles.Inverse(), exact);
    EXPECT_LT(double(errDouble), double(kappa * DBL_EPSILON));

    // From extended elements only the arithmetic's rounding is left.
    TMatrix fromExtended = hilbert(n, false);
    const long double errExtended = relativeError(fromExtended.Inverse(), exact);
    EXPECT_LT(double(errExtended), double(kappa * LDBL_EPSILON) + DBL_EPSILON);
}

TEST(MatrixAccuracy, DeterminantsAreMultiplicativeAndKeepTheirSignUnderRowExchanges) {
    Uniform u(42);
    for (int n : {2, 3, 5, 8, 13}) {
        const TMatrix a = randomMatrix(n, u);
        const TMatrix b = randomMatrix(n, u);
        const long double da = a.Determinant(), db = b.Determinant();
        EXPECT_NEAR(double(a.Multiplied(b).Determinant() / (da * db)), 1.0, 1e-12) << n;
        EXPECT_NEAR(double(a.Transposed().Determinant() / da), 1.0, 1e-12) << n;
        // Exchanging two rows flips the sign; scaling a row scales it.
        TMatrix swapped = a;
        swapped.SwapRows(0, n - 1);
        EXPECT_NEAR(double(swapped.Determinant() / da), -1.0, 1e-12) << n;
        TMatrix scaled = a;
        scaled.MultiplyRow(1, 3);
        EXPECT_NEAR(double(scaled.Determinant() / da), 3.0, 1e-12) << n;
    }
    // The reversal permutation of order n has sign (-1)^(n(n-1)/2).
    for (int n = 1; n <= 7; ++n) {
        TMatrix p(n, n);
        for (int i = 0; i < n; ++i)
            p.at(i, n - 1 - i) = 1;
        EXPECT_EQ(p.Determinant(), (n * (n - 1) / 2) % 2 ? -1 : 1) << n;
    }
}
