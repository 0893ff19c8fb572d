/*
 * Computes a graph's table by stepping the run's range variables over sample grids and evaluating
 * every expression at each step. GraphComputer chooses one range (a row per point) or two ranges
 * from the expression count and the parametric flag. With two ranges, an outer loop sets the
 * second range in the workspace and an inner loop steps the first. It fills the one GraphTable it
 * owns. GraphTable::Text and SurfaceGrid then reshape that table for output.
 */
#include "GraphData.h"

#include "ModuleRun.h"
#include "RoundTripText.h"
#include "SampleGrid.h"
#include "core/messages/Messages.h"

#include <cmath>
#include <limits>

namespace kx {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class GraphComputer {
public:
    GraphComputer(ModuleRun& run, const GraphOptions& options)
        : run_(run)
        , options_(options)
        , items_(run.Items()) {}

    GraphTable Compute() {
        const size_t ranges = items_.ranges.size();
        // More than two ranges is an error for every chart kind; a non-parametric run with no
        // expression returns the table as kind None with no rows.
        if (ranges > 2) throw EM(QStringLiteral("Too many range variables"));
        if (!items_.parametric) {
            if (items_.exprCount < 1) return table_;
            return ranges == 1 ? explicitCurve() : explicitSurface();
        }
        if (items_.exprCount == 2 && ranges > 1)
            throw EM(QStringLiteral("No more than one range variable for XY parametric chart."));
        // Parametric charts need two or three expressions (X_, Y_, Z_); any other count returns
        // the empty table.
        if (items_.exprCount == 2 || items_.exprCount == 3)
            return ranges == 1 ? parametricCurve() : pointCloud();
        return table_;
    }

private:
    SampleGrid grid(int which) const {
        return SampleGrid::For(items_.ranges[size_t(which)].Range,
                               which == 0 ? options_.horizPoints : options_.depthPoints);
    }
    QStringList expressionColumns(int count) const {
        static const QStringList parametric = {QStringLiteral("X_"), QStringLiteral("Y_"),
                                               QStringLiteral("Z_")};
        // Parametric columns are the fixed names cut to the expression count; explicit ones are
        // numbered F1, F2 and so on.
        if (items_.parametric) return parametric.mid(0, count);
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << QStringLiteral("F%1").arg(i);
        return names;
    }
    // One step's values, one per expression, NaN where one failed; a
    // parametric point is whole or null.
    std::vector<double> values(const TVRange& range, double x) {
        std::vector<double> v = run_.EvalResults(range, x, items_.exprCount);
        // If any coordinate failed, every coordinate becomes NaN, so no point is drawn from only
        // some of its coordinates.
        if (items_.parametric && hasError(v)) v.assign(v.size(), NaN);
        return v;
    }
    static bool hasError(const std::vector<double>& v) {
        for (double x : v)
            if (std::isnan(x)) return true;
        return false;
    }
    void addRow(std::initializer_list<double> params, const std::vector<double>& v) {
        std::vector<double> row(params);
        row.insert(row.end(), v.begin(), v.end());
        table_.rows.push_back(std::move(row));
    }

    // One range: a row per point; an error ends the table when told to stop.
    GraphTable oneRange(GraphKind kind) {
        const TVRange& r = items_.ranges[0];
        table_.kind = kind;
        table_.columns = QStringList{r.Name} + expressionColumns(items_.exprCount);
        const SampleGrid g = grid(0);
        // Progress is the share of points done, (i + 1)/Count, so the last point reports 1; a
        // false from Continue ends the table with the rows so far.
        for (long long i = 0; i < g.Count(); ++i) {
            const double x = g.At(i);
            const std::vector<double> v = values(r, x);
            // With stopOnError the failing point itself is not added: the curve ends before it.
            if (hasError(v) && options_.stopOnError) break;
            addRow({x}, v);
            if (!run_.Continue(double(i + 1) / double(g.Count()))) break;
        }
        return table_;
    }
    // Two ranges: every outer value gives a full row of inner points, an
    // error after a stop filling the rest with NaN so the grid stays aligned.
    GraphTable twoRanges(GraphKind kind) {
        const TVRange& r0 = items_.ranges[0];
        const TVRange& r1 = items_.ranges[1];
        table_.kind = kind;
        table_.columns = QStringList{r0.Name, r1.Name} + expressionColumns(items_.exprCount);
        const SampleGrid g0 = grid(0), g1 = grid(1);
        const std::vector<double> failed(size_t(items_.exprCount), NaN);
        for (long long j = 0; j < g1.Count(); ++j) {
            const double z = g1.At(j);
            // The second range's value goes into the workspace before the inner loop, because
            // values() only steps the first range.
            run_.SetRange(r1, z);
            bool stopped = false;
            for (long long i = 0; i < g0.Count(); ++i) {
                const double x = g0.At(i);
                // After a stop, the remaining x points are not evaluated but still get a NaN row,
                // so every z keeps the same number of rows for SurfaceGrid.
                std::vector<double> v = stopped ? failed : values(r0, x);
                if (!stopped && hasError(v) && options_.stopOnError) {
                    stopped = true;
                    v = failed;
                }
                addRow({x, z}, v);
            }
            // Progress and cancel are checked once per outer row, so a cancel still lets the
            // current row finish.
            if (!run_.Continue(double(j + 1) / double(g1.Count()))) break;
        }
        return table_;
    }
    GraphTable explicitCurve() { return oneRange(GraphKind::ExplicitCurve); }
    GraphTable explicitSurface() { return twoRanges(GraphKind::ExplicitSurface); }
    GraphTable parametricCurve() {
        return oneRange(items_.exprCount == 2 ? GraphKind::ParametricCurve : GraphKind::SpaceCurve);
    }
    GraphTable pointCloud() { return twoRanges(GraphKind::PointCloud); }

    ModuleRun& run_;
    const GraphOptions& options_;
    const ModuleItems& items_;
    GraphTable table_;
};

} // namespace

GraphTable ComputeGraph(ModuleRun& run, const GraphOptions& options) {
    return GraphComputer(run, options).Compute();
}

QString GraphTable::Text() const {
    QString text;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) text += QLatin1Char('\t');
            text += RoundTripText(row[i]);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

std::vector<std::vector<double>> GraphTable::SurfaceGrid(int column) const {
    std::vector<std::vector<double>> grid;
    if (kind != GraphKind::ExplicitSurface || rows.empty()) return grid;
    // The rows come z by z, each z with the same x points.
    size_t xCount = 0;
    // Counts the rows that share the first row's z to get the x points per z; for example, 3 z
    // values over 4 x points give 12 rows, xCount 4 and zCount 3.
    while (xCount < rows.size() && rows[xCount][1] == rows[0][1])
        ++xCount;
    const size_t zCount = rows.size() / xCount;
    const size_t at = size_t(2 + column);
    // Row 0 and column 0 hold the axes: grid[0][zi+1] is z, grid[xi+1][0] is x, and grid[0][0]
    // stays NaN.
    grid.assign(xCount + 1, std::vector<double>(zCount + 1, NaN));
    for (size_t k = 0; k < zCount * xCount; ++k) {
        const size_t zi = k / xCount, xi = k % xCount;
        grid[0][zi + 1] = rows[k][1];
        grid[xi + 1][0] = rows[k][0];
        // A column past the row's size leaves that cell NaN.
        if (at < rows[k].size()) grid[xi + 1][zi + 1] = rows[k][at];
    }
    return grid;
}

} // namespace kx
