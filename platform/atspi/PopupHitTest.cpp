#include "platform/atspi/PopupHitTest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <cmath>

namespace tavelrow::PopupHitTest {

namespace {

constexpr uint screenCoordinates = 0;
const QString reference = QStringLiteral("(so)");

} // namespace

std::optional<QByteArray> childAt(const QDBusConnection &connection, const QByteArray &bus,
                                  const QByteArray &path, double x, double y, int timeoutMs)
{
    if (!connection.isConnected() || timeoutMs <= 0)
        return std::nullopt;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QString::fromUtf8(bus), QString::fromUtf8(path), QStringLiteral("org.a11y.atspi.Component"),
        QStringLiteral("GetAccessibleAtPoint"));
    ask << int(std::floor(x)) << int(std::floor(y)) << screenCoordinates;
    const QDBusMessage reply = connection.call(ask, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != reference
        || reply.arguments().size() != 1
        || !reply.arguments().constFirst().canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    if (argument.currentSignature() != reference)
        return std::nullopt;
    QString service;
    QDBusObjectPath child;
    argument.beginStructure();
    argument >> service >> child;
    argument.endStructure();
    const QByteArray childPath = child.path().toUtf8();
    if (childPath.isEmpty() || childPath == "/org/a11y/atspi/null" || childPath == path
        || (!service.isEmpty() && service.toUtf8() != bus))
        return std::nullopt;
    return childPath;
}

} // namespace tavelrow::PopupHitTest
