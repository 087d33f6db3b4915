#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>

namespace kr
{

namespace
{
const QByteArray Question = "state?\n";
}

SingleInstance::SingleInstance(const QString& channelName, QObject* parent)
    : QObject(parent), m_channelName(channelName)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultChannelName()
{
    // The configuration store's file is per user (and per test fixture), so is the channel.
    const QString store =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Karcisa")).fileName();
    const QByteArray hash =
        QCryptographicHash::hash(store.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("KRAdmin-") + QString::fromLatin1(hash);
}

QString SingleInstance::askRunningCopy(const QString& channelName, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(channelName);
    if (!socket.waitForConnected(timeoutMs))
        return QString();
    socket.write(Question);
    // A local socket may hand everything over at once; then there is nothing left to wait for.
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(timeoutMs))
        return QString();
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
        reply += socket.readAll();
    }
    socket.disconnectFromServer();
    return QString::fromLatin1(reply).trimmed();
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_channelName)) {
        // A copy that crashed leaves its socket behind; nobody answers on it.
        if (!askRunningCopy(m_channelName, 500).isEmpty()) {
            delete server;
            return false;
        }
        QLocalServer::removeServer(m_channelName);
        if (!server->listen(m_channelName)) {
            delete server;
            return false;
        }
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return true;
}

void SingleInstance::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto reply = [this, socket]() {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() != Question) {
                socket->disconnectFromServer();
                return;
            }
            socket->write(m_state.toLatin1() + '\n');
            socket->flush();
            if (m_state == LoginState)
                Q_EMIT restoreRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, reply);
        // The question may have arrived before the connection was taken.
        reply();
    }
}

} // namespace kr
