#include "TavelrowKit/Geometry.h"

#include <algorithm>
#include <cmath>

namespace tavelrow {

double clampUnit(double c)
{
    if (c <= 0)
        return 0;
    if (c > 1)
        return 1;
    return c;
}

NormPoint NormPoint::clamped() const
{
    return {clampUnit(x), clampUnit(y)};
}

NormRect NormRect::clamped() const
{
    const double left = clampUnit(x);
    const double top = clampUnit(y);
    const double right = clampUnit(x + width);
    const double bottom = clampUnit(y + height);
    double w = right - left;
    double h = bottom - top;
    if (w <= 0)
        w = 0;
    if (h <= 0)
        h = 0;
    return {left, top, w, h};
}

namespace {

// One pixel edge, kept inside 0...limit. Callers pass clamped boxes, whose
// edges already lie there; for anything else (a NaN, an infinity, a value
// far outside) converting to an integer unchecked would be undefined.
qint64 pixelEdge(double v, qint64 limit)
{
    if (std::isnan(v) || v <= 0)
        return 0;
    if (v >= static_cast<double>(limit))
        return limit;
    return static_cast<qint64>(v);
}

} // namespace

PixelRect NormRect::pixelRect(qint64 imageWidth, qint64 imageHeight) const
{
    const double w = static_cast<double>(imageWidth);
    const double h = static_cast<double>(imageHeight);
    const qint64 left = pixelEdge(std::floor(x * w), imageWidth);
    const qint64 top = pixelEdge(std::floor(y * h), imageHeight);
    const qint64 right = pixelEdge(std::ceil((x + width) * w), imageWidth);
    const qint64 bottom = pixelEdge(std::ceil((y + height) * h), imageHeight);
    return {left, top, std::max<qint64>(right - left, 0), std::max<qint64>(bottom - top, 0)};
}

NormRect NormRect::spanning(NormPoint a, NormPoint b)
{
    const NormPoint p = a.clamped();
    const NormPoint q = b.clamped();
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::abs(p.x - q.x), std::abs(p.y - q.y)};
}

bool NormRect::contains(NormPoint point) const
{
    return x <= point.x && point.x <= x + width && y <= point.y && point.y <= y + height;
}

bool NormRect::isFinite() const
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
}

} // namespace tavelrow
