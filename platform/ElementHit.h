#pragma once

#include "TavelrowKit/ElementInfo.h"

#include <QtGlobal>

namespace tavelrow {

// What was read about one live control.
struct ElementHit {
    ElementInfo info;
    // The process that owns the element (0 when unknown).
    qint32 pid = 0;
    // Tells one element from another: the same element read twice gives the
    // same number; the process id fills the upper 32 bits.
    qint64 identity = 0;
    // The element says its text can be edited, whatever its role (a web
    // page's rich-text field is a section).
    bool editable = false;

    friend bool operator==(const ElementHit &, const ElementHit &) = default;
};

// identity = elementHash XOR (pid as unsigned 32 bits, shifted left 32),
// stored bit for bit in a signed number.
inline qint64 elementIdentity(quint64 elementHash, qint32 pid)
{
    return qint64(elementHash ^ (quint64(quint32(pid)) << 32));
}

} // namespace tavelrow
