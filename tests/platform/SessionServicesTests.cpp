// Permissions, the screen-lock check and application names in the live
// session.
#include "platform/desktop/DesktopEntries.h"
#include "platform/desktop/ScreenLockSecureInput.h"
#include "platform/x11/SessionPermissions.h"
#include "platform/x11/X11RunningApplications.h"
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"
#include "support/TargetProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>

namespace tavelrow::live {
namespace {

void setAccessibilitySwitch(bool on)
{
    QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                      "org.freedesktop.DBus.Properties", "Set");
    set << QString("org.a11y.Status") << QString("IsEnabled") << QVariant::fromValue(QDBusVariant(on));
    QDBusConnection::sessionBus().call(set);
}

class SessionServicesTest : public LiveTest {};

TEST_F(SessionServicesTest, PermissionsFollowTheAccessibilitySwitch)
{
    SessionPermissions permissions;
    EXPECT_TRUE(permissions.screenCaptureAllowed());
    EXPECT_TRUE(permissions.accessibilityEnabled());

    setAccessibilitySwitch(false);
    EXPECT_FALSE(permissions.accessibilityEnabled());
    EXPECT_TRUE(permissions.enableAccessibility());
    EXPECT_TRUE(permissions.accessibilityEnabled());
    setAccessibilitySwitch(true);
}

// A screen locker on the session bus.
class FakeLocker : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    bool active = false;
public Q_SLOTS:
    Q_SCRIPTABLE bool GetActive() { return active; }
};

TEST_F(SessionServicesTest, LockedScreenCountsAsSecureInput)
{
    ScreenLockSecureInput secure;
    EXPECT_FALSE(secure.isSecureInputActive());

    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeLocker locker;
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/ScreenSaver", &locker,
                                   QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.ScreenSaver"));
    EXPECT_FALSE(secure.isSecureInputActive());
    locker.active = true;
    EXPECT_TRUE(secure.isSecureInputActive());
    bus.unregisterService("org.freedesktop.ScreenSaver");
    bus.unregisterObject("/org/freedesktop/ScreenSaver");
    EXPECT_FALSE(secure.isSecureInputActive());
}

TEST_F(SessionServicesTest, RunningApplicationsAreNamedFromTheirWindows)
{
    WindowManager wm;
    ASSERT_TRUE(wm.isRunning());
    DesktopEntries entries({}, "C");
    X11RunningApplications apps(entries);
    TargetProcess target;
    ASSERT_TRUE(target.waitShown());

    const auto app = apps.application(qint32(target.pid()));
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->name, "tavelrow-test-target");
    EXPECT_EQ(app->identifier, std::nullopt);
    EXPECT_TRUE(waitUntil([&] {
        const auto front = apps.frontmost();
        return front && front->pid == target.pid();
    }));

    const qint32 gone = qint32(target.pid());
    target.send("quit");
    EXPECT_TRUE(waitUntil([&] { return !apps.application(gone).has_value(); }));
}

} // namespace
} // namespace tavelrow::live

#include "SessionServicesTests.moc"
