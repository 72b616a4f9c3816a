#pragma once

#include "Tavelrow/engine/ports/PermissionsPort.h"

namespace tavelrow {

class Permissions;

// The application model's permission checks answered by the session: input
// and controls of other applications readable, screen readable.
class SessionPermissionsPort final : public PermissionsPort {
public:
    explicit SessionPermissionsPort(Permissions &permissions);

    // With `prompt` (an explicit request of the user) accessibility is
    // switched on first; it is never switched on otherwise.
    bool accessibilityTrusted(bool prompt) override;
    bool screenCaptureAllowed() override;

private:
    Permissions &m_permissions;
};

} // namespace tavelrow
