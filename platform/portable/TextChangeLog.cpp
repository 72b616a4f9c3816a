#include "platform/portable/TextChangeLog.h"

namespace tavelrow {

void TextChangeLog::add(quint64 element, quint64 container, qint32 pid)
{
    m_changes.push_back({++m_mark, element, container, pid});
    if (m_changes.size() > capacity)
        m_changes.pop_front();
}

std::optional<bool> TextChangeLog::changedSince(quint64 element, qint32 pid, quint64 mark) const
{
    bool applicationAnnounces = false;
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        if (it->pid != pid)
            continue;
        if (it->mark > mark
            && (it->element == element || (it->container != 0 && it->container == element)))
            return true;
        applicationAnnounces = true;
    }
    if (applicationAnnounces)
        return false;
    return std::nullopt;
}

} // namespace tavelrow
