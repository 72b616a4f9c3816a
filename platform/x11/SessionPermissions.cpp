#include "platform/x11/SessionPermissions.h"

#include "platform/x11/X11Connection.h"

#include <xcb/xinput.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace tavelrow {

namespace {

constexpr int busTimeoutMs = 1000;

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");

bool xinput2Present()
{
    x11::X11Connection x;
    if (!x.isValid())
        return false;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(x.get(), &xcb_input_id);
    if (!extension || !extension->present)
        return false;
    auto version = x11::reply(xcb_input_xi_query_version_reply(
        x.get(), xcb_input_xi_query_version(x.get(), 2, 2), nullptr));
    return version && version->major_version >= 2;
}

bool accessibilityBusReachable(QDBusConnection &bus)
{
    const QDBusReply<QString> address =
        bus.call(QDBusMessage::createMethodCall(busService, busPath, busService,
                                                QStringLiteral("GetAddress")),
                 QDBus::Block, busTimeoutMs);
    return address.isValid() && !address.value().isEmpty();
}

bool accessibilitySwitchedOn(QDBusConnection &bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        busService, busPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const QDBusReply<QDBusVariant> enabled = bus.call(get, QDBus::Block, busTimeoutMs);
    // Only a true yes: an answer of another type says nothing.
    return enabled.isValid() && enabled.value().variant().metaType() == QMetaType::fromType<bool>()
        && enabled.value().variant().toBool();
}

} // namespace

bool SessionPermissions::accessibilityEnabled()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return xinput2Present() && bus.isConnected() && accessibilityBusReachable(bus)
        && accessibilitySwitchedOn(bus);
}

bool SessionPermissions::enableAccessibility()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage set = QDBusMessage::createMethodCall(
            busService, busPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Set"));
        set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
            << QVariant::fromValue(QDBusVariant(true));
        bus.call(set, QDBus::Block, busTimeoutMs);
    }
    return accessibilityEnabled();
}

bool SessionPermissions::screenCaptureAllowed()
{
    // Not on a Wayland session, whose X server shows only X clients.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    x11::X11Connection x;
    if (!x.isValid())
        return false;
    xcb_connection_t *c = x.get();
    auto pixel = x11::reply(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), 0, 0, 1, 1, ~0u), nullptr));
    return pixel != nullptr;
}

} // namespace tavelrow
