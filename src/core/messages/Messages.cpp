#include "Messages.h"

#include "core/options/UsageCounters.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QTextStream>

namespace kx {

namespace {
MessageCenter* gCenter = nullptr;
} // namespace

MessageCenter::MessageCenter(UiHooks& ui, QString programDir, UsageCounters* counters)
    : ui_(ui)
    , programDir_(std::move(programDir))
    , counters_(counters) {}

MessageCenter* MessageCenter::current() {
    return gCenter;
}
void MessageCenter::install(MessageCenter* center) {
    gCenter = center;
}

bool MessageCenter::loadCatalogue() {
    if (catalogueLoaded_) return true;
    auto bytes = textfile::readBytes(programDir_ + QStringLiteral("ErrorMsg.txt"));
    if (!bytes) return false;
    for (const QString& line : textfile::decode(*bytes).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        if (!catalogue_.contains(key)) catalogue_.insert(key, line.mid(eq + 1).trimmed());
    }
    catalogueLoaded_ = true;
    return true;
}

QString MessageCenter::displayText(const QString& text) {
    if (text.startsWith(QLatin1Char('#'))) return QStringLiteral("Korvax internal error - code ") + text;
    if (text.startsWith(QLatin1Char('$'))) {
        const QString key = text.mid(1);
        if (!loadCatalogue()) return {};
        return catalogue_.value(key, QStringLiteral("Error message #") + key);
    }
    return text;
}

MsgButton MessageCenter::show(const QString& text) {
    if (text.isEmpty()) return MsgButton::Ok;
    messageShown_ = true;
    lastMessage_ = text;
    if (text.startsWith(QLatin1Char('#')) && counters_) counters_->increment(QStringLiteral("IntErrors"));
    const QString shown = displayText(text);
    if (shown.isEmpty()) {
        // The catalogue is missing: say so (even when silent) and drop the message.
        ui_.showInformation(QStringLiteral("Cannot find \"ErrorMsg.txt\" file in Korvax directory."));
        return MsgButton::Ok;
    }
    if (silent_) return MsgButton::Yes;
    ui_.setBusy(false);
    if (shown.endsWith(QLatin1Char('?'))) return ui_.askYesNo(shown);
    ui_.showMessage(shown);
    return MsgButton::Ok;
}

MsgButton MessageCenter::developerMessage(const QString& text) {
    if (counters_) counters_->increment(QStringLiteral("MyErrors"));
    return diagnostics_ ? show(text) : MsgButton::Ok;
}

QString InternalErrorText(int number) { return QLatin1Char('#') + QString::number(number); }

MsgButton ShowFailure(const EM& failure) {
    if (!failure.reason().isEmpty()) TraceLog(failure.message() + QLatin1String(": ") + failure.reason());
    return ShowMsg(failure.message());
}

MsgButton ShowMsg(const QString& text) {
    return gCenter ? gCenter->show(text) : MsgButton::Ok;
}

MsgButton DevMsg(const QString& text) {
    return gCenter ? gCenter->developerMessage(text) : MsgButton::Ok;
}

bool DebuggerAttached() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed() != "0";
    return false;
}

bool DiagnosticsMode() {
    return gCenter ? gCenter->diagnostics() : DebuggerAttached();
}

// ---- trace log ----

void TraceLogger::start(const QString& logPath, bool enabled) {
    path_ = logPath;
    enabled_ = enabled;
    clock_.start();
    previous_ = 0;
    if (enabled_) QFile::remove(path_);
}

void TraceLogger::log(const QString& text) {
    if (!enabled_) return;
    const qint64 now = clock_.isValid() ? clock_.elapsed() : 0;
    QFile file(path_);
    const bool exists = file.exists();
    if (!file.open(QIODevice::Append | QIODevice::Text)) return;
    // The first line of a new log is the bare text.
    const QString line =
        exists ? QStringLiteral("%1 \t(%2:%3)").arg(text).arg(now).arg(now - previous_) : text;
    file.write(textfile::encode(line + QLatin1Char('\n'), textfile::encodingFor(line)));
    previous_ = now;
}

TraceLogger& ProgramTrace() {
    static TraceLogger trace;
    return trace;
}

void TraceLog(const QString& text) {
    ProgramTrace().log(text);
}

} // namespace kx
