#include "AccessibilityRegistry.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>

namespace tavelrow::live {

QString accessibilityBusAddress()
{
    const QDBusMessage askAddress = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                                   "org.a11y.Bus", "GetAddress");
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(askAddress);
    return address.isValid() ? address.value() : QString();
}

namespace {

// The events listeners asked the accessibility registry for, whoever asked.
QStringList registeredEvents()
{
    const QString address = accessibilityBusAddress();
    if (address.isEmpty())
        return {};
    // A connection for the one question, gone before the test ends.
    const QString name = "registry-question";
    QDBusMessage reply;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        reply = bus.call(
            QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                           "org.a11y.atspi.Registry", "GetRegisteredEvents"));
    }
    QDBusConnection::disconnectFromBus(name);
    QStringList events;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QDBusArgument listed = reply.arguments()[0].value<QDBusArgument>();
        listed.beginArray();
        while (!listed.atEnd()) {
            QString listener, event;
            listed.beginStructure();
            listed >> listener >> event;
            listed.endStructure();
            events << event;
        }
        listed.endArray();
    }
    return events;
}

} // namespace

// The registry may spell it "Object:StateChanged:Showing".
bool showingIsAskedFor()
{
    for (QString event : registeredEvents()) {
        if (event.remove('-').compare("object:statechanged:showing", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace tavelrow::live
