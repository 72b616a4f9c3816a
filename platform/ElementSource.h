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

    // Whether the application of this process tells its controls over
    // accessibility. When it does but no focused control can be read, the
    // focus is on its way from one control to another; an application that
    // does not can never name one.
    virtual bool isAccessible(qint32 pid) = 0;
};

} // namespace tavelrow
