#pragma once

#include "platform/Permissions.h"

namespace tavelrow {

// Permissions of an X11 session with the AT-SPI accessibility bus.
class SessionPermissions : public Permissions {
public:
    bool accessibilityEnabled() override;
    bool enableAccessibility() override;
    bool screenCaptureAllowed() override;
};

} // namespace tavelrow
