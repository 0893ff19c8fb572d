#pragma once

#include <QObject>

class QSocketNotifier;

namespace kx {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in the
// terminal) into a Qt signal, so the window closes as by Exit and keeps the
// user's work instead of the process dying mid-way. The handler itself only
// writes a byte to a pipe; everything else happens in the event loop.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

Q_SIGNALS:
    void requested();

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kx
