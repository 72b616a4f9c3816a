#pragma once

#include "platform/SecureInput.h"

namespace tavelrow {

// X11 has no way to ask whether another program is reading a password, so
// the one state treated as secure is a locked screen, as the screen savers
// of the desktop session report it on the session bus. Password fields are
// recognised by their role when they are read.
class ScreenLockSecureInput : public SecureInput {
public:
    bool isSecureInputActive() override;
};

} // namespace tavelrow
