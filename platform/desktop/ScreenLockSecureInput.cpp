#include "platform/desktop/ScreenLockSecureInput.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace tavelrow {

namespace {

struct ScreenSaverService {
    const char *service;
    const char *path;
    const char *interface;
};

// The lockers of the common desktops; each answers GetActive with a bool.
constexpr ScreenSaverService services[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver", "org.cinnamon.ScreenSaver"},
};

// Asked on every key press: a locker that does not answer quickly counts as
// not locked rather than holding the keyboard up.
constexpr int answerTimeoutMs = 250;

} // namespace

bool ScreenLockSecureInput::isSecureInputActive()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    for (const ScreenSaverService &s : services) {
        // Asking an absent service would start it.
        if (!bus.interface()->isServiceRegistered(QString::fromLatin1(s.service)).value())
            continue;
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(s.service), QString::fromLatin1(s.path),
            QString::fromLatin1(s.interface), QStringLiteral("GetActive"));
        const QDBusReply<bool> active = bus.call(call, QDBus::Block, answerTimeoutMs);
        if (active.isValid() && active.value())
            return true;
    }
    return false;
}

} // namespace tavelrow
