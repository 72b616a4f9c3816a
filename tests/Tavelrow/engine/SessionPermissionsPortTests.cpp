#include "Tavelrow/engine/SessionPermissionsPort.h"
#include "platform/fake/FakePermissions.h"

#include <gtest/gtest.h>

using namespace tavelrow;

TEST(SessionPermissionsPort, SwitchesAccessibilityOnOnlyWhenAskedWithThePrompt)
{
    FakePermissions session;
    session.accessibility = false;
    session.screenCapture = false;
    SessionPermissionsPort port(session);

    EXPECT_FALSE(port.accessibilityTrusted(false));
    EXPECT_FALSE(port.screenCaptureAllowed());
    EXPECT_EQ(session.enableRequests, 0);

    EXPECT_TRUE(port.accessibilityTrusted(true));
    EXPECT_EQ(session.enableRequests, 1);
    EXPECT_TRUE(port.accessibilityTrusted(false));
    EXPECT_EQ(session.enableRequests, 1);

    session.grantOnRequest = false;
    session.accessibility = false;
    EXPECT_FALSE(port.accessibilityTrusted(true)) << "a refused request stays refused";
    session.screenCapture = true;
    EXPECT_TRUE(port.screenCaptureAllowed());
}
