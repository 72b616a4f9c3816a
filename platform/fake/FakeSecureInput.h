#pragma once

#include "platform/SecureInput.h"

namespace tavelrow {

class FakeSecureInput : public SecureInput {
public:
    bool active = false;

    bool isSecureInputActive() override { return active; }
};

} // namespace tavelrow
