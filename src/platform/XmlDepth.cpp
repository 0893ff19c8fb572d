#include "platform/XmlDepth.h"

#include <QXmlStreamReader>

namespace kx {

bool xmlDepthWithin(const QString& text, int maxDepth) {
    QXmlStreamReader xml(text);
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth) return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

QString xmlTooDeepMessage(int maxDepth) {
    return QStringLiteral("The file nests its elements deeper than %1 levels").arg(maxDepth);
}

} // namespace kx
