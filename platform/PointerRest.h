#pragma once

#include "platform/ElementHit.h"
#include "platform/StillCapture.h"
#include "platform/WindowHit.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

namespace tavelrow {

// The pixels of a window taken when the pointer came to rest over it, made
// into a picture only when a press needs them.
struct HeldPixels {
    QImage image;
    ScreenRect area;

    friend bool operator==(const HeldPixels &, const HeldPixels &) = default;
};

// What lay under the pointer when it came to rest, read before any press:
// a person aims before pressing, and what the press then does (a dialog
// closed by its own button, a menu closed by a tap, a popover) may have
// changed the screen by the time the press is read.
struct RestRead {
    QPoint position;
    // When the read began, the pointer at rest there, and when it ended
    // (SteadyClock::nowNs).
    qint64 restedAt = 0;
    qint64 readAt = 0;
    // The window under the pointer; absent when there was none of another
    // process.
    std::optional<WindowHit> window;
    // The control under the pointer, and where its application keeps it;
    // absent when it could not be read, or the window went while it was.
    std::optional<ElementHit> element;
    QByteArray elementBus;
    QByteArray elementPath;
    // The window's pixels at rest; empty when they could not be taken.
    std::shared_ptr<const HeldPixels> pixels;

    friend bool operator==(const RestRead &, const RestRead &) = default;
};

namespace RestReads {

// How far a press may lie from where the pointer rested and still be the
// press aimed there: a touchpad tap can nudge the pointer a pixel.
inline constexpr int maxDrift = 2;

// Whether the read was made where the press lies, after `after` (the press
// before) and before `before` (this press came in).
bool fits(const RestRead &read, QPoint press, qint64 after, qint64 before);

// The latest of `reads` (oldest first) that fits the press; absent when
// none does.
template <typename Reads>
std::optional<RestRead> latestFitting(const Reads &reads, QPoint press, qint64 after, qint64 before)
{
    for (auto it = reads.rbegin(); it != reads.rend(); ++it) {
        if (fits(*it, press, after, before))
            return *it;
    }
    return std::nullopt;
}

} // namespace RestReads

// Reads what lies under the pointer whenever it comes to rest, off the GUI
// thread, while presses are recorded; the latest few reads are kept.
class PointerRest {
public:
    virtual ~PointerRest() = default;

    // GUI thread. Reading goes on until stop; stop returns at once.
    virtual void start() = 0;
    virtual void stop() = 0;

    // A press came in at `arrivedAt` (MouseDown::arrivedAt): the screen may
    // change after it, so the pointer is read again where it rests.
    virtual void pressed(qint64 arrivedAt) = 0;

    // A callable, safe on any thread, that tells the reader the screen may
    // have changed at the time it is given (a list scrolled under a pointer
    // at rest, GlobalInput::whenPopupsChange): the pointer is read again
    // where it rests. Empty while not started.
    virtual std::function<void(qint64 at)> changeListener() { return {}; }

    // The latest read that fits the press (RestReads::fits). One under way
    // that may fit is waited for at most `waitMs`. Absent when none fits.
    virtual std::optional<RestRead> readFor(QPoint press, qint64 after, qint64 before,
                                            int waitMs) = 0;

    // Whether the element read at rest still shows, asked of its
    // application; false when it is gone from the application too; absent
    // when that cannot be told within `timeoutMs`.
    virtual std::optional<bool> stillShows(const RestRead &read, int timeoutMs) = 0;

    // The picture of the read's pixels with the click at (x, y), as
    // StillCapture::captureStill makes it.
    virtual QFuture<std::optional<CapturedStill>> picture(const RestRead &read, int maxWidth,
                                                          double x, double y) = 0;
};

} // namespace tavelrow
