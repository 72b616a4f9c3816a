#pragma once

#include <QtGlobal>

#include <chrono>

namespace tavelrow::SteadyClock {

// Now on the clock that only goes forward, in nanoseconds: the times input
// and accessibility words arrive are taken on it, so they can be set against
// each other whichever thread took them.
inline qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace tavelrow::SteadyClock
