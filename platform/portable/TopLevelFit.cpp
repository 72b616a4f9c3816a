#include "platform/portable/TopLevelFit.h"

#include <cmath>

namespace tavelrow::TopLevelFit {

double misfit(const ScreenRect &extents, const ScreenRect &window)
{
    const double slack = 2;
    const bool inside = extents.x >= window.x - slack && extents.y >= window.y - slack
        && extents.right() <= window.right() + slack && extents.bottom() <= window.bottom() + slack;
    const double difference = std::abs(extents.x - window.x) + std::abs(extents.y - window.y)
        + std::abs(extents.width - window.width) + std::abs(extents.height - window.height);
    return inside ? difference : outside + difference;
}

} // namespace tavelrow::TopLevelFit
