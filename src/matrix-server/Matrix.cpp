#include "Matrix.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace kx::tenzo {

namespace {

// The largest power of two not above m (m > 0).
Extended powerOfTwoBelow(Extended m) noexcept {
    int e = 0;
    std::frexp(m, &e); // m = f * 2^e, 0.5 <= f < 1
    return std::ldexp(Extended(1), e - 1);
}

Extended elementValue(const Variant& v) {
    if (v.type() == VarType::Double) return v.rawDouble(); // the usual case, without the conversion's switch
    return v.isNumeric() ? Extended(v.toDouble()) : Extended(0);
}

} // namespace

bool FloatZero(Extended x) noexcept {
    return std::fabs(x) <= ZeroThreshold;
}

bool ApproxEqualScaled(Extended a, Extended b, Extended scale, Extended epsilon) noexcept {
    if (std::isnan(a) || std::isnan(b)) return false;
    if (std::isinf(a) || std::isinf(b)) return a == b;
    if (a == b) return true;
    Extended m = std::max(std::fabs(a), std::fabs(b));
    if (std::isfinite(scale)) m = std::max(m, std::fabs(scale));
    return std::fabs(a - b) <= epsilon * powerOfTwoBelow(m);
}

bool ApproxEqual(Extended a, Extended b, Extended epsilon) noexcept {
    return ApproxEqualScaled(a, b, 0, epsilon);
}

void CheckMatrixSize(int64_t rows, int64_t cols) {
    if (rows < 0 || cols < 0) throw EMatrix(msg::BadSize);
    if (rows > 0 && cols > MaxElements / rows) throw EMatrix(msg::TooLarge);
}

// ---- TVector ----

TVector::TVector(int count) {
    SetCount(count);
}

void TVector::SetCount(int count) {
    if (count < 0) throw EArray(msg::ArrayIndex);
    if (count > MaxElements) throw EMatrix(msg::TooLarge);
    items_.resize(size_t(count), Extended(0));
}

Extended TVector::Items(int index) const {
    if (index < 0 || index >= Count()) throw EArray(msg::ArrayIndex);
    return items_[size_t(index)];
}

Extended& TVector::Items(int index) {
    if (index < 0 || index >= Count()) throw EArray(msg::ArrayIndex);
    return items_[size_t(index)];
}

QString TVector::AsString() const {
    QString s = QStringLiteral("(");
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i) s += QLatin1Char(',');
        s += shortestFloat(double(items_[i]));
    }
    return s + QLatin1Char(')');
}

Variant TVector::ToVariant() const {
    std::vector<Variant> elements;
    elements.reserve(items_.size());
    for (Extended x : items_)
        elements.emplace_back(double(x));
    return Variant(VariantArray::vector(std::move(elements)));
}

std::optional<TVector> TVector::FromVariant(const Variant& v) {
    if (!v.isArray() || v.rawArray().dimensions() != 1) return std::nullopt;
    const VariantArray& a = v.rawArray();
    TVector result;
    if (a.size() > MaxElements) throw EMatrix(msg::TooLarge);
    result.items_.reserve(size_t(a.size()));
    for (const Variant& e : a.elements())
        result.items_.push_back(elementValue(e));
    return result;
}

// ---- TMatrix: construction and conversion ----

TMatrix::TMatrix(int rows, int cols) {
    CheckMatrixSize(rows, cols);
    rows_ = rows;
    cols_ = cols;
    data_.assign(size_t(rows) * size_t(cols), Extended(0));
}

TMatrix TMatrix::CreateIdentity(int n) {
    TMatrix m(n, n);
    for (int i = 0; i < n; ++i)
        m.at(i, i) = 1;
    return m;
}

bool TMatrix::IsArrayOfRows(const Variant& v) {
    if (!v.isArray()) return false;
    const VariantArray& a = v.rawArray();
    if (a.dimensions() != 1 || a.size() == 0) return false;
    const auto rows = a.elements();
    if (!rows[0].isArray() || rows[0].rawArray().dimensions() != 1) return false;
    const int32_t cols = rows[0].rawArray().bound(0).count;
    return std::all_of(rows.begin(), rows.end(), [cols](const Variant& r) {
        return r.isArray() && r.rawArray().dimensions() == 1 && r.rawArray().bound(0).count == cols;
    });
}

TMatrix TMatrix::CreateFromVariant(const Variant& v) {
    TMatrix m;
    m.FromVariant(v);
    return m;
}

TMatrix TMatrix::FromVector(const TVector& v) {
    TMatrix m(v.Count(), 1);
    std::copy(v.data(), v.data() + v.Count(), m.data_.begin());
    return m;
}

