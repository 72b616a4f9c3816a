#pragma once

#include "platform/StillCapture.h"

namespace tavelrow {

// Still pictures from the X server. Each picture is taken on a worker thread
// over an X connection of its own: the window's own off-screen pixmap when a
// compositing manager runs, else the screen's contents over the window's
// rectangle (clipped to the screen, so windows in front of it may show).
class X11StillCapture : public StillCapture {
public:
    QFuture<std::optional<CapturedStill>>
    captureStill(const std::optional<WindowHit> &window, int maxWidth, double x, double y) override;

    // The same work, done on the calling thread.
    static std::optional<CapturedStill> captureNow(const std::optional<WindowHit> &window,
                                                   int maxWidth, double x, double y);
};

} // namespace tavelrow
