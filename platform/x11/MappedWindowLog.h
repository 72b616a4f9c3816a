#pragma once

#include <QList>
#include <QtGlobal>

#include <deque>
#include <utility>

namespace tavelrow::x11 {

// The windows the display mapped, in the order the server mapped them, so
// that a press read late can tell the windows that were there at the press
// from those that came after it (a popup the press opened).
class MappedWindowLog {
public:
    // How many of the latest mappings are kept.
    static constexpr size_t kept = 1024;

    // Notes that `window` was mapped.
    void mapped(quint32 window);
    // The mark of a press made now: mappings made from now on are "since"
    // it. Never 0, which stands for a press whose place in the order is not
    // known.
    quint64 mark() const { return m_count + 1; }
    // The windows mapped since `mark`, oldest first; nothing for mark 0.
    QList<quint32> since(quint64 mark) const;
    // Forgets every mapping; marks taken before stay behind every later one.
    void clear() { m_entries.clear(); }

private:
    quint64 m_count = 0;
    std::deque<std::pair<quint64, quint32>> m_entries; // order, window
};

} // namespace tavelrow::x11
