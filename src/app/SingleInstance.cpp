#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

namespace shelfwise {

namespace {

const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kOk = QByteArrayLiteral("ok\n");

// The folder for the socket: the user's runtime folder (private to the user), else the temporary one.
QString socketFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

SingleInstance::SingleInstance(const QString& profileDir, QObject* parent)
    : QObject(parent), m_path(socketPath(profileDir))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath(const QString& profileDir)
{
    const QString canonical = QFileInfo(profileDir).canonicalFilePath().isEmpty()
                                  ? QFileInfo(profileDir).absoluteFilePath()
                                  : QFileInfo(profileDir).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return socketFolder() + QStringLiteral("/shelfwise-") + QString::fromLatin1(hash) + QStringLiteral(".socket");
}

bool SingleInstance::forward(const QString& file, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    m_otherAlive = true;
    // Percent-encoded, so a path holding a line break stays one line.
    const QByteArray message =
        (file.isEmpty() ? kRaise : kOpen + QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath())) + '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The answer comes once the running window has taken the request (before any question it asks).
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine() == kOk;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // A running instance that did not answer in time keeps its socket; otherwise nobody answered
        // on it (forward() came first), so the socket is a crashed run's leftover.
        if (m_otherAlive)
            return false;
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessage)
                    socket->abort();
                return;
            }
            QByteArray line = socket->readLine(kMaxMessage);
            line.chop(line.endsWith('\n') ? 1 : 0);
            QString file;
            if (line.startsWith(kOpen))
                file = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kOpen.size())));
            else if (line != kRaise) {
                socket->abort();
                return;
            }
            socket->write(kOk);
            socket->flush();
            socket->disconnectFromServer();
            // The request is handled from the event loop, so the sender is answered before any
            // question the window asks.
            QPointer<SingleInstance> self(this);
            QMetaObject::invokeMethod(this, [self, file] {
                if (self)
                    emit self->activationRequested(file);
            }, Qt::QueuedConnection);
        });
    }
}

} // namespace shelfwise
