#include "platform/atspi/AccessibilityBus.h"

#include "platform/atspi/BusProbe.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace tavelrow::AccessibilityBus {

QString address()
{
    const QByteArray named = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!named.isEmpty())
        return QString::fromLocal8Bit(named);
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> answer = QDBusConnection::sessionBus().call(ask, QDBus::Block, 2000);
    return answer.isValid() ? answer.value() : QString();
}

QDBusConnection connect(const QString &name, int patienceMs)
{
    const QString where = address();
    if (where.isEmpty() || !BusProbe::answers(where, patienceMs))
        return QDBusConnection(QString());
    return QDBusConnection::connectToBus(where, name);
}

std::optional<qint32> processOf(const QDBusConnection &connection, const QByteArray &name,
                                int timeoutMs)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    ask << QString::fromUtf8(name);
    const QDBusReply<uint> answer = connection.call(ask, QDBus::Block, timeoutMs);
    if (!answer.isValid())
        return std::nullopt;
    return qint32(answer.value());
}

} // namespace tavelrow::AccessibilityBus
