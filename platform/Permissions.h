#pragma once

namespace tavelrow {

// The two things recording needs from the session.
class Permissions {
public:
    virtual ~Permissions() = default;

    // Global input can be watched (XInput2) and other applications'
    // controls read (the accessibility bus answers and is switched on).
    virtual bool accessibilityEnabled() = 0;

    // Switches the accessibility bus on. Only ever called on an explicit
    // request of the user. Returns accessibilityEnabled() afterwards.
    virtual bool enableAccessibility() = 0;

    // Pictures of the screen can be taken (an X11 session whose root window
    // can be read).
    virtual bool screenCaptureAllowed() = 0;
};

} // namespace tavelrow
