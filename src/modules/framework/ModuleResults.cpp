/*
 * Turns the graph's table into the two forms a run gives: a Variant matrix for scripts and an
 * Array Result_table for the report.
 */
#include "ModuleResults.h"

#include "ModuleReport.h"
#include "RoundTripText.h"

#include <cmath>

namespace kx {

Variant GraphTableValue(const GraphTable& table) {
    if (table.rows.empty() || table.columns.isEmpty()) return Variant::null();
    const auto columns = int32_t(table.columns.size());
    // One extra row holds the headers; for example, 3 points over columns x,y give a 4×2 matrix. A
    // short row leaves its trailing cells as the matrix created them, and values beyond the column
    // count are dropped.
    VariantArray grid = VariantArray::matrix(int32_t(table.rows.size()) + 1, columns);
    for (int32_t c = 0; c < columns; ++c)
        grid.at(0, c) = Variant(table.columns[c]);
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (int32_t c = 0; c < columns && size_t(c) < table.rows[r].size(); ++c) {
            const double v = table.rows[r][size_t(c)];
            grid.at(int32_t(r) + 1, c) = std::isnan(v) ? Variant::null() : Variant(v);
        }
    return Variant(std::move(grid));
}

QString GraphTableElement(const GraphTable& table) {
    if (table.columns.isEmpty()) return {};
    std::vector<QStringList> rows;
    rows.reserve(table.rows.size());
    for (const std::vector<double>& values : table.rows) {
        QStringList row;
        for (double v : values)
            row << RoundTripText(v);
        rows.push_back(std::move(row));
    }
    return ArrayTableElement(table.columns, rows);
}

} // namespace kx
