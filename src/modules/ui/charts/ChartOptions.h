#pragma once
// How a graph's chart looks: titles, axis names, lines or points, colours.

#include "modules/framework/GraphOptions.h"

#include <QColor>
#include <QString>

namespace kx {

struct ChartOptions {
    enum class Look { Lines, Points, Both };

    QString title;                  // none by default
    QString xTitle, yTitle, zTitle; // empty: the table's column names
    Look look = Look::Lines;
    QColor lineColor = Qt::red;
    QColor pointColor = Qt::blue;
    qreal pointSize = 6;              // diameter in pixels
    QColor dataColor = Qt::darkGreen; // the series the user adds
    QColor background = Qt::white;

    // The look the graph's options ask for ("SeriesLook" 0 lines, 1 points, 2 both).
    static ChartOptions For(const GraphOptions& options);
};

} // namespace kx
