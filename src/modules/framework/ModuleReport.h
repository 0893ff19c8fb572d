#pragma once
// A module's report: the project text a run started from, named after the
// module ("Proc"), with the run's chart and table inside its root element.

#include "ChartFileFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace kx {

// The text with its root element's Proc attribute set to `proc` (inserted
// before Version when there is none). An empty text or name changes nothing.
QString SetReportProc(const QString& text, const QString& proc);

// A "Result_table" of Type "Array": one Column element per header, its cells
// taken from each row (a missing cell is empty). Texts are escaped for XML.
QString ArrayTableElement(const QStringList& headers, const std::vector<QStringList>& rows,
                          const QString& description = {});
// A "Result_table" of Type "Value" with its description and value.
QString ValueTableElement(const QString& description, const QString& value);
// A "Result_chart" without a picture (a run that draws nothing, or no window to draw it).
QString EmptyChartElement();
// A "Result_chart" with a picture: Type "PNG" as upper-case hexadecimal in
// lines of 160 digits, Type "SVG" as the document's text. An empty picture
// gives the empty element.
QString ChartPictureElement(ChartImageFormat format, const QByteArray& picture);

// The report of a run: `runXml` named after `proc`, with the chart and the
// table elements (either may be empty) placed last inside the root element.
QString MakeModuleReport(const QString& runXml, const QString& proc, const QString& chartElement,
                         const QString& tableElement);

// Whether a text is a project whose root element is Korvax_report; `error`
// says why not.
bool IsProjectText(const QString& text, QString* error = nullptr);

} // namespace kx
