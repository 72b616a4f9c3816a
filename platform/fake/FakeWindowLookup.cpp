#include "platform/fake/FakeWindowLookup.h"

namespace tavelrow {

std::optional<WindowHit> FakeWindowLookup::windowUnderPoint(double x, double y)
{
    return windowUnderPointWithout(x, y, {});
}

std::optional<WindowHit> FakeWindowLookup::windowUnderPointWithout(double x, double y,
                                                                   const QList<quint32> &leftOut)
{
    ++lookups;
    for (const WindowHit &w : windows) {
        if (w.bounds.contains(x, y) && w.pid != ownPid && w.layer <= WindowLayer::highest
            && !leftOut.contains(w.id))
            return w;
    }
    return std::nullopt;
}

bool FakeWindowLookup::isOwnWindowAt(double x, double y)
{
    for (const WindowHit &w : windows) {
        if (w.bounds.contains(x, y))
            return w.pid == ownPid;
    }
    return false;
}

} // namespace tavelrow
