#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

// One tip of the day and the tutorial page that explains it.
struct Tip {
    QString text;
    QString page;
};

// The tips of "Templates/tips.txt": lines «tip=page», "#10" a line break.
// A random tip is shown, never the same one twice in a row.
class TTips {
public:
    // Reads the file; false (with missingText() to show) when it is missing.
    bool Load(const QString& path);
    int count() const { return int(tips_.size()); }
    const QString& missingText() const { return missingText_; }

    // The next tip, other than the previous one when there are two or more.
    std::optional<Tip> Next(QRandomGenerator& random);

    // The tutorial page of a tip.
    static QString PageAddress(const QString& page);

private:
    std::vector<Tip> tips_;
    int previous_ = -1;
    QString missingText_;
};

} // namespace kx
