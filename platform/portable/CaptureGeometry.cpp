#include "platform/portable/CaptureGeometry.h"

#include <cmath>

namespace tavelrow::CaptureGeometry {

std::optional<ScreenRect> displayFor(const QList<ScreenRect> &displays, double x, double y)
{
    for (const ScreenRect &d : displays) {
        if (d.contains(x, y))
            return d;
    }
    if (displays.isEmpty())
        return std::nullopt;
    return displays.first();
}

std::optional<ScreenRect> regionAround(const std::optional<ScreenRect> &around, double x, double y,
                                       const ScreenRect &display)
{
    ScreenRect r = around.value_or(ScreenRect{x, y, 0, 0});
    r = {r.x - marginX, r.y - marginY, r.width + 2 * marginX, r.height + 2 * marginY};
    if (r.width < minimumWidth) {
        r.x -= (minimumWidth - r.width) * 0.5;
        r.width = minimumWidth;
    }
    if (r.height < minimumHeight) {
        r.y -= (minimumHeight - r.height) * 0.5;
        r.height = minimumHeight;
    }
    const std::optional<ScreenRect> cut = r.intersected(display);
    if (!cut)
        return std::nullopt;
    const double left = std::floor(cut->x);
    const double top = std::floor(cut->y);
    const ScreenRect snapped{left, top, std::ceil(cut->right()) - left,
                             std::ceil(cut->bottom()) - top};
    if (!isCapturable(snapped))
        return std::nullopt;
    return snapped;
}

bool isCapturable(const ScreenRect &area)
{
    return area.width > 1 && area.height > 1;
}

NormPoint clickPoint(const ScreenRect &area, double x, double y)
{
    return NormPoint{(x - area.x) / area.width, (y - area.y) / area.height}.clamped();
}

} // namespace tavelrow::CaptureGeometry
