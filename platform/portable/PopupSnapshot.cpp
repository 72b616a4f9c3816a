#include "platform/portable/PopupSnapshot.h"

namespace tavelrow::PopupSnapshots {

namespace {

// A little give for toolkits that place a popup's frame a pixel outside
// the window they map for it.
bool liesWithin(const ScreenRect &inner, const ScreenRect &outer)
{
    constexpr double slack = 2;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack
        && inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
}

} // namespace

std::optional<int> elementAt(const PopupSnapshot &snapshot, double x, double y,
                             const ScreenRect &window)
{
    std::optional<int> found;
    for (size_t i = 0; i < snapshot.elements.size(); ++i) {
        const PopupElement &e = snapshot.elements[i];
        if (e.depth < 0 || !e.showing || !e.extents || e.extents->width <= 0
            || e.extents->height <= 0 || !e.extents->contains(x, y)
            || !liesWithin(*e.extents, window))
            continue;
        // Elements are listed parents first, each one's children in order.
        if (!found || e.depth >= snapshot.elements[size_t(*found)].depth)
            found = int(i);
    }
    return found;
}

} // namespace tavelrow::PopupSnapshots
