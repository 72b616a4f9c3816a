#pragma once

namespace tavelrow {

// Whether keyboard input is in a state where nothing typed may be noted.
class SecureInput {
public:
    virtual ~SecureInput() = default;

    // True while the screen is locked.
    virtual bool isSecureInputActive() = 0;
};

} // namespace tavelrow
