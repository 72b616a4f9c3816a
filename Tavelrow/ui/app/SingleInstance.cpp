#include "Tavelrow/ui/app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace tavelrow {

namespace {

const QByteArray openRequest = "open\n";
const QByteArray openReply = "ok\n";

} // namespace

SingleInstance::SingleInstance(const QString &folder, const QString &key, QObject *parent)
    : QObject(parent), m_folder(folder), m_key(key)
{
}

SingleInstance::~SingleInstance() = default;

std::unique_ptr<SingleInstance> SingleInstance::forDataFolder(const QString &dataFolder, QObject *parent)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Named after the data folder, so a program started with other data
    // (another XDG_DATA_HOME) is a program of its own.
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(),
                                                     QCryptographicHash::Sha256).toHex().left(16);
    return std::make_unique<SingleInstance>(
        folder, QStringLiteral(TAVELROW_APP_ID "-") + QString::fromLatin1(hash), parent);
}

QString SingleInstance::lockPath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

QString SingleInstance::socketPath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".socket");
}

SingleInstance::Outcome SingleInstance::claim(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    m_lock = std::make_unique<QLockFile>(lockPath());
    // The lock of a process that ended without removing it is taken over
    // (QLockFile checks whether its process still runs).
    m_lock->setStaleLockTime(0);
    while (true) {
        if (m_lock->tryLock(0))
            return listen() ? Outcome::first : Outcome::failed;
        if (m_lock->error() != QLockFile::LockFailedError)
            return Outcome::failed;
        if (askRunningInstance(int(qMax<qint64>(100, deadline.remainingTime()))))
            return Outcome::handedOver;
        if (deadline.hasExpired())
            return Outcome::failed;
        QThread::msleep(50);
    }
}

bool SingleInstance::listen()
{
    // A socket file left by an ended process is ours to replace: we hold
    // the lock.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine(64);
                if (line == openRequest) {
                    socket->write(openReply);
                    socket->flush();
                    emit activationRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::askRunningInstance(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(qMin(timeoutMs, 1000)))
        return false;
    socket.write(openRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine(64) == openReply;
}

} // namespace tavelrow