void TMatrix::FromVariant(const Variant& v) {
    if (!v.isArray()) {
        TMatrix m(1, 1);
        m.at(0, 0) = elementValue(v);
        *this = std::move(m);
        return;
    }
    const VariantArray& a = v.rawArray();
    if (IsArrayOfRows(v)) {
        // JScript has no two-dimensional arrays: it hands a matrix as an array of rows.
        const auto rows = a.elements();
        const int cols = rows[0].rawArray().bound(0).count;
        TMatrix m(int(rows.size()), cols);
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto row = rows[i].rawArray().elements();
            for (int j = 0; j < cols; ++j)
                m.at(int(i), j) = elementValue(row[size_t(j)]);
        }
        *this = std::move(m);
    } else if (a.dimensions() == 1) {
        TMatrix m(a.bound(0).count, 1);
        const auto elements = a.elements();
        for (size_t i = 0; i < elements.size(); ++i)
            m.data_[i] = elementValue(elements[i]);
        *this = std::move(m);
    } else if (a.dimensions() == 2) {
        const int rows = a.bound(0).count, cols = a.bound(1).count;
        TMatrix m(rows, cols);
        // The first index varies fastest in the array's storage.
        const auto elements = a.elements();
        for (int j = 0; j < cols; ++j)
            for (int i = 0; i < rows; ++i)
                m.at(i, j) = elementValue(elements[size_t(j) * size_t(rows) + size_t(i)]);
        *this = std::move(m);
    }
}

Variant TMatrix::ToVariant() const {
    if (IsEmpty()) return Variant::null();
    if (rows_ == 1 && cols_ == 1) return Variant(double(data_[0]));
    if (cols_ == 1) {
        std::vector<Variant> elements;
        elements.reserve(size_t(rows_));
        for (Extended x : data_)
            elements.emplace_back(double(x));
        return Variant(VariantArray::vector(std::move(elements)));
    }
    VariantArray a = VariantArray::matrix(rows_, cols_);
    auto elements = a.elements();
    for (int j = 0; j < cols_; ++j)
        for (int i = 0; i < rows_; ++i)
            elements[size_t(j) * size_t(rows_) + size_t(i)] = Variant(double(at(i, j)));
    return Variant(std::move(a));
}

QString TMatrix::AsString() const {
    QString s = QStringLiteral("(");
    for (int i = 0; i < rows_; ++i) {
        if (i) s += QLatin1Char(',');
        s += QLatin1Char('(');
        for (int j = 0; j < cols_; ++j) {
            if (j) s += QLatin1Char(',');
            s += shortestFloat(double(at(i, j)));
        }
        s += QLatin1Char(')');
    }
    return s + QLatin1Char(')');
}

// ---- Element access ----

void TMatrix::SetSize(int rows, int cols) {
    if (rows == rows_ && cols == cols_) return;
    TMatrix m(rows, cols);
    for (int i = 0; i < std::min(rows, rows_); ++i)
        for (int j = 0; j < std::min(cols, cols_); ++j)
            m.at(i, j) = at(i, j);
    *this = std::move(m);
}

Extended TMatrix::Items(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) throw EMatrix(msg::Index);
    return at(row, col);
}

Extended& TMatrix::Items(int row, int col) {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) throw EMatrix(msg::Index);
    return at(row, col);
}

void TMatrix::SetZero() {
    std::fill(data_.begin(), data_.end(), Extended(0));
}

TVector TMatrix::GetColumn(int col) const {
    if (col < 0 || col >= cols_) throw EMatrix(msg::ColIndex);
    TVector v(rows_);
    for (int i = 0; i < rows_; ++i)
        v.data()[i] = at(i, col);
    return v;
}

TVector TMatrix::Diagonal() const {
    requireSquare();
    TVector v(rows_);
    for (int i = 0; i < rows_; ++i)
        v.data()[i] = at(i, i);
    return v;
}

void TMatrix::checkRow(int row) const {
    if (row < 0 || row >= rows_) throw EMatrix(msg::RowIndex);
}

void TMatrix::requireSquare() const {
    if (rows_ != cols_) throw EMatrix(msg::NotSquare);
}

// ---- Tests ----

bool TMatrix::IsEqual(const TMatrix& m) const {
    if (rows_ != m.rows_ || cols_ != m.cols_) return false;
    const Extended scale = std::max(MaxAbs(), m.MaxAbs());
    for (size_t k = 0; k < data_.size(); ++k)
        if (!ApproxEqualScaled(data_[k], m.data_[k], scale)) return false;
    return true;
}

