#include "platform/atspi/AtSpiSession.h"

#include <atspi/atspi.h>

namespace tavelrow::AtSpiSession {

bool ensureStarted()
{
    static const bool started = [] {
        // 0: connected now; 1: someone in this process already did.
        const int result = atspi_init();
        if (result != 0 && result != 1)
            return false;
        // No grace period for newly started applications either: the
        // time-out always holds.
        atspi_set_timeout(messageTimeoutMs, -1);
        return true;
    }();
    return started;
}

} // namespace tavelrow::AtSpiSession
