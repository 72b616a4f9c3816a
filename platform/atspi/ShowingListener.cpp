#include "platform/atspi/ShowingListener.h"

#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/BusAnswer.h"
#include "platform/atspi/BusProbe.h"
#include "platform/atspi/PopupReader.h"
#include "platform/portable/SteadyClock.h"

#include <QAtomicInteger>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

namespace tavelrow {

namespace {

constexpr const char *registryService = "org.a11y.atspi.Registry";
constexpr const char *registryPath = "/org/a11y/atspi/registry";
constexpr const char *registryInterface = "org.a11y.atspi.Registry";
constexpr const char *showingEvent = "object:state-changed:showing";
// How long the bus has to answer before it is taken not to.
constexpr int busPatienceMs = 2000;

QString uniqueConnectionName()
{
    static QAtomicInteger<quint32> count;
    return QStringLiteral("tavelrow-showings-%1").arg(count.fetchAndAddRelaxed(1));
}

} // namespace

ShowingListener::ShowingListener(std::shared_ptr<PopupReader> popups)
    : m_popups(std::move(popups))
{
}

ShowingListener::~ShowingListener()
{
    stop();
}

void ShowingListener::start()
{
    const QString address = AccessibilityBus::address();
    // A bus that does not answer is not connected to: the connection would
    // wait for it for good, and hold up every D-Bus call of the program.
    if (address.isEmpty() || !BusProbe::answers(address, busPatienceMs)
        || QThread::currentThread()->isInterruptionRequested())
        return;
    m_connectionName = uniqueConnectionName();
    m_connection = QDBusConnection::connectToBus(address, m_connectionName);
    if (!m_connection.isConnected())
        return;
    // Only the state named "showing"; the word carries the state's name
    // first and whether it is set second.
    m_connection.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                         QStringLiteral("StateChanged"), {QStringLiteral("showing")}, QString(),
                         this, SLOT(heard(QDBusMessage)));
    // Applications send only the words somebody asked the registry for.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QLatin1String(registryService), QLatin1String(registryPath),
        QLatin1String(registryInterface), QStringLiteral("RegisterEvent"));
    ask << QString::fromLatin1(showingEvent) << QStringList() << QString();
    m_connection.asyncCall(ask);
    m_connected = true;
}

void ShowingListener::stop()
{
    if (m_connectionName.isEmpty())
        return;
    m_connected = false;
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
    // Whoever still waits for an answer waits no more.
    const QMutexLocker locker(&m_lock);
    m_answered = m_requests;
    m_answer.wakeAll();
}

void ShowingListener::heard(const QDBusMessage &message)
{
    const std::optional<BusAnswer::StateChange> change = BusAnswer::stateChange(message);
    if (!change || change->state != QLatin1String("showing"))
        return;
    const qint64 at = SteadyClock::nowNs();
    const QByteArray bus = message.service().toUtf8();
    const QByteArray path = message.path().toUtf8();
    const bool showing = change->set;
    if (showing) {
        const QMutexLocker locker(&m_lock);
        m_log.shown(bus, path, at);
    }
    if (!m_popups)
        return;
    if (showing)
        m_popups->shown(m_connection, bus, path, at);
    else
        m_popups->hidden(bus, path, at);
}

std::optional<qint64> ShowingListener::shownAt(const QByteArray &bus, const QByteArray &path) const
{
    const QMutexLocker locker(&m_lock);
    return m_log.shownAt(bus, path);
}

quint64 ShowingListener::nextRequest()
{
    const QMutexLocker locker(&m_lock);
    return ++m_requests;
}

void ShowingListener::askToAnswer(const QByteArray &bus, quint64 request)
{
    if (!m_connected) {
        answerCame(request);
        return;
    }
    // Every D-Bus peer answers a ping, and answers on one connection come in
    // the order they were sent: once the answer is taken in here, so is
    // every word the application sent before it.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QString::fromUtf8(bus), QStringLiteral("/org/a11y/atspi/accessible/root"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(ping), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                answerCame(request);
            });
}

void ShowingListener::answerCame(quint64 request)
{
    const QMutexLocker locker(&m_lock);
    m_answered = std::max(m_answered, request);
    m_answer.wakeAll();
}

bool ShowingListener::waitForAnswer(quint64 request, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker locker(&m_lock);
    while (m_answered < request) {
        if (!m_answer.wait(&m_lock, deadline))
            return false;
    }
    return true;
}

} // namespace tavelrow
