#pragma once

#include "platform/UiHooks.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <stdexcept>

namespace kx {

class UsageCounters;

// The program's one error rule. A failure is an EM: the text the user is
// shown (following ShowMsg's conventions: a "#nn" internal code, a "$key"
// catalogue key or a plain message) and, apart from it, the underlying reason
// (a loader's or the file system's words) for the log. A failure is thrown
// or returned, never both shown and thrown and never dropped; the code that
// catches it at the user's edge shows it with ShowFailure. Questions and
// notices an operation asks in the middle of its work still go through
// ShowMsg and UiHooks.
class EM : public std::runtime_error {
public:
    explicit EM(const QString& message, QString reason = {})
        : std::runtime_error(message.toStdString())
        , message_(message)
        , reason_(std::move(reason)) {}
    const QString& message() const noexcept { return message_; }
    // What went wrong underneath, for the log; may be empty.
    const QString& reason() const noexcept { return reason_; }

private:
    QString message_;
    QString reason_;
};

// The message text of an internal error number: "#nn".
QString InternalErrorText(int number);

// The one way messages reach the user, with the process-wide message state:
// the message-shown flag, the last message, the silent flag, the catalogue
// "ErrorMsg.txt" and the diagnostics switch. The program creates one at
// start and installs it; ShowMsg() and DevMsg() use the installed one.
class MessageCenter {
public:
    // `programDir` is where "ErrorMsg.txt" is looked for; `counters` may be null.
    MessageCenter(UiHooks& ui, QString programDir, UsageCounters* counters = nullptr);

    // Shows a message and returns the button pressed (Ok, Yes or No).
    // "#..." is an internal error code, "$key" a catalogue key, and a text
    // ending with "?" a Yes/No question. An empty text does nothing (returns
    // Ok). In silent mode nothing is shown and the result is Yes.
    MsgButton show(const QString& text);
    // A developer message: shown only in diagnostics mode; always counted.
    MsgButton developerMessage(const QString& text);

    bool messageShown() const { return messageShown_; }
    void clearMessageShown() { messageShown_ = false; }
    const QString& lastMessage() const { return lastMessage_; }
    void clearLastMessage() { lastMessage_.clear(); }
    bool silent() const { return silent_; }
    void setSilent(bool on) { silent_ = on; }
    bool diagnostics() const { return diagnostics_; }
    void setDiagnostics(bool on) { diagnostics_ = on; }
    void setCounters(UsageCounters* counters) { counters_ = counters; }
    UiHooks& ui() const { return ui_; }

    // The text a message shows after the "#" and "$" conventions; empty when
    // a catalogue message cannot be shown.
    QString displayText(const QString& text);

    // The installed center (null before one is installed).
    static MessageCenter* current();
    static void install(MessageCenter* center);

private:
    bool loadCatalogue();

    UiHooks& ui_;
    QString programDir_;
    UsageCounters* counters_;
    bool messageShown_ = false;
    bool silent_ = false;
    bool diagnostics_ = false;
    QString lastMessage_;
    bool catalogueLoaded_ = false;
    QHash<QString, QString> catalogue_;
};

// The installed center's show(); Ok when none is installed.
MsgButton ShowMsg(const QString& text);
MsgButton DevMsg(const QString& text);
// Shows a failure's message and writes its reason, when it has one, to the
// trace log.
MsgButton ShowFailure(const EM& failure);
// True when the program runs under a debugger (or the installed center was switched to it).
bool DiagnosticsMode();
// True when a debugger is attached to this process.
bool DebuggerAttached();

// The timed trace log root + "Temp/TraceLog.txt", on with "-tracelog".
class TraceLogger {
public:
    TraceLogger() = default;
    // Starts the trace clock; when `enabled`, removes an old log.
    void start(const QString& logPath, bool enabled);
    bool enabled() const { return enabled_; }
    // Appends «text», a blank, a tab and «(total:since previous)» in milliseconds.
    void log(const QString& text);

private:
    QString path_;
    bool enabled_ = false;
    QElapsedTimer clock_;
    qint64 previous_ = 0;
};

// The program's trace log.
TraceLogger& ProgramTrace();
void TraceLog(const QString& text);

} // namespace kx
