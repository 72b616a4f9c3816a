#pragma once

#include "platform/WindowHit.h"

#include <QList>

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

    // The same as it was before the windows in `leftOut` (X window ids, of
    // top-levels or of the applications' windows inside them) were mapped:
    // those are passed over.
    virtual std::optional<WindowHit> windowUnderPointWithout(double x, double y,
                                                             const QList<quint32> &leftOut) = 0;

    // True when the front-most window at the point belongs to this process,
    // so a click there is one of our own.
    virtual bool isOwnWindowAt(double x, double y) = 0;

    // The window that has the keyboard focus (this process's included).
    virtual std::optional<WindowHit> activeWindow() = 0;
};

} // namespace tavelrow
