#include "platform/portable/ClickCounter.h"

#include <cstdlib>

namespace tavelrow {

int ClickCounter::press(int button, quint32 timeMs, QPoint position)
{
    const quint32 gap = timeMs - m_time;  // unsigned: survives a wrap of the clock
    const bool continues = m_count > 0 && button == m_button
        && gap <= quint32(qMax(0, m_limits.intervalMs))
        && std::abs(position.x() - m_position.x()) <= m_limits.distance
        && std::abs(position.y() - m_position.y()) <= m_limits.distance;
    m_count = continues ? m_count + 1 : 1;
    m_button = button;
    m_time = timeMs;
    m_position = position;
    return m_count;
}

} // namespace tavelrow
