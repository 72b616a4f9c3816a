#pragma once

#include "platform/ElementHit.h"

#include <optional>

namespace tavelrow {

// Reads the control under a click or the field that has the keyboard focus.
// Called on the GUI thread; a read never takes much longer than a second,
// whatever the other application does.
class ElementSource {
public:
    virtual ~ElementSource() = default;

    // The control at the screen point; absent when nothing could be read or
    // the point lies on one of this process's windows.
    virtual std::optional<ElementHit> elementAtPoint(double x, double y) = 0;

    // The control that has the keyboard focus in another application.
    virtual std::optional<ElementHit> focusedElement() = 0;
};

} // namespace tavelrow
