#include "platform/portable/InFlightLimit.h"

#include <algorithm>

namespace tavelrow {

InFlightLimit::InFlightLimit(int limit)
    : m_limit(std::max(1, limit))
{
}

bool InFlightLimit::acquire(std::chrono::milliseconds patience)
{
    std::unique_lock lock(m_mutex);
    const bool inTime = m_freed.wait_for(lock, patience, [&] { return m_inFlight < m_limit; });
    ++m_inFlight;
    return inTime;
}

void InFlightLimit::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_inFlight = std::max(0, m_inFlight - 1);
    }
    m_freed.notify_all();
}

int InFlightLimit::inFlight() const
{
    std::lock_guard lock(m_mutex);
    return m_inFlight;
}

} // namespace tavelrow
