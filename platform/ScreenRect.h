#pragma once

#include <algorithm>
#include <optional>

namespace tavelrow {

// A rectangle in screen coordinates (pixels of the X screen, origin at the
// top left, y growing downwards).
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }

    // The left and top edges belong to the rectangle, the right and bottom
    // ones to its neighbours, so adjacent windows never both contain a point.
    bool contains(double px, double py) const
    {
        return px >= x && px < right() && py >= y && py < bottom();
    }

    // The common part; absent when the two do not overlap.
    std::optional<ScreenRect> intersected(const ScreenRect &other) const
    {
        const double left = std::max(x, other.x);
        const double top = std::max(y, other.y);
        const double r = std::min(right(), other.right());
        const double b = std::min(bottom(), other.bottom());
        if (r <= left || b <= top)
            return std::nullopt;
        return ScreenRect{left, top, r - left, b - top};
    }

    friend bool operator==(const ScreenRect &, const ScreenRect &) = default;
};

} // namespace tavelrow