bool TMatrix::IsZero() const noexcept {
    return std::all_of(data_.begin(), data_.end(), [](Extended x) { return FloatZero(x); });
}

bool TMatrix::IsIdentity() const noexcept {
    if (rows_ != cols_) return false;
    for (int i = 0; i < rows_; ++i)
        for (int j = 0; j < cols_; ++j) {
            const Extended x = at(i, j);
            if (i == j ? !ApproxEqual(x, 1) : !ApproxEqualScaled(x, 0, 1)) return false;
        }
    return true;
}

bool TMatrix::IsOrthogonal() const {
    return Transposed().Multiplied(*this).IsIdentity();
}

bool TMatrix::IsIdempotent() const {
    return Multiplied(*this).IsEqual(*this);
}

// ---- Arithmetic ----

Extended TMatrix::Trace() const {
    requireSquare();
    Extended sum = 0;
    for (int i = 0; i < rows_; ++i)
        sum += at(i, i);
    return sum;
}

Extended TMatrix::MaxAbs() const noexcept {
    Extended m = 0;
    for (Extended x : data_)
        if (std::isfinite(x)) m = std::max(m, std::fabs(x));
    return m;
}

Extended TMatrix::Sum() const noexcept {
    Extended sum = 0;
    for (Extended x : data_)
        sum += x;
    return sum;
}

TMatrix TMatrix::Transposed() const {
    TMatrix t(cols_, rows_);
    for (int i = 0; i < rows_; ++i)
        for (int j = 0; j < cols_; ++j)
            t.at(j, i) = at(i, j);
    return t;
}

void TMatrix::Add(const TMatrix& m) {
    if (rows_ != m.rows_ || cols_ != m.cols_) throw EMatrix(msg::SizeMismatch);
    for (size_t k = 0; k < data_.size(); ++k)
        data_[k] += m.data_[k];
}

void TMatrix::Subtract(const TMatrix& m) {
    if (rows_ != m.rows_ || cols_ != m.cols_) throw EMatrix(msg::SizeMismatch);
    for (size_t k = 0; k < data_.size(); ++k)
        data_[k] -= m.data_[k];
}

void TMatrix::Negate() noexcept {
    for (Extended& x : data_)
        x = -x;
}

TMatrix TMatrix::Multiplied(const TMatrix& m) const {
    if (cols_ != m.rows_) throw EMatrix(msg::SizeMismatch);
    TMatrix r(rows_, m.cols_);
    const size_t n = size_t(m.cols_);
    for (int i = 0; i < rows_; ++i) {
        Extended* out = r.data_.data() + size_t(i) * n;
        for (int k = 0; k < cols_; ++k) {
            const Extended a = at(i, k);
            const Extended* in = m.data_.data() + size_t(k) * n;
            for (size_t j = 0; j < n; ++j)
                out[j] += a * in[j];
        }
    }
    return r;
}

void TMatrix::MultiplyRow(int row, Extended factor) {
    checkRow(row);
    Extended* p = data_.data() + size_t(row) * size_t(cols_);
    for (int j = 0; j < cols_; ++j)
        p[j] *= factor;
}

void TMatrix::AddRows(int target, int source, Extended factor) {
    checkRow(target);
    checkRow(source);
    Extended* t = data_.data() + size_t(target) * size_t(cols_);
    const Extended* s = data_.data() + size_t(source) * size_t(cols_);
    for (int j = 0; j < cols_; ++j)
        t[j] += factor * s[j];
}

void TMatrix::SwapRows(int a, int b) {
    checkRow(a);
    checkRow(b);
    if (a == b) return;
    std::swap_ranges(data_.begin() + ptrdiff_t(size_t(a) * size_t(cols_)),
                     data_.begin() + ptrdiff_t(size_t(a + 1) * size_t(cols_)),
                     data_.begin() + ptrdiff_t(size_t(b) * size_t(cols_)));
}

Extended TMatrix::NormaliseDiagonal(TMatrix* companion) {
    requireSquare();
    if (companion && companion->rows_ < rows_) throw EMatrix(msg::RowIndex);
    Extended product = 1;
    for (int i = 0; i < rows_; ++i)
        product *= at(i, i);
    for (int i = 0; i < rows_; ++i) {
        const Extended d = at(i, i);
        if (FloatZero(d)) continue;
        Extended* p = data_.data() + size_t(i) * size_t(cols_);
        for (int j = 0; j < cols_; ++j)
            p[j] /= d;
        if (companion) {
            Extended* c = companion->data_.data() + size_t(i) * size_t(companion->cols_);
            for (int j = 0; j < companion->cols_; ++j)
                c[j] /= d;
        }
    }
    return product;
}

