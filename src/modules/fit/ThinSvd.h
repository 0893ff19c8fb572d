#pragma once

#include <cstddef>
#include <vector>

namespace kx::fit {

// The singular value decomposition A = U diag(s) V^T of a tall matrix
// (rows >= columns): a Householder QR reduces A to its square triangle R,
// and one-sided Jacobi rotations decompose R. Jacobi is slower than a
// bidiagonal method but finds the small singular values to high relative
// accuracy, which is what a nearly rank-deficient Jacobian needs; on R alone
// it costs little beside the QR. U is kept as the reflections and R's U.
// Matrices are column-major: element (i, j) at [j * rows + i].
class ThinSvd {
public:
    ThinSvd(std::vector<double> a, int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Singular values in the order of the columns of U and V (not sorted).
    const std::vector<double>& singularValues() const { return s_; }
    double largestSingularValue() const;
    double v(int j, int k) const { return v_[std::size_t(k) * cols_ + j]; }
    // U^T b for b of `rows` elements.
    std::vector<double> projectOnU(const std::vector<double>& b) const;
    // False when an element of the matrix was not finite.
    bool finite() const { return finite_; }

private:
    int rows_;
    int cols_;
    std::vector<double> reflectors_; // rows x cols: the QR's Householder vectors, below and on the diagonal
    std::vector<double> u_;          // cols x cols: R's left singular vectors
    std::vector<double> s_;
    std::vector<double> v_; // cols x cols
    bool finite_ = true;
};

} // namespace kx::fit
