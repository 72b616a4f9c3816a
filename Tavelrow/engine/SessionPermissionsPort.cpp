#include "Tavelrow/engine/SessionPermissionsPort.h"

#include "platform/x11/SessionPermissions.h"

namespace tavelrow {

SessionPermissionsPort::SessionPermissionsPort(Permissions &permissions)
    : m_permissions(permissions)
{
}

SessionPermissionsPort &SessionPermissionsPort::shared()
{
    static SessionPermissionsPort *const port = new SessionPermissionsPort(*new SessionPermissions);
    return *port;
}

bool SessionPermissionsPort::accessibilityTrusted(bool prompt)
{
    return prompt ? m_permissions.enableAccessibility() : m_permissions.accessibilityEnabled();
}

bool SessionPermissionsPort::screenCaptureAllowed()
{
    return m_permissions.screenCaptureAllowed();
}

} // namespace tavelrow
