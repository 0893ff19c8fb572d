/*
 * Desktop helpers that keep the window alive through UiHooks. They run a program without a shell
 * and wait for it, open documents and web pages, and build the site address for a set of keywords.
 * They also tell web and mail addresses from others, read the login name, and sleep. The waiting
 * loops poll in short slices and call ui.processEvents between them.
 */
#include "Desktop.h"

#include "core/options/UsageCounters.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <pwd.h>
#include <unistd.h>

namespace kx {

bool RunHidden(const QString& program, const QString& parameters, UiHooks& ui) {
    QProcess process;
    process.setProgram(program);
    // splitCommand turns the parameter string into separate arguments, handling quoting itself, so
    // no shell interprets it.
    process.setArguments(QProcess::splitCommand(parameters));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child's errors go to this process's error channel, and its output is discarded.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) return false;
    // Polls in 50 ms slices; the state check leaves the loop once the process has exited, since
    // waitForFinished then keeps returning false.
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning) break;
        ui.processEvents();
    }
    // True once the program started, whatever its exit code.
    return true;
}

bool RunDocument(const QString& pathOrUrl, UiHooks& ui) {
    return ui.openDocument(pathOrUrl);
}

QString WebPageAddress(const QString& url, const QString& keywords) {
    // A non-blank url wins, trimmed, and the keywords are ignored.
    if (!url.trimmed().isEmpty()) return url.trimmed();
    const QString site = QString::fromLatin1(WebSite);
    if (keywords.trimmed().isEmpty()) return site + QStringLiteral("/resources/general/");
    QStringList words;
    // Each non-blank comma-separated keyword is trimmed, percent-encoded and joined with '+', so
    // "a b, c" gives kw=a%20b+c.
    for (const QString& w : keywords.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!w.trimmed().isEmpty()) words << QString::fromLatin1(QUrl::toPercentEncoding(w.trimmed()));
    return site + QStringLiteral("/resources/search/index.htm?kw=") + words.join(QLatin1Char('+'));
}

bool IsWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    // A mail address needs a path (the recipient); http, https and ftp need a host. Every other
    // scheme is refused.
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) &&
           !url.host().isEmpty();
}

bool OpenWebPage(const QString& url, const QString& keywords, UiHooks& ui, UsageCounters* counters) {
    if (counters) counters->increment(QStringLiteral("Hyperlink"));
    return ui.openDocument(WebPageAddress(url, keywords));
}

QString CurrentUserName() {
    QString name;
    // The name comes from the password database entry of the effective user, and the USER variable
    // is used only when that yields nothing.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty()) name = qEnvironmentVariable("USER");
    // Cut to 253 characters before trimming.
    return name.left(253).trimmed();
}

void WaitMs(int ms, UiHooks& ui) {
    // The sign only chooses whether events are processed, and the wait lasts |ms| either way: -30
    // waits 30 ms without processing events.
    const qint64 total = std::abs(qint64(ms));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < total) {
        if (ms > 0) ui.processEvents();
        // Each slice sleeps at most 10 ms, less near the end, and never a negative count.
        QThread::msleep(std::min<qint64>(10, total - timer.elapsed() > 0 ? total - timer.elapsed() : 0));
    }
}

} // namespace kx
