/*
 * Builds a module run's XML report as text. SetReportProc names the project text after the module,
 * the element builders produce Result_table and Result_chart elements, and MakeModuleReport puts
 * those elements before the root's closing tag. IsProjectText checks a text with QXmlStreamReader.
 * Lines are joined with CRLF throughout.
 */
#include "ModuleReport.h"

#include <QXmlStreamReader>

namespace kx {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString RootClose = QStringLiteral("</Korvax_report>");

// toHtmlEscaped escapes &, < and >, and also the double quote, which delimits every attribute
// written here.
QString escaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    return out;
}

QString tableHead(const QString& type, const QString& description) {
    return description.isEmpty() ? QStringLiteral("<Result_table Type=\"%1\">").arg(type)
                                 : QStringLiteral("<Result_table Type=\"%1\" Description=\"%2\">")
                                       .arg(type, escaped(description));
}

} // namespace

QString SetReportProc(const QString& text, const QString& proc) {
    if (text.isEmpty() || proc.isEmpty()) return text;
    const QString key = QStringLiteral("Proc=\"");
    // Only the first Proc=" in the text is changed: its value up to the next quote is replaced.
    // For example, Proc="Graph" with proc Roots becomes Proc="Roots".
    if (const qsizetype at = text.indexOf(key); at >= 0) {
        const qsizetype from = at + key.size();
        const qsizetype to = text.indexOf(QLatin1Char('"'), from);
        if (to >= 0) {
            QString out = text;
            out.replace(from, to - from, proc);
            if (out != text || text.mid(from, to - from) == proc) return out;
        }
    }
    // With no Proc attribute, a line holding <Korvax_report and a later Version= gets Proc
    // inserted right after the element name, and whatever stood between the name and Version is
    // dropped. The first such line that has no Version= ends the search.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const qsizetype root = line.indexOf(QLatin1String("<Korvax_report"));
        if (root < 0) continue;
        const qsizetype version = line.indexOf(QLatin1String("Version="), root);
        if (version < 0) break;
        const qsizetype nameEnd = root + qsizetype(sizeof("<Korvax_report") - 1);
        line = (line.left(nameEnd) + QStringLiteral(" Proc=\"") + proc + QStringLiteral("\" ") +
                line.mid(version))
                   .trimmed();
    }
    QString out;
    // Every line ends in CRLF in the result, whatever endings the input had, because the CR left
    // before each split LF is chopped.
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        out += line + CrLf;
    }
    // The split leaves one empty piece after a final line break.
    if (text.endsWith(QLatin1Char('\n'))) out.chop(CrLf.size());
    return out;
}

QString ArrayTableElement(const QStringList& headers, const std::vector<QStringList>& rows,
                          const QString& description) {
    QStringList lines{tableHead(QStringLiteral("Array"), description)};
    // The table is written column by column: each header becomes one Column element holding that
    // column's cell from every row. For example, headers x,y with rows {1,2},{3} give the y column
    // the cell 2 and one empty cell.
    for (qsizetype c = 0; c < headers.size(); ++c) {
        lines << QStringLiteral("<Column Name=\"%1\">").arg(escaped(headers[c].trimmed()));
        QString cells;
        for (const QStringList& row : rows)
            cells += QStringLiteral("<Cell>") + escaped(c < row.size() ? row[c] : QString()) +
                     QStringLiteral("</Cell>  ");
        lines << cells << QStringLiteral("</Column>");
    }
    lines << QStringLiteral("</Result_table>");
    return lines.join(CrLf);
}

QString ValueTableElement(const QString& description, const QString& value) {
    return QStringLiteral("<Result_table Type=\"Value\" Description=\"%1\" Value=\"%2\">")
               .arg(escaped(description), escaped(value)) +
           CrLf + QStringLiteral("</Result_table>");
}

QString EmptyChartElement() {
    return QStringLiteral("<Result_chart Type=\"Empty\" >") + CrLf + QStringLiteral("<![CDATA[") + CrLf +
           QStringLiteral("]]>") + CrLf + QStringLiteral("</Result_chart>");
}

QString ChartPictureElement(ChartImageFormat format, const QByteArray& picture) {
    if (picture.isEmpty()) return EmptyChartElement();
    QStringList lines{QStringLiteral("<Result_chart Type=\"%1\" >").arg(ChartImageFormatOption(format)),
                      QStringLiteral("<![CDATA[")};
    if (format == ChartImageFormat::Svg) {
        // A "]]>" inside the text would end the section early: it is split across two.
        lines << QString::fromUtf8(picture).replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    } else {
        // Every format other than SVG is written as upper-case hex, two digits per byte, so each
        // 160-digit line carries 80 bytes.
        const QString hex = QString::fromLatin1(picture.toHex()).toUpper();
        constexpr qsizetype LineDigits = 160;
        for (qsizetype at = 0; at < hex.size(); at += LineDigits)
            lines << hex.mid(at, LineDigits);
    }
    lines << QStringLiteral("]]>") << QStringLiteral("</Result_chart>");
    return lines.join(CrLf);
}

QString MakeModuleReport(const QString& runXml, const QString& proc, const QString& chartElement,
                         const QString& tableElement) {
    QString text = SetReportProc(runXml, proc).trimmed();
    // The results go inside the root element: before its closing tag.
    const qsizetype close = text.lastIndexOf(RootClose);
    QString tail;
    if (close >= 0) {
        tail = text.mid(close);
        text.truncate(close);
    }
    // Trailing line breaks are stripped so that exactly one CRLF separates the last project line
    // from the first result element.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    text += CrLf;
    for (const QString& element : {chartElement, tableElement})
        if (!element.isEmpty()) text += element + CrLf;
    return text + (close >= 0 ? tail : RootClose) + CrLf;
}

bool IsProjectText(const QString& text, QString* error) {
    QXmlStreamReader reader(text);
    // Tokens before the first start element, such as the prolog, are skipped; only that first
    // element's name is checked.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            if (reader.name() != QLatin1String("Korvax_report")) {
                if (error) *error = QStringLiteral("the root element is not Korvax_report");
                return false;
            }
            break;
        }
    }
    // The whole text must be well-formed, not only its first element.
    while (!reader.atEnd())
        reader.readNext();
    // A wrong root has already returned with its own message, so the error text here is the
    // reader's message for malformed XML.
    if (reader.hasError()) {
        if (error) *error = reader.errorString();
        return false;
    }
    return true;
}

} // namespace kx
