#pragma once

#include "platform/WindowHit.h"

#include <optional>

namespace tavelrow {

// Which window lies where on the screen. Called on the GUI thread.
class WindowLookup {
public:
    virtual ~WindowLookup() = default;

    // The front-most window of another process that contains the point,
    // skipping desktop backgrounds, nearly transparent windows and windows
    // above the highest layer. Absent when there is none.
    virtual std::optional<WindowHit> windowUnderPoint(double x, double y) = 0;

    // True when the front-most window at the point belongs to this process,
    // so a click there is one of our own.
    virtual bool isOwnWindowAt(double x, double y) = 0;

    // The window that has the keyboard focus (this process's included).
    virtual std::optional<WindowHit> activeWindow() = 0;
};

} // namespace tavelrow
