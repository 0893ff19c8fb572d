/*
 * Graph module logic for the host: options go in and out as name=value lines through GraphOptions,
 * Compute fills a GraphTable, and the result text, the script value and the report table are all
 * derived from that table.
 */
#pragma once
// The graph's logic: options and the table of its points.

#include "GraphData.h"
#include "GraphOptions.h"
#include "ModuleLogic.h"
#include "ModuleResults.h"

namespace kx {

class GraphModule : public IModuleLogic {
public:
    void ApplyOptions(const QStringList& lines) override { options_.Apply(lines); }
    QStringList OptionLines() const override { return options_.Lines(); }
    void Compute(ModuleRun& run) override;
    QString ResultText() const override { return table_.Text(); }
    Variant ResultValue() const override { return GraphTableValue(table_); }
    QString ReportTable() const override { return GraphTableElement(table_); }

    const GraphOptions& Options() const { return options_; }
    const GraphTable& Table() const { return table_; }

private:
    GraphOptions options_;
    GraphTable table_;
};

} // namespace kx
