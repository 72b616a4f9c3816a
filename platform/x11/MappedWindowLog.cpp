#include "platform/x11/MappedWindowLog.h"

#include <algorithm>

namespace tavelrow::x11 {

void MappedWindowLog::mapped(quint32 window, std::optional<PopupPlace> popup)
{
    m_entries.emplace_back(++m_count, window);
    m_gone.remove(window);
    if (m_entries.size() > kept)
        m_entries.pop_front();
    // The same mapping is told once to every client that listens: a popup
    // already on the screen keeps the place and order it came with.
    if (showsPopup(window))
        return;
    if (!popup) {
        m_popups.remove(window);
        return;
    }
    if (!m_popups.contains(window) && m_popups.size() >= keptPopups) {
        // The one that came first makes room.
        auto oldest = m_popups.begin();
        for (auto it = m_popups.begin(); it != m_popups.end(); ++it) {
            if (it->mappedAt < oldest->mappedAt)
                oldest = it;
        }
        m_popups.erase(oldest);
    }
    m_popups.insert(window, Popup{*popup, m_count, std::nullopt});
}

void MappedWindowLog::moved(quint32 window, const ScreenRect &bounds)
{
    const auto it = m_popups.find(window);
    if (it != m_popups.end() && !it->goneAt)
        it->place.bounds = bounds;
}

void MappedWindowLog::gone(quint32 window)
{
    ++m_count;
    if (!m_gone.contains(window)) {
        if (m_gone.size() >= keptGone) {
            // Those that went longest ago make room.
            const quint64 keepFrom = m_count - quint64(keptGone) / 2;
            m_gone.removeIf([&](const auto &item) { return item.value() < keepFrom; });
        }
        m_gone.insert(window, m_count);
    }
    const auto it = m_popups.find(window);
    // Only the first word counts: a window taken off twice went at the first.
    if (it != m_popups.end() && !it->goneAt)
        it->goneAt = m_count;
}

bool MappedWindowLog::showsPopup(quint32 window) const
{
    const auto it = m_popups.constFind(window);
    return it != m_popups.cend() && !it->goneAt;
}

bool MappedWindowLog::goneSince(quint32 window, quint64 mark) const
{
    const auto it = m_gone.constFind(window);
    if (mark == 0 || it == m_gone.cend() || *it < mark)
        return false;
    // One that came after the press (a popup it opened) was not pressed.
    return std::none_of(m_entries.cbegin(), m_entries.cend(), [&](const auto &entry) {
        return entry.first >= mark && entry.second == window;
    });
}

bool MappedWindowLog::anyPopupShows() const
{
    return std::any_of(m_popups.cbegin(), m_popups.cend(),
                       [](const Popup &p) { return !p.goneAt; });
}

bool MappedWindowLog::popupShowsAt(double x, double y) const
{
    return std::any_of(m_popups.cbegin(), m_popups.cend(),
                       [&](const Popup &p) { return !p.goneAt && p.place.bounds.contains(x, y); });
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

std::optional<MappedWindowLog::GonePopup> MappedWindowLog::popupGoneAt(quint64 mark, double x,
                                                                       double y) const
{
    if (mark == 0)
        return std::nullopt;
    std::optional<GonePopup> found;
    quint64 foundMappedAt = 0;
    for (auto it = m_popups.cbegin(); it != m_popups.cend(); ++it) {
        const Popup &p = *it;
        if (p.mappedAt >= mark || !p.goneAt || *p.goneAt < mark || !p.place.bounds.contains(x, y))
            continue;
        if (!found || p.mappedAt > foundMappedAt) {
            found = GonePopup{it.key(), p.place};
            foundMappedAt = p.mappedAt;
        }
    }
    return found;
}

void MappedWindowLog::clear()
{
    m_entries.clear();
    m_popups.clear();
    m_gone.clear();
}

} // namespace tavelrow::x11
