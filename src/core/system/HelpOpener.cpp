/*
 * Looks up a help page for a topic in root + "Help/", falling back to index.html, and opens it
 * through UiHooks, with a message when neither page exists.
 */
#include "HelpOpener.h"

#include <QFileInfo>

namespace kx {

THelpOpener::THelpOpener(QString root, UiHooks& ui)
    : helpDir_(std::move(root) + QStringLiteral("Help/"))
    , ui_(ui) {}

QString THelpOpener::PageFor(int topic) const {
    // Topic 1100 checks Help/1100.html first, then Help/index.html.
    for (const QString& page : {QString::number(topic), QStringLiteral("index")}) {
        const QString path = helpDir_ + page + QStringLiteral(".html");
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

bool THelpOpener::Open(int topic) {
    const QString page = PageFor(topic);
    if (page.isEmpty()) {
        ui_.showMessage(QStringLiteral("Help file is missing"));
        return false;
    }
    return ui_.openDocument(page);
}

} // namespace kx
