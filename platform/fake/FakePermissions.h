#pragma once

#include "platform/Permissions.h"

namespace tavelrow {

// Permissions set by a test. Asking to enable accessibility grants it when
// `grantOnRequest` is true.
class FakePermissions : public Permissions {
public:
    bool accessibility = true;
    bool screenCapture = true;
    bool grantOnRequest = true;
    int enableRequests = 0;

    bool accessibilityEnabled() override { return accessibility; }
    bool enableAccessibility() override
    {
        ++enableRequests;
        if (grantOnRequest)
            accessibility = true;
        return accessibility;
    }
    bool screenCaptureAllowed() override { return screenCapture; }
};

} // namespace tavelrow
