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
    if (a.dimensions() == 1) {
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
        Extended* out = &r.data_[size_t(i) * n];
        for (int k = 0; k < cols_; ++k) {
            const Extended a = at(i, k);
            const Extended* in = &m.data_[size_t(k) * n];
            for (size_t j = 0; j < n; ++j)
                out[j] += a * in[j];
        }
    }
    return r;
}

void TMatrix::MultiplyRow(int row, Extended factor) {
    checkRow(row);
    Extended* p = &data_[size_t(row) * size_t(cols_)];
    for (int j = 0; j < cols_; ++j)
        p[j] *= factor;
}

void TMatrix::AddRows(int target, int source, Extended factor) {
    checkRow(target);
    checkRow(source);
    Extended* t = &data_[size_t(target) * size_t(cols_)];
    const Extended* s = &data_[size_t(source) * size_t(cols_)];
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
        Extended* p = &data_[size_t(i) * size_t(cols_)];
        for (int j = 0; j < cols_; ++j)
            p[j] /= d;
        if (companion) {
            Extended* c = &companion->data_[size_t(i) * size_t(companion->cols_)];
            for (int j = 0; j < companion->cols_; ++j)
                c[j] /= d;
        }
    }
    return product;
}

Extended TMatrix::SolveMatrix(TMatrix& companion) {
    requireSquare();
    const int n = rows_;
    if (companion.rows_ < n) throw EMatrix(msg::RowIndex);
    if (n == 0) return 1;
    for (Extended x : data_)
        if (!std::isfinite(x)) return std::numeric_limits<Extended>::quiet_NaN();

    const size_t stride = size_t(n), cstride = size_t(companion.cols_);
    auto row = [&](int i) { return &data_[size_t(i) * stride]; };
    auto crow = [&](int i) { return &companion.data_[size_t(i) * cstride]; };
    auto addRow = [](Extended* t, const Extended* s, Extended f, size_t from, size_t to) {
        for (size_t j = from; j < to; ++j)
            t[j] += f * s[j];
    };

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
        for (size_t j = 0; j < stride; ++j)
            r[j] = std::ldexp(r[j], -e);
        Extended* c = crow(i);
        for (size_t j = 0; j < cstride; ++j)
            c[j] = std::ldexp(c[j], -e);
        scaleExponent += e;
    }
    // The data come as doubles: a pivot at the level of their rounding is
    // noise, and the matrix is singular to working precision.
    const Extended threshold = Extended(n) * Extended(DBL_EPSILON);

    Extended sign = 1;
    for (int i = 0; i < n; ++i) {
        int pivot = i;
        Extended best = std::fabs(row(i)[i]);
        for (int k = i + 1; k < n; ++k) {
            const Extended a = std::fabs(row(k)[i]);
            if (a > best) {
                best = a;
                pivot = k;
            }
        }
        if (best <= threshold) return 0;
        if (pivot != i) {
            std::swap_ranges(row(i), row(i) + stride, row(pivot));
            std::swap_ranges(crow(i), crow(i) + cstride, crow(pivot));
            sign = -sign;
        }
        const Extended* pr = row(i);
        const Extended* pc = crow(i);
        const Extended d = pr[i];
        for (int k = i + 1; k < n; ++k) {
            Extended* rk = row(k);
            if (rk[i] == 0) continue;
            const Extended f = -rk[i] / d;
            rk[i] = 0;
            addRow(rk, pr, f, size_t(i) + 1, stride);
            addRow(crow(k), pc, f, 0, cstride);
        }
    }
    // Backward: when column i is cleared, row i holds only its diagonal among
    // the columns from i on, so only the companion needs whole-row work.
    for (int i = n - 1; i >= 0; --i) {
        const Extended d = row(i)[i];
        const Extended* pc = crow(i);
        for (int j = i - 1; j >= 0; --j) {
            Extended* rj = row(j);
            if (rj[i] == 0) continue;
            const Extended f = -rj[i] / d;
            rj[i] = 0;
            addRow(crow(j), pc, f, 0, cstride);
        }
    }
    const Extended product = NormaliseDiagonal(&companion);
    return std::ldexp(sign * product, int(scaleExponent));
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
