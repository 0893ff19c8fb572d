#include "SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace kx {

namespace {
// A request is one line: the file to open, UTF-8.
constexpr qint64 MaxRequest = 64 * 1024;
} // namespace

QString SingleInstance::ServerName() {
    return QStringLiteral("OneCopyKorvax-%1").arg(geteuid());
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , name_(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Listen() {
    if (server_) return true;
    // Ask first: listening replaces a socket of the same name, even a live one.
    if (IsAnotherRunning()) return false;
    // Whatever socket is left answers nobody (a crashed instance's): clear it.
    QLocalServer::removeServer(name_);
    auto* server = new QLocalServer(this);
    // Only this user's programs may hand us files.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readRequest);
    return true;
}

bool SingleInstance::IsAnotherRunning() const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    const bool alive = socket.waitForConnected(500);
    socket.abort();
    return alive;
}

bool SingleInstance::SendToRunning(const QString& file, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(file.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::readRequest() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxRequest) socket->abort();
                return;
            }
            const QString file = QString::fromUtf8(socket->readLine(MaxRequest)).trimmed();
            socket->disconnectFromServer();
            Q_EMIT activationRequested(file);
        });
    }
}

} // namespace kx
