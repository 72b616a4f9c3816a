#include "platform/portable/ShownElementLog.h"

namespace tavelrow {

QByteArray ShownElementLog::keyOf(const QByteArray &bus, const QByteArray &path)
{
    return bus + '\n' + path;
}

void ShownElementLog::shown(const QByteArray &bus, const QByteArray &path, qint64 at)
{
    const QByteArray key = keyOf(bus, path);
    m_latest.insert(key, at);
    m_order.emplace_back(key, at);
    while (m_latest.size() > qsizetype(capacity) || m_order.size() > 2 * capacity) {
        const auto [oldest, when] = m_order.front();
        m_order.pop_front();
        const auto it = m_latest.constFind(oldest);
        if (it != m_latest.constEnd() && *it == when)
            m_latest.erase(it);
    }
}

std::optional<qint64> ShownElementLog::shownAt(const QByteArray &bus, const QByteArray &path) const
{
    const auto it = m_latest.constFind(keyOf(bus, path));
    if (it == m_latest.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace tavelrow
