#pragma once

#include <QColor>
#include <QHashFunctions>

namespace tavelrow {

// One colour as fractions 0 to 1 (sRGB), alpha last.
struct RGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    QColor toColor() const { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

    friend bool operator==(const RGBA &, const RGBA &) = default;
};

inline size_t qHash(const RGBA &c, size_t seed = 0) noexcept
{
    return qHashMulti(seed, c.r, c.g, c.b, c.a);
}

// The colours painted on exported pictures. The editor's on-screen picture
// uses the same ones so what the user sees is what gets exported.
struct MarkStyle {
    RGBA ring{0.92, 0.16, 0.14, 1.0};
    RGBA redaction{0.17, 0.17, 0.19, 1.0};

    friend bool operator==(const MarkStyle &, const MarkStyle &) = default;
};

inline size_t qHash(const MarkStyle &s, size_t seed = 0) noexcept
{
    return qHashMulti(seed, s.ring, s.redaction);
}

} // namespace tavelrow
