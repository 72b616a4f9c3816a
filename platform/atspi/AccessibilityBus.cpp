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

} // namespace tavelrow::AccessibilityBus
