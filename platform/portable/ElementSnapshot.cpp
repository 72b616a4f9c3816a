#include "platform/portable/ElementSnapshot.h"

namespace tavelrow::ElementSnapshots {

namespace {

// A little give for toolkits that place a popup's frame a pixel outside
// the window they map for it.
bool liesWithin(const ScreenRect &inner, const ScreenRect &outer)
{
    constexpr double slack = 2;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack
        && inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
}

bool isMenuOrList(const SnapshotElement &e)
{
    return e.role == QLatin1String("AXMenu") || e.role == QLatin1String("AXList");
}

bool hasArea(const std::optional<ScreenRect> &r)
{
    return r && r->width > 0 && r->height > 0;
}

// Where the element shows: a menu or list shows its entries only within
// itself, and Qt makes the rows of a combo box's list as wide as their
// text would need, past the list's right edge and its window's.
std::optional<ScreenRect> shownPart(const ElementSnapshot &snapshot, const SnapshotElement &e)
{
    if (!hasArea(e.extents))
        return std::nullopt;
    if (e.depth <= 0 || e.parent < 0)
        return e.extents;
    const SnapshotElement &holder = snapshot.elements[size_t(e.parent)];
    if (!isMenuOrList(holder) || !hasArea(holder.extents))
        return e.extents;
    return e.extents->intersected(*holder.extents);
}

} // namespace

std::optional<int> elementAt(const ElementSnapshot &snapshot, double x, double y,
                             const ScreenRect &window)
{
    std::optional<int> found;
    for (size_t i = 0; i < snapshot.elements.size(); ++i) {
        const SnapshotElement &e = snapshot.elements[i];
        if (e.depth < 0 || !e.showing || e.labelOnly)
            continue;
        const std::optional<ScreenRect> shown = shownPart(snapshot, e);
        if (!shown || !shown->contains(x, y) || !liesWithin(*shown, window))
            continue;
        // Elements are listed parents first, each one's children in order.
        if (!found || e.depth >= snapshot.elements[size_t(*found)].depth)
            found = int(i);
    }
    return found;
}

bool entriesLieElsewhere(const ElementSnapshot &snapshot, int element)
{
    const SnapshotElement &e = snapshot.elements[size_t(element)];
    return e.depth >= 0 && isMenuOrList(e) && !e.children.isEmpty();
}

std::optional<int> childWithPath(const ElementSnapshot &snapshot, int element,
                                 const QByteArray &path)
{
    for (const int child : snapshot.elements[size_t(element)].children) {
        if (snapshot.elements[size_t(child)].path == path)
            return child;
    }
    return std::nullopt;
}

} // namespace tavelrow::ElementSnapshots
