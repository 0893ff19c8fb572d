#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace kx {

// Keeps one running Korvax per user. The first start listens under the name
// "OneCopyKorvax" (made private to the user); a later start hands it a file
// to open (or nothing, just to bring it to the front) and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static QString ServerName();

    explicit SingleInstance(QString serverName = ServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first: it now answers later starts.
    // False when another instance runs (or the name cannot be taken).
    bool Listen();
    // Hands `file` (may be empty) to the running instance; false when none answers.
    bool SendToRunning(const QString& file, int timeoutMs = 2000) const;

Q_SIGNALS:
    // A later start asked this one to come to the front and open `file` (empty: none).
    void activationRequested(const QString& file);

private:
    void readRequest();
    // Whether an instance answers under the name.
    bool IsAnotherRunning() const;

    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace kx
