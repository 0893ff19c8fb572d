#include "Tips.h"

#include "core/system/Desktop.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QUrl>

namespace kx {

bool TTips::Load(const QString& path) {
    tips_.clear();
    previous_ = -1;
    missingText_.clear();
    if (!QFileInfo::exists(path)) {
        missingText_ = QStringLiteral("!!! NO TIPS FILE FOUND !!!\n\n") + path;
        return false;
    }
    for (QString line : textfile::load(path).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        Tip tip{eq < 0 ? line : line.left(eq), eq < 0 ? QString() : line.mid(eq + 1).trimmed()};
        tip.text.replace(QLatin1String("#10"), QLatin1String("\n"));
        tips_.push_back(std::move(tip));
    }
    return true;
}

std::optional<Tip> TTips::Next(QRandomGenerator& random) {
    if (tips_.empty()) return std::nullopt;
    int index = int(random.bounded(int(tips_.size())));
    // Draw from the others so the same tip never comes twice in a row.
    if (tips_.size() > 1 && index == previous_)
        index = (index + 1 + int(random.bounded(int(tips_.size()) - 1))) % int(tips_.size());
    previous_ = index;
    return tips_[size_t(index)];
}

QString TTips::PageAddress(const QString& page) {
    return QString::fromLatin1(WebSite) + QStringLiteral("/tutorial/?pg=") +
           QString::fromLatin1(QUrl::toPercentEncoding(page));
}

} // namespace kx
