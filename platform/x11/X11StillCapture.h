#pragma once

#include "platform/PointerRest.h"
#include "platform/StillCapture.h"

#include <memory>

namespace tavelrow {

class InFlightLimit;

// Still pictures from the X server: the window's own off-screen pixmap when
// a compositing manager runs, else the screen's contents over the window's
// rectangle (clipped to the screen, so windows in front of it may show).
//
// The pixels are taken on the calling thread, at once, over one X
// connection kept for the object's life (through shared memory when the
// server offers it), so the picture shows the screen as it was at the
// click; only scaling and encoding run on a worker thread. At most two
// pictures wait for or undergo encoding at a time: a click beyond that waits
// for one to finish before its pixels are taken, so memory stays bounded
// however fast the clicks come. Use an object from one thread.
class X11StillCapture : public StillCapture {
public:
    X11StillCapture();
    ~X11StillCapture() override;

    QFuture<std::optional<CapturedStill>> captureStill(const std::optional<WindowHit> &window,
                                                       int maxWidth, double x, double y) override;

    // The same work, all of it on the calling thread, over a connection of
    // its own.
    static std::optional<CapturedStill> captureNow(const std::optional<WindowHit> &window,
                                                   int maxWidth, double x, double y);

    // The pixels `captureStill` would take, taken now on the calling
    // thread and kept in memory of their own, to be made into a picture
    // later or never.
    std::optional<HeldPixels> hold(const std::optional<WindowHit> &window, double x, double y);

    // Whether pictures travel through shared memory; false before the first
    // picture and on servers without it.
    bool usesSharedMemory() const;

private:
    struct Session;
    std::unique_ptr<Session> m_session;
    std::shared_ptr<InFlightLimit> m_pending;
};

} // namespace tavelrow
