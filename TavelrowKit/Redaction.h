#pragma once

#include "TavelrowKit/Geometry.h"

#include <QUuid>

namespace tavelrow {

// One box painted solid over a step picture to hide a private area.
struct Redaction {
    QUuid id;
    NormRect rect;

    Redaction() = default;
    // Keeps the given id and stores the box cut to the unit square.
    Redaction(QUuid id, NormRect rect) : id(id), rect(rect.clamped()) {}

    friend bool operator==(const Redaction &, const Redaction &) = default;
};

inline size_t qHash(const Redaction &r, size_t seed = 0) noexcept
{
    return qHashMulti(seed, r.id, r.rect);
}

} // namespace tavelrow
