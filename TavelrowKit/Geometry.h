#pragma once

#include <QtGlobal>
#include <QHashFunctions>

namespace tavelrow {

// A point inside a step picture as fractions of its width and height,
// origin at the top left, y growing downwards.
struct NormPoint {
    double x = 0;
    double y = 0;

    // Each coordinate pulled into 0...1 (a NaN passes through unchanged).
    NormPoint clamped() const;

    friend bool operator==(const NormPoint &, const NormPoint &) = default;
};

// A box in whole pixels, origin top left.
struct PixelRect {
    qint64 x = 0;
    qint64 y = 0;
    qint64 width = 0;
    qint64 height = 0;

    friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

// A box inside a step picture, in the same fractions as NormPoint.
struct NormRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // The box cut to the unit square. A box hanging over an edge is cut at
    // the edge; a negative size collapses to 0 rather than flipping.
    NormRect clamped() const;

    // The box in whole pixels of a width x height picture: near edges
    // floored, far edges rounded up, every edge kept inside the picture.
    PixelRect pixelRect(qint64 width, qint64 height) const;

    // The box between the two corners of a drag, in either order.
    static NormRect spanning(NormPoint a, NormPoint b);

    // Edges included; any comparison with a NaN is false.
    bool contains(NormPoint point) const;

    // True when every value is a finite number.
    bool isFinite() const;

    friend bool operator==(const NormRect &, const NormRect &) = default;
};

// Clamp of one coordinate to the unit interval; a NaN passes through.
double clampUnit(double c);

inline size_t qHash(const NormPoint &p, size_t seed = 0) noexcept
{
    return qHashMulti(seed, p.x, p.y);
}

inline size_t qHash(const NormRect &r, size_t seed = 0) noexcept
{
    return qHashMulti(seed, r.x, r.y, r.width, r.height);
}

} // namespace tavelrow
