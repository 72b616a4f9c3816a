#pragma once

namespace tavelrow {

// The two permissions recording needs, as the application model checks them.
class PermissionsPort {
public:
    virtual ~PermissionsPort() = default;

    // Whether other applications' input and controls can be read. With
    // `prompt`, an explicit user request to turn accessibility on.
    virtual bool accessibilityTrusted(bool prompt) = 0;
    // Whether still pictures of the screen can be taken.
    virtual bool screenCaptureAllowed() = 0;
};

} // namespace tavelrow
