#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace kx {

// The lines of the board browser's script page: the global script as last
// loaded, then what ran since. The oldest lines go first beyond MaxLines.
class TScriptLog {
public:
    static constexpr int MaxLines = 2000;

    const QStringList& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    void Append(const QString& line) {
        if (lines_.size() >= MaxLines) lines_.remove(0, lines_.size() - MaxLines + 1);
        lines_.append(line);
        if (OnAppend) OnAppend(line);
    }
    // Starts again with these lines (their newest MaxLines).
    void Restart(const QStringList& lines) {
        lines_ = lines.mid(std::max<qsizetype>(0, lines.size() - MaxLines));
        if (OnAppend)
            for (const QString& line : lines_)
                OnAppend(line);
    }

    // Told every line as it is logged (the board browser's script page).
    std::function<void(const QString& line)> OnAppend;

private:
    QStringList lines_;
};

} // namespace kx