namespace {

// Dot products in extended precision. Loading and storing 80-bit values is
// what costs in these loops, so the kernels read each operand once and share
// it among several sums, and store each result once.
Extended dot(const Extended* a, const Extended* b, int from, int to) noexcept {
    Extended s0 = 0, s1 = 0;
    int k = from;
    for (; k + 1 < to; k += 2) {
        s0 += a[k] * b[k];
        s1 += a[k + 1] * b[k + 1];
    }
    if (k < to) s0 += a[k] * b[k];
    return s0 + s1;
}

// Four dot products of four rows with one shared vector.
void dot4(const Extended* const a[4], const Extended* b, int from, int to, Extended out[4]) noexcept {
    Extended s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int k = from; k < to; ++k) {
        const Extended x = b[k];
        s0 += a[0][k] * x;
        s1 += a[1][k] * x;
        s2 += a[2][k] * x;
        s3 += a[3][k] * x;
    }
    out[0] = s0;
    out[1] = s1;
    out[2] = s2;
    out[3] = s3;
}

// One shared row against four vectors.
void dot4(const Extended* a, const Extended* const b[4], int from, int to, Extended out[4]) noexcept {
    Extended s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int k = from; k < to; ++k) {
        const Extended x = a[k];
        s0 += x * b[0][k];
        s1 += x * b[1][k];
        s2 += x * b[2][k];
        s3 += x * b[3][k];
    }
    out[0] = s0;
    out[1] = s1;
    out[2] = s2;
    out[3] = s3;
}

} // namespace

