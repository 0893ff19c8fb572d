#pragma once
// The graph's table as Module_.Execute returns it and as its report holds it.

#include "GraphData.h"
#include "platform/Variant.h"

namespace kx {

// Row 0 the column names, then one row per point (an erroneous value is
// Null); Null when the table is empty.
Variant GraphTableValue(const GraphTable& table);
// The table as a "Result_table" element, numbers in shortest round-trip form.
QString GraphTableElement(const GraphTable& table);

} // namespace kx
