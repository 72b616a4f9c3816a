#include "platform/fake/FakeWindowLookup.h"

namespace tavelrow {

std::optional<WindowHit> FakeWindowLookup::windowUnderPoint(double x, double y)
{
    ++lookups;
    for (const WindowHit &w : windows) {
        if (w.bounds.contains(x, y) && w.pid != ownPid && w.layer <= WindowLayer::highest)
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
