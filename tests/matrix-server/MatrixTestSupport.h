#pragma once

#include "matrix-server/Matrix.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace kx::tenzo::test {

using Rows = std::vector<std::vector<double>>;

inline TMatrix matrix(const Rows& rows) {
    TMatrix m(int(rows.size()), rows.empty() ? 0 : int(rows[0].size()));
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j)
            m.Items(int(i), int(j)) = rows[i][j];
    return m;
}

// A one-dimensional variant array of doubles with the given lower bound.
inline Variant vectorVariant(std::vector<double> items, int lower = 0) {
    VariantArray a({ArrayBound{lower, int(items.size())}});
    for (size_t i = 0; i < items.size(); ++i)
        a.at(lower + int(i)) = Variant(items[i]);
    return Variant(std::move(a));
}

// A two-dimensional variant array, rows along the first dimension.
inline Variant matrixVariant(const Rows& rows, int lower1 = 0, int lower2 = 0) {
    const int cols = rows.empty() ? 0 : int(rows[0].size());
    VariantArray a({ArrayBound{lower1, int(rows.size())}, ArrayBound{lower2, cols}});
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j)
            a.at(lower1 + int(i), lower2 + int(j)) = Variant(rows[i][j]);
    return Variant(std::move(a));
}

// The message of the exception the call throws ("" when it throws none).
template <class E = EMatrix, class F> std::string messageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return {};
}

} // namespace kx::tenzo::test
