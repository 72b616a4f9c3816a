#include "Tavelrow/engine/SessionPermissionsPort.h"

#include "platform/Permissions.h"

namespace tavelrow {

SessionPermissionsPort::SessionPermissionsPort(Permissions &permissions)
    : m_permissions(permissions)
{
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
