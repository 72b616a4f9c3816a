#include "Tavelrow/ui/app/SingleInstance.h"

#include "Tavelrow/ui/app/PathInTheWay.h"
#include "Tavelrow/ui/app/SingleInstanceLock.h"

#include "TavelrowKit/FileError.h"
#include "TavelrowKit/OwnFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace tavelrow {

namespace {

const QByteArray openRequest = "open\n";
const QByteArray openReply = "ok\n";

// The longest line read from a connection, line end included; a caller that
// sends more without a line end is hung up on, so it costs no memory.
constexpr qint64 lineLimit = 16;
// Connections listened to at once; a new one pushes out the oldest, so idle
// callers can neither use up the descriptors nor keep a launch waiting.
constexpr qsizetype callerLimit = 8;
// How long a caller may take to send its line.
constexpr int callerPatienceMs = 3000;

// The runtime folder when the session names one (Qt checks that it is the
// user's own); else a folder of this user's own in the temporary folder,
// never the shared temporary folder itself.
QString lockFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            return runtime;
    }
    return QDir::tempPath() + QLatin1Char('/')
        + OwnFolder::nameFor(QStringLiteral(TAVELROW_APP_ID));
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, const QString &key, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_key(key)
{
}

SingleInstance::~SingleInstance() = default;

std::unique_ptr<SingleInstance> SingleInstance::forDataFolder(const QString &dataFolder,
                                                              QObject *parent)
{
    // Named after the data folder, so a program started with other data
    // (another XDG_DATA_HOME) is a program of its own.
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return std::make_unique<SingleInstance>(
        lockFolder(), QStringLiteral(TAVELROW_APP_ID "-") + QString::fromLatin1(hash), parent);
}

QString SingleInstance::lockPath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

QString SingleInstance::socketPath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".socket");
}

QString SingleInstance::inTheWay() const
{
    return (m_socketInTheWay ? QStringLiteral("its socket is in the way. ")
                             : QStringLiteral("its lock is in the way. "))
        + m_problem;
}

SingleInstance::Outcome SingleInstance::claim(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    try {
        OwnFolder::ensure(m_folder);
    } catch (const FileError &error) {
        m_problem = error.description();
        return Outcome::refused;
    }
    m_lock = std::make_unique<SingleInstanceLock>(lockPath());
    while (true) {
        switch (m_lock->tryLock()) {
        case SingleInstanceLock::State::held:
            return listen();
        case SingleInstanceLock::State::unusable:
            m_problem = m_lock->problem();
            return Outcome::unusable;
        case SingleInstanceLock::State::busy:
            break;
        }
        if (askRunningInstance(int(qMax<qint64>(100, deadline.remainingTime()))))
            return Outcome::handedOver;
        if (deadline.hasExpired())
            return Outcome::failed;
        QThread::msleep(50);
    }
}

SingleInstance::Outcome SingleInstance::listen()
{
    // A socket file left by an ended process is ours to replace: we hold
    // the lock.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        // Nothing runs that could answer: say what is in the way (what
        // removeServer leaves there, a folder, has no reason of Qt's that a
        // user could read).
        const QString inTheWay = PathInTheWay::describe(socketPath(), PathInTheWay::Wanted::socket);
        m_problem = socketPath() + QStringLiteral(": ")
            + (inTheWay.isEmpty() ? m_server->errorString() : inTheWay);
        m_socketInTheWay = true;
        return Outcome::unusable;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            admit(socket);
    });
    return Outcome::first;
}

void SingleInstance::admit(QLocalSocket *socket)
{
    m_callers.removeIf([](const QPointer<QLocalSocket> &caller) { return caller.isNull(); });
    while (m_callers.size() >= callerLimit)
        drop(m_callers.takeFirst());
    m_callers.append(socket);
    // Nothing past the limit is taken from the connection, however much
    // the caller sends.
    socket->setReadBufferSize(lineLimit);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { answer(socket); });
    QTimer::singleShot(callerPatienceMs, socket, [this, socket] { drop(socket); });
}

void SingleInstance::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= lineLimit)
            drop(socket);
        return;
    }
    const QByteArray line = socket->readLine(lineLimit + 1);
    if (line == openRequest) {
        socket->write(openReply);
        socket->flush();
        emit activationRequested();
    }
    socket->disconnectFromServer();
}

void SingleInstance::drop(QLocalSocket *socket)
{
    if (!socket)
        return;
    m_callers.removeAll(socket);
    socket->abort();
    socket->deleteLater();
}

bool SingleInstance::askRunningInstance(int timeoutMs)
{
    QLocalSocket socket;
    socket.setReadBufferSize(lineLimit);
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
    return socket.readLine(lineLimit + 1) == openReply;
}

} // namespace tavelrow