Extended TMatrix::SolveMatrix(TMatrix& companion) {
    requireSquare();
    const int n = rows_;
    if (companion.rows_ < n) throw EMatrix(msg::RowIndex);
    if (n == 0) return 1;
    for (Extended x : data_)
        if (!std::isfinite(x)) return std::numeric_limits<Extended>::quiet_NaN();

    const size_t stride = size_t(n), cstride = size_t(companion.cols_);
    auto row = [&](int i) { return data_.data() + size_t(i) * stride; };
    auto crow = [&](int i) { return companion.data_.data() + size_t(i) * cstride; };

    // Rows are first scaled by powers of two (exactly) so that each row's
    // largest element lies in [0.5, 1); the pivot threshold is then relative
    // to every row's own scale, whatever units the equations were written in.
    long scaleExponent = 0;
    for (int i = 0; i < n; ++i) {
        Extended* r = row(i);
        Extended m = 0;
        for (size_t j = 0; j < stride; ++j)
            m = std::max(m, std::fabs(r[j]));
        if (m == 0) return 0;
        int e = 0;
        std::frexp(m, &e);
        const Extended factor = std::ldexp(Extended(1), -e); // a power of two: exact
        for (size_t j = 0; j < stride; ++j)
            r[j] *= factor;
        Extended* c = crow(i);
        for (size_t j = 0; j < cstride; ++j)
            c[j] *= factor;
        scaleExponent += e;
    }
    // The data come as doubles: a pivot at the level of their rounding is
    // noise, and the matrix is singular to working precision.
    const Extended threshold = Extended(n) * Extended(DBL_EPSILON);

    // Elimination with partial pivoting, column by column (Crout's order):
    // every element is formed by extended-precision dot products and stored
    // once, rather than updated in memory at every step. The unit lower
    // factor and the upper factor replace the matrix; the companion's rows
    // follow the row exchanges.
    std::vector<Extended> col(stride);
    Extended sign = 1;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i)
            col[size_t(i)] = row(i)[j];
        // The upper part is a forward substitution down the column; four rows
        // at a time share the loads of what is already known.
        int i = 0;
        for (; i + 3 < j; i += 4) {
            const Extended* rows4[4] = {row(i), row(i + 1), row(i + 2), row(i + 3)};
            Extended s[4];
            dot4(rows4, col.data(), 0, i, s);
            for (int t = 0; t < 4; ++t) {
                Extended v = col[size_t(i + t)] - s[t];
                for (int q = 0; q < t; ++q)
                    v -= rows4[t][i + q] * col[size_t(i + q)];
                col[size_t(i + t)] = v;
            }
        }
        for (; i < j; ++i)
            col[size_t(i)] -= dot(row(i), col.data(), 0, i);
        i = j;
        for (; i + 3 < n; i += 4) {
            const Extended* rows4[4] = {row(i), row(i + 1), row(i + 2), row(i + 3)};
            Extended s[4];
            dot4(rows4, col.data(), 0, j, s);
            for (int t = 0; t < 4; ++t)
                col[size_t(i + t)] -= s[t];
        }
        for (; i < n; ++i)
            col[size_t(i)] -= dot(row(i), col.data(), 0, j);

        int pivot = j;
        Extended best = std::fabs(col[size_t(j)]);
        for (int k = j + 1; k < n; ++k)
            if (std::fabs(col[size_t(k)]) > best) {
                best = std::fabs(col[size_t(k)]);
                pivot = k;
            }
        if (best <= threshold) return 0;
        if (pivot != j) {
            std::swap_ranges(row(j), row(j) + stride, row(pivot));
            std::swap_ranges(crow(j), crow(j) + cstride, crow(pivot));
            std::swap(col[size_t(j)], col[size_t(pivot)]);
            sign = -sign;
        }
        const Extended d = col[size_t(j)];
        for (int k = 0; k <= j; ++k)
            row(k)[j] = col[size_t(k)];
        for (int k = j + 1; k < n; ++k)
            row(k)[j] = col[size_t(k)] / d;
    }

    // The companion's columns, each made contiguous, are solved with the two
    // factors: forward with the unit lower one, backward with the upper one.
    const int m = companion.cols_;
    if (m > 0) {
        std::vector<Extended> x(size_t(m) * stride);
        std::vector<int> first(static_cast<size_t>(m)), order(static_cast<size_t>(m));
        for (int c = 0; c < m; ++c) {
            Extended* xc = &x[size_t(c) * stride];
            first[size_t(c)] = n;
            for (int i = 0; i < n; ++i) {
                xc[i] = crow(i)[c];
                if (xc[i] != 0 && first[size_t(c)] == n) first[size_t(c)] = i;
            }
            order[size_t(c)] = c;
        }
        // Leading zeros stay zero in the forward pass (an identity companion
        // is mostly zeros); columns with like leading zeros go together.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return first[size_t(a)] < first[size_t(b)]; });
        int g = 0;
        for (; g + 3 < m; g += 4) {
            Extended* xs[4];
            for (int t = 0; t < 4; ++t)
                xs[t] = &x[size_t(order[size_t(g + t)]) * stride];
            const int from = first[size_t(order[size_t(g)])];
            for (int i = from + 1; i < n; ++i) {
                Extended s[4];
                dot4(row(i), xs, from, i, s);
                for (int t = 0; t < 4; ++t)
                    xs[t][i] -= s[t];
            }
            for (int i = n - 1; i >= 0; --i) {
                Extended s[4];
                dot4(row(i), xs, i + 1, n, s);
                const Extended d = row(i)[i];
                for (int t = 0; t < 4; ++t)
                    xs[t][i] = (xs[t][i] - s[t]) / d;
            }
        }
        for (; g < m; ++g) {
            Extended* xc = &x[size_t(order[size_t(g)]) * stride];
            const int from = first[size_t(order[size_t(g)])];
            for (int i = from + 1; i < n; ++i)
                xc[i] -= dot(row(i), xc, from, i);
            for (int i = n - 1; i >= 0; --i)
                xc[i] = (xc[i] - dot(row(i), xc, i + 1, n)) / row(i)[i];
        }
        for (int c = 0; c < m; ++c)
            for (int i = 0; i < n; ++i)
                crow(i)[c] = x[size_t(c) * stride + size_t(i)];
    }

    Extended product = sign;
    for (int i = 0; i < n; ++i)
        product *= row(i)[i];
    std::fill(data_.begin(), data_.end(), Extended(0));
    for (int i = 0; i < n; ++i)
        row(i)[i] = 1;
    return std::ldexp(product, int(scaleExponent));
}

Extended TMatrix::Determinant() const {
    requireSquare();
    TMatrix a = *this;
    TMatrix none(rows_, 0);
    return a.SolveMatrix(none);
}

TMatrix TMatrix::Inverse() {
    requireSquare();
    TMatrix c = CreateIdentity(rows_);
    const Extended det = SolveMatrix(c);
    if (det == 0 || std::isnan(det)) throw EMatrix(msg::CannotInvert);
    return c;
}

TVector TMatrix::SolveLinearSystem(const TVector& v) const {
    if (rows_ != cols_ || rows_ != v.Count()) throw EMatrix(msg::NotLinearSystem);
    TMatrix a = *this;
    TMatrix c = FromVector(v);
    const Extended det = a.SolveMatrix(c);
    if (det == 0 || std::isnan(det)) throw EMatrix(msg::CannotSolve);
    return c.GetColumn(0);
}

} // namespace kx::tenzo
