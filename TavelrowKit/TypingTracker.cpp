#include "TavelrowKit/TypingTracker.h"

namespace tavelrow {

bool TypingTracker::observe(qint64 target, std::optional<bool> secure, bool resetRun, bool suppressed)
{
    if (suppressed)
        return false;
    if (resetRun) {
        current.reset();
        return false;
    }
    if (secure.value_or(false))
        return false;
    if (current == target)
        return false;
    current = target;
    return true;
}

} // namespace tavelrow
