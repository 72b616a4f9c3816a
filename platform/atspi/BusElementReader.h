#pragma once

#include "platform/ElementHit.h"
#include "platform/WindowHit.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QHash>
#include <QMutex>

#include <functional>
#include <optional>

class QDeadlineTimer;

namespace tavelrow {

// A control read over the accessibility bus, and where its application
// keeps it.
struct BusElement {
    ElementHit hit;
    QByteArray bus;
    QByteArray path;

    friend bool operator==(const BusElement &, const BusElement &) = default;
};

// Reads the control at a point of another application's window over a
// connection of its own to the accessibility bus, on whatever thread asks:
// libatspi is for the GUI thread only. Answers as the popup reader takes
// them: of the type asked for, bounded, within each message's time-out.
class BusElementReader {
public:
    BusElementReader();
    ~BusElementReader();
    BusElementReader(const BusElementReader &) = delete;
    BusElementReader &operator=(const BusElementReader &) = delete;

    // The deepest control at the point, found from the application's
    // top-level that fits `window` (found under the point on the X screen)
    // down by each element's own hit test. Absent when the window's process
    // tells no such top-level, nothing could be read, `deadline` passed or
    // `stopping` said so (asked between round trips). The first call
    // connects, which may take up to two seconds.
    std::optional<BusElement> elementAt(const WindowHit &window, double x, double y,
                                        const QDeadlineTimer &deadline,
                                        const std::function<bool()> &stopping);

    // Whether the element still says it shows; false when its application
    // no longer knows it; absent when that cannot be told within
    // `timeoutMs` or before the first elementAt.
    std::optional<bool> showsNow(const QByteArray &bus, const QByteArray &path, int timeoutMs);

    // How deep the hit tests go, and how many applications and top-levels
    // are looked at.
    static constexpr int maxDepth = 32;
    static constexpr int maxApplications = 256;
    static constexpr int maxTopLevels = 64;

private:
    QDBusConnection connection();
    // The bus names of the applications of process `pid`.
    std::vector<QByteArray> applicationsOf(const QDBusConnection &c, qint32 pid, int timeoutMs);

    QMutex m_lock;
    QString m_name;
    QDBusConnection m_connection{QString()};
    bool m_tried = false;
    QHash<QByteArray, qint32> m_pids;
};

} // namespace tavelrow
