#include "platform/x11/MappedWindowLog.h"

namespace tavelrow::x11 {

void MappedWindowLog::mapped(quint32 window)
{
    m_entries.emplace_back(++m_count, window);
    if (m_entries.size() > kept)
        m_entries.pop_front();
}

QList<quint32> MappedWindowLog::since(quint64 mark) const
{
    QList<quint32> windows;
    if (mark == 0)
        return windows;
    for (const auto &[order, window] : m_entries) {
        if (order >= mark && !windows.contains(window))
            windows.append(window);
    }
    return windows;
}

} // namespace tavelrow::x11
