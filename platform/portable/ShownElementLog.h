#pragma once

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <deque>
#include <optional>

namespace tavelrow {

// When each element of other applications last came on the screen, as far
// as they told: the element by its application's bus name and its object
// path, the time on the steady clock. Only the latest few thousand are
// kept; an element forgotten reads as one never heard of.
class ShownElementLog {
public:
    void shown(const QByteArray &bus, const QByteArray &path, qint64 at);

    // When the element last came on the screen; absent when not heard of.
    std::optional<qint64> shownAt(const QByteArray &bus, const QByteArray &path) const;

    // A web page coming in shows hundreds of elements at once.
    static constexpr size_t capacity = 8192;

private:
    static QByteArray keyOf(const QByteArray &bus, const QByteArray &path);

    QHash<QByteArray, qint64> m_latest;
    // Keys in the order they were heard, a key again each time; the oldest
    // is forgotten only when its latest showing is the oldest.
    std::deque<std::pair<QByteArray, qint64>> m_order;
};

} // namespace tavelrow
